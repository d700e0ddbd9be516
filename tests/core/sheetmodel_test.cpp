/*
 * Checks a sheet grid of 256 columns and 8192 rows whose cells live in blocks made on demand, with
 * default records for columns, rows and the whole sheet. A test that needs a model builds its own
 * and calls Reset before anything else, so no sheet state passes from one test to the next.
 * Positions are given as column, then row, both counted from zero. Cells come into being through
 * GetOrCreateCell or GetCellInBlock, and the tests then read them back by lookup, iteration, block
 * count and used area. The out-of-memory handler is the one global setting touched, and the test
 * that installs it takes it out again.
 */
#include "core/sheetmodel.h"

#include "toolkit/tools/link.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/string.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

// Lets the tests put the scroll origin where the navigation operations would.
class SheetModelTestAccess
{
public:
    // Moves only the left and top edges. Right and bottom keep their old values until
    // UpdateVisibleRange works them out, so a test that compares the whole range must call that
    // next; GetCellPos needs the origin alone.
    static void SetOrigin(SheetModel& model, int32_t column, int32_t row)
    {
        model.m_visibleRange.Left() = column;
        model.m_visibleRange.Top() = row;
    }
};

namespace {

// Columns 90 and rows 18 pixels; at most 400 x 300.
std::unique_ptr<SheetModel> MakeModel()
{
    auto model = std::make_unique<SheetModel>();
    // The width is given in characters of 9 pixels: 10 * 9 = 90. Limits are rounded down to even
    // like other sizes, so 401 x 301 becomes the 400 x 300 the size tests count on.
    model->Reset(10, 18, Pair(401, 301), Font(String("Courier"), Size(0, 12)));
    return model;
}

// Drives the model's own iteration, so calling it restarts any walk in progress and leaves that
// walk at its end. Each position is followed by a space, which is why the expected strings end in
// one.
std::string Positions(SheetModel& model, bool formulas = false)
{
    std::string out;
    for (Cell* c = formulas ? model.FirstFormulaCell() : model.FirstCell(); c;
         c = formulas ? model.NextFormulaCell() : model.NextCell()) {
        out += std::to_string(c->column) + ":" + std::to_string(c->row) + " ";
    }
    return out;
}

Rectangle Cells(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return Rectangle(left, top, right, bottom);
}

// One byte of code is enough, as the tests only ask whether a cell has code. A failed ASSERT here
// leaves this helper but not the calling test, which goes on with a cell that has no formula.
void GiveCode(Cell& cell)
{
    const uint8_t bytes[] = {0x03};
    ASSERT_TRUE(cell.SetCode(bytes, 1));
}

// ---- Set-up

TEST(SheetModel, ResetSetsSizesSheetDefaultTimerAndFontZero)
{
    SheetModel model;
    Font font(String("Arial"), Size(0, 13));
    // Transparency and character set are given values that Reset must override: font 0 has to come
    // out transparent and with character set 0, while the name is kept.
    font.ChangeTransparent(false);
    font.ChangeCharSet(2);
    model.Reset(9, 17, Pair(1001, 777), font);

    EXPECT_EQ(model.GetColumnWidth(0), 80); // 9 * 9 = 81, rounded down to even
    EXPECT_EQ(model.GetColumnWidth(255), 80);
    EXPECT_EQ(model.GetRowHeight(8191), 16);
    // The maximum is rounded like the sizes themselves: 1001 becomes 1000 and 777 becomes 776.
    EXPECT_EQ(model.GetMaxCellSize(), Pair(1000, 776));
    EXPECT_EQ(model.GetDefaultCellSize(), Pair(80, 16));
    // Edges are inclusive, so (0, 0, 0, 0) is the single cell A1 and not an empty area. The mark
    // and the operation area below, in contrast, start out truly empty.
    EXPECT_EQ(model.GetVisibleRange(), Cells(0, 0, 0, 0));
    EXPECT_EQ(model.GetCursor(), Pair(0, 0));
    EXPECT_TRUE(model.GetMark().IsEmpty());
    EXPECT_EQ(model.GetUsedArea(), Cells(0, 0, 0, 0));
    EXPECT_TRUE(model.GetOperationArea().IsEmpty());
    EXPECT_EQ(model.GetChangeKind(), CK_CURSOR);
    EXPECT_TRUE(model.HasGridLines());
    EXPECT_TRUE(model.IsAutoRecalc());
    EXPECT_FALSE(model.IsModified());
    EXPECT_FALSE(model.IsStopRequested());
    EXPECT_EQ(model.GetColumnBounds(), Pair(0, 255));
    EXPECT_EQ(model.GetRowBounds(), Pair(0, 8191));

    const Cell& d = model.GetSheetDefault();
    EXPECT_EQ(d.column, ROW_DEFAULT_COLUMN);
    EXPECT_EQ(d.row, COLUMN_DEFAULT_ROW);
    EXPECT_EQ(d.flags, 0x7B); // present, computed, white
    EXPECT_EQ(d.format, FK_GENERAL);
    EXPECT_EQ(d.horzAlign, HA_STANDARD);
    EXPECT_EQ(d.vertAlign, VA_TOP);
    EXPECT_EQ(d.decimals, 0);
    EXPECT_EQ(d.frame, 0);
    EXPECT_EQ(d.font, 0);
    EXPECT_EQ(d.codeLength, 0);
    EXPECT_FALSE(d.HasFormula());
    EXPECT_TRUE(d.value.IsEmpty());

    EXPECT_EQ(model.GetProgressTimer().GetTimeout(), 600u);
    EXPECT_TRUE(model.GetProgressTimer().GetTimeoutHdl() ==
                Link(&model, &SheetModel::ProgressTimerHdl));
    EXPECT_EQ(model.GetFontCount(), 1u);
    EXPECT_EQ(std::string(model.GetDefaultFont().GetName().GetStr()), "Arial");
    EXPECT_TRUE(model.GetDefaultFont().IsTransparent());
    EXPECT_EQ(model.GetDefaultFont().GetCharSet(), 0);

    model.Reset(9, 17, Pair(0, 0), font); // again: font 0 is not added twice
    EXPECT_EQ(model.GetFontCount(), 1u);
}

TEST(SheetModel, EmptyModelHasNoCellsAndTheSheetDefaultEverywhere)
{
    auto model = MakeModel();
    EXPECT_EQ(model->FirstCell(), nullptr);
    EXPECT_EQ(model->FirstFormulaCell(), nullptr);
    EXPECT_EQ(model->GetBlockCount(), 0u);
    // Covers both grid corners, the default lines at column 256 and row 8192, and a negative
    // position. GetEffectiveCell gives a record for each of them, so its callers need no null
    // check here, while GetCell answers null where no cell is present.
    const Pair positions[] = {{0, 0}, {255, 8191}, {256, 8192}, {256, 3}, {3, 8192}, {-1, -1}};
    for (const Pair& p : positions) {
        SCOPED_TRACE(std::to_string(p.A()) + "," + std::to_string(p.B()));
        EXPECT_EQ(model->GetEffectiveCell(p.A(), p.B()), &model->GetSheetDefault());
        EXPECT_EQ(model->GetCell(p.A(), p.B()), nullptr);
    }
}

// ---- Defaults and precedence

TEST(SheetModel, CellBeatsRowDefaultBeatsColumnDefaultBeatsSheetDefault)
{
    auto model = MakeModel();
    Cell* column = model->GetOrCreateCell(2, COLUMN_DEFAULT_ROW);
    ASSERT_NE(column, nullptr);
    column->format = FK_FIXED;
    Cell* row = model->GetOrCreateCell(ROW_DEFAULT_COLUMN, 5);
    ASSERT_NE(row, nullptr);
    row->format = FK_DATE;

    // Position (2, 5) lies on both default lines and the row wins. (7, 5) has only the row
    // default, (2, 6) only the column default, and (3, 6) neither, so it falls through to the
    // sheet default.
    EXPECT_EQ(model->GetEffectiveCell(2, 5), row);
    EXPECT_EQ(model->GetEffectiveCell(7, 5), row);
    EXPECT_EQ(model->GetEffectiveCell(2, 6), column);
    EXPECT_EQ(model->GetEffectiveCell(3, 6), &model->GetSheetDefault());
    // A position on a default line leads to that line's own record, so formatting code can address
    // a default as if it were a cell.
    EXPECT_EQ(model->GetEffectiveCell(ROW_DEFAULT_COLUMN, 5), row);
    EXPECT_EQ(model->GetEffectiveCell(2, COLUMN_DEFAULT_ROW), column);
    EXPECT_EQ(model->GetColumnDefault(2), column);
    EXPECT_EQ(model->GetRowDefault(5), row);

    Cell* cell = model->GetOrCreateCell(2, 5);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->format, FK_DATE); // made from the row default
    EXPECT_EQ(cell->column, 2);
    EXPECT_EQ(cell->row, 5);
    cell->format = FK_PERCENT;
    EXPECT_EQ(model->GetEffectiveCell(2, 5), cell);
}

TEST(SheetModel, NewLineDefaultsCopyTheSheetDefault)
{
    auto model = MakeModel();
    model->GetSheetDefault().format = FK_TIME;
    // A row beyond the grid turns the request into one for the column default. The record is
    // stored under COLUMN_DEFAULT_ROW and not under 9000, so later requests with other such rows
    // find the same one.
    Cell* column = model->GetOrCreateCell(4, 9000); // any row above 8191
    ASSERT_NE(column, nullptr);
    column->format = FK_CURRENCY;
    column->SetBackground(COL_YELLOW);

    // A row default at a position governed by the column default still copies the sheet default.
    Cell* row = model->GetOrCreateCell(300, 6);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->column, ROW_DEFAULT_COLUMN);
    EXPECT_EQ(row->row, 6);
    EXPECT_EQ(row->format, FK_TIME);
    EXPECT_EQ(row->GetBackground(), COL_WHITE);
    EXPECT_EQ(row->flags, model->GetSheetDefault().flags);
    EXPECT_EQ(column->column, 4);
    EXPECT_EQ(column->row, COLUMN_DEFAULT_ROW);

    EXPECT_EQ(model->GetOrCreateCell(300, 6), row); // the same record again
    EXPECT_EQ(model->GetOrCreateCell(4, COLUMN_DEFAULT_ROW), column);
    // With both coordinates beyond the grid, neither a column nor a row is named, so the sheet
    // default itself is handed out and no record is made. Writing to the result changes the whole
    // sheet's default.
    EXPECT_EQ(model->GetOrCreateCell(256, 8192), &model->GetSheetDefault());
    EXPECT_EQ(model->GetOrCreateCell(30000, 30000), &model->GetSheetDefault());
    EXPECT_EQ(model->GetBlockCount(), 0u);
    EXPECT_EQ(model->GetUsedArea(), Cells(0, 0, 0, 0)); // defaults are no cells

    model->RemoveColumnDefault(4);
    model->RemoveRowDefault(6);
    EXPECT_EQ(model->GetColumnDefault(4), nullptr);
    EXPECT_EQ(model->GetRowDefault(6), nullptr);
}

TEST(SheetModel, NewCellCopiesItsGoverningRecord)
{
    auto model = MakeModel();
    Cell* column = model->GetOrCreateCell(3, COLUMN_DEFAULT_ROW);
    ASSERT_NE(column, nullptr);
    column->format = FK_CURRENCY;
    column->decimals = 2;
    column->horzAlign = HA_RIGHT;
    column->font = 1;
    column->frame = FRAME_TOP | 0x0104;
    column->SetBackground(COL_LIGHTGREEN);
    // The content of a default is copied as well as its format: a new cell in this column starts
    // with this text. The column default has no code, so the new cell has none either.
    column->SetText("default text");

    Cell* cell = model->GetOrCreateCell(3, 100);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->column, 3);
    EXPECT_EQ(cell->row, 100);
    EXPECT_EQ(cell->format, FK_CURRENCY);
    EXPECT_EQ(cell->decimals, 2);
    EXPECT_EQ(cell->horzAlign, HA_RIGHT);
    EXPECT_EQ(cell->font, 1);
    EXPECT_EQ(cell->frame, FRAME_TOP | 0x0104);
    EXPECT_EQ(cell->flags, column->flags);
    EXPECT_EQ(std::string(cell->value.GetText().GetStr()), "default text");
    EXPECT_EQ(cell->code, nullptr);
    EXPECT_EQ(model->GetCell(3, 100), cell);
}

// ---- Blocks

TEST(SheetModel, BlockKeysAndSlotsFollowTheLayout)
{
    struct Case
    {
        int32_t column, row;
        uint32_t key, slot;
    };
    // A block spans 8 columns and 32 rows, and 32 blocks lie side by side. The key is column / 8 +
    // (row / 32) * 32 and the slot is (row % 32) * 8 + column % 8. For (10, 1) that gives key 1 +
    // 0 and slot 8 + 2 = 10; for (255, 8191), key 31 + 255 * 32 = 8191 and slot 31 * 8 + 7 = 255.
    const Case cases[] = {
        {0, 0, 0, 0},   {7, 31, 0, 255}, {8, 0, 1, 0},           {2, 4, 0, 34},
        {0, 32, 32, 0}, {10, 1, 1, 10},  {255, 8191, 8191, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        EXPECT_EQ(GetBlockKey(c.column, c.row), c.key);
        EXPECT_EQ(GetBlockSlot(c.column, c.row), c.slot);
    }
}

TEST(SheetModel, LastRemovalReleasesTheBlock)
{
    auto model = MakeModel();
    Cell* a = model->GetOrCreateCell(1, 1);
    Cell* b = model->GetOrCreateCell(6, 30); // the same block
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    GiveCode(*a);
    EXPECT_EQ(model->GetBlockCount(), 1u);
    // Columns 0 to 7 and rows 0 to 31 share block 0. Removing one of the two cells must therefore
    // leave the other's record at its address, and only the second removal may release the block.
    EXPECT_EQ(model->GetBlock(1, 1), model->GetBlock(6, 30));

    model->RemoveCell(Pair(1, 1));
    EXPECT_EQ(model->GetCell(1, 1), nullptr);
    EXPECT_NE(model->GetBlock(1, 1), nullptr);
    EXPECT_EQ(model->GetCell(6, 30), b);
    EXPECT_EQ(model->FirstFormulaCell(), nullptr); // its code went with it

    model->RemoveCell(Pair(2, 2)); // nothing there: nothing happens
    EXPECT_EQ(model->GetBlockCount(), 1u);

    model->RemoveCell(Pair(6, 30));
    EXPECT_EQ(model->GetBlock(6, 30), nullptr);
    EXPECT_EQ(model->GetBlockCount(), 0u);
    EXPECT_EQ(model->FirstCell(), nullptr);
}

TEST(SheetModel, BlockWithASlotMadePresentElsewhereIsKept)
{
    auto model = MakeModel();
    ASSERT_NE(model->GetOrCreateCell(0, 0), nullptr);
    CellBlock* block = model->GetBlock(0, 0);
    // Slot 9 is column 1, row 1. Setting the flag directly leaves presentCount at 1, so removing
    // A1 brings the count to zero while a slot is still in use. The release therefore cannot rest
    // on the count alone, or this cell would vanish with its block.
    block->cells[9].flags |= CF_PRESENT; // behind the model's back
    model->RemoveCell(Pair(0, 0));
    EXPECT_EQ(model->GetBlock(0, 0), block);
    EXPECT_NE(model->GetCell(1, 1), nullptr);
}

TEST(SheetModel, AllocateBlockAndGetCellInBlock)
{
    auto model = MakeModel();
    EXPECT_EQ(model->GetCellInBlock(20, 40), nullptr); // no block
    CellBlock* block = model->AllocateBlock(20, 40);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->presentCount, 0);
    // (23, 63) falls into the block of (20, 40), which covers columns 16 to 23 and rows 32 to 63.
    // A null result thus does not prove that memory ran out; a caller that only needs the block
    // has to look it up with GetBlock.
    EXPECT_EQ(model->AllocateBlock(23, 63), nullptr); // it exists already
    EXPECT_EQ(model->GetCell(20, 40), nullptr);
    EXPECT_EQ(model->FirstCell(), nullptr);

    // The block alone holds no present cell, so lookup and iteration found nothing above. This
    // call marks the slot as present and raises the count; repeating it returns the same record
    // and must not count it twice.
    Cell* cell = model->GetCellInBlock(20, 40);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->IsPresent());
    EXPECT_EQ(model->GetCellInBlock(20, 40), cell);
    EXPECT_EQ(block->presentCount, 1);
}

// ---- Iteration

TEST(SheetModel, IteratesInBlockOrderThenSlotOrder)
{
    auto model = MakeModel();
    ASSERT_NE(model->GetOrCreateCell(0, 39), nullptr); // A40, block 32
    ASSERT_NE(model->GetOrCreateCell(10, 1), nullptr); // K2, block 1
    ASSERT_NE(model->GetOrCreateCell(2, 4), nullptr);  // C5, block 0
    ASSERT_NE(model->GetOrCreateCell(1, 4), nullptr);  // B5, before C5 in its row
    ASSERT_NE(model->GetOrCreateCell(0, 5), nullptr);  // A6, after C5
    // The cells were created in another order, so only the layout can give this one. In block 0
    // the slots are 4 * 8 + 1 = 33, 4 * 8 + 2 = 34 and 5 * 8 + 0 = 40; then come block 1 and block
    // 32.
    EXPECT_EQ(Positions(*model), "1:4 2:4 0:5 10:1 0:39 ");
    EXPECT_EQ(model->NextCell(), nullptr); // stays at the end

    GiveCode(*model->GetCell(10, 1));
    GiveCode(*model->GetCell(0, 39));
    EXPECT_EQ(Positions(*model, true), "10:1 0:39 ");
}

TEST(SheetModel, IterationSurvivesRemovingTheCurrentCell)
{
    auto model = MakeModel();
    for (int32_t row = 0; row < 100; row += 7)
        for (int32_t column = 0; column < 40; column += 3)
            ASSERT_NE(model->GetOrCreateCell(column, row), nullptr);
    int visited = 0;
    for (Cell* c = model->FirstCell(); c; c = model->NextCell()) {
        // The position is read before the call because the record may be gone after it: removing a
        // block's last cell releases the block. NextCell must then find its way without touching
        // the current cell's memory.
        model->RemoveCell(Pair(c->column, c->row));
        ++visited;
    }
    // Rows 0, 7, ... 98 are 15 and columns 0, 3, ... 39 are 14, so 210 visits mean that no cell
    // was skipped or met twice while blocks disappeared.
    EXPECT_EQ(visited, 15 * 14);
    EXPECT_EQ(model->GetBlockCount(), 0u);
}

TEST(SheetModel, IterationAndClearFindBlocksAnywhereOnTheGrid)
{
    // Block keys 0, 63, 64, 1023, 4096 and 8191: either side of the map's 64-key words, and the
    // grid's last block.
    auto model = MakeModel();
    const Pair cells[] = {{255, 8191}, {0, 0}, {248, 32 * 31}, {248, 32}, {0, 64}, {0, 32 * 128}};
    for (const Pair& p : cells)
        ASSERT_NE(model->GetOrCreateCell(p.A(), p.B()), nullptr);
    EXPECT_EQ(Positions(*model), "0:0 248:32 0:64 248:992 0:4096 255:8191 ");
    GiveCode(*model->GetCell(255, 8191));
    EXPECT_EQ(Positions(*model, true), "255:8191 ");

    // Takes away the cells in the first and the last block, so the walk has to start past an empty
    // key 0 and stop after key 4096. The only formula went with the last block, which leaves the
    // formula walk empty.
    model->RemoveCell(Pair(255, 8191));
    model->RemoveCell(Pair(0, 0));
    EXPECT_EQ(Positions(*model), "248:32 0:64 248:992 0:4096 ");
    EXPECT_EQ(Positions(*model, true), "");

    model->Clear();
    EXPECT_EQ(model->GetBlockCount(), 0u);
    EXPECT_EQ(model->FirstCell(), nullptr);
    ASSERT_NE(model->GetOrCreateCell(7, 8191), nullptr); // the map starts afresh
    EXPECT_EQ(Positions(*model), "7:8191 ");
}

TEST(SheetModel, ClearComputedFlagsTouchesOnlyFormulas)
{
    auto model = MakeModel();
    Cell* formula = model->GetOrCreateCell(5, 5);
    Cell* constant = model->GetOrCreateCell(6, 5);
    ASSERT_NE(formula, nullptr);
    ASSERT_NE(constant, nullptr);
    GiveCode(*formula);
    // HasFormula depends on the code and not on the length. The flag must survive here, since a
    // constant has nothing that would compute it again.
    constant->codeLength = 4; // a length without code is no formula
    ASSERT_TRUE(formula->IsComputed());
    model->ClearComputedFlags();
    EXPECT_FALSE(formula->IsComputed());
    EXPECT_TRUE(constant->IsComputed());
    EXPECT_TRUE(model->GetSheetDefault().IsComputed());
}

// ---- Geometry

TEST(SheetModel, SizesAreEvenAndCapped)
{
    struct Case
    {
        int32_t size;
        uint16_t width;  // maximum 400
        uint16_t height; // maximum 300
    };
    // Negative sizes become 0, large ones are cut to the maximum, and the result is even: 299
    // gives 298 for both, while 301 gives 300 as a width by rounding and as a height by the limit.
    // The two INT32 extremes show that no step overflows or wraps.
    const Case cases[] = {
        {15, 14, 14},
        {16, 16, 16},
        {1, 0, 0},
        {0, 0, 0},
        {-3, 0, 0},
        {299, 298, 298},
        {301, 300, 300},
        {401, 400, 300},
        {70000, 400, 300},
        {INT32_MIN, 0, 0},
        {INT32_MAX, 400, 300},
    };
    auto model = MakeModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        model->SetColumnWidth(7, c.size);
        model->SetRowHeight(8191, c.size);
        EXPECT_EQ(model->GetColumnWidth(7), c.width);
        EXPECT_EQ(model->GetRowHeight(8191), c.height);
    }
}

TEST(SheetModel, SizedRowsCountOnlyHeightsOtherThanTheDefault)
{
    auto model = MakeModel(); // rows 18 pixels
    EXPECT_EQ(model->GetSizedRowCount(), 0u);
    model->SetRowHeight(5, 30);
    model->SetRowHeight(8191, 40);
    model->SetRowHeight(5, 32); // still one row
    EXPECT_EQ(model->GetSizedRowCount(), 2u);
    // The count compares the stored height with the default, not the requested one: 19 is stored
    // as 18, so row 5 leaves the count. Setting a row that is already counted, as with 32 above,
    // must not count it again.
    model->SetRowHeight(5, 19); // rounds down to the default
    EXPECT_EQ(model->GetSizedRowCount(), 1u);
    model->SetRowHeight(-1, 40);
    model->SetRowHeight(8192, 40);
    EXPECT_EQ(model->GetSizedRowCount(), 1u);
    model->Reset(10, 20, Pair(401, 301), Font(String("Courier"), Size(0, 12)));
    EXPECT_EQ(model->GetSizedRowCount(), 0u);
}

TEST(SheetModel, SizesOutsideTheGridChangeNothing)
{
    auto model = MakeModel();
    for (int32_t line : {-1, 256, INT32_MIN, INT32_MAX})
        model->SetColumnWidth(line, 40);
    for (int32_t line : {-1, 8192, INT32_MIN, INT32_MAX})
        model->SetRowHeight(line, 40);
    // Looks at every line rather than the neighbours of the edge, because a write through a bad
    // index could land anywhere in the tables.
    for (int32_t c = 0; c < MAX_COLUMNS; ++c)
        ASSERT_EQ(model->GetColumnWidth(c), 90) << c;
    for (int32_t r = 0; r < MAX_ROWS; ++r)
        ASSERT_EQ(model->GetRowHeight(r), 18) << r;
    EXPECT_EQ(model->GetColumnWidth(256), 0);
    EXPECT_EQ(model->GetRowHeight(-1), 0);
}

TEST(SheetModel, VisibleRangeEndsAtTheLineThatReachesTheEdge)
{
    struct Case
    {
        int32_t originColumn, originRow;
        Pair window;
        int32_t lastColumn, lastRow;
    };
    const Case cases[] = {
        {0, 0, Pair(200, 40), 2, 2}, // 90+90 < 200 <= 270; 18+18 < 40 <= 54
        {0, 0, Pair(180, 36), 1, 1}, // exactly at an edge
        {0, 0, Pair(50, 10), 0, 0},  // narrower than the origin column
        {10, 20, Pair(50, 10), 10, 20},
        {0, 0, Pair(0, 0), 0, 0},
        {250, 8190, Pair(100000, 100000), 255, 8191},
        {0, 0, Pair(INT32_MAX, INT32_MAX), 255, 8191},
    };
    auto model = MakeModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.originColumn) + " " + std::to_string(c.window.A()));
        // The origin has to be set first, since UpdateVisibleRange keeps it and adds sizes from
        // there until the window's size is reached. From column 250, six columns give only 540
        // pixels, so a 100000 pixel window ends at the last column instead of running past it.
        SheetModelTestAccess::SetOrigin(*model, c.originColumn, c.originRow);
        const Rectangle range = model->UpdateVisibleRange(c.window);
        EXPECT_EQ(range, Cells(c.originColumn, c.originRow, c.lastColumn, c.lastRow));
        EXPECT_EQ(model->GetVisibleRange(), range);
        EXPECT_EQ(model->GetWindowSize(), c.window);
    }
}

TEST(SheetModel, CellPosIsSignedFromTheOriginAndNeverWraps)
{
    auto model = MakeModel();
    model->SetColumnWidth(1, 40);
    EXPECT_EQ(model->GetCellPos(0, 0), Pair(0, 0));
    EXPECT_EQ(model->GetCellPos(3, 2), Pair(90 + 40 + 90, 36));

    SheetModelTestAccess::SetOrigin(*model, 5, 10);
    EXPECT_EQ(model->GetCellPos(5, 10), Pair(0, 0));
    // Left of the origin, the sizes from the target up to the line before the origin are summed
    // and negated. Columns 1 to 4 give 40 + 3 * 90 = 310, so -310; rows 4 to 9 give -108.
    EXPECT_EQ(model->GetCellPos(1, 4), Pair(-(40 + 90 * 3), -18 * 6));
    EXPECT_EQ(model->GetCellPos(7, 12), Pair(180, 36));

    // Far below the origin: 8000 rows of 300 pixels, far beyond 16 bits.
    for (int32_t r = 0; r < MAX_ROWS; ++r)
        model->SetRowHeight(r, 300);
    SheetModelTestAccess::SetOrigin(*model, 0, 0);
    EXPECT_EQ(model->GetCellPos(0, 8000).B(), 8000 * 300);
    EXPECT_EQ(model->GetCellPos(0, 8192).B(), 8192 * 300); // the edge after the last row
    SheetModelTestAccess::SetOrigin(*model, 0, 8191);
    EXPECT_EQ(model->GetCellPos(0, 0).B(), -8191 * 300);
}

TEST(SheetModel, DistanceIsAntisymmetricAndClampsPositions)
{
    auto model = MakeModel();
    const Pair a(3, 100), b(250, 7);
    const Pair ab = model->GetDistance(a, b);
    const Pair ba = model->GetDistance(b, a);
    // The result is the first position minus the second: 3 - 250 = -247 columns of 90 pixels and
    // 100 - 7 = 93 rows of 18. In the extreme case below, positions are first limited to 0 and to
    // 256 or 8192, the edges after the last lines.
    EXPECT_EQ(ab, Pair(-247 * 90, 93 * 18));
    EXPECT_EQ(ba, Pair(-ab.A(), -ab.B()));
    EXPECT_EQ(model->GetDistance(Pair(INT32_MIN, INT32_MIN), Pair(INT32_MAX, INT32_MAX)),
              Pair(-256 * 90, -8192 * 18));
}

// ---- The used area

TEST(SheetModel, EveryCellMadePresentGrowsTheUsedArea)
{
    auto model = MakeModel();
    ASSERT_NE(model->GetOrCreateCell(7, 100), nullptr);
    // Reset leaves the area at A1 although no cell is there, so the first cell stretches it from
    // (0, 0). An area emptied by Clear has no such corner.
    EXPECT_EQ(model->GetUsedArea(), Cells(0, 0, 7, 100));

    // Made present from a reserved block, as the area operations do.
    ASSERT_TRUE(model->AllocateAreaBlocks(Cells(200, 5000, 200, 5000)));
    EXPECT_EQ(model->GetUsedArea(), Cells(0, 0, 7, 100));
    ASSERT_NE(model->GetCellInBlock(200, 5000), nullptr);
    EXPECT_EQ(model->GetUsedArea(), Cells(0, 0, 200, 5000));

    // After Clear the area starts from the first new cell, not from (0, 0).
    model->Clear();
    EXPECT_TRUE(model->GetUsedArea().IsEmpty());
    ASSERT_NE(model->GetOrCreateCell(30, 40), nullptr);
    EXPECT_EQ(model->GetUsedArea(), Cells(30, 40, 30, 40));
    ASSERT_TRUE(model->AllocateAreaBlocks(Cells(10, 10, 10, 10)));
    ASSERT_NE(model->GetCellInBlock(10, 10), nullptr);
    EXPECT_EQ(model->GetUsedArea(), Cells(10, 10, 30, 40));
    ASSERT_NE(model->GetOrCreateCell(255, 8191), nullptr);
    EXPECT_EQ(model->GetUsedArea(), Cells(10, 10, 255, 8191));
}

TEST(SheetModel, PositionsOutsideTheGridAreRefused)
{
    auto model = MakeModel();
    // A negative coordinate is refused even when the other one lies beyond the grid: without that
    // rule (-1, 9000) would ask for a column default and (300, -1) for a row default, each on a
    // line that does not exist.
    const Pair bad[] = {{-1, 0},        {0, -1},        {-1, 9000},      {300, -1},
                        {INT32_MIN, 0}, {0, INT32_MIN}, {-32768, -32768}};
    for (const Pair& p : bad) {
        SCOPED_TRACE(std::to_string(p.A()) + "," + std::to_string(p.B()));
        EXPECT_EQ(model->GetOrCreateCell(p.A(), p.B()), nullptr);
        EXPECT_EQ(model->GetCellInBlock(p.A(), p.B()), nullptr);
        EXPECT_EQ(model->AllocateBlock(p.A(), p.B()), nullptr);
        EXPECT_EQ(model->GetBlock(p.A(), p.B()), nullptr);
        model->RemoveCell(p);
    }
    // Beyond the grid: no cell, no block (GetOrCreateCell maps them to the defaults instead).
    const Pair beyond[] = {{256, 0}, {0, 8192}, {INT32_MAX, 5}, {5, INT32_MAX}};
    for (const Pair& p : beyond) {
        SCOPED_TRACE(std::to_string(p.A()) + "," + std::to_string(p.B()));
        EXPECT_EQ(model->GetCell(p.A(), p.B()), nullptr);
        EXPECT_EQ(model->GetCellInBlock(p.A(), p.B()), nullptr);
        EXPECT_EQ(model->AllocateBlock(p.A(), p.B()), nullptr);
        model->RemoveCell(p);
    }
    EXPECT_EQ(model->GetBlockCount(), 0u);
    EXPECT_EQ(model->GetColumnDefaults().Count(), 0u);
    EXPECT_EQ(model->GetRowDefaults().Count(), 0u);
    EXPECT_EQ(model->GetUsedArea(), Cells(0, 0, 0, 0));

    // A row default far out is still the default of its row.
    Cell* row = model->GetOrCreateCell(INT32_MAX, 5);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->column, ROW_DEFAULT_COLUMN);
}

// ---- Reserving blocks

// Counts calls of the out-of-memory handler, which must stay silent while blocks are reserved.
struct MemoryHandlerProbe
{
    int calls = 0;
    long Hdl(size_t*)
    {
        ++calls;
        return 0;
    }
};

TEST(SheetModel, AllocateAreaBlocksIsAllOrNothing)
{
    MemoryHandlerProbe probe;
    SetOutOfMemoryHdl(Link(&probe, &MemoryHandlerProbe::Hdl));
    ControlMemoryReserve(1);

    // Columns 5..30 and rows 20..100 touch 4 x 4 blocks; one of them exists already.
    const Rectangle area = Cells(30, 100, 5, 20); // unordered on purpose
    // Run n makes the n-th allocation fail, and n grows until a run finishes without a failure, so
    // each allocation has failed once by then. The model and its cell are built before the faults
    // start and cannot be hit by them.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        auto model = MakeModel();
        Cell* kept = model->GetOrCreateCell(9, 40);
        ASSERT_NE(kept, nullptr);
        kept->SetNumber(42.0);
        AllocFaults faults(n);
        const bool done = model->AllocateAreaBlocks(area);
        EXPECT_TRUE(IsMemoryHandlerActive());
        // A failure part way has to give back the blocks already reserved, leaving only the one
        // that was there before. On success that block is kept and 15 are added, which is why the
        // first run without a fault needs n above 15.
        EXPECT_EQ(model->GetBlockCount(), done ? 16u : 1u);
        EXPECT_EQ(model->GetCell(9, 40), kept);
        EXPECT_EQ(kept->value.GetVal(), 42.0);
        if (faults.GetInjected() == 0) {
            EXPECT_TRUE(done);
            EXPECT_GT(n, 15);
            break;
        }
        EXPECT_FALSE(done);
    }
    EXPECT_EQ(probe.calls, 0);

    // A caller that suspended the handler itself keeps it suspended.
    ControlMemoryReserve(0);
    auto model = MakeModel();
    {
        AllocFaults faults(1);
        EXPECT_FALSE(model->AllocateAreaBlocks(Cells(0, 0, 0, 0)));
    }
    EXPECT_FALSE(IsMemoryHandlerActive());
    ControlMemoryReserve(1);
    // The probe is a local object, so the link to it has to be removed before the test returns;
    // otherwise a later shortage would call into a dead object.
    SetOutOfMemoryHdl(Link());
}

TEST(SheetModel, AllocateAreaBlocksClipsToTheGrid)
{
    auto model = MakeModel();
    EXPECT_TRUE(model->AllocateAreaBlocks(Rectangle()));                 // empty
    EXPECT_TRUE(model->AllocateAreaBlocks(Cells(300, 9000, 400, 9100))); // outside
    EXPECT_TRUE(model->AllocateAreaBlocks(Cells(-50, -50, -1, -1)));
    EXPECT_EQ(model->GetBlockCount(), 0u);
    // An operation area reaching the default lines (column 256, row 8192).
    EXPECT_TRUE(model->AllocateAreaBlocks(Cells(250, 7990, 256, 8192)));
    EXPECT_EQ(model->GetBlockCount(), 7u); // column group 248, row bands 7968..8160
    EXPECT_NE(model->GetBlock(255, 8191), nullptr);
    EXPECT_NE(model->GetBlock(248, 7968), nullptr);
    EXPECT_EQ(model->GetBlock(247, 8191), nullptr);
    EXPECT_EQ(model->GetUsedArea(), Cells(0, 0, 0, 0)); // reserving makes no cell
}

TEST(SheetModel, GetOrCreateCellOutOfMemoryLeavesNothingBehind)
{
    struct Case
    {
        const char* name;
        int32_t column, row;
    };
    // One case for each kind of record that needs memory: an ordinary cell, a row default through
    // column 256 and a column default through row 8192. After a failure, neither a block nor a
    // table entry may stay, and the used area must not have grown.
    const Case cases[] = {{"cell", 40, 50}, {"row default", 256, 50}, {"column default", 40, 8192}};
    for (const Case& c : cases) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(n));
            auto model = MakeModel();
            AllocFaults faults(n);
            Cell* record = model->GetOrCreateCell(c.column, c.row);
            if (faults.GetInjected() == 0) {
                EXPECT_NE(record, nullptr);
                break;
            }
            EXPECT_EQ(record, nullptr);
            EXPECT_EQ(model->GetBlockCount(), 0u);
            EXPECT_EQ(model->GetColumnDefaults().Count(), 0u);
            EXPECT_EQ(model->GetRowDefaults().Count(), 0u);
            EXPECT_EQ(model->GetUsedArea(), Cells(0, 0, 0, 0));
        }
    }
}

// ---- Clearing

TEST(SheetModel, ClearReleasesRecordsAndKeepsSizesDefaultAndFlags)
{
    auto model = MakeModel();
    model->SetColumnWidth(3, 40);
    model->GetSheetDefault().format = FK_PERCENT;
    model->SetGridLines(false);
    model->SetModified(true);
    for (int32_t i = 0; i < 50; ++i) {
        Cell* cell = model->GetOrCreateCell(i * 5, i * 100);
        ASSERT_NE(cell, nullptr);
        cell->SetText("text");
        GiveCode(*cell);
    }
    Cell* column = model->GetOrCreateCell(1, COLUMN_DEFAULT_ROW);
    ASSERT_NE(column, nullptr);
    column->SetText("column");
    ASSERT_NE(model->GetOrCreateCell(ROW_DEFAULT_COLUMN, 2), nullptr);

    model->Clear();
    EXPECT_EQ(model->GetBlockCount(), 0u);
    EXPECT_EQ(model->FirstCell(), nullptr);
    EXPECT_EQ(model->GetColumnDefaults().Count(), 0u);
    EXPECT_EQ(model->GetRowDefaults().Count(), 0u);
    EXPECT_EQ(model->GetEffectiveCell(1, 2), &model->GetSheetDefault());
    // Clear leaves an empty area, unlike Reset, which leaves A1. Column widths, the sheet default
    // and the flags checked below outlive the contents.
    EXPECT_TRUE(model->GetUsedArea().IsEmpty());
    EXPECT_TRUE(model->GetOperationArea().IsEmpty());
    EXPECT_EQ(model->GetFontCount(), 1u);
    EXPECT_EQ(model->GetColumnWidth(3), 40);
    EXPECT_EQ(model->GetSheetDefault().format, FK_PERCENT);
    EXPECT_FALSE(model->HasGridLines());
    EXPECT_TRUE(model->IsModified());

    // The model works on after a Clear.
    ASSERT_NE(model->GetOrCreateCell(0, 0), nullptr);
    EXPECT_EQ(Positions(*model), "0:0 ");
}

TEST(SheetModel, DestructorReleasesEverything)
{
    // Runs clean under the leak checker: cells, codes, texts and line defaults of every kind.
    auto model = MakeModel();
    for (int32_t i = 0; i < 20; ++i) {
        Cell* cell = model->GetOrCreateCell(i * 13, i * 400);
        ASSERT_NE(cell, nullptr);
        cell->SetText("text");
        GiveCode(*cell);
    }
    Cell* row = model->GetOrCreateCell(ROW_DEFAULT_COLUMN, 4);
    ASSERT_NE(row, nullptr);
    GiveCode(*row);
    row->SetText("row");
    // The sheet default belongs to neither a block nor a line table, so its code needs a release
    // of its own. The reserved blocks on the next line add memory that holds no present cell.
    GiveCode(model->GetSheetDefault());
    ASSERT_TRUE(model->AllocateAreaBlocks(Cells(100, 100, 140, 200)));
    model->RemoveCell(Pair(13, 400));
    // Destroys the model inside the test body. There is nothing left to compare afterwards, so a
    // leak shows only when the test runs under a leak checker.
    model.reset();
    SUCCEED();
}

} // namespace
