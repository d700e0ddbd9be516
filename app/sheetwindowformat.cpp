// SheetWindow: the Format commands. Each asks through its dialog and writes the answer into
// the records of the area (the mark, or the cursor cell without one): the cells, and for whole
// columns, rows or the sheet their default records; frames go into the border cells only.
#include "app/sheetwindow.h"

#include "app/alignmentdialog.h"
#include "app/choosecolordialog.h"
#include "app/columnwidthdialog.h"
#include "app/dateformatdialog.h"
#include "app/decimalsdialog.h"
#include "app/framedialog.h"
#include "app/mainframe.h"
#include "app/numberformatdialog.h"
#include "app/rowheightdialog.h"
#include "app/timeformatdialog.h"
#include "resources/resourceids.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/resid.h"
#include "toolkit/win/color.h"
#include "toolkit/win/fontdialog.h"
#include "toolkit/win/messbox.h"

#include <algorithm>
#include <memory>

namespace {

const WinBits FONT_DIALOG_STYLE = 36;
const uint8_t PERCENT_DECIMALS = 2;
const uint8_t FIXED_DECIMALS = 2;

/// Writes into every record of the model's area: the sheet default when the whole sheet is
/// marked, then each cell and line default. False when the preparation was stopped or found
/// no memory; then nothing changed. Sets the modified flag.
template <class Write> bool ApplyToArea(SheetModel& model, Write write)
{
    if (!model.PrepareAreaAttributes())
        return false;
    while (Cell* sheetDefault = model.TakeSheetDefault())
        write(*sheetDefault);
    while (Cell* record = model.NextAreaCell())
        write(*record);
    model.SetModified(true);
    return true;
}

/// Lengths the user sees: tenths of a millimetre (hundredths of a centimetre) or hundredths
/// of an inch, after the frame's setting.
bool IsCentimeters()
{
    const MainFrame* frame = GetMainFrame();
    return !frame || frame->IsCentimeters();
}

MapMode UserLengthUnit()
{
    return MapMode(IsCentimeters() ? MAP_10TH_MM : MAP_100TH_INCH);
}

uint16_t ToFieldValue(int32_t logic)
{
    return uint16_t(std::clamp<int32_t>(logic, 0, UINT16_MAX));
}

/// One side of a frame: the border cells it runs along and whether it gets a line.
struct FrameSide
{
    Rectangle cells;
    uint16_t bit;
    bool on;
};

/// Writes the pen into every border cell, made as needed, and sets or clears each side's line
/// on its own cells. The blocks of all four sides are reserved first, so that a lack of memory
/// (false) leaves the sheet as it was rather than framed in part.
bool WriteFrame(SheetModel& model, const FrameSide (&sides)[4], const Pen& pen)
{
    for (const FrameSide& side : sides)
        if (!model.AllocateAreaBlocks(side.cells))
            return false;
    for (const FrameSide& side : sides) {
        for (int32_t row = side.cells.Top(); row <= side.cells.Bottom(); ++row) {
            for (int32_t column = side.cells.Left(); column <= side.cells.Right(); ++column) {
                Cell* cell = model.GetCell(column, row);
                if (!cell)
                    cell = model.GetOrCreateCell(column, row);
                if (!cell)
                    continue; // cannot happen inside reserved blocks
                cell->SetFramePen(pen);
                cell->frame = uint16_t(side.on ? cell->frame | side.bit : cell->frame & ~side.bit);
            }
        }
    }
    return true;
}

} // namespace

void SheetWindow::CmdFormatFont()
{
    FontDialog dialog(this, FONT_DIALOG_STYLE);
    const Rectangle area = m_model.GetMarkOrCursor();
    // The cell fonts keep their size in pixels of this window; the dialog works in tenths of
    // a point.
    Font font = m_model.GetFont(m_model.GetEffectiveCell(area.Left(), area.Top())->font);
    const Size points = PixelToLogic(font.GetSize(), MapMode(MAP_POINT));
    font.ChangeSize(Size(points.Width() * 10, points.Height() * 10));
    dialog.ChangeFont(font);
    if (!dialog.Execute())
        return;
    Font chosen = dialog.GetFont();
    chosen.ChangeTransparent(true);
    const Size tenths = chosen.GetSize();
    chosen.ChangeSize(
        LogicToPixel(Size(tenths.Width() / 10, tenths.Height() / 10), MapMode(MAP_POINT)));
    const uint16_t number = m_model.FindOrAddFont(chosen);
    if (number == 0 && !FontsEqual(chosen, m_model.GetDefaultFont())) {
        // No room for the font in the list: the cells keep theirs.
        ErrorBox box(this, ResId(BOX_OUT_OF_MEMORY));
        (void)box.Execute();
        return;
    }
    if (ApplyToArea(m_model, [number](Cell& cell) { cell.font = number; }))
        m_cellWindow.Invalidate();
}

void SheetWindow::CmdFormatFixed()
{
    NumberFormatDialog dialog(this);
    dialog.SetDecimals(FIXED_DECIMALS);
    if (!dialog.Execute())
        return;
    uint8_t decimals = 0;
    const FormatKind format = dialog.GetFormat(decimals);
    if (ApplyToArea(m_model, [format, decimals](Cell& cell) {
            cell.format = format;
            cell.decimals = decimals;
        }))
        InvalidateMark();
}

void SheetWindow::CmdFormatDate()
{
    DateFormatDialog dialog(this);
    if (!dialog.Execute())
        return;
    const FormatKind format = dialog.GetFormat();
    if (ApplyToArea(m_model, [format](Cell& cell) { cell.format = format; }))
        InvalidateMark();
}

void SheetWindow::CmdFormatTime()
{
    TimeFormatDialog dialog(this);
    if (!dialog.Execute())
        return;
    const FormatKind format = dialog.GetFormat();
    if (ApplyToArea(m_model, [format](Cell& cell) { cell.format = format; }))
        InvalidateMark();
}

void SheetWindow::CmdFormatCurrency()
{
    DecimalsDialog dialog(this);
    dialog.SetText(String(ResId(STR_CURRENCY_FORMAT)));
    dialog.SetDecimals(uint8_t(std::min<uint16_t>(International().GetCurrDigits(), UINT8_MAX)));
    if (!dialog.Execute())
        return;
    const uint8_t decimals = dialog.GetDecimals();
    if (ApplyToArea(m_model, [decimals](Cell& cell) {
            cell.format = FK_CURRENCY;
            cell.decimals = decimals;
        }))
        InvalidateMark();
}

void SheetWindow::CmdFormatPercent()
{
    DecimalsDialog dialog(this);
    dialog.SetText(String(ResId(STR_PERCENT_FORMAT)));
    dialog.SetDecimals(PERCENT_DECIMALS);
    if (!dialog.Execute())
        return;
    const uint8_t decimals = dialog.GetDecimals();
    if (ApplyToArea(m_model, [decimals](Cell& cell) {
            cell.format = FK_PERCENT;
            cell.decimals = decimals;
        }))
        InvalidateMark();
}

void SheetWindow::CmdFormatAlignment()
{
    AlignmentDialog dialog(this);
    const Rectangle area = m_model.GetMarkOrCursor();
    const Cell* first = m_model.GetEffectiveCell(area.Left(), area.Top());
    dialog.SetAlignment(first->horzAlign, first->vertAlign);
    if (!dialog.Execute())
        return;
    const HorzAlign horz = dialog.GetHorzAlign();
    const VertAlign vert = dialog.GetVertAlign();
    if (!ApplyToArea(m_model, [horz, vert](Cell& cell) {
            cell.horzAlign = horz;
            cell.vertAlign = vert;
        }))
        return;
    InvalidateRange(area);
}

void SheetWindow::SetVerticalAlignment(uint8_t align)
{
    const Rectangle area = m_model.GetMarkOrCursor();
    if (!ApplyToArea(m_model, [align](Cell& cell) { cell.vertAlign = align; }))
        return;
    ShowCellInfo();
    InvalidateRange(area);
}

void SheetWindow::CmdFormatColors()
{
    ChooseColorDialog dialog(this);
    const Rectangle area = m_model.GetMarkOrCursor();
    const uint8_t background = m_model.GetEffectiveCell(area.Left(), area.Top())->GetBackground();
    dialog.SetColor(Color(ColorName(background)));
    if (!dialog.Execute())
        return;
    const uint8_t color = uint8_t(dialog.GetChooser().GetSelectedColor());
    if (ApplyToArea(m_model, [color](Cell& cell) { cell.SetBackground(color); }))
        InvalidateMark();
}

void SheetWindow::CmdFormatFrame()
{
    FrameDialog dialog(this);
    if (!dialog.Execute())
        return;
    const Rectangle area = m_model.GetMarkOrCursor();
    const FrameSide sides[] = {
        {Rectangle(area.Left(), area.Top(), area.Left(), area.Bottom()), FRAME_LEFT,
         dialog.GetLeftBox().IsChecked()},
        {Rectangle(area.Right(), area.Top(), area.Right(), area.Bottom()), FRAME_RIGHT,
         dialog.GetRightBox().IsChecked()},
        {Rectangle(area.Left(), area.Top(), area.Right(), area.Top()), FRAME_TOP,
         dialog.GetTopBox().IsChecked()},
        {Rectangle(area.Left(), area.Bottom(), area.Right(), area.Bottom()), FRAME_BOTTOM,
         dialog.GetBottomBox().IsChecked()},
    };
    if (!WriteFrame(m_model, sides, dialog.GetFramePen())) {
        ErrorBox box(this, ResId(BOX_OUT_OF_MEMORY));
        (void)box.Execute();
        return;
    }
    m_cellWindow.Invalidate();
    m_model.SetModified(true);
}

void SheetWindow::CmdFormatColumnWidth()
{
    ColumnWidthDialog dialog(this);
    const Rectangle area = m_model.GetMarkOrCursor();
    const MapMode unit = UserLengthUnit();
    const Size size = PixelToLogic(
        Size(m_model.GetColumnWidth(area.Left()), m_model.GetRowHeight(area.Top())), unit);
    if (!IsCentimeters())
        dialog.GetField().ChangeUnit(FUNIT_INCH);
    dialog.SetWidth(ToFieldValue(size.Width()));
    // The field cannot show every width (it stops at 10.00): a value the user left alone
    // keeps the column's own width rather than the field's.
    const uint16_t shown = dialog.GetWidth();
    if (!dialog.Execute())
        return;
    const int32_t width = dialog.GetWidth() == shown
                              ? m_model.GetColumnWidth(area.Left())
                              : LogicToPixel(Size(dialog.GetWidth(), 0), unit).Width() + 1;
    for (int32_t column = area.Left(); column <= area.Right(); ++column)
        m_model.SetColumnWidth(column, width);
    m_columnHeader.Invalidate();
    m_cellWindow.Invalidate();
    m_model.SetModified(true);
}

void SheetWindow::CmdFormatRowHeight()
{
    std::unique_ptr<RowHeightDialog> dialog(TryNew<RowHeightDialog>(this));
    if (!dialog)
        return;
    const Rectangle area = m_model.GetMarkOrCursor();
    const MapMode unit = UserLengthUnit();
    const Size size = PixelToLogic(
        Size(m_model.GetColumnWidth(area.Left()), m_model.GetRowHeight(area.Top())), unit);
    if (!IsCentimeters())
        dialog->GetField().ChangeUnit(FUNIT_INCH);
    dialog->SetHeight(ToFieldValue(size.Height()));
    const uint16_t shown = dialog->GetHeight();
    if (!dialog->Execute())
        return;
    const int32_t height = dialog->GetHeight() == shown
                               ? m_model.GetRowHeight(area.Top())
                               : LogicToPixel(Size(0, dialog->GetHeight()), unit).Height() + 1;
    for (int32_t row = area.Top(); row <= area.Bottom(); ++row)
        m_model.SetRowHeight(row, height);
    m_rowHeader.InvalidateForeground();
    m_cellWindow.Invalidate();
    m_model.SetModified(true);
}
