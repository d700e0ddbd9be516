#pragma once
// How a sheet is cut into printed pages.
#include "core/cell.h"
#include "toolkit/tools/rectangle.h"

#include <cstdint>

/// The most pages a layout numbers: page numbers are 16-bit.
constexpr uint32_t MAX_PAGE_COUNT = 0xFFFF;

/// The pages of a sheet, from A1 to the bottom-right corner of its used area: each page holds
/// whole columns and whole rows, as many as fit. Pages are numbered along a row of pages
/// first, then down: page n shows page column (n - 1) mod across and page row
/// (n - 1) div across.
///
/// Lengths are tenths of a millimetre: the caller sets each line's print size, then Compute
/// packs them. A line that does not fit on an empty page (or any line when the page has no
/// room at all) gets a page of its own and is cut at the page's edge; lines of size 0 take no
/// room. Packing visits each line once, so no sizes make it run long.
///
/// A plain value of about 50 KB (every line's size and page end): make it on the heap.
class PageLayout
{
public:
    PageLayout();

    // Print sizes; positions outside the grid are ignored (read as 0)
    void SetColumnWidth(int32_t column, int32_t width);
    void SetRowHeight(int32_t row, int32_t height);
    int32_t GetColumnWidth(int32_t column) const;
    int32_t GetRowHeight(int32_t row) const;

    /// Packs columns 0..lastColumn against width and rows 0..lastRow against height. A
    /// lastColumn or lastRow below 0 (an empty used area) gives one page without cells; values
    /// beyond the grid are taken as its last column or row.
    void Compute(int32_t width, int32_t height, int32_t lastColumn, int32_t lastRow);

    // The result
    uint16_t GetAcross() const { return m_across; }
    uint16_t GetDown() const { return m_down; }
    /// across * down, at most MAX_PAGE_COUNT.
    uint16_t GetPageCount() const;
    /// The cells of page n, counted from 1; false when the layout has no such page. The page
    /// of an empty sheet has an empty rectangle.
    bool GetPageCells(uint32_t page, Rectangle& cells) const;
    /// The last column of each page column and the last row of each page row, in order.
    uint16_t GetColumnEnd(uint16_t pageColumn) const;
    uint16_t GetRowEnd(uint16_t pageRow) const;

private:
    /// Fills ends with the page ends of lines 0..last; returns how many.
    static uint16_t Pack(const int32_t* sizes, int32_t last, int32_t limit, uint16_t* ends);

    int32_t m_columnWidths[MAX_COLUMNS] = {};
    int32_t m_rowHeights[MAX_ROWS] = {};
    uint16_t m_columnEnds[MAX_COLUMNS] = {};
    uint16_t m_rowEnds[MAX_ROWS] = {};
    uint16_t m_across = 1;
    uint16_t m_down = 1;
    bool m_empty = true;
};
