// SheetWindow: keeping what the user sees in line with the model: scrolling to the point of
// interest, moving the panes by pixels, the scroll bars, the position box and edit line, the
// page moves and the repaints of exactly the cells that changed.
#include "app/sheetwindow.h"

#include "app/mainframe.h"
#include "app/sheetapplication.h"
#include "core/columnname.h"
#include "core/formulawriter.h"
#include "core/numberformat.h"
#include "resources/commandids.h"
#include "toolkit/tools/international.h"
#include "toolkit/win/toolbox.h"

#include <algorithm>

namespace {

const int32_t LAST_COLUMN = MAX_COLUMNS - 1;
const int32_t LAST_ROW = MAX_ROWS - 1;

// Sum of sizes from..to-1 of widths (or heights), as the pixel distance between two origins.
int64_t SumSizes(const SheetModel& model, bool columns, int32_t from, int32_t to)
{
    int64_t sum = 0;
    for (int32_t i = from; i < to; ++i)
        sum += columns ? model.GetColumnWidth(i) : model.GetRowHeight(i);
    return sum;
}

int32_t OriginDistance(const SheetModel& model, bool columns, int32_t remembered, int32_t now)
{
    int64_t d = 0;
    if (remembered > now)
        d = SumSizes(model, columns, now, remembered);
    else if (remembered < now)
        d = -SumSizes(model, columns, remembered, now);
    return int32_t(std::clamp<int64_t>(d, INT32_MIN / 2, INT32_MAX / 2));
}

} // namespace

// ---- View update

void SheetWindow::UpdateView()
{
    m_cellWindow.UpdateCursorAndMark();
    m_model.UpdateVisibleRange(GetOutputPair());
    ScrollToTarget();
    const Rectangle visible = m_model.UpdateVisibleRange(GetOutputPair());
    ScrollPanes();
    m_rememberedOrigin = Pair(visible.Left(), visible.Top());
    m_rememberedCursor = m_model.GetCursor();
    if (HasFocus() || m_editLine.IsEditing())
        ShowCellInfo();
    WidenScrollRanges();
    m_hScroll.ChangeThumbPos(visible.Left());
    m_vScroll.ChangeThumbPos(visible.Top());
}

// The visible range without its partly shown last column and row. A range of a single line is
// never trimmed; the sheet's last column and row only when the pane cuts them off, so that a
// cursor there still scrolls until it is wholly in view.
Rectangle SheetWindow::TrimmedRange(const Rectangle& visible) const
{
    const Pair pane = GetOutputPair();
    Rectangle shown = visible;
    if (shown.Left() < shown.Right() &&
        (shown.Right() < LAST_COLUMN ||
         SumSizes(m_model, true, shown.Left(), shown.Right() + 1) > pane.A()))
        --shown.Right();
    if (shown.Top() < shown.Bottom() &&
        (shown.Bottom() < LAST_ROW ||
         SumSizes(m_model, false, shown.Top(), shown.Bottom() + 1) > pane.B()))
        --shown.Bottom();
    return shown;
}

void SheetWindow::ScrollToTarget()
{
    const Rectangle& visible = m_model.GetVisibleRange();
    Point target;
    switch (m_model.GetChangeKind()) {
    case CK_ALL:
        target = Point(visible.Left(), visible.Top());
        break;
    case CK_MARK:
        target = Point(m_model.GetMarkEnd().A(), m_model.GetMarkEnd().B());
        break;
    case CK_COLUMNS:
        target = Point(m_model.GetMarkEnd().A(), m_model.GetCursor().B());
        break;
    case CK_ROWS:
        target = Point(m_model.GetCursor().A(), m_model.GetMarkEnd().B());
        break;
    default:
        target = Point(m_model.GetCursor().A(), m_model.GetCursor().B());
        break;
    }
    Rectangle shown = TrimmedRange(visible);
    while (!shown.IsInside(target)) {
        const Pair before(shown.Left(), shown.Top());
        if (target.Y() > shown.Bottom())
            m_model.ScrollDown();
        if (target.Y() < shown.Top())
            m_model.ScrollUp();
        if (target.X() > shown.Right())
            m_model.ScrollRight();
        if (target.X() < shown.Left())
            m_model.ScrollLeft();
        shown = TrimmedRange(m_model.UpdateVisibleRange(GetOutputPair()));
        if (Pair(shown.Left(), shown.Top()) == before)
            break; // the origin cannot move further (the grid's edge)
    }
}

// The panes move by the pixel distance between the remembered origin and the new one.
void SheetWindow::ScrollPanes()
{
    const Rectangle& visible = m_model.GetVisibleRange();
    const int32_t dx = OriginDistance(m_model, true, m_rememberedOrigin.A(), visible.Left());
    const int32_t dy = OriginDistance(m_model, false, m_rememberedOrigin.B(), visible.Top());
    if (dx != 0) {
        m_columnHeader.Scroll(dx, 0);
        m_columnHeader.Update();
    }
    if (dy != 0) {
        m_rowHeader.Scroll(0, dy);
        m_rowHeader.Update();
    }
    if (dx != 0 || dy != 0) {
        m_cellWindow.Scroll(dx, dy);
        m_cellWindow.Update();
    }
}

// ---- Cell information

void SheetWindow::ShowCellInfo()
{
    String position = GetCellInfoText();
    if (m_editLine.IsEditing())
        position.Insert(String("->"), 0);
    m_positionBox.SetText(position);
    if (m_editLine.IsEditing())
        return;
    const Pair& cursor = m_model.GetCursor();
    const Cell* cell = m_model.GetCell(cursor.A(), cursor.B());
    CheckAlignmentButtons(cell);
    m_editLine.SetText(cell ? GetEditText(*cell) : String());
}

String SheetWindow::GetCellInfoText() const
{
    const Rectangle& mark = m_model.GetMark();
    if (mark.IsEmpty())
        return GetCellName(m_model.GetCursor().A(), m_model.GetCursor().B());
    String text = GetCellName(mark.Left(), mark.Top());
    text.Append("..");
    text.Append(GetCellName(mark.Right(), mark.Bottom()));
    return text;
}

String SheetWindow::GetEditText(const Cell& cell) const
{
    if (cell.HasFormula()) {
        String text("=");
        if (SheetApplication* app = GetSheetApp())
            if (FormulaWriter* writer = app->GetWriter())
                text.Append(writer->CodeToText(cell.code, cell.GetCodeLength(),
                                               Pair(cell.column, cell.row)));
        return text;
    }
    if (cell.value.IsEmpty())
        return String();
    if (cell.IsNumberOrEmpty()) {
        // The general form whatever the cell's own format, so that editing starts from the
        // number rather than from its dressing.
        NumberFormat format;
        format.Init(International());
        format.value = cell.value.GetVal();
        return format.FormatGeneral();
    }
    return cell.GetDisplayText();
}

void SheetWindow::CheckAlignmentButtons(const Cell* cell)
{
    MainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    ToolBox& box = frame->GetToolBox();
    if (!cell) {
        for (uint16_t id = CMD_ALIGN_LEFT; id <= CMD_ALIGN_BOTTOM; ++id)
            box.CheckItem(id, false);
        return;
    }
    if (cell->horzAlign <= HA_FILL) {
        box.CheckItem(CMD_ALIGN_LEFT, cell->horzAlign == HA_LEFT);
        box.CheckItem(CMD_ALIGN_RIGHT, cell->horzAlign == HA_RIGHT);
        box.CheckItem(CMD_ALIGN_CENTER, cell->horzAlign == HA_CENTER);
    }
    if (cell->vertAlign <= VA_CENTER) {
        box.CheckItem(CMD_ALIGN_TOP, cell->vertAlign == VA_TOP);
        box.CheckItem(CMD_ALIGN_MIDDLE, cell->vertAlign == VA_CENTER);
        box.CheckItem(CMD_ALIGN_BOTTOM, cell->vertAlign == VA_BOTTOM);
    }
}

// ---- Page moves

void SheetWindow::ScrollPageUp(bool extend)
{
    PageMove(true, false, extend);
}

void SheetWindow::ScrollPageDown(bool extend)
{
    PageMove(true, true, extend);
}

void SheetWindow::ScrollPageLeft(bool extend)
{
    PageMove(false, false, extend);
}

void SheetWindow::ScrollPageRight(bool extend)
{
    PageMove(false, true, extend);
}

// Passes as many lines as their sizes take, from the size of the line it starts on, to cover
// the pane's extent. Only Page Up starts from the mark end when extending; the others start
// from the cursor and take the mark end from the second step on. A step that no longer moves
// the point (the grid's edge) ends the move, so lines of size 0 cannot hold it up.
void SheetWindow::PageMove(bool vertical, bool forward, bool extend)
{
    const Size pane = m_cellWindow.GetSizePixel();
    int32_t remaining = int16_t(vertical ? pane.Height() : pane.Width());
    Pair point = extend && vertical && !forward && !m_model.GetMark().IsEmpty()
                     ? m_model.GetMarkEnd()
                     : m_model.GetCursor();
    while (remaining > 0) {
        remaining -= vertical ? m_model.GetRowHeight(point.B()) : m_model.GetColumnWidth(point.A());
        const bool hadMark = !m_model.GetMark().IsEmpty();
        if (vertical && forward)
            extend ? m_model.ExtendMarkDown() : m_model.CursorDown();
        else if (vertical)
            extend ? m_model.ExtendMarkUp() : m_model.CursorUp();
        else if (forward)
            extend ? m_model.ExtendMarkRight() : m_model.CursorRight();
        else
            extend ? m_model.ExtendMarkLeft() : m_model.CursorLeft();
        const Pair next = extend ? m_model.GetMarkEnd() : m_model.GetCursor();
        // The first extending step without a mark only starts one at the cursor.
        const bool startedMark = extend && !hadMark;
        if (next == point && !startedMark)
            break;
        point = next;
    }
}

// ---- Repaints

void SheetWindow::InvalidateMark()
{
    Rectangle area = m_model.GetMark().GetIntersection(m_model.GetVisibleRange());
    if (area.IsEmpty()) {
        const Pair& cursor = m_model.GetCursor();
        area = Rectangle(cursor.A(), cursor.B(), cursor.A(), cursor.B());
    }
    const Pair first = m_model.GetCellPos(area.Left(), area.Top());
    const Pair last = m_model.GetCellPos(area.Right(), area.Bottom());
    m_cellWindow.Invalidate(Rectangle(first.A(), first.B(),
                                      last.A() + m_model.GetColumnWidth(area.Right()),
                                      last.B() + m_model.GetRowHeight(area.Bottom())));
}

// A text cell's rectangle reaches as far as its text does.
Rectangle SheetWindow::GetTextCellRect(int32_t column, int32_t row)
{
    const Pair pos = m_model.GetCellPos(column, row);
    int32_t width = m_model.GetColumnWidth(column);
    const Cell* cell = m_model.GetCell(column, row);
    if (cell && !cell->IsNumberOrEmpty()) {
        const Font* font = m_model.GetFontAt(cell->font);
        ChangeFont(font ? *font : m_model.GetDefaultFont());
        width = std::max<int32_t>(width, GetTextSize(cell->GetDisplayText()).Width());
    }
    return Rectangle(Point(pos.A(), pos.B()), Size(width, m_model.GetRowHeight(row)));
}

void SheetWindow::InvalidateRange(const Rectangle& cells)
{
    const Rectangle& visible = m_model.GetVisibleRange();
    Rectangle area = cells.GetIntersection(visible);
    if (area.IsEmpty())
        area = visible;
    area.Left() = visible.Left();
    area.Right() = visible.Right();
    const Font previous = GetFont();
    for (int32_t r = area.Top(); r <= area.Bottom(); ++r)
        for (int32_t c = area.Left(); c <= area.Right(); ++c) {
            const Rectangle rect = GetTextCellRect(c, r);
            if (!rect.IsEmpty())
                m_cellWindow.Invalidate(rect);
        }
    ChangeFont(previous);
}

void SheetWindow::InvalidateChangedCells()
{
    if (!m_snapshot) {
        m_cellWindow.Invalidate();
        return;
    }
    const Rectangle visible = m_model.UpdateVisibleRange(GetOutputPair());
    const int32_t paneWidth = m_cellWindow.GetSizePixel().Width();
    for (int32_t c = visible.Left(); c <= visible.Right(); ++c) {
        for (int32_t r = visible.Top(); r <= visible.Bottom(); ++r) {
            const uint8_t change = CompareValue(Pair(c, r));
            if (change == 0)
                continue;
            const Pair pos = m_model.GetCellPos(c, r);
            const int32_t height = m_model.GetRowHeight(r);
            const int32_t width = change == 1 ? m_model.GetColumnWidth(c) : paneWidth - pos.A();
            const Rectangle rect(Point(pos.A(), pos.B()), Size(width, height));
            if (!rect.IsEmpty() && width > 0)
                m_cellWindow.Invalidate(rect);
        }
    }
    m_cellWindow.Update();
    FreeSnapshot();
}
