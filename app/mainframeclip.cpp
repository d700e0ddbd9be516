// The clipboard commands of the frame: Cut, Copy, Paste and Delete on the active sheet, and
// the text the clipboard asks for.
#include "app/mainframe.h"

#include "app/deletecellsdialog.h"
#include "app/sheetaccess.h"
#include "core/cell.h"
#include "core/sheetmodel.h"
#include "resources/resourceids.h"
#include "toolkit/win/application.h"
#include "toolkit/win/messbox.h"

#include <string>

namespace {

// A String holds at most 65534 characters; a longer text is cut after its last whole row.
constexpr size_t MAX_CLIP_TEXT = 65534;
// Clipboard text this long or longer is refused.
constexpr uint32_t MAX_PASTE_TEXT = 0xFFFB;

} // namespace

long MainFrame::RenderClipboardText(Clipboard* clipboard)
{
    if (!clipboard || clipboard->GetRequestFormat() != FORMAT_STRING)
        return 0; // the private format carries no data
    SheetModel& store = *m_clipStore;
    Rectangle area = store.GetMark().GetIntersection(store.GetUsedArea());
    if (area.IsEmpty())
        area = Rectangle(Point(store.GetCursor().A(), store.GetCursor().B()), Size(1, 1));
    std::string text;
    for (int32_t row = area.Top(); row <= area.Bottom(); ++row) {
        std::string line;
        for (int32_t column = area.Left(); column <= area.Right(); ++column) {
            if (const Cell* cell = store.GetEffectiveCell(column, row))
                line += cell->GetDisplayText().GetStr();
            if (column < area.Right())
                line += '\t';
        }
        line += '\r';
        if (text.size() + line.size() > MAX_CLIP_TEXT)
            break;
        text += line;
    }
    (void)Clipboard::CopyString(String(text.c_str(), uint16_t(text.size())));
    return 0;
}

void MainFrame::DeleteMark()
{
    SheetWindow* sheet = GetActiveSheet();
    if (!sheet || DeleteCharInEntry(*sheet))
        return;
    if (HasSelectedObject(*sheet)) {
        WarningBox box(this, ResId(BOX_ARE_YOU_SURE));
        if (box.Execute() == RET_YES)
            (void)DeleteSelectedObject(*sheet);
        return;
    }
    // The copy buffer goes even when the dialog is cancelled.
    m_clipStore->Clear();
    (void)Clipboard::Clear();
    DeleteCellsDialog dialog(this);
    if (dialog.Execute()) {
        SheetModel& model = GetSheetModel(*sheet);
        SnapshotSheetValues(*sheet);
        if (dialog.IsAll())
            model.DeleteAreaCells();
        else
            model.ClearAreaValues();
        InvalidateSheetRange(*sheet, model.GetOperationArea());
        RecalculateSheet(*sheet, true);
    }
    ShowSheetCellInfo(*sheet);
}

void MainFrame::CutMark()
{
    SheetWindow* sheet = GetActiveSheet();
    if (!sheet || DeleteCharInEntry(*sheet))
        return;
    if (HasSelectedObject(*sheet)) {
        InfoBox box(this, ResId(BOX_CANNOT_CUT));
        (void)box.Execute();
        return;
    }
    m_clipStore->Clear();
    (void)Clipboard::Clear();
    SheetModel& model = GetSheetModel(*sheet);
    SnapshotSheetValues(*sheet);
    // The cells are deleted only once they are safe in the copy buffer.
    const bool cut = m_clipStore->CutMarkFrom(model);
    if (cut) {
        InvalidateSheetRange(*sheet, model.GetOperationArea());
        RecalculateSheet(*sheet, true);
    }
    ShowSheetCellInfo(*sheet);
    if (cut) {
        (void)m_clipboard.CopyRequest(m_privateFormat);
        (void)m_clipboard.CopyRequest(FORMAT_STRING);
    }
}

void MainFrame::CopyMark()
{
    SheetWindow* sheet = GetActiveSheet();
    if (!sheet)
        return;
    if (HasSelectedObject(*sheet)) {
        InfoBox box(this, ResId(BOX_CANNOT_COPY));
        (void)box.Execute();
        return;
    }
    (void)Clipboard::Clear();
    m_clipStore->Clear();
    if (!m_clipStore->CopyMarkFrom(GetSheetModel(*sheet)))
        return;
    (void)m_clipboard.CopyRequest(m_privateFormat);
    (void)m_clipboard.CopyRequest(FORMAT_STRING);
}

void MainFrame::PasteMark()
{
    SheetWindow* sheet = GetActiveSheet();
    if (!sheet)
        return;
    Application* app = GetpApp();
    app->Wait(true);
    const uint16_t count = Clipboard::GetFormatCount();
    for (uint16_t i = 0; i < count; ++i) {
        const uint32_t format = Clipboard::GetFormat(i);
        // The private format only says that the copy buffer holds the cells; another running
        // copy's says nothing about ours, so its text is pasted instead.
        if (format == m_privateFormat && Clipboard::IsOwner()) {
            SheetModel& model = GetSheetModel(*sheet);
            Rectangle target = m_clipStore->GetOperationArea();
            target.ChangePos(Point(model.GetCursor().A(), model.GetCursor().B()));
            SnapshotSheetValues(*sheet);
            if (m_clipStore->PasteInto(model)) {
                model.SetModified(true);
                RecalculateSheet(*sheet, true);
                if (!target.IsEmpty())
                    InvalidateSheetRange(*sheet, target);
            }
            ShowSheetCellInfo(*sheet);
            break;
        }
        if (format == FORMAT_STRING) {
            if (Clipboard::GetDataLen(FORMAT_STRING) >= MAX_PASTE_TEXT) {
                InfoBox box(this, String(ResId(STR_CANNOT_COPY)));
                (void)box.Execute();
                break;
            }
            PasteSheetText(*sheet, Clipboard::PasteString());
            ShowSheetCellInfo(*sheet);
            m_clipStore->Clear();
            break;
        }
    }
    app->Wait(false);
}
