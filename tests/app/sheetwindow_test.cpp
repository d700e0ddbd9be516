// The sheet window driven by real keys: entries, editing, navigation, marking, recalculation,
// closing and the wait state.
#include "tests/app/sheetfixture.h"

#include "app/mainframe.h"
#include "core/columnname.h"
#include "resources/commandids.h"
#include "toolkit/win/application.h"
#include "toolkit/win/messbox.h"
#include "toolkit/win/timer.h"
#include "toolkit/win/toolbox.h"

#include <cmath>
#include <locale.h>

using SheetWindowTest = SheetFixture;

namespace {

// One row drives one pass of EntriesBecomeNumbersOrTexts. isNumber picks which result field is
// compared: number when it is true, text when it is false. The other field is filler.
struct EntryCase
{
    // Also the trace label, so a failing row is reported by what was typed.
    const char* entry;
    bool german; // "," decimal and "." thousands instead of the US settings
    bool isNumber;
    double number;
    // nullptr stands for "the same as entry", which spares the long digit string a second copy.
    const char* text; // for texts
};

// The same string can give different numbers by locale: "12.3.95" is 12.3 under the US settings,
// where the point is the decimal sign, but 12395 under the German ones, where points group
// thousands and are passed over. A sign inside the digits ends the number ("1-2" gives 1), while
// "%" or "e" turns the whole entry into a text. A leading quote forces a text and is dropped.
const EntryCase ENTRY_CASES[] = {
    {"12.5", false, true, 12.5, ""},
    {"1,234.5", false, true, 1234.5, ""},
    {"12.3.95", false, true, 12.3, ""}, // the conversion stops at the second point
    {"1-2", false, true, 1.0, ""},
    {" +5", false, true, 5.0, ""},
    {"1.234,5", true, true, 1234.5, ""},
    {"12.3.95", true, true, 12395.0, ""},
    {"5%", false, false, 0, "5%"},
    {"1e3", false, false, 0, "1e3"},
    {"\"123", false, false, 0, "123"},
    {"hello world", false, false, 0, "hello world"},
    // Digits beyond what a double holds stay as typed rather than becoming infinity.
    {"9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
     "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
     "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
     "999999999999999999999999999999999999999999999999999999999999999999999999999",
     false, false, 0, nullptr},
};

} // namespace

// Entries go straight to CommitEntry, without keys. All rows write to the same cell, so the run
// also covers a text replacing a number.
TEST_F(SheetWindowTest, EntriesBecomeNumbersOrTexts)
{
    for (const EntryCase& c : ENTRY_CASES) {
        SCOPED_TRACE(c.entry);
        // Has to precede the commit, which reads the separators from this process-wide setting.
        International::SetSystem(c.german ? International::MakeGerman() : International::MakeUS());
        Sheet().CommitEntry(String(c.entry), Pair(2, 3));
        const Cell* cell = Model().GetCell(2, 3);
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->HasFormula());
        if (c.isNumber) {
            ASSERT_TRUE(cell->value.IsNumber());
            // Exact comparison on purpose: the parser must arrive at the same double as the
            // compiler does for the literal, for example for 12.3.
            EXPECT_EQ(cell->value.GetVal(), c.number);
        } else {
            ASSERT_TRUE(cell->value.IsText());
            EXPECT_STREQ(cell->value.GetText().GetStr(), c.text ? c.text : c.entry);
        }
        EXPECT_TRUE(Model().IsModified());
    }
}

// Under a locale the program has no preset for, the system's locale data decides.
TEST_F(SheetWindowTest, TypedNumbersFollowTheSystemsLocale)
{
    // Serves as a probe: newlocale gives null when the locale is not installed. The handle is
    // released at once, because MakeFromLocale takes the name.
    locale_t italian = newlocale(LC_ALL_MASK, "it_IT.UTF-8", static_cast<locale_t>(nullptr));
    if (!italian)
        GTEST_SKIP() << "the locale it_IT.UTF-8 is not installed (scripts/install-deps makes it)";
    freelocale(italian);
    const International system = International::MakeFromLocale("it_IT.UTF-8");
    International::SetSystem(system);
    // The display side keeps a format of its own next to the system setting. Both get the same
    // object here, so that "1,5" is read as 1.5 and also shown with the comma again.
    Cell::ResetDisplayFormat(system);
    Enter("1,5");
    const Cell* cell = Model().GetCell(0, 0);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->value.IsNumber());
    EXPECT_EQ(cell->value.GetVal(), 1.5);
    EXPECT_EQ(TextAt(0, 0), "1,5");
}

// An entry without a digit or any other character of a text is neither number nor text. The old
// value stays, yet the commit still counts as a change and still creates a missing cell.
TEST_F(SheetWindowTest, SeparatorsAloneStoreNothingButCreateTheCell)
{
    Sheet().CommitEntry(String("7"), Pair(1, 1));
    for (const char* entry : {"-", "  ", "+-.,", ""}) {
        SCOPED_TRACE(entry);
        // Cleared on each pass, so that every one of the four entries has to set the flag by
        // itself.
        Model().SetModified(false);
        Sheet().CommitEntry(String(entry), Pair(1, 1));
        ASSERT_NE(Model().GetCell(1, 1), nullptr);
        EXPECT_EQ(Model().GetCell(1, 1)->value.GetVal(), 7.0);
        EXPECT_TRUE(Model().IsModified());
    }
    // The same on a position without a cell: the cell comes into being, with an empty value.
    Sheet().CommitEntry(String("-"), Pair(4, 4));
    ASSERT_NE(Model().GetCell(4, 4), nullptr);
    EXPECT_TRUE(Model().GetCell(4, 4)->value.IsEmpty());
}

// The first key opens the edit line, and the box shows the target as "->A1" until the entry ends.
// Return then means two things in turn: the first one stores the entry and leaves the cursor on
// A1, the second one, with the edit line closed, moves it to A2.
TEST_F(SheetWindowTest, TypedEntryIsStoredOnReturnAndShownInTheGrid)
{
    Type("42");
    EXPECT_TRUE(Sheet().GetEditLine().IsEditing());
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "42");
    EXPECT_STREQ(Sheet().GetPositionBox().GetText().GetStr(), "->A1");
    EXPECT_EQ(Model().GetCell(0, 0), nullptr); // nothing stored while typing
    Key(KEY_RETURN);
    Flush();
    EXPECT_FALSE(Sheet().GetEditLine().IsEditing());
    ASSERT_NE(Model().GetCell(0, 0), nullptr);
    EXPECT_EQ(Model().GetCell(0, 0)->value.GetVal(), 42.0);
    EXPECT_STREQ(Sheet().GetPositionBox().GetText().GetStr(), "A1");
    // The focus is back in the sheet: Return now moves the cursor.
    Key(KEY_RETURN);
    EXPECT_EQ(Model().GetCursor(), Pair(0, 1));
}

// The entry must be stored at the old cursor position before the cursor moves, or "abc" would land
// in A2. Down takes the cursor from A1 to A2, where "def" is typed, and Up stores that and returns
// to A1.
TEST_F(SheetWindowTest, DownInTheEditLineCommitsAndMoves)
{
    Type("abc");
    Key(KEY_DOWN);
    Type("def");
    Key(KEY_UP);
    Flush();
    EXPECT_EQ(TextAt(0, 0), "abc");
    EXPECT_EQ(TextAt(0, 1), "def");
    EXPECT_EQ(Model().GetCursor(), Pair(0, 0));
}

// Cancelling also refills the edit line from the cell, so it shows "old" again and not the
// abandoned text.
TEST_F(SheetWindowTest, EscapeCancelsTheEntry)
{
    Sheet().CommitEntry(String("old"), Pair(0, 0));
    Type("new");
    Key(KEY_ESCAPE);
    Flush();
    EXPECT_FALSE(Sheet().GetEditLine().IsEditing());
    EXPECT_EQ(TextAt(0, 0), "old");
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "old");
}

// The keys put 3 into A1 and 4 into A2 and leave the cursor on B2 for the formula: 3 * 4 + 1 = 13.
// The edit line shows the source of the formula, while the cell's value holds the result.
TEST_F(SheetWindowTest, FormulaIsComputedAndShownAsFormulaInTheEditLine)
{
    Enter("3");
    Key(KEY_RETURN);
    Enter("4");
    Key(KEY_RIGHT);
    Enter("=A1*A2+1");
    const Cell* cell = Model().GetCell(1, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->HasFormula());
    EXPECT_EQ(cell->value.GetVal(), 13.0);
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "=A1*A2+1");
    // Changing a referenced cell recomputes the formula.
    Key(KEY_LEFT);
    // The cursor is on A2 after KEY_LEFT, so 10 replaces the 4 and B2 becomes 3 * 10 + 1 = 31.
    Enter("10");
    EXPECT_EQ(Model().GetCell(1, 1)->value.GetVal(), 31.0);
}

// The message box opens inside the commit, so its answer has to be queued beforehand. Unlike a
// quote typed by the user, which is dropped, the quote put before a faulty formula is part of the
// text that TextAt returns.
TEST_F(SheetWindowTest, SyntaxErrorKeepsTheEntryAsQuotedText)
{
    TestSeam::PushModalAnswer(RET_OK);
    Enter("=1+");
    ASSERT_EQ(TestSeam::GetModalLog().size(), 1u);
    EXPECT_STREQ(TestSeam::GetModalLog()[0].text.GetStr(), "Syntax Fehler!");
    EXPECT_EQ(TextAt(0, 0), "\"=1+");
    EXPECT_FALSE(Model().GetCell(0, 0)->HasFormula());

    // The first box used up the first answer, so the second faulty entry needs one of its own. A
    // lone "=" counts as a syntax error too.
    TestSeam::PushModalAnswer(RET_OK);
    Sheet().CommitEntry(String("="), Pair(1, 0));
    EXPECT_EQ(TextAt(1, 0), "\"=");
}

TEST_F(SheetWindowTest, FormulaReusesItsCodeBlockAndReleasesAText)
{
    Sheet().CommitEntry(String("text"), Pair(0, 0));
    // With automatic recalculation on, the commit would compute the formula at once. Off, the
    // value stays pending and the cell shows nothing, which also proves that the former text is
    // gone.
    Model().SetAutoRecalc(false);
    Sheet().CommitEntry(String("=1+2"), Pair(0, 0));
    Cell* cell = Model().GetCell(0, 0);
    EXPECT_TRUE(cell->value.IsPending());
    EXPECT_EQ(TextAt(0, 0), "");
    // Kept for comparing addresses only; it is not read through, since a later commit may replace
    // the block.
    const uint8_t* block = cell->code;
    Sheet().CommitEntry(String("=3+4"), Pair(0, 0));
    EXPECT_EQ(cell->code, block);
    // A longer formula than the two before, so the block's address is no longer compared, just
    // that the cell still has a formula.
    Sheet().CommitEntry(String("=SUM(A2:A9)+1"), Pair(0, 0));
    EXPECT_TRUE(cell->HasFormula());
    // F9 recalculates although automatic recalculation is off, and leaves it off.
    Key(KEY_F9);
    // A2 to A9 are empty, so the sum is 0 and the result 0 + 1.
    EXPECT_EQ(cell->value.GetVal(), 1.0);
    EXPECT_FALSE(Model().IsAutoRecalc());
}

// The typed cell takes its new value at once, but B1 keeps 2 * 10 = 20 until F9 makes it 5 * 10 =
// 50. The command flips the flag, so the test relies on a new sheet having it on.
TEST_F(SheetWindowTest, AutoRecalcOffShowsTheNewNumberButNotItsDependents)
{
    Sheet().CommitEntry(String("2"), Pair(0, 0));
    Sheet().CommitEntry(String("=A1*10"), Pair(1, 0));
    Sheet().ExecuteCommand(CMD_AUTO_RECALC);
    EXPECT_FALSE(Model().IsAutoRecalc());
    Sheet().CommitEntry(String("5"), Pair(0, 0));
    EXPECT_EQ(Model().GetCell(0, 0)->value.GetVal(), 5.0);
    EXPECT_EQ(Model().GetCell(1, 0)->value.GetVal(), 20.0);
    Key(KEY_F9);
    EXPECT_EQ(Model().GetCell(1, 0)->value.GetVal(), 50.0);
}

// F2 and Return, or a click into the edit line and back into the grid, store nothing: the
// general form shown for editing would round a long number, and a text of digits would come
// back as a number.
TEST_F(SheetWindowTest, Regression_LookingAtAnEntryDoesNotChangeTheCell)
{
    // Both values are written into the cells directly, past CommitEntry, which would have parsed
    // "00123" as a number.
    Cell* number = Model().GetOrCreateCell(0, 0);
    number->SetNumber(1.2345678901234567);
    Cell* digits = Model().GetOrCreateCell(0, 1);
    digits->SetText(String("00123"));
    // Cleared after the setup and checked once after the three visits below, so that a store by
    // any of them shows.
    Model().SetModified(false);

    Sheet().GrabFocus();
    Key(KEY_F2);
    EXPECT_TRUE(Sheet().GetEditLine().IsEditing());
    Key(KEY_RETURN);
    Flush();
    // The exact comparison catches a value that went through the shorter text of the edit line and
    // back.
    EXPECT_EQ(Model().GetCell(0, 0)->value.GetVal(), 1.2345678901234567);

    Key(KEY_DOWN);
    Key(KEY_F2);
    Key(KEY_RETURN);
    Flush();
    ASSERT_TRUE(Model().GetCell(0, 1)->value.IsText());
    EXPECT_EQ(TextAt(0, 1), "00123");

    // Into the edit line with the mouse and out again into the grid.
    TestInput::Click(Sheet().GetEditLine(), Point(5, 5));
    Flush();
    EXPECT_TRUE(Sheet().GetEditLine().IsEditing());
    // The click closes the edit line and moves the cursor to D4, where the last part of the test
    // goes on.
    TestInput::Click(Grid(), CellCentre(3, 3));
    Flush();
    EXPECT_FALSE(Sheet().GetEditLine().IsEditing());
    EXPECT_EQ(TextAt(0, 1), "00123");
    EXPECT_FALSE(Model().IsModified());

    // An edit that changes the text is stored.
    EXPECT_EQ(Model().GetCursor(), Pair(3, 3));
    // D4 is empty, so typing "9" makes the text differ from what the edit line opened with, and
    // Return stores it.
    Key(KEY_F2);
    Type("9");
    Key(KEY_RETURN);
    Flush();
    EXPECT_EQ(TextAt(3, 3), "9");
    EXPECT_TRUE(Model().IsModified());
}

TEST_F(SheetWindowTest, F2EditsTheCurrentCellWithTheCaretAtTheEnd)
{
    Sheet().CommitEntry(String("abc"), Pair(0, 0));
    Key(KEY_F2);
    EXPECT_TRUE(Sheet().GetEditLine().IsEditing());
    // A caret behind the third character with nothing selected. Were "abc" selected, the "d" typed
    // next would replace it.
    EXPECT_EQ(Sheet().GetEditLine().GetSelection(), Selection(3));
    Type("d");
    Key(KEY_RETURN);
    Flush();
    EXPECT_EQ(TextAt(0, 0), "abcd");
}

TEST_F(SheetWindowTest, ArrowsMoveAndHeldArrowsMoveAtMostThreeCells)
{
    Key(KEY_RIGHT);
    Key(KEY_DOWN);
    EXPECT_EQ(Model().GetCursor(), Pair(1, 1));
    // A held key: every repeat the system sends is one row.
    TestInput::KeyRepeat(Sheet(), KEY_DOWN, 0, 5);
    EXPECT_EQ(Model().GetCursor(), Pair(1, 7));
    // Repeats the system folded into one event move their count, at most three rows.
    TestInput::KeyRepeat(Sheet(), KEY_DOWN, 0, 2, 2);
    EXPECT_EQ(Model().GetCursor(), Pair(1, 12));
    // One press and one event of six repeats, which is cut to three: 1 + 3 = 4 rows, from 12 to
    // 16.
    TestInput::KeyRepeat(Sheet(), KEY_DOWN, 0, 1, 6);
    EXPECT_EQ(Model().GetCursor(), Pair(1, 16));
    Key(KEY_UP);
    Key(KEY_LEFT);
    Key(KEY_LEFT);
    EXPECT_EQ(Model().GetCursor(), Pair(0, 15)); // stops at the sheet's edge
}

// A notch is 120 units, and a negative value scrolls down. The top row goes from 0 to 3, then by
// two notches to 9, and by one notch back to 6.
TEST_F(SheetWindowTest, TheWheelOverTheGridScrollsThreeRowsANotch)
{
    TestInput::Wheel(Grid(), Point(40, 40), -120);
    EXPECT_EQ(Model().GetVisibleRange().TopLeft(), Point(0, 3));
    EXPECT_EQ(Sheet().GetVScrollBar().GetThumbPos(), 3);
    TestInput::Wheel(Grid(), Point(40, 40), -240);
    TestInput::Wheel(Grid(), Point(40, 40), 120);
    EXPECT_EQ(Model().GetVisibleRange().TopLeft(), Point(0, 6));
    EXPECT_EQ(Model().GetCursor(), Pair(0, 0)); // the cursor stays where it was
}

// The first Shift+arrow marks just the cursor cell. Extending starts with the second press, so
// Down, Down, Right gives two rows and two columns, not three rows.
TEST_F(SheetWindowTest, ShiftArrowsMarkAndOtherKeysEmptyTheMark)
{
    Key(KEY_DOWN | KEY_SHIFT);
    EXPECT_EQ(Model().GetMark(), Rectangle(0, 0, 0, 0));
    Key(KEY_DOWN | KEY_SHIFT);
    Key(KEY_RIGHT | KEY_SHIFT);
    EXPECT_EQ(Model().GetMark(), Rectangle(0, 0, 1, 1));
    EXPECT_STREQ(Sheet().GetPositionBox().GetText().GetStr(), "A1..B2");
    Key(KEY_TAB);
    EXPECT_TRUE(Model().GetMark().IsEmpty());
    EXPECT_STREQ(Sheet().GetPositionBox().GetText().GetStr(), "A1");
}

TEST_F(SheetWindowTest, CursorStaysVisibleAndScrollBarsFollow)
{
    // A copy, because the key presses below change the model's range and the old top row is still
    // needed for the comparison.
    const Rectangle start = Model().GetVisibleRange();
    for (int i = 0; i < 40; ++i)
        Key(KEY_DOWN);
    const Rectangle& visible = Model().GetVisibleRange();
    EXPECT_GT(visible.Top(), start.Top());
    EXPECT_GE(40, visible.Top());
    EXPECT_LT(40, visible.Bottom()); // the partly shown last row does not count
    EXPECT_EQ(Sheet().GetVScrollBar().GetThumbPos(), visible.Top());
    // Onto the last column: it becomes the last visible column, never further.
    for (int i = 0; i < 300; ++i)
        Key(KEY_RIGHT);
    // 300 presses are more than the 255 steps to the last column, so the surplus ones must stop at
    // the edge.
    EXPECT_EQ(Model().GetCursor().A(), 255);
    EXPECT_EQ(Model().GetVisibleRange().Right(), 255);
    // The bar's range grows with the used area only; its thumb stays at the range's end.
    EXPECT_EQ(Sheet().GetHScrollBar().GetThumbPos(), Sheet().GetHScrollBar().GetRange().Max());
}

// Paging down to the last row and right to the last column leaves the cursor cell wholly in
// the pane, whatever part of a line the pane's size leaves over.
TEST_F(SheetWindowTest, CursorOnTheLastRowOrColumnIsWhollyInView)
{
    const int32_t rowHeight = Model().GetRowHeight(0);
    const int32_t columnWidth = Model().GetColumnWidth(0);
    // Walks through one row height in steps of 3 pixels, so that the pane ends at different places
    // inside a row. The width grows in proportion: with rows of 20 and columns of 80 pixels, an
    // extra of 9 adds 36 pixels, and the steps together span about one column width.
    for (int32_t extra = 0; extra < rowHeight; extra += 3) {
        SCOPED_TRACE(extra);
        Sheet().ChangeSizePixel(
            Size(WINDOW_WIDTH + extra * columnWidth / rowHeight, WINDOW_HEIGHT + extra));
        Flush();
        // Starts near the end to keep the paging short. The cursor is set in the model directly,
        // so the view has to be updated by hand.
        Model().SetCursor(Pair(0, MAX_ROWS - 60));
        Sheet().UpdateView();
        // The cursor must get further with every page, as the loop ends on nothing but the last
        // row.
        while (Model().GetCursor().B() < MAX_ROWS - 1)
            Key(KEY_PAGEDOWN);
        while (Model().GetCursor().A() < MAX_COLUMNS - 1)
            Key(KEY_END);
        const Size pane = Grid().GetOutputSizePixel();
        // Pixel position of the cell's top left corner within the pane. Together with the sizes
        // below it shows that none of the four edges is cut off.
        const Pair pos = Model().GetCellPos(MAX_COLUMNS - 1, MAX_ROWS - 1);
        EXPECT_GE(pos.A(), 0);
        EXPECT_GE(pos.B(), 0);
        EXPECT_LE(pos.A() + columnWidth, pane.Width());
        EXPECT_LE(pos.B() + rowHeight, pane.Height());
        EXPECT_EQ(Model().GetVisibleRange().Bottom(), MAX_ROWS - 1);
        EXPECT_EQ(Model().GetVisibleRange().Right(), MAX_COLUMNS - 1);
    }
}

// Scrolling leaves the cursor on A1, outside the view. Neither the pending work done by Flush nor
// the scroll in the other direction may bring the view back to it; a jump back would show as top
// row 0.
TEST_F(SheetWindowTest, ScrollBarMovesTheViewWithoutJumpingBack)
{
    Sheet().GetVScrollBar().DoScrollAction(SCROLL_SET, 20);
    EXPECT_EQ(Model().GetVisibleRange().Top(), 20);
    EXPECT_EQ(Model().GetCursor(), Pair(0, 0));
    Flush();
    Sheet().GetHScrollBar().DoScrollAction(SCROLL_LINEDOWN);
    EXPECT_EQ(Model().GetVisibleRange().Left(), 1);
    EXPECT_EQ(Model().GetVisibleRange().Top(), 20);
}

// The ranges start at 50 columns and 30 rows. A text in column 77 widens the horizontal one, and
// removing that cell does not narrow it again.
TEST_F(SheetWindowTest, ScrollRangesGrowWithTheUsedAreaOnly)
{
    EXPECT_EQ(Sheet().GetHScrollBar().GetRange(), Range(0, 50));
    EXPECT_EQ(Sheet().GetVScrollBar().GetRange(), Range(0, 30));
    Sheet().CommitEntry(String("x"), Pair(77, 2));
    Sheet().UpdateView();
    EXPECT_EQ(Sheet().GetHScrollBar().GetRange(), Range(0, 77));
    Model().RemoveCell(Pair(77, 2));
    Sheet().UpdateView();
    EXPECT_EQ(Sheet().GetHScrollBar().GetRange(), Range(0, 77));
}

TEST_F(SheetWindowTest, PageDownPassesRowsUntilThePaneIsCovered)
{
    const int32_t paneHeight = Grid().GetSizePixel().Height();
    const int32_t rowHeight = Model().GetRowHeight(0);
    Key(KEY_PAGEDOWN);
    // Rows are passed while the sum of their heights is below the pane's height.
    const int32_t expected = (paneHeight + rowHeight - 1) / rowHeight;
    // The division rounds up. With a pane of 410 and rows of 20 pixels, 20 rows make 400, which is
    // still below 410, so a 21st is passed. With a pane of exactly 400 it is 20.
    EXPECT_EQ(Model().GetCursor(), Pair(0, expected));
    Key(KEY_PAGEUP);
    EXPECT_EQ(Model().GetCursor(), Pair(0, 0));
    // Shift+End extends on the first press already, unlike Shift with an arrow, which first marks
    // the cursor cell alone.
    Key(KEY_END | KEY_SHIFT);
    EXPECT_EQ(Model().GetMark().Left(), 0);
    EXPECT_GT(Model().GetMark().Right(), 0);
}

// Lines of size 0 (from a file, or a dialog) must not hold a page move or the view update.
TEST_F(SheetWindowTest, Regression_LinesOfSizeZeroNeverHang)
{
    // Heights of 0 add nothing to the sum that a page move compares with the pane's height, so the
    // move has to end at the sheet's last line instead.
    for (int32_t r = MAX_ROWS - 40; r < MAX_ROWS; ++r)
        Model().SetRowHeight(r, 0);
    for (int32_t c = MAX_COLUMNS - 10; c < MAX_COLUMNS; ++c)
        Model().SetColumnWidth(c, 0);
    Model().SetCursor(Pair(MAX_COLUMNS - 1, MAX_ROWS - 1));
    // The cursor was set directly in the model, so the kind of change is set by hand as well
    // before the view is updated.
    Model().SetChangeKind(CK_CURSOR);
    Sheet().UpdateView();
    Key(KEY_PAGEDOWN);
    Key(KEY_END);
    Key(KEY_PAGEDOWN | KEY_SHIFT);
    Key(KEY_END | KEY_SHIFT);
    EXPECT_EQ(Model().GetCursor(), Pair(MAX_COLUMNS - 1, MAX_ROWS - 1));
    Key(KEY_PAGEUP);
    // Going up, the move has to pass the 40 rows without height and reach one that has some.
    EXPECT_LT(Model().GetCursor().B(), MAX_ROWS - 1);
    // A sheet whose every column has width 0 still moves.
    for (int32_t c = 0; c < MAX_COLUMNS; ++c)
        Model().SetColumnWidth(c, 0);
    Key(KEY_HOME);
    Key(KEY_END);
    Flush();
    // Coming this far is the result: the key presses on a sheet without any width have returned.
    SUCCEED();
}

// After Z the names go on with two letters, without a letter for zero. Column 51 is 1 * 26 + 25,
// giving "AZ"; column 255 is 9 * 26 + 21, giving "IV".
TEST_F(SheetWindowTest, PositionBoxNamesCellsAndMarks)
{
    struct
    {
        uint16_t column;
        const char* name;
    } const names[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {255, "IV"}};
    for (const auto& n : names)
        EXPECT_STREQ(GetColumnName(n.column).GetStr(), n.name);

    Model().SetCursor(Pair(2, 6));
    // The cursor and the mark are set in the model, with no key or mouse handler to refresh the
    // box. Columns and rows count from 0 in the model and rows from 1 in the box, so (2, 6) reads
    // "C7".
    Sheet().ShowCellInfo();
    EXPECT_STREQ(Sheet().GetPositionBox().GetText().GetStr(), "C7");
    Model().MarkColumn(1);
    Model().ExtendMarkToColumn(3);
    Sheet().ShowCellInfo();
    EXPECT_STREQ(Sheet().GetPositionBox().GetText().GetStr(), "B1..D8192");
    TestInput::Click(Sheet().GetCornerButton(), Point(3, 3));
    Flush();
    EXPECT_STREQ(Sheet().GetPositionBox().GetText().GetStr(), "A1..IV8192");
}

// The currency format with two decimals affects how the cell is displayed, not what is offered for
// editing.
TEST_F(SheetWindowTest, EditLineShowsNumbersInGeneralFormAndEmptyCellsAsNothing)
{
    Cell* cell = Model().GetOrCreateCell(0, 0);
    cell->SetNumber(1234.5);
    cell->format = FK_CURRENCY;
    cell->decimals = 2;
    Sheet().ShowCellInfo();
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "1234.5");
    Key(KEY_DOWN);
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "");
    MainFrame* frame = GetMainFrame();
    ASSERT_NE(frame, nullptr);
    // Relies on the alignment ids following one another without a gap. A2 has no cell, so none of
    // the buttons may be checked.
    for (uint16_t id = CMD_ALIGN_LEFT; id <= CMD_ALIGN_BOTTOM; ++id)
        EXPECT_FALSE(frame->GetToolBox().IsItemChecked(id));
}

TEST_F(SheetWindowTest, AlignmentButtonsSetTheMarkAndShowTheCurrentCell)
{
    Sheet().CommitEntry(String("x"), Pair(0, 0));
    Key(KEY_RIGHT | KEY_SHIFT); // marks the cursor cell
    Key(KEY_RIGHT | KEY_SHIFT);
    // The mark is A1 to B1. B1 has no cell yet, and the command has to create one to hold the
    // alignment.
    GetMainFrame()->DispatchCommand(CMD_ALIGN_RIGHT);
    EXPECT_EQ(Model().GetCell(0, 0)->horzAlign, HA_RIGHT);
    ASSERT_NE(Model().GetCell(1, 0), nullptr);
    EXPECT_EQ(Model().GetCell(1, 0)->horzAlign, HA_RIGHT);
    EXPECT_TRUE(GetMainFrame()->GetToolBox().IsItemChecked(CMD_ALIGN_RIGHT));
    EXPECT_FALSE(GetMainFrame()->GetToolBox().IsItemChecked(CMD_ALIGN_LEFT));
    // Horizontal and vertical alignment are separate groups, so the untouched vertical one still
    // shows its own button.
    EXPECT_TRUE(GetMainFrame()->GetToolBox().IsItemChecked(CMD_ALIGN_TOP));
}

TEST_F(SheetWindowTest, FormulaButtonsStartAnEntry)
{
    GetMainFrame()->DispatchCommand(CMD_START_SUM);
    EXPECT_TRUE(Sheet().GetEditLine().IsEditing());
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "=SUM()");
    // The caret stands behind the fifth character, between the parentheses, ready for the
    // argument.
    EXPECT_EQ(Sheet().GetEditLine().GetSelection(), Selection(5));
    // Ends the first entry, so that the next button starts from a closed edit line.
    Key(KEY_ESCAPE);
    GetMainFrame()->DispatchCommand(CMD_START_FORMULA);
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "=");
    Type("2*3");
    Key(KEY_RETURN);
    Flush();
    EXPECT_EQ(Model().GetCell(0, 0)->value.GetVal(), 6.0);
}

// The grid command runs twice to show that it flips the flag and does not just clear it. Sent
// through the main frame, the commands also have to find their way to the active sheet.
TEST_F(SheetWindowTest, GridToggleAndAutoRecalcToggleFlipTheFlags)
{
    EXPECT_TRUE(Model().HasGridLines());
    GetMainFrame()->DispatchCommand(CMD_GRID);
    EXPECT_FALSE(Model().HasGridLines());
    GetMainFrame()->DispatchCommand(CMD_GRID);
    EXPECT_TRUE(Model().HasGridLines());
    GetMainFrame()->DispatchCommand(CMD_AUTO_RECALC);
    EXPECT_FALSE(Model().IsAutoRecalc());
}

TEST_F(SheetWindowTest, ProgressIdsWriteThePositionBox)
{
    GetMainFrame()->DispatchCommand(CMD_SHOW_WAIT);
    EXPECT_STREQ(Sheet().GetPositionBox().GetText().GetStr(), "Please wait..");
    GetMainFrame()->DispatchCommand(CMD_SHOW_PROGRESS);
    EXPECT_STREQ(Sheet().GetPositionBox().GetText().GetStr(), "WorkingA1");
}

TEST_F(SheetWindowTest, UnknownIdsAreRefused)
{
    EXPECT_FALSE(Sheet().ExecuteCommand(1981));
    EXPECT_FALSE(Sheet().ExecuteCommand(2000));
}

// While a long operation runs, only Escape counts: it asks the operation to stop.
TEST_F(SheetWindowTest, Regression_WaitStateIgnoresInputButEscape)
{
    // Each input below would leave its own trace: Down and the grid click move the cursor, "7"
    // opens the edit line, the header click marks a column, and the scroll bar changes the top
    // row. The checks afterwards look for these one by one.
    Application* app = GetpApp();
    app->Wait(true);
    Key(KEY_DOWN);
    Type("7");
    TestInput::Click(Grid(), CellCentre(3, 3));
    TestInput::Click(Sheet().GetColumnHeader(), Point(Model().GetColumnWidth(0) + 10, 5));
    Sheet().GetVScrollBar().DoScrollAction(SCROLL_SET, 20);
    Key(KEY_ESCAPE);
    app->Wait(false);
    EXPECT_EQ(Model().GetCursor(), Pair(0, 0));
    EXPECT_TRUE(Model().GetMark().IsEmpty());
    EXPECT_EQ(Model().GetVisibleRange().Top(), 0);
    EXPECT_FALSE(Sheet().GetEditLine().IsEditing());
    // With no entry open, Escape has become the request that the running operation reads.
    EXPECT_TRUE(Model().IsStopRequested());
}

TEST_F(SheetWindowTest, Regression_WaitStateStopsAutoScrollAndHeaderDrags)
{
    // Timers now become due through AdvanceClock alone, which makes the ticks below exact.
    Timer::UseManualClock(true);
    TestInput::MouseDown(Grid(), CellCentre(0, 2));
    // With the button held 30 pixels below the pane, the timer would normally extend the mark and
    // scroll.
    TestInput::MouseMove(Grid(), Point(5, Grid().GetOutputSizePixel().Height() + 30), MOUSE_LEFT);
    GetpApp()->Wait(true);
    for (int i = 0; i < 5; ++i) {
        Timer::AdvanceClock(100);
        TestSeam::RunPendingTimers();
    }
    EXPECT_TRUE(Model().GetMark().IsEmpty());
    EXPECT_EQ(Model().GetVisibleRange().Top(), 0);
    GetpApp()->Wait(false);
    // Ends the first drag before the border drag begins.
    TestInput::MouseUp(Grid(), Point(5, 5));
    // A border drag started before the wait changes no width while it lasts.
    const int32_t border = Model().GetCellPos(1, 0).A();
    const int32_t width = Model().GetColumnWidth(0);
    TestInput::MouseDown(Sheet().GetColumnHeader(), Point(border, 5));
    // Set after the press, so the border drag is already under way. The wait ends before the
    // release, which must not apply the 40 pixels belatedly either.
    GetpApp()->Wait(true);
    TestInput::MouseMove(Sheet().GetColumnHeader(), Point(border + 40, 5), MOUSE_LEFT);
    GetpApp()->Wait(false);
    TestInput::MouseUp(Sheet().GetColumnHeader(), Point(border + 40, 5));
    EXPECT_EQ(Model().GetColumnWidth(0), width);
}

TEST_F(SheetWindowTest, DeactivationAbandonsAnOpenEntry)
{
    Sheet().CommitEntry(String("kept"), Pair(0, 0));
    Type("typed");
    EXPECT_TRUE(Sheet().GetEditLine().IsEditing());
    // Activating a second sheet takes the activation from the first. The open entry is dropped,
    // not stored.
    SheetWindow* other = new SheetWindow();
    other->MDIActivate();
    Flush();
    EXPECT_FALSE(Sheet().GetEditLine().IsEditing());
    EXPECT_EQ(TextAt(0, 0), "kept");
    // The buttons now belong to the new sheet, whose current cell is empty, although the first
    // sheet's cell has an alignment to show.
    for (uint16_t id = CMD_ALIGN_LEFT; id <= CMD_ALIGN_BOTTOM; ++id)
        EXPECT_FALSE(GetMainFrame()->GetToolBox().IsItemChecked(id));
    Sheet().MDIActivate();
    Flush();
    // The headers are enabled in the active sheet alone, so going back swaps the two states.
    EXPECT_TRUE(Sheet().GetColumnHeader().IsEnabled());
    EXPECT_FALSE(other->GetColumnHeader().IsEnabled());
}

// Cancel keeps the window, Yes keeps it as long as nothing was saved, and No closes it without
// saving. Each question takes one queued answer, pushed before the Close that asks.
TEST_F(SheetWindowTest, CloseAsksForModifiedSheets)
{
    Sheet().CommitEntry(String("1"), Pair(0, 0));
    TestSeam::PushModalAnswer(RET_CANCEL);
    EXPECT_FALSE(Sheet().Close());
    ASSERT_EQ(TestSeam::GetModalLog().size(), 1u);
    EXPECT_STREQ(TestSeam::GetModalLog()[0].text.GetStr(), "Save changes?");
    EXPECT_STREQ(TestSeam::GetModalLog()[0].title.GetStr(), "NoName");
    // Yes with a save that does not happen keeps the window.
    TestSeam::PushModalAnswer(RET_YES);
    EXPECT_FALSE(Sheet().Close());
    TestSeam::PushModalAnswer(RET_NO);
    EXPECT_TRUE(Sheet().Close());
    // The window is gone after a successful Close, so the fixture's pointer to it must not be used
    // again.
    m_sheet = nullptr;
    EXPECT_EQ(GetSheetApp()->GetWindowCount(), 0);
}

// No answer is queued: during the wait Close refuses without asking, and afterwards an unmodified
// sheet closes without a question.
TEST_F(SheetWindowTest, CloseRefusesDuringALongOperation)
{
    GetpApp()->Wait(true);
    EXPECT_FALSE(Sheet().Close());
    GetpApp()->Wait(false);
    EXPECT_TRUE(Sheet().Close());
    m_sheet = nullptr;
}

// Heights are built from the column header's height c: the top line, the header and the horizontal
// scroll bar take one c each, which leaves h - 3 * c for the grid. The thirds use whole-number
// division: at a width of 800 the edit line starts at 266, is 532 wide and ends at 798.
TEST_F(SheetWindowTest, LayoutFollowsTheWindowSize)
{
    const Size out = Sheet().GetOutputSizePixel();
    const int32_t w = out.Width(), h = out.Height();
    const int32_t r = Sheet().GetRowHeaderWidth(), c = Sheet().GetColumnHeaderHeight();
    EXPECT_EQ(Sheet().GetEditLine().GetPosPixel(), Point(w / 3, 0));
    EXPECT_EQ(Sheet().GetEditLine().GetSizePixel(), Size(2 * (w / 3), c));
    EXPECT_EQ(Grid().GetPosPixel(), Point(r, 2 * c));
    EXPECT_EQ(Grid().GetSizePixel(), Size(w - r - c, h - 3 * c));
    EXPECT_EQ(Sheet().GetVScrollBar().GetPosPixel(), Point(w - c + 1, c));
    EXPECT_EQ(Sheet().GetHScrollBar().GetSizePixel(), Size(w - r - c, c - 1));
    EXPECT_EQ(Sheet().GetCornerButton().GetPosPixel(), Point(0, c));
}
