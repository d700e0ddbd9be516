// SheetWindow: the command ids of the active sheet, the notifications of its child windows and
// the small operations only they use (pointing, size read-outs, scroll bars, corner button).
#include "app/sheetwindow.h"

#include "app/mainframe.h"
#include "app/sheetapplication.h"
#include "core/columnname.h"
#include "core/formulacode.h"
#include "core/formulawriter.h"
#include "resources/commandids.h"
#include "resources/resourceids.h"
#include "toolkit/tools/resid.h"
#include "toolkit/win/application.h"
#include "toolkit/win/menu.h"

bool SheetWindow::ExecuteCommand(uint16_t id)
{
    // The ids in this range go to ExecuteInternal alone; one it does not know gives false and is
    // not looked up among the menu commands. A new internal id has to lie between these two
    // bounds.
    if (id >= CMD_SHOW_PROGRESS && id <= CMD_EDIT_COMMIT)
        return ExecuteInternal(id);
    switch (id) {
    case CMD_GRID:
        m_model.SetGridLines(!m_model.HasGridLines());
        m_cellWindow.Invalidate();
        SetOptionCheck(CMD_GRID, m_model.HasGridLines());
        return true;
    case CMD_AUTO_RECALC:
        // This switches the setting and its menu check. No recalculation is started from here.
        m_model.SetAutoRecalc(!m_model.IsAutoRecalc());
        SetOptionCheck(CMD_AUTO_RECALC, m_model.IsAutoRecalc());
        return true;
    case CMD_ALIGN_LEFT:
        SetHorizontalAlignment(HA_LEFT);
        return true;
    case CMD_ALIGN_CENTER:
        SetHorizontalAlignment(HA_CENTER);
        return true;
    case CMD_ALIGN_RIGHT:
        SetHorizontalAlignment(HA_RIGHT);
        return true;
    case CMD_ALIGN_TOP:
        SetVerticalAlignment(VA_TOP);
        return true;
    case CMD_ALIGN_MIDDLE:
        SetVerticalAlignment(VA_CENTER);
        return true;
    case CMD_ALIGN_BOTTOM:
        SetVerticalAlignment(VA_BOTTOM);
        return true;
    case CMD_START_FORMULA:
        StartFormula(String("="), 1);
        return true;
    case CMD_START_SUM: {
        String text("=");
        if (SheetApplication* app = GetSheetApp())
            if (FormulaWriter* writer = app->GetWriter())
                text.Append(writer->GetFunctionName(FN_SUM));
        text.Append("()");
        // The caret goes between the parentheses. If the writer's name is SUM, the text "=SUM()"
        // has 6 characters and the caret stands at 5. Without a writer the text is "=()" with the
        // caret at 2.
        StartFormula(text, uint16_t(text.Len() - 1));
        return true;
    }
    default:
        return ExecuteMenuCommand(id);
    }
}

// The File, Edit and Format commands, carried out by their own operations.
bool SheetWindow::ExecuteMenuCommand(uint16_t id)
{
    struct MenuCommand
    {
        uint16_t id;
        void (SheetWindow::*run)();
    };
    // A command without parameters or result needs just one line here. The table is searched from
    // the top.
    static const MenuCommand COMMANDS[] = {
        {CMD_SAVE, &SheetWindow::SaveDocument},
        {CMD_SAVE_AS, &SheetWindow::SaveDocumentAs},
        {CMD_PRINT, &SheetWindow::PrintSheet},
        {CMD_PRINTER_SETUP, &SheetWindow::PrinterSetup},
        {CMD_PREVIEW, &SheetWindow::ShowPreview},
        {CMD_ADD_ROW_COLUMN, &SheetWindow::InsertRowsColumns},
        {CMD_REMOVE_ROW_COLUMN, &SheetWindow::RemoveRowsColumns},
        {CMD_FILL, &SheetWindow::FillSeries},
        {CMD_FILL_RIGHT, &SheetWindow::FillRight},
        {CMD_FILL_BELOW, &SheetWindow::FillDown},
        {CMD_CREATE_CHART, &SheetWindow::CreateChart},
        {CMD_CREATE_OBJECT, &SheetWindow::CreateObject},
        {CMD_FONT, &SheetWindow::CmdFormatFont},
        {CMD_FORMAT_FIXED, &SheetWindow::CmdFormatFixed},
        {CMD_FORMAT_DATE, &SheetWindow::CmdFormatDate},
        {CMD_FORMAT_TIME, &SheetWindow::CmdFormatTime},
        {CMD_FRAME, &SheetWindow::CmdFormatFrame},
        {CMD_COLORS, &SheetWindow::CmdFormatColors},
        {CMD_ALIGNMENT, &SheetWindow::CmdFormatAlignment},
        {CMD_COLUMN_WIDTH, &SheetWindow::CmdFormatColumnWidth},
        {CMD_ROW_HEIGHT, &SheetWindow::CmdFormatRowHeight},
        {CMD_FORMAT_CURRENCY, &SheetWindow::CmdFormatCurrency},
        {CMD_FORMAT_PERCENT, &SheetWindow::CmdFormatPercent},
    };
    // Close returns a bool and so does not fit the table. Since it may delete this object, the
    // function returns straight after it without touching a member.
    if (id == CMD_CLOSE) {
        (void)Close(); // the window may be gone now
        return true;
    }
    for (const MenuCommand& command : COMMANDS) {
        if (command.id == id) {
            (this->*command.run)();
            return true;
        }
    }
    return false;
}

bool SheetWindow::ExecuteInternal(uint16_t id)
{
    switch (id) {
    case CMD_SHOW_PROGRESS:
        ShowProgress();
        return true;
    case CMD_SHOW_WAIT:
        ShowWaitText();
        return true;
    case CMD_OBJECT_SELECT:
        // Selecting an object while an entry is open stores the entry and does not start a move.
        if (m_editLine.IsEditing())
            CommitFromEditLine();
        else
            m_cellWindow.StartObjectMove();
        return true;
    case CMD_EDIT_MODIFIED: {
        // The text is painted into the cell while it is being typed. The model keeps the old
        // content until the entry is committed.
        const Pair& cell = m_editLine.GetEditedCell();
        m_cellWindow.PaintCellText(cell.A(), cell.B(), m_editLine.GetText());
        return true;
    }
    case CMD_EDIT_ABSOLUTE:
        // The reference inserted last is still selected in the edit line, so writing it again in
        // the other form replaces it and adds no second one.
        InsertReference();
        UpdateView();
        return true;
    case CMD_EDIT_DOWN:
        m_model.CursorDown();
        UpdateView();
        return true;
    case CMD_EDIT_UP:
        m_model.CursorUp();
        UpdateView();
        return true;
    case CMD_EDIT_BEGIN:
        BeginEditing();
        return true;
    case CMD_POINT_END:
        // Pointing is over but the entry stays open: the cursor goes back to the edited cell and
        // the mark is dropped, while the editing state is left alone.
        m_model.SetCursor(m_editLine.GetEditedCell());
        m_model.ClearMark();
        m_model.SetChangeKind(CK_CURSOR);
        UpdateView();
        return true;
    case CMD_POINT_UP:
    case CMD_POINT_DOWN:
    case CMD_POINT_LEFT:
    case CMD_POINT_RIGHT:
        PointStep(id);
        return true;
    case CMD_ROWSIZE_MOVE:
        ShowRowHeight();
        m_cellWindow.MoveRowSizing();
        return true;
    case CMD_ROWSIZE_START:
        ShowRowHeight();
        m_cellWindow.StartRowSizing();
        return true;
    case CMD_SIZE_END:
        EndSizeDrag();
        return true;
    case CMD_COLSIZE_START:
        ShowColumnWidth();
        m_cellWindow.StartColumnSizing();
        return true;
    case CMD_COLSIZE_MOVE:
        ShowColumnWidth();
        m_cellWindow.MoveColumnSizing();
        return true;
    case CMD_SELECTION_CHANGED:
        SelectionChanged();
        return true;
    case CMD_EDIT_CANCEL:
        CancelEntry();
        return true;
    case CMD_EDIT_COMMIT:
        CommitFromEditLine();
        return true;
    default:
        return false; // 1981 is neither sent nor handled
    }
}

void SheetWindow::ShowProgress()
{
    // The position box is borrowed for the progress text. The next ShowCellInfo writes the cell's
    // own information over it.
    const Pair& pos = m_model.GetIterationPos();
    String text{ResId(STR_WORKING)};
    text.Append(GetCellName(pos.A(), pos.B()));
    m_positionBox.SetText(text);
    m_positionBox.Update();
}

void SheetWindow::ShowWaitText()
{
    m_positionBox.SetText(String(ResId(STR_PLEASE_WAIT)));
    m_positionBox.Update();
}

// A new size shifts the lines after it, so both headers and the whole pane are repainted. The
// sheet counts as modified even if the drag ended at the old size.
void SheetWindow::EndSizeDrag()
{
    m_cellWindow.EndSizing();
    m_rowHeader.InvalidateForeground();
    m_columnHeader.InvalidateForeground();
    m_cellWindow.Invalidate();
    m_model.SetModified(true);
}

// ---- Alignment buttons and formula buttons

void SheetWindow::SetHorizontalAlignment(uint8_t align)
{
    // Has to come first, because the two calls below take what it prepared. If it returns false,
    // no cell and no flag has been changed here.
    if (!m_model.PrepareAreaAttributes())
        return;
    // When the model hands out a sheet default, it gets the alignment in addition to the single
    // cell records.
    if (Cell* sheetDefault = m_model.TakeSheetDefault())
        sheetDefault->horzAlign = align;
    // The model keeps the position of this walk itself, so the loop has to run until it gets null.
    while (Cell* record = m_model.NextAreaCell())
        record->horzAlign = align;
    // Brings the alignment buttons into line with the new setting.
    ShowCellInfo();
    InvalidateMark();
    m_model.SetModified(true);
}

void SheetWindow::StartFormula(const String& text, uint16_t caret)
{
    m_editLine.GrabFocus();
    m_editLine.SetText(text);
    // Typed by the button, not shown from the cell: Return stores it.
    m_editLine.SetChanged(true);
    // The text has to be set before this, since the caret position counts in the new text: 1
    // stands behind the "=" of a bare formula.
    m_editLine.ChangeSelection(Selection(caret));
    m_editLine.SetEditing(true);
    m_editLine.SetEditedCell(m_model.GetCursor());
    m_model.SetChangeKind(CK_CURSOR);
    m_model.ClearMark();
}

// ---- The entry's life

void SheetWindow::BeginEditing()
{
    // The line's text and its changed flag are left alone here. An entry that is opened and closed
    // without typing is therefore not stored.
    m_model.ClearMark();
    m_editLine.SetEditing(true);
    m_editLine.GrabFocus();
    m_editLine.SetEditedCell(m_model.GetCursor());
    m_model.SetChangeKind(CK_CURSOR);
    UpdateView();
}

void SheetWindow::CommitFromEditLine()
{
    // Cleared before the refresh, because GetFocus would otherwise return the keyboard to the edit
    // line.
    m_editLine.SetEditing(false);
    RefreshEditLine();
    // Comes before the commit, which takes the cursor as its target. After pointing, the cursor
    // could be on a cell that is merely referred to.
    m_model.SetCursor(m_editLine.GetEditedCell());
    m_cellWindow.UpdateCursorAndMark();
    InvalidateMark();
    // An entry that was only looked at (F2 and Return, a click into the line and out again)
    // is not parsed again: that could round a number or turn a text into a number.
    if (m_editLine.IsChanged())
        CommitEntry(m_editLine.GetText(), m_model.GetCursor());
    // Reset after the commit, so that the next entry starts out as unchanged.
    m_editLine.SetChanged(false);
    m_model.SetChangeKind(CK_CURSOR);
    m_model.ClearMark();
    UpdateView();
}

// The steps are those of a commit without the storing. The model never received the typed text, so
// there is nothing to undo in it.
void SheetWindow::CancelEntry()
{
    m_editLine.SetEditing(false);
    RefreshEditLine();
    m_editLine.SetChanged(false);
    m_model.SetCursor(m_editLine.GetEditedCell());
    m_model.ClearMark();
    m_model.SetChangeKind(CK_CURSOR);
    // With the mark cleared this covers the cursor cell, where the typed text had been painted,
    // and the stored content appears again.
    InvalidateMark();
    UpdateView();
}

// A click has one of three meanings: without an entry it moves the view along, behind an operator
// it points at a reference, and elsewhere it ends the entry.
void SheetWindow::SelectionChanged()
{
    if (!m_editLine.IsEditing()) {
        UpdateView();
        return;
    }
    if (m_editLine.IsAtOperator()) {
        // With nothing selected, the line is asked to select the reference there first, so that
        // InsertReference replaces it and does not add another. An existing selection is used as
        // it stands.
        if (m_editLine.GetSelection().IsEmpty())
            m_editLine.SelectReference();
        UpdateView();
        InsertReference();
        return;
    }
    // Clicking elsewhere while an entry is open stores it in its own cell.
    UpdateView();
    m_editLine.SetEditing(false);
    RefreshEditLine();
    // Unlike CommitFromEditLine, this leaves the cursor where the user clicked, so the target has
    // to be the remembered cell and not the cursor.
    if (m_editLine.IsChanged())
        CommitEntry(m_editLine.GetText(), m_editLine.GetEditedCell());
    m_editLine.SetChanged(false);
}

// When the edit line reports a range, a step extends the mark; otherwise it moves the cursor. The
// view follows, and then the reference is rewritten from the new state.
void SheetWindow::PointStep(uint16_t id)
{
    const bool range = m_editLine.IsRange();
    switch (id) {
    case CMD_POINT_UP:
        range ? m_model.ExtendMarkUp() : m_model.CursorUp();
        break;
    case CMD_POINT_DOWN:
        range ? m_model.ExtendMarkDown() : m_model.CursorDown();
        break;
    case CMD_POINT_LEFT:
        range ? m_model.ExtendMarkLeft() : m_model.CursorLeft();
        break;
    // Stands for CMD_POINT_RIGHT, as ExecuteInternal passes just the four pointing ids.
    default:
        range ? m_model.ExtendMarkRight() : m_model.CursorRight();
        break;
    }
    UpdateView();
    InsertReference();
}

// ---- Pointing and read-outs

void SheetWindow::InsertReference()
{
    const bool absolute = m_editLine.IsAbsolute();
    const Rectangle& mark = m_model.GetMark();
    String reference;
    // Without a mark a single cell name is written. A mark from B1 to C5 gives both corners with a
    // colon between them.
    if (mark.IsEmpty()) {
        reference = GetCellName(m_model.GetCursor().A(), m_model.GetCursor().B(), absolute);
    } else {
        reference = GetCellName(mark.Left(), mark.Top(), absolute);
        reference.Append(':');
        reference.Append(GetCellName(mark.Right(), mark.Bottom(), absolute));
    }
    m_editLine.SetReferenceSelected(true);
    // The selection holds the reference pointed last (or the one the user typed after the
    // operator): it is replaced whatever its length, and the new one is selected in its place.
    Selection selection = m_editLine.GetSelection();
    // A selection made backwards has its ends swapped. Min is used below as the start of the new
    // reference, so they are put in order first.
    selection.Justify();
    m_editLine.ReplaceSelected(reference);
    // In "=A1+" with the caret at 4, pointing at B2 selects 4 to 6. Pointing at C10 next replaces
    // those two characters and selects 4 to 7.
    m_editLine.ChangeSelection(
        Selection(selection.Min(), uint16_t(selection.Min() + reference.Len())));
}

void SheetWindow::ShowColumnWidth()
{
    // The model has one sizing line for both directions: here it is read as a column, in
    // ShowRowHeight as a row.
    ShowSizeReadOut(STR_WIDTH, m_model.GetColumnWidth(m_model.GetSizingLine()), true);
}

void SheetWindow::ShowRowHeight()
{
    ShowSizeReadOut(STR_HEIGHT, m_model.GetRowHeight(m_model.GetSizingLine()), false);
}

// The size in tenths of a millimetre or hundredths of an inch, written with two decimals
// after "," and no unit: 250 tenths of a millimetre show as 2,50 (centimetres).
void SheetWindow::ShowSizeReadOut(uint16_t labelId, int32_t pixels, bool column)
{
    const MainFrame* frame = GetMainFrame();
    // Inches need a main frame that is not set to centimetres. Without a frame, tenths of a
    // millimetre are used.
    const MapMode unit(frame && !frame->IsCentimeters() ? MAP_100TH_INCH : MAP_10TH_MM);
    // Just the measured direction carries the pixels; the other is 0 and is not read afterwards.
    const Size logic = PixelToLogic(Size(column ? pixels : 0, column ? 0 : pixels), unit);
    int32_t value = column ? logic.Width() : logic.Height();
    if (value < 0)
        value = 0;
    String digits(value);
    // Padding to three digits guarantees one before the comma: 7 becomes "007" and then "0,07".
    while (digits.Len() < 3)
        digits.Insert('0', 0);
    digits.Insert(',', uint16_t(digits.Len() - 2));
    String text{ResId(labelId)};
    text.Append(digits);
    m_positionBox.SetText(text);
}

// The bar that called does not matter, because both thumbs are read to form the new origin.
long SheetWindow::ScrollHdl(ScrollBar*)
{
    // While a long operation runs the view must stay where the operation expects it.
    if (GetpApp() && GetpApp()->IsWait())
        return 0;
    m_model.SetOrigin(Pair(m_hScroll.GetThumbPos(), m_vScroll.GetThumbPos()));
    // The origin has moved and not the cursor, so the change is announced as CK_ALL before the
    // view is updated.
    m_model.SetChangeKind(CK_ALL);
    UpdateView();
    return 0;
}

long SheetWindow::SelectAllHdl(Button*)
{
    // Refused during a long operation for the same reason as scrolling: marking would change the
    // model while the operation is working on it.
    if (GetpApp() && GetpApp()->IsWait())
        return 0;
    m_model.MarkAll();
    m_cornerButton.Hide();
    m_cornerButton.Show();
    UpdateView();
    return 0;
}
