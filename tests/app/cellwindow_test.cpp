// The grid pane: the pixels it paints (grid, backgrounds, texts and their spill, frames, the
// XOR cursor and the inverted mark), the repaint of only the changed cells, and the mouse.
#include "tests/app/sheetfixture.h"

#include "app/mainframe.h"
#include "resources/commandids.h"
#include "toolkit/win/color.h"

#include <vector>

namespace {

bool IsDark(const Color& c)
{
    return c.GetRed8() < 128 && c.GetGreen8() < 128 && c.GetBlue8() < 128;
}

} // namespace

class CellWindowTest : public SheetFixture
{
protected:
    Color PixelAt(const Point& p) { return TestSeam::GetPixel(Grid(), p); }

    // Whether any dark pixel lies in the columns x0..x1 of a row's text band (leaving out the
    // grid line and the cursor frame at the cell's edges).
    bool HasInk(int32_t row, int32_t x0, int32_t x1)
    {
        const Pair pos = Model().GetCellPos(0, row);
        for (int32_t x = x0; x <= x1; ++x)
            for (int32_t y = pos.B() + 3; y < pos.B() + Model().GetRowHeight(row) - 2; ++y)
                if (IsDark(PixelAt(Point(x, y))))
                    return true;
        return false;
    }
    int32_t Left(int32_t column) { return Model().GetCellPos(column, 0).A(); }
    int32_t Right(int32_t column) { return Left(column) + Model().GetColumnWidth(column) - 1; }
    Point Inside(int32_t column, int32_t row, int32_t dx = 6, int32_t dy = 6)
    {
        const Pair pos = Model().GetCellPos(column, row);
        return Point(pos.A() + dx, pos.B() + dy);
    }
    std::vector<Color> Pixels()
    {
        const Size size = Grid().GetOutputSizePixel();
        std::vector<Color> pixels;
        for (int32_t y = 0; y < size.Height(); ++y)
            for (int32_t x = 0; x < size.Width(); ++x)
                pixels.push_back(PixelAt(Point(x, y)));
        return pixels;
    }
    /// What the pane shows after its incremental drawing must equal a full repaint of it.
    void ExpectSameAsFullRepaint(int step)
    {
        SCOPED_TRACE(step);
        const std::vector<Color> drawn = Pixels();
        Grid().Invalidate();
        Flush();
        const std::vector<Color> repainted = Pixels();
        ASSERT_EQ(drawn.size(), repainted.size());
        const Size size = Grid().GetOutputSizePixel();
        int differing = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            if (drawn[i] == repainted[i])
                continue;
            if (++differing <= 10)
                ADD_FAILURE() << "pixel " << int32_t(i) % size.Width() << ","
                              << int32_t(i) / size.Width() << " drawn " << int(drawn[i].GetRed8())
                              << " repainted " << int(repainted[i].GetRed8());
        }
        EXPECT_EQ(differing, 0);
    }
};

TEST_F(CellWindowTest, GridLinesAreLightGreyAndCanBeSwitchedOff)
{
    const Point onLine(Left(2), Inside(2, 4).Y());
    EXPECT_EQ(PixelAt(onLine), Color(COL_LIGHTGRAY));
    GetMainFrame()->DispatchCommand(CMD_GRID);
    Flush();
    EXPECT_EQ(PixelAt(onLine), Color(COL_WHITE));
}

TEST_F(CellWindowTest, TextsAlignAndSpillIntoEmptyNeighboursOnly)
{
    Model().SetCursor(Pair(0, 10));
    Sheet().CommitEntry(String("left"), Pair(1, 1));
    Sheet().CommitEntry(String("right"), Pair(1, 2));
    Model().GetCell(1, 2)->horzAlign = HA_RIGHT;
    Sheet().CommitEntry(String("7"), Pair(1, 3));
    // A long text in B5 runs over the empty C5 and D5 (a present empty cell passes it on) and
    // stops at the number in E5.
    Sheet().CommitEntry(String("a long text that runs over several columns and more"), Pair(1, 5));
    (void)Model().GetOrCreateCell(2, 5);
    Sheet().CommitEntry(String("1"), Pair(4, 5));
    Grid().Invalidate();
    Flush();
    Save("spill");

    const int32_t midB = (Left(1) + Right(1)) / 2;
    EXPECT_TRUE(HasInk(1, Left(1) + 1, midB));
    EXPECT_FALSE(HasInk(1, midB + 10, Right(1)));
    EXPECT_FALSE(HasInk(2, Left(1) + 1, midB - 10));
    EXPECT_TRUE(HasInk(2, midB, Right(1) - 1));
    EXPECT_TRUE(HasInk(3, midB, Right(1) - 1)); // numbers go right by default
    EXPECT_TRUE(HasInk(5, Left(2) + 2, Right(2) - 2));
    EXPECT_TRUE(HasInk(5, Left(3) + 2, Right(3) - 2));
    // In E5 only its own number, at the right.
    EXPECT_FALSE(HasInk(5, Left(4) + 2, (Left(4) + Right(4)) / 2));
    EXPECT_TRUE(HasInk(5, (Left(4) + Right(4)) / 2, Right(4) - 1));
}

TEST_F(CellWindowTest, TextLeftOfTheOriginSpillsIntoTheView)
{
    Sheet().CommitEntry(String("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"), Pair(0, 3));
    Sheet().CommitEntry(String("1234"), Pair(0, 4));
    Sheet().GetHScrollBar().DoScrollAction(SCROLL_SET, 1);
    Flush();
    ASSERT_EQ(Model().GetVisibleRange().Left(), 1);
    EXPECT_TRUE(HasInk(3, Left(1) + 2, Right(1) - 2));
    EXPECT_FALSE(HasInk(4, Left(1) + 2, Right(1) - 2));
}

TEST_F(CellWindowTest, BackgroundsAndFrameLinesArePainted)
{
    Model().SetCursor(Pair(0, 10));
    Cell* cell = Model().GetOrCreateCell(2, 3);
    cell->SetBackground(COL_YELLOW);
    cell->SetFrame(uint16_t(FRAME_BOTTOM | FRAME_RIGHT | (PEN_SOLID << 8) | COL_BLUE));
    Grid().Invalidate();
    Flush();
    EXPECT_EQ(PixelAt(Inside(2, 3)), Color(COL_YELLOW));
    const Pair pos = Model().GetCellPos(2, 3);
    const int32_t bottom = pos.B() + Model().GetRowHeight(3) - 1;
    const int32_t right = pos.A() + Model().GetColumnWidth(2) - 1;
    EXPECT_EQ(PixelAt(Point(pos.A() + 10, bottom)), Color(COL_BLUE));
    EXPECT_EQ(PixelAt(Point(right, pos.B() + 5)), Color(COL_BLUE));
    EXPECT_EQ(PixelAt(Inside(3, 3)), Color(COL_WHITE));
}

TEST_F(CellWindowTest, CursorIsAnXorFrameThatLeavesNothingBehind)
{
    const Point edge(Left(2) + 1, Inside(2, 4).Y());
    const Point middle = Inside(2, 4, 20, 8);
    EXPECT_EQ(PixelAt(edge), Color(COL_WHITE));
    Model().SetCursor(Pair(2, 4));
    Model().SetChangeKind(CK_CURSOR);
    Sheet().UpdateView();
    EXPECT_TRUE(IsDark(PixelAt(edge)));
    EXPECT_EQ(PixelAt(middle), Color(COL_WHITE));
    Key(KEY_RIGHT);
    EXPECT_EQ(PixelAt(edge), Color(COL_WHITE));
    // A repaint of the whole pane draws the frame where it is, once.
    Grid().Invalidate();
    Flush();
    EXPECT_TRUE(IsDark(PixelAt(Point(Left(3) + 1, Inside(3, 4).Y()))));
    EXPECT_EQ(PixelAt(edge), Color(COL_WHITE));
}

TEST_F(CellWindowTest, MarkIsInvertedAndOnlyChangedCellsToggle)
{
    Key(KEY_DOWN | KEY_SHIFT);
    Key(KEY_DOWN | KEY_SHIFT);
    Key(KEY_RIGHT | KEY_SHIFT);
    const Point b2 = Inside(1, 1, 20, 8);
    const Point c2 = Inside(2, 1, 20, 8);
    EXPECT_EQ(PixelAt(b2), Color(COL_BLACK));
    EXPECT_EQ(PixelAt(c2), Color(COL_WHITE));
    Key(KEY_RIGHT | KEY_SHIFT);
    EXPECT_EQ(PixelAt(b2), Color(COL_BLACK));
    EXPECT_EQ(PixelAt(c2), Color(COL_BLACK));
    Save("mark");
    // A repaint keeps the mark as it is (never inverted twice).
    Grid().Invalidate();
    Flush();
    EXPECT_EQ(PixelAt(c2), Color(COL_BLACK));
    Key(KEY_LEFT);
    EXPECT_EQ(PixelAt(b2), Color(COL_WHITE));
    EXPECT_EQ(PixelAt(c2), Color(COL_WHITE));
}

// After a recalculation only the cells whose value changed are painted again.
TEST_F(CellWindowTest, RecalculationRepaintsOnlyChangedCells)
{
    Sheet().CommitEntry(String("2"), Pair(0, 0));
    Sheet().CommitEntry(String("=A1*3"), Pair(1, 0));
    Sheet().CommitEntry(String("5"), Pair(3, 3));
    Model().SetCursor(Pair(0, 8));
    Sheet().UpdateView();
    Flush();
    // Marks drawn straight into the pane: a repaint of their cell removes them.
    const Point inChanged = Inside(1, 0, 3, 3);
    const Point inUnchanged = Inside(3, 3, 3, 3);
    Grid().DrawPixel(inChanged, Color(COL_RED));
    Grid().DrawPixel(inUnchanged, Color(COL_RED));
    Sheet().CommitEntry(String("4"), Pair(0, 0));
    Flush();
    EXPECT_EQ(Model().GetCell(1, 0)->value.GetVal(), 12.0);
    EXPECT_EQ(PixelAt(inChanged), Color(COL_WHITE));
    EXPECT_EQ(PixelAt(inUnchanged), Color(COL_RED));
    EXPECT_FALSE(Sheet().HasSnapshot());
}

// The snapshot keeps its own range: when the view moves before the repaint, cells outside it
// are repainted instead of being compared with values that belong to other cells.
TEST_F(CellWindowTest, Regression_SnapshotSurvivesAMovedView)
{
    Sheet().CommitEntry(String("1"), Pair(0, 0));
    Sheet().SnapshotValues();
    EXPECT_EQ(Sheet().CompareValue(Pair(0, 0)), 0);
    Sheet().GetVScrollBar().DoScrollAction(SCROLL_SET, 500);
    Sheet().GetHScrollBar().DoScrollAction(SCROLL_SET, 40);
    EXPECT_EQ(Sheet().CompareValue(Pair(45, 510)), 2);
    EXPECT_EQ(Sheet().CompareValue(Pair(0, 0)), 0);
    Sheet().Recalculate(true);
    EXPECT_FALSE(Sheet().HasSnapshot());
    EXPECT_EQ(Sheet().CompareValue(Pair(0, 0)), 2);
}

TEST_F(CellWindowTest, CompareValueTellsHowMuchToRepaint)
{
    Sheet().CommitEntry(String("1"), Pair(0, 0));
    Sheet().CommitEntry(String("x"), Pair(1, 0));
    Sheet().SnapshotValues();
    Model().GetCell(0, 0)->SetNumber(2);
    Model().GetCell(1, 0)->SetText(String("y"));
    Model().GetOrCreateCell(2, 0)->SetNumber(3);
    EXPECT_EQ(Sheet().CompareValue(Pair(0, 0)), 1); // number to number
    EXPECT_EQ(Sheet().CompareValue(Pair(1, 0)), 2); // a text may spill
    EXPECT_EQ(Sheet().CompareValue(Pair(2, 0)), 2); // was empty
    EXPECT_EQ(Sheet().CompareValue(Pair(3, 0)), 0);
    Sheet().InvalidateChangedCells();
}

TEST_F(CellWindowTest, CellFromPixelMapsBoundariesToTheLeftCell)
{
    const int32_t w = Model().GetColumnWidth(0);
    const int32_t h = Model().GetRowHeight(0);
    struct
    {
        Point pixel;
        Pair cell;
    } const cases[] = {
        {Point(0, 0), Pair(0, 0)},
        {Point(w, h), Pair(0, 0)},
        {Point(w + 1, h + 1), Pair(1, 1)},
        {Point(-50, -50), Pair(0, 0)},
        {Point(1000000, 10000000), Pair(255, 8191)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Grid().CellFromPixel(c.pixel), c.cell) << c.pixel.X() << "," << c.pixel.Y();
}

TEST_F(CellWindowTest, MouseSetsTheCursorAndDragsAMark)
{
    TestInput::Click(Grid(), CellCentre(2, 3));
    Flush();
    EXPECT_EQ(Model().GetCursor(), Pair(2, 3));
    EXPECT_STREQ(Sheet().GetPositionBox().GetText().GetStr(), "C4");
    TestInput::MouseDown(Grid(), CellCentre(1, 1));
    TestInput::MouseMove(Grid(), CellCentre(3, 2), MOUSE_LEFT);
    TestInput::MouseUp(Grid(), CellCentre(3, 2));
    Flush();
    EXPECT_EQ(Model().GetCursor(), Pair(1, 1));
    EXPECT_EQ(Model().GetMark(), Rectangle(1, 1, 3, 2));
    EXPECT_STREQ(Sheet().GetPositionBox().GetText().GetStr(), "B2..D3");
    EXPECT_EQ(Grid().GetDragState(), DS_IDLE);
}

TEST_F(CellWindowTest, HoldingTheButtonBelowThePaneScrollsEveryHundredMilliseconds)
{
    Timer::UseManualClock(true);
    TestInput::MouseDown(Grid(), CellCentre(0, 2));
    const int32_t below = Grid().GetOutputSizePixel().Height() + 20;
    TestInput::MouseMove(Grid(), Point(CellCentre(0, 2).X(), below), MOUSE_LEFT);
    for (int i = 0; i < 30; ++i) {
        Timer::AdvanceClock(100);
        TestSeam::RunPendingTimers();
    }
    // The first step marks the cursor's cell, each further one adds a row, and the view
    // follows the mark's end.
    EXPECT_EQ(Model().GetMark(), Rectangle(0, 2, 0, 2 + 29));
    EXPECT_GT(Model().GetVisibleRange().Top(), 0);
    EXPECT_LE(Model().GetVisibleRange().Top(), 31);
    TestInput::MouseUp(Grid(), Point(CellCentre(0, 2).X(), below));
    const Rectangle mark = Model().GetMark();
    Timer::AdvanceClock(500);
    TestSeam::RunPendingTimers();
    EXPECT_EQ(Model().GetMark(), mark);
}

TEST_F(CellWindowTest, PointingWithTheMouseWritesReferencesIntoTheFormula)
{
    Type("=");
    TestInput::Click(Grid(), CellCentre(1, 2));
    Flush();
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "=B3");
    Type("+");
    TestInput::MouseDown(Grid(), CellCentre(2, 0));
    TestInput::MouseMove(Grid(), CellCentre(3, 1), MOUSE_LEFT);
    TestInput::MouseUp(Grid(), CellCentre(3, 1));
    Flush();
    EXPECT_STREQ(Sheet().GetEditLine().GetText().GetStr(), "=B3+C1:D2");
    Key(KEY_RETURN);
    Flush();
    const Cell* cell = Model().GetCell(0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->HasFormula());
    EXPECT_EQ(Model().GetCursor(), Pair(0, 0));
}

TEST_F(CellWindowTest, ClickingElsewhereCommitsATextEntry)
{
    Type("hello");
    TestInput::Click(Grid(), CellCentre(4, 4));
    Flush();
    EXPECT_EQ(TextAt(0, 0), "hello");
    EXPECT_EQ(Model().GetCursor(), Pair(4, 4));
    EXPECT_FALSE(Sheet().GetEditLine().IsEditing());
}

TEST_F(CellWindowTest, TypedTextIsShownLiveInItsCell)
{
    Model().GetOrCreateCell(0, 0)->SetBackground(COL_LIGHTCYAN);
    Grid().Invalidate();
    Flush();
    Type("WWW");
    EXPECT_TRUE(HasInk(0, Left(0) + 2, Right(0) - 4));
    EXPECT_EQ(PixelAt(Inside(0, 0, Model().GetColumnWidth(0) - 6, 8)), Color(COL_LIGHTCYAN));
    Key(KEY_ESCAPE);
    Flush();
    EXPECT_FALSE(HasInk(0, Left(0) + 2, Right(0) - 4));
}

// Typing draws the entry into its cell with the cursor frame clipped to that cell; a frame
// drawn unclipped was toggled outside the cell once per key and left half a frame behind.
TEST_F(CellWindowTest, Regression_IncrementalDrawingEqualsAFullRepaint)
{
    Enter("Sales 1994");
    Key(KEY_DOWN);
    Enter("1234.5");
    Key(KEY_DOWN);
    Enter("=A2*2");
    ExpectSameAsFullRepaint(1);
    Key(KEY_RIGHT);
    Type("=A2+");
    Key(KEY_DOWN);
    Key(KEY_RIGHT);
    Key(KEY_RETURN);
    Flush();
    ExpectSameAsFullRepaint(2);
    Key(KEY_DOWN | KEY_SHIFT);
    Key(KEY_DOWN | KEY_SHIFT);
    Key(KEY_RIGHT | KEY_SHIFT);
    TestInput::MouseDown(Grid(), CellCentre(2, 6));
    TestInput::MouseMove(Grid(), CellCentre(4, 8), MOUSE_LEFT);
    TestInput::MouseUp(Grid(), CellCentre(4, 8));
    Flush();
    ExpectSameAsFullRepaint(3);
    for (int i = 0; i < 30; ++i)
        Key(KEY_DOWN);
    for (int i = 0; i < 12; ++i)
        Key(KEY_RIGHT);
    Type("x");
    Key(KEY_ESCAPE);
    Flush();
    ExpectSameAsFullRepaint(4);
    Sheet().GetVScrollBar().DoScrollAction(SCROLL_SET, 0);
    Sheet().GetHScrollBar().DoScrollAction(SCROLL_SET, 0);
    Flush();
    ExpectSameAsFullRepaint(5);
}

// The copies of a filled text run past its cell into an empty neighbour, as on paper, and stop
// at one that shows something.
TEST_F(CellWindowTest, FilledTextRunsOverEmptyNeighboursAsOnPaper)
{
    Model().SetCursor(Pair(0, 10));
    Sheet().CommitEntry(String("ab"), Pair(1, 2));
    Sheet().CommitEntry(String("ab"), Pair(1, 3));
    Sheet().CommitEntry(String("x"), Pair(3, 3));
    Sheet().CommitEntry(String("y"), Pair(2, 3));
    for (int32_t row = 2; row <= 3; ++row)
        Model().GetCell(1, row)->horzAlign = HA_FILL;
    Model().GetCell(2, 3)->horzAlign = HA_RIGHT;
    Grid().Invalidate();
    Flush();
    EXPECT_TRUE(HasInk(2, Left(1) + 2, Left(1) + 20));
    EXPECT_TRUE(HasInk(2, Right(1) - 20, Right(1) - 1));
    // One or two copies more than fit: they reach into C3 but not as far as D3.
    EXPECT_TRUE(HasInk(2, Left(2) + 1, Left(2) + 12));
    EXPECT_FALSE(HasInk(2, Left(2) + 40, Right(3)));
    // C4 shows "y" at its right edge: B4's copies stop at B4's edge.
    EXPECT_FALSE(HasInk(3, Left(2) + 1, Left(2) + 40));
}
