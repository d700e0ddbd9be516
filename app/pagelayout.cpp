#include "app/pagelayout.h"

#include <algorithm>

PageLayout::PageLayout() = default;

void PageLayout::SetColumnWidth(int32_t column, int32_t width)
{
    if (column >= 0 && column < MAX_COLUMNS)
        m_columnWidths[column] = width;
}

void PageLayout::SetRowHeight(int32_t row, int32_t height)
{
    if (row >= 0 && row < MAX_ROWS)
        m_rowHeights[row] = height;
}

int32_t PageLayout::GetColumnWidth(int32_t column) const
{
    return column >= 0 && column < MAX_COLUMNS ? m_columnWidths[column] : 0;
}

int32_t PageLayout::GetRowHeight(int32_t row) const
{
    return row >= 0 && row < MAX_ROWS ? m_rowHeights[row] : 0;
}

// Greedy: a line joins the current page while the room left stays at 0 or above (a line that
// makes it exactly 0 still fits); otherwise the page ends before it. A line that alone is
// larger than the page closes a page of its own at once, so every page end lies at or after
// its page's start and each line is looked at once.
uint16_t PageLayout::Pack(const int32_t* sizes, int32_t last, int32_t limit, uint16_t* ends)
{
    uint16_t count = 0;
    int32_t start = 0;
    int64_t remaining = limit;
    for (int32_t line = 0; line <= last; ++line) {
        const int64_t size = std::max(0, sizes[line]);
        remaining -= size;
        if (remaining >= 0)
            continue;
        if (line > start) {
            ends[count++] = uint16_t(line - 1);
            start = line;
            remaining = limit - size;
        }
        if (remaining < 0) {
            ends[count++] = uint16_t(line);
            start = line + 1;
            remaining = limit;
        }
    }
    if (start <= last)
        ends[count++] = uint16_t(last);
    return count;
}

void PageLayout::Compute(int32_t width, int32_t height, int32_t lastColumn, int32_t lastRow)
{
    m_empty = lastColumn < 0 || lastRow < 0;
    if (m_empty) {
        m_across = 1;
        m_down = 1;
        m_columnEnds[0] = 0;
        m_rowEnds[0] = 0;
        return;
    }
    m_across = Pack(m_columnWidths, std::min(lastColumn, MAX_COLUMNS - 1), width, m_columnEnds);
    m_down = Pack(m_rowHeights, std::min(lastRow, MAX_ROWS - 1), height, m_rowEnds);
}

uint16_t PageLayout::GetPageCount() const
{
    // Up to 256 page columns times 8192 page rows: more pages than 16 bits can number.
    return uint16_t(std::min<uint32_t>(uint32_t(m_across) * m_down, MAX_PAGE_COUNT));
}

bool PageLayout::GetPageCells(uint32_t page, Rectangle& cells) const
{
    if (page < 1 || page > GetPageCount())
        return false;
    if (m_empty) {
        cells = Rectangle();
        return true;
    }
    const uint32_t pageColumn = (page - 1) % m_across;
    const uint32_t pageRow = (page - 1) / m_across;
    const int32_t left = pageColumn == 0 ? 0 : m_columnEnds[pageColumn - 1] + 1;
    const int32_t top = pageRow == 0 ? 0 : m_rowEnds[pageRow - 1] + 1;
    cells = Rectangle(left, top, m_columnEnds[pageColumn], m_rowEnds[pageRow]);
    return true;
}

uint16_t PageLayout::GetColumnEnd(uint16_t pageColumn) const
{
    return pageColumn < m_across ? m_columnEnds[pageColumn] : 0;
}

uint16_t PageLayout::GetRowEnd(uint16_t pageRow) const
{
    return pageRow < m_down ? m_rowEnds[pageRow] : 0;
}
