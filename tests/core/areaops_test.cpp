// Operations over the marked area: attribute changes with whole-line defaults, deleting and
// clearing, the walk's order, the wait state, the progress timer and the stop question.
#include "core/sheetmodel.h"

#include "sheetopsfixture.h"
#include "toolkit/tools/memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// None of the tests plants this format beforehand, so finding it in a record proves that the
// change got there.
const uint16_t NEW_FORMAT = FK_CURRENCY;

// The attribute loop of a format command: false when the preparation failed.
bool FormatArea(SheetModel& model, uint16_t format = NEW_FORMAT)
{
    // The preparation does all that can fail or be stopped: it makes the cells and line defaults
    // the change needs. After it, the two loops just write into existing records, so a change is
    // applied in full or not at all.
    if (!model.PrepareAreaAttributes())
        return false;
    // Hands out the sheet's own record when the change covers it, then null.
    while (Cell* record = model.TakeSheetDefault())
        record->format = format;
    // Has to run until it returns null, because the end of the walk also ends the wait state.
    while (Cell* record = model.NextAreaCell())
        record->format = format;
    return true;
}

// The caller begins the iteration first. Line defaults show by their position: a row default has
// column 256, a column default has row 8192.
std::vector<std::string> WalkPositions(SheetModel& model)
{
    std::vector<std::string> out;
    while (Cell* record = model.NextAreaCell())
        out.push_back(std::to_string(record->column) + "," + std::to_string(record->row));
    return out;
}

// Counts real cells; line defaults are not among them. The position of the walk is kept in the
// model, so two such walks cannot be nested.
int CountCells(SheetModel& model)
{
    int n = 0;
    for (Cell* c = model.FirstCell(); c; c = model.NextCell())
        ++n;
    return n;
}

// ---- Attributes

TEST(AreaAttributes, WholeSheetChangesDefaultsAndExistingRecordsOnly)
{
    // The host is not handed to the model: being alive during the test is enough for it to receive
    // the calls and log them.
    RecordingHost host;
    auto model = MakeSheet();
    PutNumber(*model, 2, 2, 1.0);
    // Line defaults far outside the used area (0,0)-(2,2) must take the change as well.
    PutDefault(*model, ROW_DEFAULT_COLUMN, 4000, FK_FIXED);
    PutDefault(*model, 200, COLUMN_DEFAULT_ROW, FK_FIXED);
    PutDefault(*model, 1, COLUMN_DEFAULT_ROW, FK_FIXED);
    model->MarkAll();

    ASSERT_TRUE(FormatArea(*model));
    EXPECT_EQ(CountCells(*model), 1);
    EXPECT_EQ(model->GetSheetDefault().format, NEW_FORMAT);
    EXPECT_EQ(model->GetCell(2, 2)->format, NEW_FORMAT);
    EXPECT_EQ(model->GetRowDefault(4000)->format, NEW_FORMAT);
    EXPECT_EQ(model->GetColumnDefault(200)->format, NEW_FORMAT);
    EXPECT_EQ(model->GetColumnDefault(1)->format, NEW_FORMAT);
    // No line defaults were added for the other rows and columns, as the sheet's own record covers
    // them.
    EXPECT_EQ(model->GetColumnDefaults().Count(), 2u);
    EXPECT_EQ(model->GetRowDefaults().Count(), 1u);
    EXPECT_FALSE(host.waiting);
}

TEST(AreaAttributes, WholeColumnMakesTheCellsARowDefaultGoverns)
{
    // A row default takes precedence over a column default. Changing just column 2's default would
    // therefore leave (2, 5) in row 5's format, so that position needs a cell, which starts as a
    // copy of row 5's look.
    RecordingHost host;
    auto model = MakeSheet();
    Cell& row5 = PutDefault(*model, ROW_DEFAULT_COLUMN, 5, FK_PERCENT);
    row5.decimals = 3;
    model->MarkColumn(2);

    ASSERT_TRUE(FormatArea(*model));
    const Cell* c5 = model->GetCell(2, 5);
    ASSERT_NE(c5, nullptr);
    EXPECT_EQ(c5->format, NEW_FORMAT);
    EXPECT_EQ(c5->decimals, 3); // row 5's look plus the change
    EXPECT_EQ(CountCells(*model), 1);
    EXPECT_EQ(model->GetColumnDefault(2)->format, NEW_FORMAT);
    // Without a row default in row 6, the new column default is enough and no cell is made.
    EXPECT_EQ(model->GetEffectiveCell(2, 6)->format, NEW_FORMAT);
    EXPECT_EQ(model->GetEffectiveCell(3, 5)->format, FK_PERCENT); // row 5 elsewhere unchanged
}

TEST(AreaAttributes, WholeColumnsReachEveryColumnDefault)
{
    // The bottom-most used cell in the right column of the mark: the walk must still come to
    // the default of the left column.
    auto model = MakeSheet();
    // The one used cell sits at (2, 40), in the right one of the two marked columns.
    PutNumber(*model, 2, 40, 1.0);
    model->MarkColumn(1);
    model->ExtendMarkToColumn(2);
    ASSERT_TRUE(FormatArea(*model));
    EXPECT_EQ(model->GetColumnDefault(1)->format, NEW_FORMAT);
    EXPECT_EQ(model->GetColumnDefault(2)->format, NEW_FORMAT);
    EXPECT_EQ(model->GetCell(2, 40)->format, NEW_FORMAT);
}

TEST(AreaAttributes, WholeRowsKeepTheLookOfColumnsAndOfRowsWithTheirOwnDefault)
{
    auto model = MakeSheet();
    Cell& columnC = PutDefault(*model, 2, COLUMN_DEFAULT_ROW, FK_PERCENT);
    // The decimals act as a tracer. The change leaves them alone, so a 4 found later tells that
    // the look came from column C, a 1 that it came from row 5.
    columnC.decimals = 4;
    Cell& row5 = PutDefault(*model, ROW_DEFAULT_COLUMN, 5, FK_FIXED);
    row5.decimals = 1;
    model->MarkRow(4);
    model->ExtendMarkToRow(5);

    ASSERT_TRUE(FormatArea(*model));
    // Row 4 got its default now: C4 keeps column C's look as a cell of its own.
    const Cell* c4 = model->GetCell(2, 4);
    ASSERT_NE(c4, nullptr);
    EXPECT_EQ(c4->format, NEW_FORMAT);
    EXPECT_EQ(c4->decimals, 4);
    // Row 5 had its default, which governs C5 already: no cell, row 5's look plus the change.
    EXPECT_EQ(model->GetCell(2, 5), nullptr);
    EXPECT_EQ(model->GetEffectiveCell(2, 5)->format, NEW_FORMAT);
    EXPECT_EQ(model->GetEffectiveCell(2, 5)->decimals, 1);
    EXPECT_EQ(model->GetEffectiveCell(0, 4)->format, NEW_FORMAT);
    // Row 6 lies outside the mark and still shows column C's format.
    EXPECT_EQ(model->GetEffectiveCell(2, 6)->format, FK_PERCENT);
}

TEST(AreaAttributes, OrdinaryAreaBecomesCellsWithTheirFormerLookPlusTheChange)
{
    // A mark that covers no whole line cannot be expressed by line defaults, so all nine positions
    // become cells. Each one starts with the look in force there: 2 decimals in row 1, 5 in the
    // rest of column B, and the present cell keeps its text and alignment.
    auto model = MakeSheet();
    PutDefault(*model, ROW_DEFAULT_COLUMN, 1, FK_FIXED).decimals = 2;
    PutDefault(*model, 1, COLUMN_DEFAULT_ROW, FK_PERCENT).decimals = 5;
    PutText(*model, 2, 2, "x").horzAlign = HA_CENTER;
    Mark(*model, Area(0, 0, 2, 2));

    ASSERT_TRUE(FormatArea(*model));
    EXPECT_EQ(CountCells(*model), 9);
    EXPECT_EQ(model->GetCell(0, 1)->decimals, 2); // from row 1
    EXPECT_EQ(model->GetCell(1, 1)->decimals, 2); // the row takes precedence
    EXPECT_EQ(model->GetCell(1, 0)->decimals, 5); // from column B
    EXPECT_EQ(model->GetCell(2, 2)->horzAlign, HA_CENTER);
    EXPECT_EQ(model->GetCell(2, 2)->value.GetText(), String("x"));
    for (int32_t row = 0; row <= 2; ++row) {
        for (int32_t column = 0; column <= 2; ++column)
            EXPECT_EQ(model->GetCell(column, row)->format, NEW_FORMAT);
    }
    // The cell at (2, 2) had already stretched the used area this far, so the new cells do not
    // enlarge it.
    EXPECT_EQ(model->GetUsedArea(), Area(0, 0, 2, 2));
}

TEST(AreaAttributes, AnyAllocationFailureLeavesTheSheetAsBefore)
{
    // Makes the n-th allocation fail, for n = 1, 2, 3 and so on, until a run gets through without
    // reaching the n-th one. After each run the sheet must equal either the untouched or the fully
    // changed one, compared as text dumps.
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*mark)(SheetModel&);
    };
    const Case cases[] = {
        {"columns",
         [](SheetModel& m) {
             m.MarkColumn(3);
             m.ExtendMarkToColumn(9);
         }},
        {"rows",
         [](SheetModel& m) {
             m.MarkRow(3);
             m.ExtendMarkToRow(40);
         }},
        {"cells", [](SheetModel& m) { Mark(m, Area(5, 20, 12, 70)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the same sheet again for each run, since the one before may have been changed.
        // Its cells and line defaults cross the marks, so that the preparation has looks to copy
        // and not just defaults to make.
        auto build = [&] {
            auto model = MakeSheet();
            PutNumber(*model, 4, 30, 1.0);
            PutText(*model, 10, 3, "t");
            PutDefault(*model, ROW_DEFAULT_COLUMN, 30, FK_FIXED);
            PutDefault(*model, ROW_DEFAULT_COLUMN, 60, FK_DATE);
            PutDefault(*model, 4, COLUMN_DEFAULT_ROW, FK_PERCENT);
            PutDefault(*model, 11, COLUMN_DEFAULT_ROW, FK_TIME);
            c.mark(*model);
            return model;
        };
        // The run without failures supplies the dump that a successful run must match.
        auto clean = build();
        ASSERT_TRUE(FormatArea(*clean));
        const std::string expected = DumpSheet(*clean);
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            // New for each run, so that a logged error belongs to this run alone.
            RecordingHost host;
            auto model = build();
            const std::string before = DumpSheet(*model);
            // Starts counting after the sheet is built and dumped, so that the setup's own
            // allocations are not the ones to fail.
            AllocFaults faults(n);
            const bool done = FormatArea(*model);
            // Read before the next dump, so that it speaks for FormatArea alone.
            const bool injected = faults.GetInjected() != 0;
            EXPECT_EQ(DumpSheet(*model), done ? expected : before);
            // The error is reported exactly when the change failed.
            EXPECT_EQ(host.Has("error 5003"), !done);
            EXPECT_FALSE(host.waiting);
            // No failure was injected, so the change needed fewer than n allocations and all of
            // them have had their turn.
            if (!injected) {
                EXPECT_TRUE(done);
                break;
            }
        }
    }
}

// ---- The walk

TEST(AreaWalk, RecordsComeRowByRowWithLineDefaultsLast)
{
    // Column 3 is filled before column 1 to show that the order comes from the position and not
    // from the insertion. Within a row the cells come first, then the row's default; column
    // defaults follow after the last row.
    RecordingHost host;
    auto model = MakeSheet();
    PutNumber(*model, 3, 1, 1.0);
    PutNumber(*model, 1, 1, 1.0);
    PutNumber(*model, 0, 2, 1.0);
    PutDefault(*model, ROW_DEFAULT_COLUMN, 1, FK_FIXED);
    PutDefault(*model, ROW_DEFAULT_COLUMN, 7000, FK_FIXED); // beyond the used area
    PutDefault(*model, 1, COLUMN_DEFAULT_ROW, FK_FIXED);

    // Whole rows take in their row defaults, but not the column default they cross, nor row 7000,
    // which is not marked.
    model->MarkRow(1);
    model->ExtendMarkToRow(2);
    model->BeginAreaIteration();
    EXPECT_EQ(WalkPositions(*model), (std::vector<std::string>{"1,1", "3,1", "256,1", "0,2"}));

    // Whole columns work the other way round: (1, 8192) is included and the row default at (256,
    // 1) is not.
    model->MarkColumn(0);
    model->ExtendMarkToColumn(3);
    model->BeginAreaIteration();
    EXPECT_EQ(WalkPositions(*model), (std::vector<std::string>{"1,1", "3,1", "0,2", "1,8192"}));

    // The whole sheet takes in both kinds, and row 7000 comes although the used area ends at row
    // 2.
    model->MarkAll();
    model->BeginAreaIteration();
    EXPECT_EQ(WalkPositions(*model),
              (std::vector<std::string>{"1,1", "3,1", "256,1", "0,2", "256,7000", "1,8192"}));
    EXPECT_FALSE(host.waiting);
}

TEST(AreaWalk, OrDefaultYieldsEveryPositionWithoutMakingCells)
{
    // Only (1, 0) has a cell. The other positions get a record that carries their column and row
    // and the format in force there, so row 1 reports the row default's format. The count at the
    // end shows that none of these became a cell.
    RecordingHost host;
    auto model = MakeSheet();
    PutNumber(*model, 1, 0, 7.0);
    PutDefault(*model, ROW_DEFAULT_COLUMN, 1, FK_FIXED);
    Mark(*model, Area(0, 0, 1, 1));
    model->BeginAreaIteration();
    std::vector<std::string> seen;
    while (Cell* record = model->NextAreaCellOrDefault())
        seen.push_back(std::to_string(record->column) + "," + std::to_string(record->row) + " f" +
                       std::to_string(record->format));
    EXPECT_EQ(seen, (std::vector<std::string>{"0,0 f0", "1,0 f0", "0,1 f1", "1,1 f1"}));
    EXPECT_EQ(CountCells(*model), 1);
}

TEST(AreaWalk, RangeIterationYieldsPresentCellsOfTheUsedAreaOnly)
{
    // This walk knows cells only: row 5's default is left out, although its row lies in the range.
    RecordingHost host;
    auto model = MakeSheet();
    PutNumber(*model, 2, 3, 1.0);
    PutNumber(*model, 0, 5, 1.0);
    PutNumber(*model, 1, 5, 1.0);
    PutDefault(*model, ROW_DEFAULT_COLUMN, 5, FK_FIXED);

    model->BeginRangeIteration(Area(2, 9, 0, 3)); // corners in any order
    std::vector<std::string> seen;
    while (Cell* cell = model->NextRangeCell())
        seen.push_back(std::to_string(cell->column) + "," + std::to_string(cell->row));
    EXPECT_EQ(seen, (std::vector<std::string>{"2,3", "0,5", "1,5"}));

    // A range wholly outside the used area ends at once.
    model->BeginRangeIteration(Area(10, 10, 20, 20));
    EXPECT_EQ(model->NextRangeCell(), nullptr);
    EXPECT_TRUE(host.log.empty()); // no wait state, no timer, no question
}

// ---- Wait state, timer and the stop question

TEST(AreaProgress, WaitTimerDuringThePreparationProgressTimerAfterIt)
{
    RecordingHost host;
    // Lets time pass while the operation runs, so that the timers come due without real waiting.
    host.msPerPass = 300;
    auto model = MakeSheet();
    for (int32_t row = 0; row < 2000; ++row)
        PutNumber(*model, 0, row, row);
    model->MarkRow(0);
    model->ExtendMarkToRow(2999);
    ASSERT_TRUE(FormatArea(*model));

    // The preparation steps over 3000 rows, the walk over 2000 cells and 3000 row defaults.
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log.front(), "wait on");
    EXPECT_EQ(host.log.back(), "wait off");
    EXPECT_EQ(host.Count("wait on"), 1);
    const auto firstProgress = std::find(host.log.begin(), host.log.end(), "cmd 1978");
    ASSERT_NE(firstProgress, host.log.end());
    EXPECT_GT(host.Count("cmd 1979"), 0);
    // Once the walk has sent its first progress command, the preparation's command must not appear
    // again: the two phases do not overlap.
    EXPECT_EQ(std::find(firstProgress, host.log.end(), "cmd 1979"), host.log.end());
    EXPECT_FALSE(model->GetProgressTimer().IsActive());
}

TEST(AreaProgress, StopDuringThePreparationLeavesTheSheetAsBefore)
{
    // Column 3's default makes the preparation create cells in the marked rows, so the stop at the
    // fifth pass finds work under way that has to be taken back.
    RecordingHost host;
    auto model = MakeSheet();
    PutDefault(*model, 3, COLUMN_DEFAULT_ROW, FK_FIXED);
    PutNumber(*model, 3, 100, 1.0);
    model->MarkRow(0);
    model->ExtendMarkToRow(499);
    const std::string before = DumpSheet(*model);
    host.onReschedule = [&](int pass) {
        if (pass == 5)
            model->SetStopRequest(true); // Escape
    };

    EXPECT_FALSE(FormatArea(*model));
    EXPECT_EQ(DumpSheet(*model), before);
    EXPECT_EQ(host.Count("ask"), 1);
    EXPECT_FALSE(host.Has("error 5003")); // a stop is no failure
    EXPECT_FALSE(host.waiting);
    EXPECT_FALSE(model->GetProgressTimer().IsActive());
    EXPECT_FALSE(model->IsStopRequested());
    // An abandoned preparation leaves no record to hand out, so a caller's loops would change
    // nothing.
    EXPECT_EQ(model->TakeSheetDefault(), nullptr);
}

TEST(AreaProgress, CancelGoesOnAndAsksAgainOnlyForANewRequest)
{
    RecordingHost host;
    // The user declines to stop. The request has to be cleared with the answer, or the question
    // would come again on the next pass; with requests at passes 3 and 20 there are two questions.
    host.stopAnswer = false;
    auto model = MakeSheet();
    model->MarkRow(0);
    model->ExtendMarkToRow(999);
    host.onReschedule = [&](int pass) {
        if (pass == 3 || pass == 20)
            model->SetStopRequest(true);
    };
    ASSERT_TRUE(FormatArea(*model));
    EXPECT_EQ(host.Count("ask"), 2);
    // The last marked row has the change, so the operation ran to its end after both questions.
    EXPECT_EQ(model->GetRowDefault(999)->format, NEW_FORMAT);
}

TEST(AreaProgress, AStopRequestWhileTheChangeIsAppliedIsNotHalfDone)
{
    RecordingHost host;
    auto model = MakeSheet();
    for (int32_t row = 0; row < 500; ++row)
        PutNumber(*model, 0, row, row);
    model->MarkColumn(0);
    ASSERT_TRUE(model->PrepareAreaAttributes());
    // Comes after the preparation, when records are already being changed. Stopping here would
    // leave part of the area in the old format, so the walk neither asks nor ends early.
    model->SetStopRequest(true);
    int changed = 0;
    while (Cell* record = model->NextAreaCell()) {
        record->format = NEW_FORMAT;
        ++changed;
    }
    EXPECT_EQ(changed, 501); // every cell and the column default
    EXPECT_FALSE(host.Has("ask"));
    EXPECT_FALSE(host.waiting);
}

// ---- Deleting and clearing

TEST(AreaDelete, WholeRowsTakeTheirDefaultsAndCells)
{
    // Rows 3 and 4 go with their cells and row 4's default. Column 5's default stays, because the
    // mark merely crosses that column, and so does row 6's, which lies outside.
    RecordingHost host;
    auto model = MakeSheet();
    PutNumber(*model, 0, 3, 1.0);
    PutNumber(*model, 5, 4, 1.0);
    PutNumber(*model, 5, 5, 1.0);
    PutDefault(*model, ROW_DEFAULT_COLUMN, 4, FK_FIXED);
    PutDefault(*model, ROW_DEFAULT_COLUMN, 6, FK_FIXED);
    PutDefault(*model, 5, COLUMN_DEFAULT_ROW, FK_FIXED);
    model->MarkRow(3);
    model->ExtendMarkToRow(4);
    model->DeleteAreaCells();

    EXPECT_EQ(CountCells(*model), 1);
    EXPECT_NE(model->GetCell(5, 5), nullptr);
    EXPECT_EQ(model->GetRowDefault(4), nullptr);
    EXPECT_NE(model->GetRowDefault(6), nullptr);
    EXPECT_NE(model->GetColumnDefault(5), nullptr);
    EXPECT_TRUE(model->IsModified());
    EXPECT_FALSE(host.waiting);
}

TEST(AreaDelete, WholeSheetTakesEveryLineDefault)
{
    // The line defaults at row 8000 and column 250 lie far outside the used area, which ends at
    // (1, 1), so deleting by used area alone would miss them.
    auto model = MakeSheet();
    PutNumber(*model, 1, 1, 1.0);
    PutDefault(*model, ROW_DEFAULT_COLUMN, 8000, FK_FIXED);
    PutDefault(*model, 250, COLUMN_DEFAULT_ROW, FK_FIXED);
    PutDefault(*model, 0, COLUMN_DEFAULT_ROW, FK_FIXED);
    model->GetSheetDefault().format = FK_PERCENT;
    model->MarkAll();
    model->DeleteAreaCells();

    EXPECT_EQ(CountCells(*model), 0);
    // The storage of the cells is given back as well, not just emptied.
    EXPECT_EQ(model->GetBlockCount(), 0u);
    EXPECT_EQ(model->GetColumnDefaults().Count(), 0u);
    EXPECT_EQ(model->GetRowDefaults().Count(), 0u);
    EXPECT_EQ(model->GetSheetDefault().format, FK_PERCENT); // the sheet's own record stays
}

TEST(AreaDelete, OrdinaryAreaRemovesItsCellsOnly)
{
    // Column 2's default survives although the mark crosses it, since the column is not marked as
    // a whole.
    auto model = MakeSheet();
    PutNumber(*model, 1, 1, 1.0);
    PutNumber(*model, 2, 2, 1.0);
    PutNumber(*model, 3, 3, 1.0);
    PutDefault(*model, 2, COLUMN_DEFAULT_ROW, FK_FIXED);
    Mark(*model, Area(1, 1, 2, 2));
    model->DeleteAreaCells();
    EXPECT_EQ(CountCells(*model), 1);
    EXPECT_NE(model->GetCell(3, 3), nullptr);
    EXPECT_NE(model->GetColumnDefault(2), nullptr);
}

TEST(AreaClear, FormulasBecomeComputedEmptyConstantsWithTheirFormats)
{
    RecordingHost host;
    auto model = MakeSheet();
    Cell& formula = PutNumber(*model, 1, 1, 4.0);
    const uint8_t code[] = {0x05, 0x04, 0x00, 0x03}; // the integer 4
    ASSERT_TRUE(formula.SetCode(code, sizeof code));
    formula.format = FK_FIXED;
    // The flag is taken away so that the test can see it come back: an emptied constant has
    // nothing left to compute. The cast is needed because ~ works on int.
    formula.flags &= uint8_t(~CF_COMPUTED); // loaded without recalculation
    PutText(*model, 2, 1, "x").horzAlign = HA_RIGHT;
    Mark(*model, Area(0, 0, 3, 3));

    model->ClearAreaValues();
    const Cell* a = model->GetCell(1, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->value.IsEmpty());
    EXPECT_FALSE(a->HasFormula());
    EXPECT_EQ(a->GetCodeLength(), 0);
    EXPECT_TRUE(a->IsComputed());
    EXPECT_EQ(a->format, FK_FIXED);
    EXPECT_TRUE(model->GetCell(2, 1)->value.IsEmpty());
    EXPECT_EQ(model->GetCell(2, 1)->horzAlign, HA_RIGHT);
    EXPECT_EQ(CountCells(*model), 2); // no cells made where there were none
    EXPECT_TRUE(model->IsModified());
    EXPECT_FALSE(host.waiting);
}

} // namespace
