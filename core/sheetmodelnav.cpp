// SheetModel: scrolling, cursor and mark. Every value stays inside the grid, and each operation
// records what it changed for the view update.
#include "core/sheetmodel.h"

#include <algorithm>

namespace {

const int32_t LAST_COLUMN = MAX_COLUMNS - 1;
const int32_t LAST_ROW = MAX_ROWS - 1;

// A() is the column and B() the row, each clamped on its own: Pair(-1, 5) becomes Pair(0, 5).
Pair ClampToGrid(const Pair& cell)
{
    return Pair(std::clamp(cell.A(), 0, LAST_COLUMN), std::clamp(cell.B(), 0, LAST_ROW));
}

} // namespace

// ---- Scrolling

// The last visible column and row are recomputed from the window size rather than shifted
// with the origin: near the grid's end a shifted edge would leave the grid, and columns of
// other widths come into view.
void SheetModel::ScrollRight()
{
    // At the last column the call does nothing, so the visible range is not recomputed either.
    if (m_visibleRange.Left() < LAST_COLUMN)
        SetOriginKeepKind(Pair(m_visibleRange.Left() + 1, m_visibleRange.Top()));
}

void SheetModel::ScrollLeft()
{
    if (m_visibleRange.Left() > 0)
        SetOriginKeepKind(Pair(m_visibleRange.Left() - 1, m_visibleRange.Top()));
}

void SheetModel::ScrollDown()
{
    if (m_visibleRange.Top() < LAST_ROW)
        SetOriginKeepKind(Pair(m_visibleRange.Left(), m_visibleRange.Top() + 1));
}

void SheetModel::ScrollUp()
{
    if (m_visibleRange.Top() > 0)
        SetOriginKeepKind(Pair(m_visibleRange.Left(), m_visibleRange.Top() - 1));
}

void SheetModel::SetOrigin(const Pair& cell)
{
    // The change kind is set after the move, whereas the four single steps above call
    // SetOriginKeepKind directly and do not set it themselves.
    SetOriginKeepKind(cell);
    m_changeKind = CK_CURSOR;
}

void SheetModel::SetOriginKeepKind(const Pair& cell)
{
    const Pair origin = ClampToGrid(cell);
    // Left and top must be stored first, since the update works out the far edges from them.
    m_visibleRange.Left() = origin.A();
    m_visibleRange.Top() = origin.B();
    UpdateVisibleRange(m_windowSize);
}

// ---- Cursor

void SheetModel::SetCursor(const Pair& cell)
{
    m_cursor = ClampToGrid(cell);
    m_changeKind = CK_CURSOR;
}

void SheetModel::CursorUp()
{
    // Row -1 may be passed here, as SetCursor clamps it: at row 0 the cursor stays put, yet the
    // change kind still becomes CK_CURSOR.
    SetCursor(Pair(m_cursor.A(), m_cursor.B() - 1));
}

void SheetModel::CursorDown()
{
    SetCursor(Pair(m_cursor.A(), m_cursor.B() + 1));
}

void SheetModel::CursorLeft()
{
    SetCursor(Pair(m_cursor.A() - 1, m_cursor.B()));
}

void SheetModel::CursorRight()
{
    SetCursor(Pair(m_cursor.A() + 1, m_cursor.B()));
}

// ---- Mark

void SheetModel::SetMarkFromAnchor()
{
    // The end may lie before the anchor, so the rectangle is put in order while the two points
    // keep their roles. Anchor (5, 5) and end (3, 7) give columns 3 to 5 and rows 5 to 7.
    m_mark =
        Rectangle(Point(m_markAnchor.A(), m_markAnchor.B()), Point(m_markEnd.A(), m_markEnd.B()));
    m_mark.Justify();
}

void SheetModel::ExtendMarkBy(int32_t dColumn, int32_t dRow)
{
    // The first step only marks the cursor cell and ignores the distance. With the cursor at (2,
    // 3), one step down marks row 3 and a second marks rows 3 to 4; a step back up shrinks the
    // mark again.
    if (m_mark.IsEmpty()) {
        m_markAnchor = m_cursor;
        m_markEnd = m_cursor;
    } else {
        m_markEnd = ClampToGrid(Pair(m_markEnd.A() + dColumn, m_markEnd.B() + dRow));
    }
    SetMarkFromAnchor();
    m_changeKind = CK_MARK;
}

void SheetModel::ExtendMarkUp()
{
    ExtendMarkBy(0, -1);
}

void SheetModel::ExtendMarkDown()
{
    ExtendMarkBy(0, 1);
}

void SheetModel::ExtendMarkLeft()
{
    ExtendMarkBy(-1, 0);
}

void SheetModel::ExtendMarkRight()
{
    ExtendMarkBy(1, 0);
}

void SheetModel::SetMarkEnd(const Pair& cell)
{
    // An existing mark keeps its anchor, even if the cursor has moved since.
    if (m_mark.IsEmpty())
        m_markAnchor = m_cursor;
    m_markEnd = ClampToGrid(cell);
    // Compared after clamping, so a position outside the grid can also meet the anchor. The mark
    // is then empty, and the next call starts again from the cursor.
    if (m_markAnchor == m_markEnd)
        m_mark = Rectangle();
    else
        SetMarkFromAnchor();
    m_changeKind = CK_MARK;
}

void SheetModel::MarkAll()
{
    m_mark = Rectangle(0, 0, LAST_COLUMN, LAST_ROW);
    m_changeKind = CK_ALL;
}

void SheetModel::MarkColumn(int32_t column)
{
    column = std::clamp(column, 0, LAST_COLUMN);
    m_markAnchor = Pair(column, 0);
    m_markEnd = Pair(column, LAST_ROW);
    // The cursor takes the first visible row, while the anchor stays at row 0 so that the mark
    // covers the full height.
    m_cursor = Pair(column, m_visibleRange.Top());
    SetMarkFromAnchor();
    m_changeKind = CK_COLUMNS;
}

void SheetModel::MarkRow(int32_t row)
{
    row = std::clamp(row, 0, LAST_ROW);
    m_markAnchor = Pair(0, row);
    m_markEnd = Pair(LAST_COLUMN, row);
    m_cursor = Pair(m_visibleRange.Left(), row);
    SetMarkFromAnchor();
    m_changeKind = CK_ROWS;
}

void SheetModel::ExtendMarkToColumn(int32_t column)
{
    if (m_mark.IsEmpty()) {
        MarkColumn(column);
        return;
    }
    // Only the end moves: after MarkColumn(4), extending to column 2 marks columns 2 to 4 from row
    // 0 down.
    m_markEnd = Pair(std::clamp(column, 0, LAST_COLUMN), LAST_ROW);
    SetMarkFromAnchor();
    m_changeKind = CK_COLUMNS;
}

void SheetModel::ExtendMarkToRow(int32_t row)
{
    if (m_mark.IsEmpty()) {
        MarkRow(row);
        return;
    }
    m_markEnd = Pair(LAST_COLUMN, std::clamp(row, 0, LAST_ROW));
    SetMarkFromAnchor();
    m_changeKind = CK_ROWS;
}

Rectangle SheetModel::GetMarkOrCursor() const
{
    if (!m_mark.IsEmpty())
        return m_mark;
    // Edges are inclusive, so this is one cell and not an empty area; CopyMarkFrom relies on it to
    // copy the cursor cell when nothing is marked.
    return Rectangle(m_cursor.A(), m_cursor.B(), m_cursor.A(), m_cursor.B());
}
