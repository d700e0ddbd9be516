// The edit line: when it is in point mode, how it selects the reference to replace, and the
// keys of pointing (arrows, ranges, F4, typing on) as the sheet window answers them.
#include "tests/app/sheetfixture.h"

using EditLineTest = SheetFixture;

// The text is set first and the caret second, because the caret is an index into the new text. In
// "=B7*2" caret 1 stands behind "=" and points, while caret 2 stands behind "B" and does not.
// "SUM(" gives false although "(" stands before the caret, since the text does not begin with "=".
TEST_F(EditLineTest, PointModeFollowsTheCharacterBeforeTheCaret)
{
    struct
    {
        const char* text;
        uint16_t caret;
        bool pointing;
    } const cases[] = {
        {"=A1+", 4, true}, {"=A1", 3, false}, {"SUM(", 4, false}, {"=SUM(", 5, true},
        {"=", 1, true},    {"=1;", 3, true},  {"=B7*2", 1, true}, {"=B7*2", 2, false},
        {"", 0, false},    {"= ", 2, true},   {"=A1&", 4, true},  {"=(", 0, false},
    };
    EditLine& line = Sheet().GetEditLine();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        line.SetText(String(c.text));
        line.ChangeSelection(Selection(c.caret));
        EXPECT_EQ(line.IsAtOperator(), c.pointing);
    }
}

// The selection covers the whole reference, with its end exclusive: "B7" in "=B7*2" is 1 to 3. A
// range counts as one reference, so "A1:B2" in "=SUM(A1:B2)" is 5 to 10.
TEST_F(EditLineTest, SelectReferenceTakesTheReferenceRightOfTheCaret)
{
    EditLine& line = Sheet().GetEditLine();
    line.SetText(String("=B7*2"));
    line.ChangeSelection(Selection(1));
    line.SelectReference();
    Selection s = line.GetSelection();
    // Justify puts the smaller end first, so the comparison does not depend on the end at which
    // the caret was left.
    s.Justify();
    EXPECT_EQ(s, Selection(1, 3));
    line.SetText(String("=SUM(A1:B2)"));
    line.ChangeSelection(Selection(5));
    line.SelectReference();
    s = line.GetSelection();
    s.Justify();
    EXPECT_EQ(s, Selection(5, 10));
}

TEST_F(EditLineTest, ArrowsPointAtCellsAndAPointStartsARange)
{
    Type("=");
    Key(KEY_DOWN);
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "=A2");
    EXPECT_EQ(Model().GetCursor(), Pair(0, 1));
    Key(KEY_RIGHT);
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "=B2");
    Type(".");
    EXPECT_TRUE(Sheet().GetEditLine().IsRange());
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "=B2"); // the point is not typed
    // B2 stays as the fixed corner of the range. The three keys take the other corner to C3, one
    // row and one column on, so one of the two Down keys adds no row.
    Key(KEY_DOWN);
    Key(KEY_DOWN);
    Key(KEY_RIGHT);
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "=B2:C3");
    // Typing on ends pointing: the cursor goes back to the entry's own cell.
    Type("+1");
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "=B2:C3+1");
    EXPECT_FALSE(Sheet().GetEditLine().IsRange());
    EXPECT_EQ(Model().GetCursor(), Pair(0, 0));
    Key(KEY_ESCAPE);
}

TEST_F(EditLineTest, F4MakesThePointedReferenceAbsoluteAndBack)
{
    Model().SetCursor(Pair(1, 1));
    Type("=");
    Key(KEY_DOWN);
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "=B3");
    Key(KEY_F4);
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "=$B$3");
    // The second F4 goes straight back to the relative form, with no mixed form such as B$3 in
    // between.
    Key(KEY_F4);
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "=B3");
    // Return commits to B2, where the entry began, and not to B3, where pointing had taken the
    // cursor.
    Key(KEY_RETURN);
    Flush();
    ASSERT_NE(Model().GetCell(1, 1), nullptr);
    EXPECT_TRUE(Model().GetCell(1, 1)->HasFormula());
    EXPECT_EQ(Model().GetCursor(), Pair(1, 1));
}

// A pointed reference replaces the reference standing there, whatever the lengths.
TEST_F(EditLineTest, PointingReplacesAReferenceOfAnotherLength)
{
    // Pair is column, then row, from zero: the entry sits in B9 itself, so Down points at B10 and
    // the text grows by one character.
    Model().SetCursor(Pair(1, 8));
    Type("=B9*2");
    // Home and Right put the caret behind "=", left of the reference; at the end of the text Down
    // would commit instead.
    Key(KEY_HOME);
    Key(KEY_RIGHT);
    Key(KEY_DOWN);
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "=B10*2");
    Selection s = Sheet().GetEditLine().GetSelection();
    s.Justify();
    EXPECT_EQ(s, Selection(1, 4));
    Key(KEY_UP);
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "=B9*2");
    Key(KEY_TAB);
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "=C9*2");
    Key(KEY_ESCAPE);
    Flush();
    EXPECT_EQ(Model().GetCell(1, 8), nullptr);
}

TEST_F(EditLineTest, OutsidePointModeLeftAndRightMoveTheCaretAndUpCommits)
{
    Model().SetCursor(Pair(0, 5));
    Type("=A1");
    Key(KEY_LEFT);
    // Caret 2 stands behind "A", which is no operator, so the next Up still commits instead of
    // pointing.
    EXPECT_EQ(Sheet().GetEditLine().GetSelection(), Selection(2));
    Key(KEY_UP);
    Flush();
    EXPECT_FALSE(Sheet().GetEditLine().IsEditing());
    ASSERT_NE(Model().GetCell(0, 5), nullptr);
    EXPECT_TRUE(Model().GetCell(0, 5)->HasFormula());
    EXPECT_EQ(Model().GetCursor(), Pair(0, 4));
}

TEST_F(EditLineTest, DeleteCharRemovesTheCharacterAfterTheCaret)
{
    EditLine& line = Sheet().GetEditLine();
    line.SetText(String("abcd"));
    line.ChangeSelection(Selection(1));
    line.DeleteChar();
    EXPECT_STREQ(line.GetText().GetStr(), "acd");
    line.ChangeSelection(Selection(0, 2));
    line.DeleteChar();
    EXPECT_STREQ(line.GetText().GetStr(), "d");
    // The caret is now at the end of "d", where there is nothing left to remove.
    line.ChangeSelection(Selection(1));
    line.DeleteChar();
    EXPECT_STREQ(line.GetText().GetStr(), "d");
}
