// The Edit commands that change the sheet's structure: inserting and removing rows and
// columns with the references that follow them, Fill right, Fill below and the fill series.
#include "tests/app/commandfixture.h"

#include "app/filldialog.h"
#include "app/rowcolumndialog.h"
#include "resources/commandids.h"
#include "toolkit/tools/memory.h"

#include <optional>
#include <string>

using SheetEditTest = CommandFixture;

namespace {

void ChooseRow(RowColumnDialog& dialog)
{
    dialog.GetRowButton().Check();
}

void ChooseColumn(RowColumnDialog& dialog)
{
    dialog.GetColumnButton().Check();
}

/// Tags a line default with a number in its decimals, so that a test can follow it.
void TagDefault(SheetModel& model, bool row, int32_t line, uint8_t tag)
{
    Cell* record = row ? model.GetOrCreateCell(ROW_DEFAULT_COLUMN, line)
                       : model.GetOrCreateCell(line, COLUMN_DEFAULT_ROW);
    ASSERT_NE(record, nullptr);
    record->decimals = tag;
}

/// The tag of a line default, -1 when the line has none; checks the record's own position.
int TagOf(const SheetModel& model, bool row, int32_t line)
{
    const Cell* record = row ? model.GetRowDefault(line) : model.GetColumnDefault(line);
    if (!record)
        return -1;
    EXPECT_EQ(row ? record->row : record->column, line);
    return record->decimals;
}

} // namespace

TEST_F(SheetEditTest, InsertRowMovesCellsHeightsDefaultsAndFormulas)
{
    Put(0, 0, "=A3+1"); // above the insertion point, pointing below it
    Put(0, 2, "10");
    Put(1, 4, "=A3*2"); // below it, moving with its reference
    Put(2, 5, "=$A$3");
    Model().SetRowHeight(2, 40);
    TagDefault(Model(), true, 2, 7);
    const uint16_t heightOfRow1 = Model().GetRowHeight(1);
    Model().SetCursor(Pair(3, 1));
    Model().SetModified(false);

    AnswerDialog<RowColumnDialog>(1, ChooseRow);
    Run(CMD_ADD_ROW_COLUMN);

    ASSERT_EQ(RunsOf(MODAL_DIALOG).size(), 1u);
    EXPECT_EQ(RunsOf(MODAL_DIALOG)[0].resId, RowColumnDialog::ADD);
    EXPECT_EQ(Model().GetCell(0, 2), nullptr);
    EXPECT_EQ(ValueAt(0, 3), 10.0);
    EXPECT_EQ(FormulaAt(0, 0), "=A4+1");
    EXPECT_EQ(FormulaAt(1, 5), "=A4*2");
    EXPECT_EQ(FormulaAt(2, 6), "=$A$4");
    EXPECT_EQ(ValueAt(0, 0), 11.0);
    EXPECT_EQ(ValueAt(1, 5), 20.0);
    EXPECT_EQ(Model().GetRowHeight(1), heightOfRow1); // the new row keeps the height there
    EXPECT_EQ(Model().GetRowHeight(3), 40);
    EXPECT_EQ(TagOf(Model(), true, 1), -1);
    EXPECT_EQ(TagOf(Model(), true, 2), -1);
    EXPECT_EQ(TagOf(Model(), true, 3), 7);
    // The cursor stays on its coordinates, and the formulas compute from their new places.
    EXPECT_EQ(Model().GetCursor(), Pair(3, 1));
    EXPECT_TRUE(Model().IsModified());
    Put(0, 3, "20");
    EXPECT_EQ(ValueAt(0, 0), 21.0);
    EXPECT_EQ(ValueAt(1, 5), 40.0);
}

TEST_F(SheetEditTest, RemoveColumnMovesWidthsDefaultsAndReferencesLeft)
{
    Put(0, 0, "=D1+C1");
    Put(2, 0, "3");
    Put(3, 0, "4");
    Model().SetColumnWidth(3, 120);
    TagDefault(Model(), false, 1, 1);
    TagDefault(Model(), false, 3, 3);
    const uint16_t widthOfA = Model().GetColumnWidth(0);
    Model().SetCursor(Pair(1, 0)); // column B goes

    AnswerDialog<RowColumnDialog>(1, ChooseColumn);
    Run(CMD_REMOVE_ROW_COLUMN);

    EXPECT_EQ(ValueAt(1, 0), 3.0);
    EXPECT_EQ(ValueAt(2, 0), 4.0);
    EXPECT_EQ(Model().GetCell(3, 0), nullptr);
    EXPECT_EQ(FormulaAt(0, 0), "=C1+B1");
    EXPECT_EQ(ValueAt(0, 0), 7.0);
    EXPECT_EQ(Model().GetColumnWidth(0), widthOfA); // columns left of the removed one keep theirs
    EXPECT_EQ(Model().GetColumnWidth(2), 120);
    EXPECT_EQ(TagOf(Model(), false, 1), -1);
    EXPECT_EQ(TagOf(Model(), false, 2), 3);
    EXPECT_EQ(TagOf(Model(), false, 3), -1);
}

TEST_F(SheetEditTest, InsertColumnAndRemoveRowMoveReferencesWithTheCells)
{
    Put(0, 0, "1");
    Put(1, 1, "=A1*5");
    Model().SetCursor(Pair(0, 0));
    AnswerDialog<RowColumnDialog>(1, ChooseColumn);
    Run(CMD_ADD_ROW_COLUMN);
    EXPECT_EQ(Model().GetCell(0, 0), nullptr);
    EXPECT_EQ(ValueAt(1, 0), 1.0);
    EXPECT_EQ(FormulaAt(2, 1), "=B1*5");
    EXPECT_EQ(ValueAt(2, 1), 5.0);

    Put(1, 3, "4");
    Put(2, 5, "=B4*2");
    Model().SetCursor(Pair(0, 2));
    AnswerDialog<RowColumnDialog>(1, ChooseRow);
    Run(CMD_REMOVE_ROW_COLUMN);
    EXPECT_EQ(ValueAt(1, 0), 1.0); // rows above the removed one stay
    EXPECT_EQ(FormulaAt(2, 1), "=B1*5");
    EXPECT_EQ(ValueAt(1, 2), 4.0);
    EXPECT_EQ(Model().GetCell(1, 3), nullptr);
    EXPECT_EQ(FormulaAt(2, 4), "=B3*2");
    EXPECT_EQ(ValueAt(2, 4), 8.0);
}

// Row and column formats are kept with their lines to the end of the sheet, also below and
// right of the used area, where a format is all a line may have.
TEST_F(SheetEditTest, InsertAndRemoveKeepEveryLineFormatWithItsLine)
{
    Put(0, 0, "1");
    for (bool row : {true, false}) {
        SCOPED_TRACE(row ? "rows" : "columns");
        const int32_t last = row ? MAX_ROWS - 1 : MAX_COLUMNS - 1;
        TagDefault(Model(), row, 5, 5);
        TagDefault(Model(), row, last - 1, 8);
        TagDefault(Model(), row, last, 9);
        if (row)
            Model().SetRowHeight(last - 1, 30);
        else
            Model().SetColumnWidth(last - 1, 30);
        Model().SetCursor(Pair(0, 0));

        AnswerDialog<RowColumnDialog>(1, row ? ChooseRow : ChooseColumn);
        Run(CMD_ADD_ROW_COLUMN);
        EXPECT_EQ(Model().GetCell(0, 0), nullptr);
        EXPECT_EQ(row ? ValueAt(0, 1) : ValueAt(1, 0), 1.0);
        EXPECT_EQ(TagOf(Model(), row, 5), -1);
        EXPECT_EQ(TagOf(Model(), row, 6), 5);
        EXPECT_EQ(TagOf(Model(), row, last - 1), -1);
        EXPECT_EQ(TagOf(Model(), row, last), 8); // the last line's format left the sheet
        EXPECT_EQ(row ? Model().GetRowHeight(last) : Model().GetColumnWidth(last), 30);

        AnswerDialog<RowColumnDialog>(1, row ? ChooseRow : ChooseColumn);
        Run(CMD_REMOVE_ROW_COLUMN);
        EXPECT_EQ(TagOf(Model(), row, 5), 5);
        EXPECT_EQ(TagOf(Model(), row, 6), -1);
        EXPECT_EQ(TagOf(Model(), row, last - 1), 8);
        EXPECT_EQ(TagOf(Model(), row, last), -1);
        EXPECT_EQ(row ? Model().GetRowHeight(last - 1) : Model().GetColumnWidth(last - 1), 30);
        EXPECT_EQ(ValueAt(0, 0), 1.0);
        EXPECT_EQ(Model().GetCell(1, 1), nullptr);
    }
}

TEST_F(SheetEditTest, InsertAtTheLastLineDropsItsCellsAndMovesNothing)
{
    Put(0, MAX_ROWS - 1, "1");
    Put(0, MAX_ROWS - 2, "2");
    Put(3, 0, "=A8192+A8191");
    Model().SetCursor(Pair(0, MAX_ROWS - 1));
    AnswerDialog<RowColumnDialog>(1, ChooseRow);
    Run(CMD_ADD_ROW_COLUMN);
    EXPECT_EQ(Model().GetCell(0, MAX_ROWS - 1), nullptr);
    EXPECT_EQ(ValueAt(0, MAX_ROWS - 2), 2.0);

    Put(MAX_COLUMNS - 1, 0, "3");
    Model().SetCursor(Pair(MAX_COLUMNS - 1, 4));
    AnswerDialog<RowColumnDialog>(1, ChooseColumn);
    Run(CMD_ADD_ROW_COLUMN);
    EXPECT_EQ(Model().GetCell(MAX_COLUMNS - 1, 0), nullptr);
}

TEST_F(SheetEditTest, CancelChangesNothing)
{
    Put(0, 0, "5");
    Mark(0, 0, 2, 2);
    Model().SetModified(false);
    for (uint16_t id : {CMD_ADD_ROW_COLUMN, CMD_REMOVE_ROW_COLUMN, CMD_FILL}) {
        Answer(0);
        Run(id);
    }
    EXPECT_EQ(RunsOf(MODAL_DIALOG).size(), 3u);
    EXPECT_EQ(ValueAt(0, 0), 5.0);
    EXPECT_EQ(Model().GetCell(1, 0), nullptr);
    EXPECT_FALSE(Model().IsModified());
}

TEST_F(SheetEditTest, FillSeriesRunsAlongRowsOrColumns)
{
    struct Case
    {
        bool rows;
        double expected[2][3]; // [row][column] of A1:C2
    };
    const Case cases[] = {
        {true, {{1, 3, 5}, {7, 9, 11}}},
        {false, {{1, 5, 9}, {3, 7, 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows ? "rows" : "columns");
        Put(0, 0, "1");
        Put(2, 1, "text"); // a present cell takes a number as well
        Mark(0, 0, 2, 1);
        AnswerDialog<FillDialog>(1, [&](FillDialog& dialog) {
            dialog.GetStepField().SetValue(2);
            (c.rows ? dialog.GetRowsButton() : dialog.GetColumnsButton()).Check();
        });
        Run(CMD_FILL);
        for (int32_t row = 0; row < 2; ++row)
            for (int32_t column = 0; column < 3; ++column)
                EXPECT_EQ(ValueAt(column, row), c.expected[row][column]) << column << "," << row;
    }
}

TEST_F(SheetEditTest, FillSeriesStartsFromTheFirstValueAndCopiesItsFormat)
{
    Put(0, 0, "=2*3");
    Model().GetCell(0, 0)->format = FK_DATE;
    Put(0, 2, "9");
    Model().GetCell(0, 2)->format = FK_PERCENT;
    Mark(0, 0, 0, 3);
    AnswerDialog<FillDialog>(1, [](FillDialog& dialog) {
        dialog.GetStepField().SetValue(-7);
        dialog.GetRowsButton().Check();
    });
    Run(CMD_FILL);
    EXPECT_FALSE(Model().GetCell(0, 0)->HasFormula()); // its last value starts the series
    EXPECT_EQ(ValueAt(0, 0), 6.0);
    EXPECT_EQ(ValueAt(0, 1), -1.0);
    EXPECT_EQ(ValueAt(0, 3), -15.0);
    EXPECT_EQ(Model().GetCell(0, 1)->format, FK_DATE);    // made by the fill: the first's format
    EXPECT_EQ(Model().GetCell(0, 2)->format, FK_PERCENT); // present: its own
    EXPECT_EQ(Model().GetCell(0, 3)->GetCodeLength(), 0);
}

TEST_F(SheetEditTest, FillCommandsRefuseWithoutAMarkOrAStartValue)
{
    struct Case
    {
        uint16_t id;
        const char* first; // the top-left entry, nullptr for none
        bool mark;
        const char* message;
    };
    const Case cases[] = {
        {CMD_FILL, "1", false, "Mark area first."},
        {CMD_FILL_RIGHT, "1", false, "Mark area first."},
        {CMD_FILL_BELOW, "1", false, "Mark area first."},
        {CMD_FILL, nullptr, true, "Enter first value in the top left corner."},
        {CMD_FILL, "abc", true, "Starting value has to be a number or date."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CloseAllSheets();
        SetUp();
        if (c.first)
            Put(1, 1, c.first);
        if (c.mark)
            Mark(1, 1, 2, 2);
        else
            Mark(1, 1, 1, 1); // a single cell is no mark
        Model().SetModified(false);
        TestSeam::ClearModalLog();
        Run(c.id);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], c.message);
        EXPECT_EQ(RunsOf(MODAL_DIALOG).size(), 0u);
        EXPECT_EQ(Model().GetCell(2, 2), nullptr);
        EXPECT_FALSE(Model().IsModified());
    }
}

TEST_F(SheetEditTest, FillRightCopiesTheFirstCellWithRelativeReferences)
{
    Put(0, 0, "10");
    Put(1, 0, "20");
    Put(0, 4, "=A1+1");
    Model().GetCell(0, 4)->horzAlign = HA_CENTER;
    Put(0, 5, "=$A$1");
    Put(2, 6, "stays"); // a row whose first marked cell is absent is left alone
    Put(1, 4, "=99");
    Mark(0, 4, 2, 6);
    Run(CMD_FILL_RIGHT);
    EXPECT_EQ(FormulaAt(1, 4), "=B1+1");
    EXPECT_EQ(ValueAt(1, 4), 21.0);
    EXPECT_EQ(FormulaAt(2, 4), "=C1+1");
    EXPECT_EQ(ValueAt(2, 4), 1.0);
    EXPECT_EQ(Model().GetCell(2, 4)->horzAlign, HA_CENTER);
    EXPECT_EQ(FormulaAt(2, 5), "=$A$1");
    EXPECT_EQ(ValueAt(2, 5), 10.0);
    EXPECT_EQ(Model().GetCell(1, 6), nullptr);
    EXPECT_EQ(TextAt(2, 6), "stays");
    EXPECT_TRUE(Model().IsModified());
}

TEST_F(SheetEditTest, FillBelowCopiesTheTopCellDownEachColumn)
{
    Put(0, 0, "1");
    Put(1, 0, "2");
    Put(0, 1, "=A1*2");
    Put(1, 1, "=B1*2");
    Mark(0, 1, 1, 3);
    Run(CMD_FILL_BELOW);
    EXPECT_EQ(FormulaAt(0, 3), "=A3*2");
    EXPECT_EQ(ValueAt(0, 3), 8.0);
    EXPECT_EQ(FormulaAt(1, 2), "=B2*2");
    EXPECT_EQ(ValueAt(1, 3), 16.0);
}

// The filled cells share one copy of the source's code. An entry of the same length over one
// of them, and a row inserted across them, change only the cells they must change.
TEST_F(SheetEditTest, FilledFormulasShareCodeYetChangeOneByOne)
{
    for (int32_t row = 0; row < 8; ++row)
        Put(0, row, std::to_string(row + 1).c_str());
    Put(1, 0, "=A1*2");
    Put(2, 0, "=$A$8+A1");
    Mark(1, 0, 2, 7);
    Run(CMD_FILL_BELOW);
    const Cell* top = Model().GetCell(1, 0);
    const uint8_t* shared = Model().GetCell(1, 1)->code;
    EXPECT_NE(shared, top->code); // the fill's own copy
    for (int32_t row = 1; row < 8; ++row)
        ASSERT_EQ(Model().GetCell(1, row)->code, shared) << row;

    Put(1, 3, "=A4*3"); // the same length as =A4*2
    EXPECT_EQ(FormulaAt(1, 3), "=A4*3");
    EXPECT_EQ(ValueAt(1, 3), 12.0);
    for (int32_t row : {1, 2, 4, 7}) {
        EXPECT_EQ(FormulaAt(1, row), "=A" + std::to_string(row + 1) + "*2");
        EXPECT_EQ(ValueAt(1, row), (row + 1) * 2.0);
    }

    // A row inserted at row 5: the cells below move; $A$8 becomes $A$9 in every C cell, and
    // the B and C cells above keep reading their own row.
    Model().SetCursor(Pair(3, 4));
    AnswerDialog<RowColumnDialog>(1, ChooseRow);
    Run(CMD_ADD_ROW_COLUMN);
    for (int32_t row = 0; row < 9; ++row) {
        if (row == 4)
            continue;
        SCOPED_TRACE(row);
        const int32_t source = row < 4 ? row + 1 : row; // the row the cell came from, 1-based
        EXPECT_EQ(FormulaAt(2, row), "=$A$9+A" + std::to_string(row + 1));
        EXPECT_EQ(ValueAt(2, row), 8.0 + source);
        EXPECT_EQ(ValueAt(1, row), source * (row == 3 ? 3.0 : 2.0));
    }
    EXPECT_EQ(Model().GetCell(2, 1)->code, Model().GetCell(2, 7)->code);

    // Removing the row again brings every formula back to what it was.
    AnswerDialog<RowColumnDialog>(1, ChooseRow);
    Run(CMD_REMOVE_ROW_COLUMN);
    for (int32_t row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(FormulaAt(2, row), "=$A$8+A" + std::to_string(row + 1));
        EXPECT_EQ(ValueAt(2, row), 8.0 + row + 1);
        EXPECT_EQ(ValueAt(1, row), (row + 1) * (row == 3 ? 3.0 : 2.0));
    }
}

// A formula copy that finds no memory leaves the target a plain value, with no code length
// that promises code.
TEST_F(SheetEditTest, FillRightWithoutMemoryForTheCodeLeavesAConstant)
{
    Put(0, 0, "=2+3");
    Mark(0, 0, 1, 0);
    ::ControlMemoryReserve(0); // the fault is not to be cured by the reserve
    {
        AllocFaults fault(1);
        Run(CMD_FILL_RIGHT);
        EXPECT_EQ(fault.GetInjected(), 1);
    }
    ::ControlMemoryReserve(1);
    const Cell* target = Model().GetCell(1, 0);
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->HasFormula());
    EXPECT_EQ(target->GetCodeLength(), 0);
    EXPECT_EQ(ValueAt(1, 0), 5.0);
}

// The blocks the moving cells need are had before anything moves: without them the sheet
// stays as it was.
TEST_F(SheetEditTest, InsertWithoutMemoryForTheMovedCellsChangesNothing)
{
    Put(0, 31, "1"); // moves into the next block of rows, which does not exist yet
    Put(1, 0, "=A32");
    Model().SetCursor(Pair(0, 0));
    Model().SetModified(false);
    std::optional<AllocFaults> fault;
    ::ControlMemoryReserve(0);
    AnswerDialog<RowColumnDialog>(1, [&fault](RowColumnDialog& dialog) {
        ChooseRow(dialog);
        fault.emplace(1);
    });
    Run(CMD_ADD_ROW_COLUMN);
    ::ControlMemoryReserve(1);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->GetInjected(), 1);
    fault.reset();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Out of memory\nFunction is not executed!");
    EXPECT_EQ(ValueAt(0, 31), 1.0);
    EXPECT_EQ(Model().GetCell(0, 32), nullptr);
    EXPECT_EQ(FormulaAt(1, 0), "=A32");
    EXPECT_EQ(Model().GetCell(1, 1), nullptr);
    EXPECT_FALSE(Model().IsModified());
    EXPECT_FALSE(GetpApp()->IsWait());
}
