// A small program built only on the window library: an MDI frame with a menu, a tool box and
// a status bar; a child window that draws a grid with an XOR cursor following the arrow keys;
// a modal dialog built from a resource; a printout to PDF. The test drives it with real keys
// and clicks and checks what is drawn.
#include "toolkit/win/config.h"
#include "toolkit/win/mdiapplication.h"
#include "toolkit/win/mdiwindow.h"
#include "toolkit/win/menu.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/printer.h"
#include "toolkit/win/statusbar.h"
#include "toolkit/win/test/testinput.h"
#include "toolkit/win/test/testseam.h"
#include "toolkit/win/toolbox.h"
#include "toolkit/win/workwindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Cell size in pixels. The pixels probed in the test below follow from it: x 80 is a grid line
// because it is 2 * 40, and y 50 lies between the lines at 40 and 60.
constexpr int32_t CELL_W = 40;
constexpr int32_t CELL_H = 20;

// Between calls the cursor is on screen exactly once, around the cell m_col, m_row. DrawCursor
// toggles rather than draws, so code that changes either field has to toggle the old cell first
// and the new one afterwards.
class GridWindow : public MDIWindow
{
public:
    explicit GridWindow(Window* frame) : MDIWindow(frame)
    {
        SetText(String("Grid"));
        ChangeBackgroundBrush(Brush(Color(COL_WHITE)));
    }

    // Cells count from 0 and the result is in window pixels: column 1, row 1 starts at (40, 20).
    Rectangle CellRect(int32_t col, int32_t row) const
    {
        return Rectangle(Point(col * CELL_W, row * CELL_H), Size(CELL_W, CELL_H));
    }

    void Paint(const Rectangle& rect) override
    {
        ChangePen(Pen(Color(COL_LIGHTGRAY)));
        // Rounds down to the grid line at or left of the area, so lines keep their place whatever
        // part is repainted. An area from x 50 to 130 gets lines at 40, 80 and 120, and the one at
        // 40 is clipped away.
        for (int32_t x = (rect.Left() / CELL_W) * CELL_W; x <= rect.Right(); x += CELL_W)
            DrawLine(Point(x, rect.Top()), Point(x, rect.Bottom()));
        for (int32_t y = (rect.Top() / CELL_H) * CELL_H; y <= rect.Bottom(); y += CELL_H)
            DrawLine(Point(rect.Left(), y), Point(rect.Right(), y));
        // The cursor is drawn in XOR; Paint is clipped to the invalid area, so this toggles it
        // only where the area was erased first.
        DrawCursor();
    }

    // Turns an arrow key into a step of one cell; other keys go to the base class so that its own
    // handling still works.
    void KeyInput(const KeyEvent& event) override
    {
        int32_t dc = 0;
        int32_t dr = 0;
        switch (event.GetKeyCode().GetCode()) {
        case KEY_LEFT:
            dc = -1;
            break;
        case KEY_RIGHT:
            dc = 1;
            break;
        case KEY_UP:
            dr = -1;
            break;
        case KEY_DOWN:
            dr = 1;
            break;
        default:
            MDIWindow::KeyInput(event);
            return;
        }
        // At column 0, KEY_LEFT would give -1. Returning before either DrawCursor call leaves the
        // cursor as it stands on screen.
        if (m_col + dc < 0 || m_row + dr < 0)
            return;
        // This has to run while m_col and m_row still name the old cell. After the move it would
        // toggle the new cell twice and leave the old frame behind.
        DrawCursor(); // off
        m_col += dc;
        m_row += dr;
        DrawCursor(); // on
    }

    // A second call for the same cell undoes the first. Push and Pop keep the XOR mode, the pen
    // and the empty brush from leaking into the grid lines of the next Paint.
    void DrawCursor()
    {
        Push();
        ChangeRasterOp(ROP_XOR);
        ChangePen(Pen(Color(COL_BLACK), 2));
        // Without a fill only the frame is toggled and the inside of the cell keeps its colour,
        // which the test checks at (20, 10).
        ChangeFillInBrush(Brush(BRUSH_NULL));
        DrawRect(CellRect(m_col, m_row));
        Pop();
    }

    // The page: a 4 x 4 grid of 20 mm cells in tenths of a millimetre.
    void PrintPage(Printer& printer)
    {
        printer.ChangeMapMode(MapMode(MAP_10TH_MM));
        printer.ChangePen(Pen(Color(COL_BLACK)));
        // Four cells need five lines each way, at 0, 200, 400, 600 and 800; 800 tenths of a
        // millimetre are 80 mm.
        for (int32_t i = 0; i <= 4; ++i) {
            printer.DrawLine(Point(i * 200, 0), Point(i * 200, 800));
            printer.DrawLine(Point(0, i * 200), Point(800, i * 200));
        }
        printer.DrawText(Point(0, 850), String("Grid"));
    }

    int32_t m_col = 0;
    int32_t m_row = 0;
};

// Menu and tool box use the same command ids and both end in Dispatch, so a command behaves alike
// from either. The frame owns the grid windows, the printer and the record of commands that the
// test reads.
class DemoFrame : public WorkWindow
{
public:
    DemoFrame() : WorkWindow(nullptr), bar(ResId(9000)), box(this, ResId(9300)), status(this)
    {
        SetText(String("Demo"));
        bar.ChangeHighlightHdl(Link(this, &DemoFrame::MenuHighlight));
        bar.ChangeSelectHdl(Link(this, &DemoFrame::MenuSelect));
        box.ChangeSelectHdl(Link(this, &DemoFrame::BoxSelect));
        status.InsertItem(1, 60, SIB_CENTER, 5);
        status.SetItemText(1, String("ready"));
        GetpApp()->ChangeAppMenu(&bar);
        box.Show();
        status.Show();
    }
    ~DemoFrame() override
    {
        // The application was given the address of bar, a member of this frame, so that link is
        // cut before bar is destroyed.
        GetpApp()->ChangeAppMenu(nullptr);
        // The grid windows were created with this frame as parent, so they are destroyed while the
        // frame and its bars still exist.
        windows.clear();
    }

    // Puts the tool box along the top and the status bar along the bottom, each at the height it
    // calculates for itself. With an output height of 480 and a bar of 20, the status bar starts
    // at y 460.
    void Resize() override
    {
        const Size out = GetOutputSizePixel();
        const int32_t th = box.CalcWindowSizePixel().Height();
        const int32_t sh = status.CalcWindowSizePixel().Height();
        box.SetPosSizePixel(Point(0, 0), Size(out.Width(), th));
        status.SetPosSizePixel(Point(0, out.Height() - sh), Size(out.Width(), sh));
    }

    long MenuHighlight(Menu* menu)
    {
        status.SetText(menu->GetHelpText(menu->GetCurItemId()));
        return 0;
    }
    long MenuSelect(Menu* menu)
    {
        Dispatch(menu->GetCurItemId());
        return 0;
    }
    long BoxSelect(ToolBox* b)
    {
        Dispatch(b->GetCurItemId());
        return 0;
    }

    // Records the id before acting on it, so commands also lists ids that have no branch here. For
    // 9021 the call returns only when the dialog has ended.
    void Dispatch(uint16_t id)
    {
        commands.push_back(id);
        if (id == 9011) {
            windows.push_back(std::make_unique<GridWindow>(this));
            windows.back()->SetPosSizePixel(Point(0, 0), Size(300, 200));
            windows.back()->Show();
            windows.back()->MDIActivate();
        } else if (id == 9012) {
            Print();
        } else if (id == 9021) {
            ModalDialog dialog(this, ResId(9100));
            dialogResult = dialog.Execute();
        }
    }

    // Prints the active MDI window if it is a GridWindow. With no MDI application or no active
    // window the cast yields null, and the printer is left untouched.
    void Print()
    {
        auto* app = dynamic_cast<MDIApplication*>(GetpApp());
        auto* grid = dynamic_cast<GridWindow*>(app ? app->GetActiveWindow() : nullptr);
        if (!grid)
            return;
        printer.SetOutputFile(String(pdfPath.c_str()));
        if (!printer.StartJob(String("grid")) || !printer.StartPage())
            return;
        grid->PrintPage(printer);
        (void)printer.EndPage();
        (void)printer.EndJob();
    }

    MenuBar bar;
    ToolBox box;
    StatusBar status;
    Printer printer;
    // Held by pointer, so a reference to a grid window stays valid when the vector grows.
    std::vector<std::unique_ptr<GridWindow>> windows;
    std::vector<uint16_t> commands;
    // -1 means that no dialog has run yet; it differs from the results 0 and 1.
    int16_t dialogResult = -1;
    std::string pdfPath;
};

// The pixel (x, y) lands at index y * width + x as 0xRRGGBB, so comparing two results compares
// whole window images.
std::vector<uint32_t> Pixels(const Window& w)
{
    std::vector<uint32_t> all;
    const Size s = w.GetOutputSizePixel();
    for (int32_t y = 0; y < s.Height(); ++y)
        for (int32_t x = 0; x < s.Width(); ++x) {
            const Color c = TestSeam::GetPixel(w, Point(x, y));
            all.push_back(uint32_t(c.GetRed8()) << 16 | c.GetGreen8() << 8 | c.GetBlue8());
        }
    return all;
}

TEST(DemoProgram, RunsOnTheToolkitAlone)
{
    TestSeam::ClearModalLog();
    const std::string dir = Config::GetDirectory().GetStr();
    auto frame = std::make_unique<DemoFrame>();
    frame->pdfPath = dir + "/grid.pdf";
    // A file left by an earlier run would otherwise satisfy the size check at the end.
    std::remove(frame->pdfPath.c_str());
    frame->SetPosSizePixel(Point(0, 0), Size(640, 480));
    frame->Show();
    TestSeam::ProcessEvents();
    ASSERT_EQ(GetpApp()->GetAppWindow(), frame.get());

    // Ctrl+N (the accelerator of New) opens a grid window.
    TestInput::Key(*frame, (KEY_A + 13) | KEY_MOD1);
    // KEY_A + 13 is N. The key reaches Dispatch through the menu's select link as 9011; the
    // assertion guards the index on the next line.
    ASSERT_EQ(frame->windows.size(), 1u);
    GridWindow& grid = *frame->windows[0];
    TestSeam::ProcessEvents();
    EXPECT_TRUE(grid.HasFocus());
    EXPECT_EQ(frame->GetMDIClientRect().Top(), frame->box.GetSizePixel().Height());

    // The grid and the cursor around A1, drawn in XOR with a 2-pixel pen.
    EXPECT_EQ(TestSeam::GetPixel(grid, Point(80, 50)), Color(COL_LIGHTGRAY));
    EXPECT_EQ(TestSeam::GetPixel(grid, Point(20, 10)), Color(COL_WHITE));
    // Row 1 is the second pixel row of the cursor's upper edge. The same row at x 60 belongs to
    // the next cell and stays white.
    EXPECT_EQ(TestSeam::GetPixel(grid, Point(20, 1)), Color(COL_BLACK));
    EXPECT_EQ(TestSeam::GetPixel(grid, Point(60, 1)), Color(COL_WHITE));
    const std::vector<uint32_t> start = Pixels(grid);

    // The cursor follows the arrow keys; the old frame is restored exactly.
    TestInput::Key(grid, KEY_RIGHT);
    TestInput::Key(grid, KEY_DOWN);
    EXPECT_EQ(TestSeam::GetPixel(grid, Point(20, 1)), Color(COL_WHITE));
    // The cursor is now at column 1, row 1, with its corner at (40, 20), so (60, 21) lies on the
    // upper edge and (41, 30) on the left one.
    EXPECT_EQ(TestSeam::GetPixel(grid, Point(60, 21)), Color(COL_BLACK));
    EXPECT_EQ(TestSeam::GetPixel(grid, Point(41, 30)), Color(COL_BLACK));
    EXPECT_TRUE(TestSeam::SaveWindowImage(grid, String((dir + "/grid.png").c_str())));
    EXPECT_TRUE(TestSeam::SaveScreenshot(*frame, String((dir + "/frame.png").c_str())));
    TestInput::Key(grid, KEY_UP);
    TestInput::Key(grid, KEY_LEFT);
    EXPECT_EQ(Pixels(grid), start);

    // Repainting part of the window keeps the cursor: the area is erased before Paint.
    grid.Invalidate(Rectangle(0, 0, 30, 15));
    // The area covers only part of the 40 x 20 cell. The rest of the frame lies outside the clip
    // and must not be toggled by this Paint.
    grid.Update();
    EXPECT_EQ(Pixels(grid), start);

    // Highlighting shows the help text; the tool box button opens the dialog from 9100.
    frame->bar.ChooseItem(9021);
    EXPECT_EQ(frame->status.GetText(), String("Show/Hide grid"));
    // ChooseItem has already run the dialog once through the select link, with no answer waiting.
    // This answer is for the direct Dispatch that follows.
    TestSeam::PushModalAnswer(1);
    frame->Dispatch(9021);
    EXPECT_EQ(frame->dialogResult, 1);
    ASSERT_FALSE(TestSeam::GetModalLog().empty());
    EXPECT_EQ(TestSeam::GetModalLog().back().resId, 9100);
    EXPECT_EQ(TestSeam::GetModalLog().back().title, String("Test dialog"));

    const Rectangle save = frame->box.GetItemRect(9012);
    TestInput::Click(frame->box, save.Center()); // Save prints
    // The page may be finished only while events are processed. Ten rounds bound the wait, so a
    // printout that never ends fails the next check instead of hanging.
    for (int i = 0;
         i < 10 && (frame->printer.GetPrintedPageCount() == 0 || frame->printer.IsPrinting()); ++i)
        TestSeam::ProcessEvents();
    EXPECT_EQ(frame->printer.GetPrintedPageCount(), 1);
    FILE* f = std::fopen(frame->pdfPath.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);
    EXPECT_GT(std::ftell(f), 500);
    std::fclose(f);
    // In order: Ctrl+N, ChooseItem, the direct Dispatch call and the click on the tool box.
    const std::vector<uint16_t> expected = {9011, 9021, 9021, 9012};
    EXPECT_EQ(frame->commands, expected);

    // Destroys the grid windows as well, so the reference grid must not be used from here on.
    frame.reset();
    TestSeam::ProcessEvents();
    EXPECT_EQ(dynamic_cast<MDIApplication*>(GetpApp())->GetWindowCount(), 0);
}

} // namespace
