// Charts on the grid pane: Create Chart, placing while the sheet scrolls, selecting with the
// delayed press, moving and resizing with the mouse and its conversion into anchor cells, the
// options dialog and deleting.
#include "tests/app/commandfixture.h"

#include "objects/chartobject.h"
#include "objects/chartoptionsdialog.h"
#include "resources/commandids.h"
#include "resources/resourceids.h"
#include "toolkit/win/config.h"
#include "toolkit/win/messbox.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/pointer.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class ObjectPaneTest : public CommandFixture
{
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // B2 empty, labels in C2:D2, numbers in B3:D6.
        Put(2, 1, "a");
        Put(3, 1, "b");
        for (int32_t r = 2; r <= 5; ++r) {
            Put(1, r, "1");
            Put(2, r, "2");
            Put(3, r, "3");
        }
        Model().SetModified(false);
    }
    // Create Chart over B2:D6, as the menu sends it.
    ChartObject* CreateChart()
    {
        Mark(1, 1, 3, 5);
        Run(CMD_CREATE_CHART);
        if (Grid().GetObjectCount() == 0)
            return nullptr;
        return static_cast<ChartObject*>(Grid().GetObject(Grid().GetObjectCount() - 1));
    }
    Point CellPos(int32_t column, int32_t row)
    {
        const Pair p = Model().GetCellPos(column, row);
        return Point(p.A(), p.B());
    }
    // A press held past the chart's 50 ms, so that the move starts.
    void PressAndHold(Window& window, const Point& pos)
    {
        Timer::UseManualClock(true);
        TestInput::MouseDown(window, pos);
        Timer::AdvanceClock(60);
        TestSeam::RunPendingTimers();
        Flush();
    }
    // A new chart, pressed and released in place: selected, with its handles around it.
    ChartObject* CreateSelectedChart()
    {
        ChartObject* chart = CreateChart();
        if (!chart)
            return nullptr;
        Flush();
        PressAndHold(*chart, Point(10, 10));
        TestInput::MouseUp(Grid(), chart->GetPosPixel() + Point(10, 10));
        Flush();
        return chart;
    }
    // Presses a handle and lets it go at pos of the pane.
    void DragHandle(uint16_t index, const Point& pos)
    {
        TestInput::MouseDown(Grid().GetHandle(index), Point(2, 2));
        TestInput::MouseMove(Grid(), pos, MOUSE_LEFT);
        TestInput::MouseUp(Grid(), pos);
        Flush();
    }
};

TEST_F(ObjectPaneTest, CreateChartPlacesAHundredPixelChartAtTheMark)
{
    ChartObject* chart = CreateChart();
    ASSERT_NE(chart, nullptr);
    Flush();
    EXPECT_EQ(Grid().GetObjectCount(), 1u);
    EXPECT_EQ(chart->GetParent(), &Grid());
    EXPECT_TRUE(chart->IsVisible());
    EXPECT_EQ(chart->GetPosPixel(), CellPos(1, 1));
    EXPECT_EQ(chart->GetSizePixel(), Size(100, 100));
    EXPECT_EQ(chart->GetAnchor(), Rectangle(1, 1, 2, 2));
    EXPECT_EQ(chart->GetPixelOffset(), Point(0, 0));
    EXPECT_EQ(chart->GetDataRange(), Rectangle(1, 1, 3, 5));
    EXPECT_EQ(chart->GetDataArea(), Rectangle(1, 2, 3, 5));
    EXPECT_TRUE(chart->HasTextRow());
    EXPECT_TRUE(Model().IsModified());
    // The chart drew something other than white.
    int coloured = 0;
    for (int32_t y = 0; y < 100; y += 2)
        for (int32_t x = 0; x < 100; x += 2) {
            const Color c = TestSeam::GetPixel(*chart, Point(x, y));
            coloured += c != Color(COL_WHITE) && c != Color(COL_BLACK);
        }
    EXPECT_GT(coloured, 20);
    Save("chart-created");
}

TEST_F(ObjectPaneTest, CreateChartWithoutAMarkSaysSoAndChangesNothing)
{
    Model().ClearMark();
    Run(CMD_CREATE_CHART);
    Mark(2, 2, 2, 2); // one cell is no mark
    Run(CMD_CREATE_CHART);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Mark area first.", "Mark area first."}));
    EXPECT_EQ(Grid().GetObjectCount(), 0u);
    EXPECT_FALSE(Model().IsModified());
    EXPECT_EQ(TestSeam::GetBeepCount(), 0u);
}

TEST_F(ObjectPaneTest, AChartAtTheLastColumnAndRowIsAnchoredOnTheGrid)
{
    Put(255, 8190, "1");
    Put(255, 8191, "2");
    Mark(255, 8190, 255, 8191);
    Run(CMD_CREATE_CHART);
    ASSERT_EQ(Grid().GetObjectCount(), 1u);
    EXPECT_EQ(Grid().GetObject(0)->GetAnchor(), Rectangle(255, 8190, 255, 8191));
}

// Objects follow their anchor cells as the sheet scrolls and hide when these leave the view.
TEST_F(ObjectPaneTest, ScrollingPlacesAndHidesTheCharts)
{
    ChartObject* chart = CreateChart();
    ASSERT_NE(chart, nullptr);
    chart->SetPixelOffset(Point(7, 3));
    Grid().Invalidate();
    Flush();
    EXPECT_EQ(chart->GetPosPixel(), CellPos(1, 1) + Point(7, 3));
    Model().SetOrigin(Pair(2, 0));
    Model().SetChangeKind(CK_ALL);
    Sheet().UpdateView();
    Grid().Invalidate();
    Flush();
    EXPECT_TRUE(chart->IsVisible()); // the anchor B2:C3 still reaches column C
    EXPECT_EQ(chart->GetPosPixel(), CellPos(1, 1) + Point(7, 3));
    Model().SetOrigin(Pair(10, 20));
    Model().SetChangeKind(CK_ALL);
    Sheet().UpdateView();
    Grid().Invalidate();
    Flush();
    EXPECT_FALSE(chart->IsVisible());
}

// Press, hold, drag and release: the dotted frame follows the mouse, the chart lands where it
// was dropped, anchored to the cell under its corner, and the eight handles surround it.
TEST_F(ObjectPaneTest, AChartMovesWithTheMouseAndIsAnchoredWhereItLands)
{
    ChartObject* chart = CreateChart();
    ASSERT_NE(chart, nullptr);
    Flush();
    const Point grab(20, 30);
    PressAndHold(*chart, grab);
    EXPECT_EQ(Grid().GetSelectedObject(), chart);
    EXPECT_EQ(Grid().GetDragState(), DS_MOVE);
    EXPECT_FALSE(chart->IsEnabled());
    EXPECT_EQ(Grid().GetPointer().GetResId(), 1000);
    for (uint16_t i = 0; i < CellWindow::HANDLE_COUNT; ++i)
        EXPECT_TRUE(Grid().GetHandle(i).IsVisible());

    // Into D4, 5 pixels right and 4 down of its corner.
    const Point target = CellPos(3, 3) + Point(5, 4);
    TestInput::MouseMove(Grid(), target + grab, MOUSE_LEFT);
    Flush();
    EXPECT_EQ(Grid().GetDragFrame(), Rectangle(target, Size(100, 100)));
    EXPECT_EQ(chart->GetPosPixel(), CellPos(1, 1)); // the window waits for the release
    TestInput::MouseUp(Grid(), target + grab);
    Flush();
    EXPECT_EQ(Grid().GetDragState(), DS_IDLE);
    EXPECT_TRUE(chart->IsEnabled());
    EXPECT_EQ(chart->GetPosPixel(), target);
    EXPECT_EQ(chart->GetAnchor().Left(), 3);
    EXPECT_EQ(chart->GetAnchor().Top(), 3);
    EXPECT_EQ(chart->GetPixelOffset(), Point(5, 4));
    EXPECT_EQ(Grid().GetHandle(7).GetPosPixel(), target + Point(99, 99));
    EXPECT_EQ(Grid().GetHandle(0).GetPosPixel(), target + Point(-5, -6));
    EXPECT_EQ(Grid().GetPointer().GetStyle(), POINTER_ARROW);
    // No dotted frame is left behind on the cells.
    Save("chart-moved");
}

// A release without moving recomputes the anchor from the unchanged place: a left side on a
// column boundary belongs to the end of the column before it.
TEST_F(ObjectPaneTest, AReleaseInPlaceAnchorsABoundaryAtTheEndOfThePreviousCell)
{
    ChartObject* chart = CreateSelectedChart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetPosPixel(), CellPos(1, 1));
    EXPECT_EQ(chart->GetAnchor().Left(), 0);
    EXPECT_EQ(chart->GetAnchor().Top(), 0);
    EXPECT_EQ(chart->GetPixelOffset(), Point(Model().GetColumnWidth(0), Model().GetRowHeight(0)));
    EXPECT_TRUE(Model().GetUsedArea().IsInside(Point(0, 0)));
}

// Resizing from the bottom-right handle; a frame dragged past the sheet's top-left edge is
// held there.
TEST_F(ObjectPaneTest, TheCornerHandleResizesAndTheSheetEdgeHoldsTheFrame)
{
    ChartObject* chart = CreateSelectedChart();
    ASSERT_NE(chart, nullptr);
    SizeHandle& corner = Grid().GetHandle(7);
    TestInput::MouseDown(corner, Point(2, 2));
    EXPECT_EQ(Grid().GetDragState(), DS_SIZE_BOTTOMRIGHT);
    EXPECT_FALSE(corner.IsEnabled());
    const Point end = CellPos(4, 9) + Point(3, 3);
    TestInput::MouseMove(Grid(), end, MOUSE_LEFT);
    TestInput::MouseUp(Grid(), end);
    Flush();
    EXPECT_EQ(chart->GetPosPixel(), CellPos(1, 1));
    EXPECT_EQ(chart->GetSizePixel(),
              Size(end.X() - CellPos(1, 1).X() + 1, end.Y() - CellPos(1, 1).Y() + 1));
    EXPECT_EQ(chart->GetAnchor().Right(), 4);
    EXPECT_EQ(chart->GetAnchor().Bottom(), 9);
    EXPECT_TRUE(corner.IsEnabled());

    // The top-left handle dragged to the pane's corner: held at A1, offset 0.
    DragHandle(0, Point(0, 0));
    EXPECT_EQ(chart->GetAnchor().Left(), 0);
    EXPECT_EQ(chart->GetAnchor().Top(), 0);
    EXPECT_EQ(chart->GetPixelOffset(), Point(0, 0));
    EXPECT_EQ(chart->GetPosPixel(), CellPos(0, 0));
}

// Holding the mouse left of the pane while moving scrolls one column every 100 ms and keeps
// the frame where it is in the pane.
TEST_F(ObjectPaneTest, MovingPastTheEdgeScrollsAndKeepsTheFrame)
{
    Model().SetOrigin(Pair(3, 0));
    Model().SetChangeKind(CK_ALL);
    Sheet().UpdateView();
    Mark(4, 1, 6, 5);
    Run(CMD_CREATE_CHART);
    ASSERT_EQ(Grid().GetObjectCount(), 1u);
    SheetObject* chart = Grid().GetObject(0);
    Flush();
    PressAndHold(*chart, Point(10, 10));
    TestInput::MouseMove(Grid(), Point(-5, 40), MOUSE_LEFT);
    const Rectangle frame = Grid().GetDragFrame();
    Timer::AdvanceClock(100);
    TestSeam::RunPendingTimers();
    Flush();
    EXPECT_EQ(Model().GetVisibleRange().Left(), 2);
    EXPECT_EQ(Grid().GetDragFrame(), frame);
    Timer::AdvanceClock(100);
    TestSeam::RunPendingTimers();
    EXPECT_EQ(Model().GetVisibleRange().Left(), 1);
    TestInput::MouseUp(Grid(), Point(-5, 40));
    Flush();
    EXPECT_EQ(chart->GetAnchor().Left(), 1);
}

// A press on an object while an entry is edited only commits the entry.
TEST_F(ObjectPaneTest, APressWhileEditingCommitsTheEntryFirst)
{
    ChartObject* chart = CreateChart();
    ASSERT_NE(chart, nullptr);
    Model().ClearMark();
    Model().SetCursor(Pair(0, 10));
    Sheet().UpdateView();
    Flush();
    Type("42");
    ASSERT_TRUE(Sheet().GetEditLine().IsEditing());
    PressAndHold(*chart, Point(10, 10));
    EXPECT_EQ(Grid().GetSelectedObject(), chart);
    EXPECT_TRUE(chart->IsVisible());
    TestInput::MouseUp(*chart, Point(10, 10));
    Flush();
    EXPECT_FALSE(Sheet().GetEditLine().IsEditing());
    EXPECT_EQ(ValueAt(0, 10), 42);
    EXPECT_EQ(Grid().GetDragState(), DS_IDLE);
}

TEST_F(ObjectPaneTest, TheOptionsDialogChangesTheChartThroughItsDoubleClick)
{
    ChartObject* chart = CreateChart();
    ASSERT_NE(chart, nullptr);
    Flush();
    Model().SetModified(false);
    ModalAnswer answer;
    answer.result = 1;
    answer.action = [](const ModalRun& run) {
        ASSERT_EQ(run.resId, DLG_CHART_OPTIONS);
        auto& dialog = *static_cast<ChartOptionsDialog*>(static_cast<ModalDialog*>(run.object));
        dialog.SetChartType(CT_PIE);
    };
    TestSeam::PushModalAnswer(answer);
    TestInput::DoubleClick(*chart, Point(50, 50));
    Flush();
    EXPECT_EQ(chart->GetChartType(), CT_PIE);
    EXPECT_TRUE(Model().IsModified());
    EXPECT_EQ(RunsOf(MODAL_DIALOG).size(), 1u);
}

// Delete asks and removes the selected chart; the handles go with it.
TEST_F(ObjectPaneTest, DeleteRemovesTheSelectedChart)
{
    ChartObject* chart = CreateSelectedChart();
    ASSERT_NE(chart, nullptr);
    Answer(RET_NO);
    Run(CMD_DELETE);
    EXPECT_EQ(Grid().GetObjectCount(), 1u);
    Answer(RET_YES);
    Run(CMD_DELETE);
    EXPECT_EQ(Grid().GetObjectCount(), 0u);
    EXPECT_EQ(Grid().GetSelectedObject(), nullptr);
    EXPECT_FALSE(Grid().GetHandle(0).IsVisible());
    EXPECT_EQ(TextAt(1, 2), "1"); // the cells stay
}

// The whole way of a chart: made over the mark, moved and resized with the mouse, changed in
// its dialog, saved as a document and loaded into a new window, where it stands at the same
// anchor with the same settings, and a second chart after it in the same order.
TEST_F(ObjectPaneTest, AChartComesBackFromItsDocumentWhereItWasLeft)
{
    ChartObject* chart = CreateChart();
    ASSERT_NE(chart, nullptr);
    Flush();
    PressAndHold(*chart, Point(10, 10));
    const Point target = CellPos(2, 7) + Point(9, 5);
    TestInput::MouseMove(Grid(), target + Point(10, 10), MOUSE_LEFT);
    TestInput::MouseUp(Grid(), target + Point(10, 10));
    Flush();
    DragHandle(7, target + Point(179, 139));
    ASSERT_EQ(chart->GetSizePixel(), Size(180, 140));
    ModalAnswer answer;
    answer.result = 1;
    answer.action = [](const ModalRun& run) {
        auto& dialog = *static_cast<ChartOptionsDialog*>(static_cast<ModalDialog*>(run.object));
        dialog.SetChartType(CT_LINES);
        dialog.GetThreeDBox().Check(false);
        dialog.GetTextRowBox().Check(false);
        dialog.GetHeadlineField().SetText(String("Trend"));
    };
    TestSeam::PushModalAnswer(answer);
    chart->RunOptionsDialog();
    Mark(1, 2, 1, 5);
    Run(CMD_CREATE_CHART);
    ASSERT_EQ(Grid().GetObjectCount(), 2u);

    const std::string path = std::string(Config::GetDirectory().GetStr()) + "/charts-" +
                             std::to_string(getpid()) + ".TB";
    AnswerFileDialog(path, "Tabrix");
    Run(CMD_SAVE_AS);
    ASSERT_FALSE(Model().IsModified());
    // A copy, since opening the file this window holds would only activate the window again.
    const std::string copy = path + ".copy.TB";
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    AnswerFileDialog(copy, "Tabrix");
    Run(CMD_OPEN);
    SheetWindow* opened = GetMainFrame()->GetActiveSheet();
    ASSERT_NE(opened, m_sheet);
    Flush();
    CellWindow& pane = opened->GetCellWindow();
    ASSERT_EQ(pane.GetObjectCount(), 2u);
    auto* back = static_cast<ChartObject*>(pane.GetObject(0));
    ASSERT_EQ(back->GetType(), OT_CHART);
    EXPECT_EQ(back->GetAnchor(), chart->GetAnchor());
    EXPECT_EQ(back->GetPixelOffset(), Point(9, 5));
    EXPECT_EQ(back->GetSizePixel(), Size(180, 140));
    EXPECT_TRUE(back->IsVisible());
    EXPECT_EQ(back->GetPosPixel(), target);
    EXPECT_EQ(back->GetChartType(), CT_LINES);
    EXPECT_FALSE(back->IsThreeD());
    EXPECT_FALSE(back->HasTextRow());
    EXPECT_EQ(back->GetHeadline(), String("Trend"));
    EXPECT_EQ(back->GetDataRange(), Rectangle(1, 1, 3, 5));
    EXPECT_EQ(back->GetDataArea(), Rectangle(1, 2, 3, 5));
    EXPECT_EQ(back->GetLabelFont().GetSize(), chart->GetLabelFont().GetSize());
    EXPECT_EQ(static_cast<ChartObject*>(pane.GetObject(1))->GetDataRange(), Rectangle(1, 2, 1, 5));
    EXPECT_FALSE(opened->GetModel().IsModified());
    EXPECT_TRUE(Messages().empty());
    std::remove(path.c_str());
    std::remove(copy.c_str());
}

} // namespace
