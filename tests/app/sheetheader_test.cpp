// The column and row headers driven by the mouse: marking whole lines, auto-scrolling, and
// dragging a border to size a line, with the read-out in the position box.
#include "tests/app/sheetfixture.h"

#include "app/mainframe.h"
#include "resources/commandids.h"

#include <string>

using SheetHeaderTest = SheetFixture;

namespace {

// The read-out as the position box shows it: tenths of a millimetre (or hundredths of an
// inch) with "," before the last two digits.
std::string ReadOut(const char* label, int32_t value)
{
    std::string digits = std::to_string(value);
    while (digits.size() < 3)
        digits.insert(digits.begin(), '0');
    digits.insert(digits.size() - 2, ",");
    return std::string(label) + digits;
}

} // namespace

TEST_F(SheetHeaderTest, ClickingAColumnMarksItAndDraggingExtendsTheMark)
{
    ColumnHeader& header = Sheet().GetColumnHeader();
    const int32_t w = Model().GetColumnWidth(0);
    TestInput::MouseDown(header, Point(2 * w + w / 2, 5));
    EXPECT_EQ(Model().GetMark(), Rectangle(2, 0, 2, MAX_ROWS - 1));
    EXPECT_EQ(Model().GetCursor(), Pair(2, 0));
    TestInput::MouseMove(header, Point(4 * w + w / 2, 5), MOUSE_LEFT);
    TestInput::MouseUp(header, Point(4 * w + w / 2, 5));
    Flush();
    EXPECT_EQ(Model().GetMark(), Rectangle(2, 0, 4, MAX_ROWS - 1));
    EXPECT_STREQ(Sheet().GetPositionBox().GetText().GetStr(), "C1..E8192");
}

TEST_F(SheetHeaderTest, ClickingARowMarksItInTheOriginColumn)
{
    RowHeader& header = Sheet().GetRowHeader();
    const int32_t h = Model().GetRowHeight(0);
    TestInput::Click(header, Point(5, 3 * h + h / 2));
    Flush();
    EXPECT_EQ(Model().GetMark(), Rectangle(0, 3, MAX_COLUMNS - 1, 3));
    EXPECT_EQ(Model().GetCursor(), Pair(0, 3));
    EXPECT_STREQ(Sheet().GetPositionBox().GetText().GetStr(), "A4..IV4");
}

TEST_F(SheetHeaderTest, HoldingLeftOfTheHeaderExtendsTheColumnMarkEveryHundredMilliseconds)
{
    Sheet().GetHScrollBar().DoScrollAction(SCROLL_SET, 10);
    Flush();
    ColumnHeader& header = Sheet().GetColumnHeader();
    Timer::UseManualClock(true);
    TestInput::MouseDown(header, Point(Model().GetColumnWidth(10) / 2, 5));
    EXPECT_EQ(Model().GetMark().Left(), 10);
    TestInput::MouseMove(header, Point(-30, 5), MOUSE_LEFT);
    for (int i = 0; i < 3; ++i) {
        Timer::AdvanceClock(100);
        TestSeam::RunPendingTimers();
    }
    TestInput::MouseUp(header, Point(-30, 5));
    EXPECT_EQ(Model().GetMark(), Rectangle(7, 0, 10, MAX_ROWS - 1));
    // The view followed the mark's end to the left.
    EXPECT_LE(Model().GetVisibleRange().Left(), 7);
}

TEST_F(SheetHeaderTest, DraggingAColumnBorderSizesTheColumn)
{
    ColumnHeader& header = Sheet().GetColumnHeader();
    Flush();
    const int32_t w = Model().GetColumnWidth(1);
    ASSERT_GT(header.GetZoneCount(), 1u);
    // Every visible column but the last has a zone over its right border.
    const Rectangle& visible = Model().GetVisibleRange();
    uint32_t inUse = 0;
    for (uint32_t i = 0; i < header.GetZoneCount(); ++i)
        inUse += header.GetZone(i)->pos.X() >= 0;
    EXPECT_EQ(inUse, uint32_t(visible.Right() - visible.Left()));

    const int32_t border = Model().GetCellPos(2, 0).A(); // right border of B
    TestInput::MouseDown(header, Point(border, 5));
    EXPECT_TRUE(header.IsResizing());
    EXPECT_EQ(Model().GetSizingLine(), 1);
    TestInput::MouseMove(header, Point(border + 21, 5), MOUSE_LEFT);
    EXPECT_EQ(Model().GetColumnWidth(1), w + 20); // 21 more, kept even
    // The grid pane shows a dotted tracking line at the new border, over the old cells.
    const int32_t line = Model().GetCellPos(2, 0).A();
    int dark = 0;
    for (int32_t y = 0; y < 100; ++y)
        dark += TestSeam::GetPixel(Grid(), Point(line, y)).GetRed8() < 100;
    EXPECT_GT(dark, 30);
    EXPECT_LT(dark, 70);
    const MapMode unit(GetMainFrame()->IsCentimeters() ? MAP_10TH_MM : MAP_100TH_INCH);
    const Size logic = Sheet().PixelToLogic(Size(w + 20, 0), unit);
    EXPECT_EQ(std::string(Sheet().GetPositionBox().GetText().GetStr()),
              ReadOut("width:", logic.Width()));
    // Left of the column's own left edge nothing changes, and a single pixel never makes a
    // column of width 0 that could not be grabbed again.
    TestInput::MouseMove(header, Point(Model().GetCellPos(1, 0).A() - 10, 5), MOUSE_LEFT);
    TestInput::MouseMove(header, Point(Model().GetCellPos(1, 0).A() + 1, 5), MOUSE_LEFT);
    EXPECT_EQ(Model().GetColumnWidth(1), w + 20);
    TestInput::MouseUp(header, Point(Model().GetCellPos(1, 0).A() + 1, 5));
    Flush();
    for (int32_t y = 0; y < 100; ++y)
        ASSERT_GT(TestSeam::GetPixel(Grid(), Point(line, y)).GetRed8(), 100) << y;
    EXPECT_FALSE(header.IsResizing());
    EXPECT_TRUE(Model().IsModified());
    EXPECT_TRUE(Model().GetMark().IsEmpty());
}

TEST_F(SheetHeaderTest, DraggingARowBorderSizesTheRowWithInchesWhenAsked)
{
    RowHeader& header = Sheet().GetRowHeader();
    Flush();
    GetMainFrame()->DispatchCommand(CMD_CM_INCH);
    const bool centimetres = GetMainFrame()->IsCentimeters();
    const int32_t h = Model().GetRowHeight(2);
    const int32_t border = Model().GetCellPos(0, 3).B(); // bottom border of row 3
    TestInput::MouseDown(header, Point(5, border - 3));
    ASSERT_TRUE(header.IsResizing());
    TestInput::MouseMove(header, Point(5, border - 3 + 10), MOUSE_LEFT);
    const int32_t grown = Model().GetRowHeight(2);
    EXPECT_GT(grown, h);
    const MapMode unit(centimetres ? MAP_10TH_MM : MAP_100TH_INCH);
    const Size logic = Sheet().PixelToLogic(Size(0, grown), unit);
    EXPECT_EQ(std::string(Sheet().GetPositionBox().GetText().GetStr()),
              ReadOut("height:", logic.Height()));
    TestInput::MouseUp(header, Point(5, border + 7));
    GetMainFrame()->DispatchCommand(CMD_CM_INCH);
}

TEST_F(SheetHeaderTest, HoveringABorderShowsTheSizingPointer)
{
    ColumnHeader& header = Sheet().GetColumnHeader();
    Flush();
    const int32_t border = Model().GetCellPos(1, 0).A();
    TestInput::MouseMove(header, Point(border + 1, 5));
    EXPECT_EQ(header.GetPointer().GetStyle(), POINTER_HSIZEBAR);
    TestInput::MouseMove(header, Point(border + 20, 5));
    EXPECT_EQ(header.GetPointer().GetStyle(), POINTER_ARROW);
}

TEST_F(SheetHeaderTest, HeadersShowTheFirstVisibleLines)
{
    Sheet().GetHScrollBar().DoScrollAction(SCROLL_SET, 25);
    Sheet().GetVScrollBar().DoScrollAction(SCROLL_SET, 20);
    Flush();
    Save("headers");
    EXPECT_STREQ(ColumnHeader::ColumnName(25).GetStr(), "Z");
    EXPECT_STREQ(ColumnHeader::ColumnName(26).GetStr(), "AA");
    EXPECT_STREQ(ColumnHeader::ColumnName(255).GetStr(), "IV");
    EXPECT_EQ(Model().GetVisibleRange().Left(), 25);
    EXPECT_EQ(Model().GetVisibleRange().Top(), 20);
    // The column header moved with the pane: its first cell starts at the pane's left edge.
    EXPECT_EQ(Sheet().GetColumnHeader().GetPosPixel().X(), Grid().GetPosPixel().X());
}
