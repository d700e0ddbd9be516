// Cutting a sheet into pages: whole columns and rows, numbering along a row of pages first.
#include "app/pagelayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// The position in each vector is the column or row number. Lines past a vector's end keep the size
// a new PageLayout gives them.
std::unique_ptr<PageLayout> MakeLayout(const std::vector<int32_t>& widths,
                                       const std::vector<int32_t>& heights)
{
    auto layout = std::make_unique<PageLayout>();
    for (size_t i = 0; i < widths.size(); ++i)
        layout->SetColumnWidth(int32_t(i), widths[i]);
    for (size_t i = 0; i < heights.size(); ++i)
        layout->SetRowHeight(int32_t(i), heights[i]);
    return layout;
}

// Each entry is the last column of one page across, itself included: {2, 3} means columns 0 to 2,
// then column 3 alone. It is meaningful only after Compute.
std::vector<uint16_t> ColumnEnds(const PageLayout& layout)
{
    std::vector<uint16_t> ends;
    for (uint16_t i = 0; i < layout.GetAcross(); ++i)
        ends.push_back(layout.GetColumnEnd(i));
    return ends;
}

// Pages count from 1. EXPECT_TRUE is used because gtest's ASSERT macros can't be used in a
// function that returns a value; after a failure the default rectangle is returned.
Rectangle PageCells(const PageLayout& layout, uint32_t page)
{
    Rectangle cells;
    EXPECT_TRUE(layout.GetPageCells(page, cells)) << "page " << page;
    return cells;
}

TEST(PageLayout, NumbersPagesAlongARowOfPagesFirst)
{
    // 40 columns, 12 to a page; 60 rows, 50 to a page.
    auto layout = MakeLayout(std::vector<int32_t>(40, 100), std::vector<int32_t>(60, 40));
    // The last two arguments are the last used column and row, not counts, hence 39 and 59.
    layout->Compute(1200, 2000, 39, 59);
    // 12 + 12 + 12 + 4 columns make four pages across, and 50 + 10 rows make two down. Page 5 is
    // therefore the first page of the second row of pages.
    EXPECT_EQ(layout->GetAcross(), 4);
    EXPECT_EQ(layout->GetDown(), 2);
    EXPECT_EQ(layout->GetPageCount(), 8);
    EXPECT_EQ(PageCells(*layout, 1), Rectangle(0, 0, 11, 49));
    EXPECT_EQ(PageCells(*layout, 2), Rectangle(12, 0, 23, 49));
    EXPECT_EQ(PageCells(*layout, 4), Rectangle(36, 0, 39, 49));
    EXPECT_EQ(PageCells(*layout, 5), Rectangle(0, 50, 11, 59));
    EXPECT_EQ(PageCells(*layout, 8), Rectangle(36, 50, 39, 59));
    Rectangle none;
    EXPECT_FALSE(layout->GetPageCells(0, none));
    EXPECT_FALSE(layout->GetPageCells(9, none));
}

TEST(PageLayout, PacksWholeLinesAndGivesOversizedOnesAPageOfTheirOwn)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> widths;
        int32_t pageWidth;
        std::vector<uint16_t> ends;
    };
    // A column joins the page while the sum stays within the page width. In "varied widths", 250 +
    // 100 fits in 400 but another 100 would make 450, so the first page ends at column 1; 100 +
    // 300 fills the second exactly, and 150 is left for the third. A column wider than the page
    // still gets one, so packing always moves forward. Zero widths share a page even when it has
    // no room.
    const Case cases[] = {
        {"exactly full still fits", {100, 100, 100, 100}, 300, {2, 3}},
        {"one over starts a page", {100, 100, 101}, 300, {1, 2}},
        {"varied widths", {250, 100, 100, 300, 150}, 400, {1, 3, 4}},
        {"oversized first", {500, 100, 100}, 300, {0, 2}},
        {"oversized between", {100, 500, 100, 100}, 300, {0, 1, 3}},
        {"oversized last", {100, 100, 500}, 300, {1, 2}},
        {"all oversized", {400, 500, 600}, 300, {0, 1, 2}},
        {"no room at all", {10, 10, 10}, 0, {0, 1, 2}},
        {"negative room", {10, 10}, -50, {0, 1}},
        {"zero widths take no room", {0, 0, 100, 0, 0, 100, 0}, 100, {4, 6}},
        {"zero widths on zero room", {0, 0, 0}, 0, {2}},
        {"negative width is none", {-100, 100, 100}, 200, {2}},
    };
    for (const Case& c : cases) {
        // A single row of height 10 keeps the layout one page down, so page numbers here follow
        // the pages across.
        auto layout = MakeLayout(c.widths, {10});
        layout->Compute(c.pageWidth, 100, int32_t(c.widths.size()) - 1, 0);
        EXPECT_EQ(ColumnEnds(*layout), c.ends) << c.what;
        // Every page holds at least one whole column, in order, and they cover every column.
        int32_t next = 0;
        for (uint32_t page = 1; page <= layout->GetPageCount(); ++page) {
            const Rectangle cells = PageCells(*layout, page);
            // A gap or overlap between two pages shows up here as a wrong left column on the later
            // one.
            EXPECT_EQ(cells.Left(), next) << c.what;
            EXPECT_LE(cells.Left(), cells.Right()) << c.what;
            next = cells.Right() + 1;
        }
        EXPECT_EQ(next, int32_t(c.widths.size())) << c.what;
    }
}

TEST(PageLayout, RowsPackLikeColumns)
{
    // Two rows of 30 fill the 60 exactly. The third stays alone because the 5000 can't join it,
    // and the last can't share the oversized row's page.
    auto layout = MakeLayout({100}, {30, 30, 30, 5000, 30});
    layout->Compute(1000, 60, 0, 4);
    EXPECT_EQ(layout->GetDown(), 4);
    EXPECT_EQ(PageCells(*layout, 1), Rectangle(0, 0, 0, 1));
    EXPECT_EQ(PageCells(*layout, 2), Rectangle(0, 2, 0, 2));
    EXPECT_EQ(PageCells(*layout, 3), Rectangle(0, 3, 0, 3));
    EXPECT_EQ(PageCells(*layout, 4), Rectangle(0, 4, 0, 4));
}

TEST(PageLayout, EmptySheetIsOnePageWithoutCells)
{
    auto layout = std::make_unique<PageLayout>();
    // A -1 for either the last column or the last row is enough to make the sheet empty. Page 1
    // still exists and GetPageCells accepts it, so callers must check the rectangle for emptiness.
    for (auto [column, row] : {std::pair{-1, -1}, std::pair{-1, 5}, std::pair{5, -1}}) {
        layout->Compute(2100, 2900, column, row);
        EXPECT_EQ(layout->GetPageCount(), 1);
        EXPECT_TRUE(PageCells(*layout, 1).IsEmpty());
        Rectangle none;
        EXPECT_FALSE(layout->GetPageCells(2, none));
    }
}

TEST(PageLayout, PageCountSaturatesInsteadOfWrapping)
{
    // Every column alone on a page across, four rows per page down: 256 x 2048 = 2^19 pages.
    auto layout = std::make_unique<PageLayout>();
    for (int32_t c = 0; c < MAX_COLUMNS; ++c)
        layout->SetColumnWidth(c, 1500);
    for (int32_t r = 0; r < MAX_ROWS; ++r)
        layout->SetRowHeight(r, 500);
    layout->Compute(1500, 2000, MAX_COLUMNS - 1, MAX_ROWS - 1);
    EXPECT_EQ(layout->GetAcross(), 256);
    EXPECT_EQ(layout->GetDown(), 2048);
    // 2^19 cut to 16 bits would be 0, which is why the count has to stop at its maximum.
    EXPECT_EQ(layout->GetPageCount(), MAX_PAGE_COUNT);
    // Page 65535 has index 65534 = 255 * 256 + 254, so it is column 254 in row of pages 255, whose
    // four rows start at 255 * 4 = 1020.
    EXPECT_EQ(PageCells(*layout, MAX_PAGE_COUNT), Rectangle(254, 1020, 254, 1023));
    Rectangle none;
    // Pages past the maximum are refused even though the sheet has cells there.
    EXPECT_FALSE(layout->GetPageCells(MAX_PAGE_COUNT + 1, none));

    // Without any room at all every line is a page of its own, and packing still ends.
    layout->Compute(0, -10, MAX_COLUMNS - 1, MAX_ROWS - 1);
    EXPECT_EQ(layout->GetAcross(), 256);
    EXPECT_EQ(layout->GetDown(), 8192);
    EXPECT_EQ(layout->GetPageCount(), MAX_PAGE_COUNT);
}

TEST(PageLayout, LinesBeyondTheGridAreTheLastOnes)
{
    auto layout = MakeLayout({}, {});
    // Sizes set outside the grid are dropped, and reading them back gives 0.
    layout->SetColumnWidth(-1, 5);
    layout->SetColumnWidth(MAX_COLUMNS, 5);
    EXPECT_EQ(layout->GetColumnWidth(-1), 0);
    EXPECT_EQ(layout->GetColumnWidth(MAX_COLUMNS), 0);
    // Last lines past the grid are clamped to its edge. No line has a size here, so the whole grid
    // fits on one page.
    layout->Compute(100, 100, 100000, 100000);
    EXPECT_EQ(layout->GetPageCount(), 1);
    EXPECT_EQ(PageCells(*layout, 1), Rectangle(0, 0, MAX_COLUMNS - 1, MAX_ROWS - 1));
}

} // namespace
