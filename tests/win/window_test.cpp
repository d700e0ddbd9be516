/*
 * Drives real toolkit windows through painting, sizing, scrolling, focus, keys, mouse, wheel and
 * MDI handling, and checks what reaches them. The fixture opens a frame for each test; Probe and
 * Child windows inside it record their calls in their own lists or in one shared log. TestInput
 * sends input, while TestSeam runs the message loop and reads pixels back. Work that the toolkit
 * puts off, such as painting, shows only after ProcessEvents, so where a test leaves that call out
 * it is checking that something happens at once.
 */
#include "toolkit/win/application.h"
#include "toolkit/win/config.h"
#include "toolkit/win/control.h"
#include "toolkit/win/mdiapplication.h"
#include "toolkit/win/mdiwindow.h"
#include "toolkit/win/scrollbar.h"
#include "toolkit/win/test/testinput.h"
#include "toolkit/win/test/testseam.h"
#include "toolkit/win/window.h"
#include "toolkit/win/workwindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One log for all windows, so that the order of calls between different windows can be checked.
// SetUp empties it, and tests clear it again before the step they want to look at.
std::vector<std::string> g_log;

// A window that records what reaches it. Paint fills the whole window light grey (the device
// clips that to the invalid region) unless told to paint nothing.
class Probe : public Window
{
public:
    // The white background differs from the light grey that Paint uses, so a pixel tells whether
    // it was only erased or also painted.
    Probe(Window* parent, const char* name) : Window(parent), m_name(name)
    {
        ChangeBackgroundBrush(Brush(Color(COL_WHITE)));
    }
    // The rectangle is recorded even when nothing is painted, so tests can count paints in both
    // modes.
    void Paint(const Rectangle& rect) override
    {
        paints.push_back(rect);
        if (!paintNothing) {
            // Push and Pop keep the pen and brush that a test has set on the window from being
            // replaced by the ones used here.
            Push();
            ChangePen(Pen(PEN_NULL));
            ChangeFillInBrush(Brush(Color(COL_LIGHTGRAY)));
            DrawRect(Rectangle(Point(0, 0), GetOutputSizePixel()));
            Pop();
        }
    }
    void Resize() override { ++resizes; }
    void GetFocus() override { g_log.push_back(m_name + ".GetFocus"); }
    void LoseFocus() override { g_log.push_back(m_name + ".LoseFocus"); }
    // With takesKeys off, the key goes to the base class, whose handling hands it on to the
    // parent.
    void KeyInput(const KeyEvent& e) override
    {
        if (takesKeys)
            keys.push_back(e);
        else
            Window::KeyInput(e);
    }
    void MouseButtonDown(const MouseEvent& e) override { downs.push_back(e); }
    void MouseButtonUp(const MouseEvent& e) override { ups.push_back(e); }
    void MouseMove(const MouseEvent& e) override { moves.push_back(e); }
    // Takes coordinates relative to this window, not to the frame.
    Color At(int32_t x, int32_t y) const { return TestSeam::GetPixel(*this, Point(x, y)); }

    std::string m_name;
    std::vector<Rectangle> paints;
    std::vector<KeyEvent> keys;
    std::vector<MouseEvent> downs, ups, moves;
    int resizes = 0;
    bool paintNothing = false;
    bool takesKeys = true;
};

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_log.clear();
        frame = new WorkWindow(nullptr);
        frame->SetPosSizePixel(Point(0, 0), Size(400, 300));
        frame->Show();
        TestSeam::ProcessEvents();
    }
    // The probes belong to the fixture's vector, which is destroyed after TearDown. The frame is
    // therefore deleted first, and the probes in it outlive their parent for a short while.
    void TearDown() override
    {
        delete frame;
        TestSeam::ProcessEvents();
    }
    // Returns a visible probe that has already had its first paint, because the events are
    // processed here. Tests that count paints start from 1, not 0. The fixture keeps ownership, so
    // callers must not delete the result.
    Probe* MakeProbe(const char* name, const Rectangle& place)
    {
        auto* p = new Probe(frame, name);
        p->SetPosSizePixel(place.TopLeft(), place.GetSize());
        p->Show();
        TestSeam::ProcessEvents();
        probes.emplace_back(p);
        return p;
    }

    WorkWindow* frame = nullptr;
    std::vector<std::unique_ptr<Probe>> probes;
};

TEST_F(WindowTest, PaintRunsLaterClippedToTheErasedInvalidRegion)
{
    Probe* p = MakeProbe("p", Rectangle(Point(10, 10), Size(100, 80)));
    ASSERT_EQ(p->paints.size(), 1u);
    // Rectangles include their last row and column: a size of 100 by 80 from the origin ends at
    // 99, 79.
    EXPECT_EQ(p->paints[0], Rectangle(0, 0, 99, 79));
    EXPECT_EQ(p->At(50, 50), Color(COL_LIGHTGRAY));

    // Drawing outside Paint shows at once.
    p->ChangePen(Pen(PEN_NULL));
    p->ChangeFillInBrush(Brush(Color(COL_RED)));
    p->DrawRect(Rectangle(20, 20, 29, 29));
    EXPECT_EQ(p->At(25, 25), Color(COL_RED));

    // This area overlaps the red square, which covers 20 to 29 both ways. Pixel 22, 22 lies in
    // both and gets repainted; 27, 27 lies only in the square and must stay red.
    p->Invalidate(Rectangle(0, 0, 24, 24));
    EXPECT_EQ(p->paints.size(), 1u); // not yet: the message loop paints
    TestSeam::ProcessEvents();
    ASSERT_EQ(p->paints.size(), 2u);
    EXPECT_EQ(p->paints[1], Rectangle(0, 0, 24, 24));
    EXPECT_EQ(p->At(22, 22), Color(COL_LIGHTGRAY)); // inside: painted again
    EXPECT_EQ(p->At(27, 27), Color(COL_RED));       // outside: untouched by Paint

    // The invalid area is erased with the background before Paint.
    p->paintNothing = true;
    p->Invalidate(Rectangle(0, 0, 4, 4));
    p->Update(); // now, not later
    EXPECT_EQ(p->paints.size(), 3u);
    EXPECT_EQ(p->At(2, 2), Color(COL_WHITE));
    // Pixel 6, 6 is outside the 5 by 5 area erased just now, so it keeps the grey of the paint
    // before.
    EXPECT_EQ(p->At(6, 6), Color(COL_LIGHTGRAY));
    TestSeam::ProcessEvents();
    EXPECT_EQ(p->paints.size(), 3u); // nothing left to paint
}

TEST_F(WindowTest, ResizeIsCalledAtOnceEvenWhileHidden)
{
    auto* p = new Probe(frame, "p");
    probes.emplace_back(p);
    p->SetPosSizePixel(Point(0, 0), Size(50, 40));
    // Checked without processing events: the call must come from within SetPosSizePixel itself.
    EXPECT_EQ(p->resizes, 1);
    EXPECT_EQ(p->GetOutputSizePixel(), Size(50, 40));
    p->SetPosSizePixel(Point(5, 5), Size(50, 40));
    EXPECT_EQ(p->resizes, 1); // moved only
    p->ChangeSizePixel(Size(60, 40));
    EXPECT_EQ(p->resizes, 2);
    EXPECT_FALSE(p->IsVisible());
    TestSeam::ProcessEvents();
    EXPECT_TRUE(p->paints.empty()); // hidden windows do not paint
    p->Show();
    TestSeam::ProcessEvents();
    EXPECT_EQ(p->paints.size(), 1u);
    // Showing the window brings the paint that was held back but no further Resize, as the size
    // was reported already.
    EXPECT_EQ(p->resizes, 2);
}

TEST_F(WindowTest, TopLevelPositionReadsBackWhereItWasPlaced)
{
    // Placing and moving take the position that reading gives, so a position saved and
    // restored (or read and set again) does not creep by the width of the window frame.
    frame->SetPosSizePixel(Point(120, 80), Size(400, 300));
    TestSeam::ProcessEvents();
    EXPECT_EQ(frame->GetPosPixel(), Point(120, 80));
    EXPECT_EQ(frame->GetSizePixel(), Size(400, 300));
    // Setting back what was read must change nothing. Three rounds let even a small error in each
    // round add up to a clear difference.
    for (int i = 0; i < 3; ++i) {
        frame->SetPosSizePixel(frame->GetPosPixel(), frame->GetSizePixel());
        TestSeam::ProcessEvents();
    }
    EXPECT_EQ(frame->GetPosPixel(), Point(120, 80));
    EXPECT_EQ(frame->GetSizePixel(), Size(400, 300));
    frame->ChangePosPixel(Point(50, 60));
    TestSeam::ProcessEvents();
    EXPECT_EQ(frame->GetPosPixel(), Point(50, 60));
    EXPECT_EQ(frame->GetSizePixel(), Size(400, 300));
    frame->ChangeSizePixel(Size(300, 200));
    TestSeam::ProcessEvents();
    // Changing the size must leave the position alone, the counterpart of the move above.
    EXPECT_EQ(frame->GetPosPixel(), Point(50, 60));
}

TEST_F(WindowTest, ScrollMovesThePixelsAndPaintsWhatWasUncovered)
{
    Probe* p = MakeProbe("p", Rectangle(Point(0, 0), Size(100, 80)));
    // From here on the probe paints nothing, so its own Paint cannot cover the blue mark or hide
    // what the scroll did.
    p->paintNothing = true;
    p->ChangePen(Pen(PEN_NULL));
    p->ChangeFillInBrush(Brush(Color(COL_BLUE)));
    p->DrawRect(Rectangle(10, 10, 11, 11));
    // Moves everything 5 pixels to the right: the 2 by 2 mark at columns 10 and 11 lands on 15 and
    // 16, so 10, 10 must no longer be blue.
    p->Scroll(5, 0, Rectangle(0, 0, 99, 79));
    EXPECT_EQ(p->At(15, 10), Color(COL_BLUE));
    EXPECT_EQ(p->At(16, 11), Color(COL_BLUE));
    EXPECT_NE(p->At(10, 10), Color(COL_BLUE));
    // Counted after the scroll and before the loop runs, so the difference is exactly the paint
    // for the uncovered part.
    const size_t before = p->paints.size();
    TestSeam::ProcessEvents();
    ASSERT_EQ(p->paints.size(), before + 1);
    // Only the strip that the shift left empty is painted: 5 columns, 0 to 4, over the full
    // height.
    EXPECT_EQ(p->paints.back(), Rectangle(0, 0, 4, 79));
}

TEST_F(WindowTest, FocusChangesAreSynchronousAndHidingPassesItUp)
{
    Probe* a = MakeProbe("a", Rectangle(Point(0, 0), Size(50, 50)));
    Probe* b = MakeProbe("b", Rectangle(Point(60, 0), Size(50, 50)));
    a->GrabFocus();
    b->GrabFocus();
    EXPECT_TRUE(b->HasFocus());
    EXPECT_FALSE(a->HasFocus());
    // No events are processed between the two grabs and this check. The old window hears of its
    // loss before the new one hears of its gain.
    const std::vector<std::string> expected = {"a.GetFocus", "a.LoseFocus", "b.GetFocus"};
    EXPECT_EQ(g_log, expected);
    b->GrabFocus(); // already has it: nothing happens
    EXPECT_EQ(g_log.size(), 3u);
    b->Hide();
    EXPECT_EQ(g_log.back(), "b.LoseFocus");
    // The focus goes to the parent of the hidden window, not back to the sibling that had it
    // before.
    EXPECT_EQ(Window::GetFocusWindow(), frame);
}

TEST_F(WindowTest, KeysArriveAsToolkitCodesAndClimbToTheParent)
{
    Probe* a = MakeProbe("a", Rectangle(Point(0, 0), Size(80, 80)));
    auto* child = new Probe(a, "child");
    probes.emplace_back(child);
    // Makes the child refuse keys, so the return key sent to it below has to turn up at its
    // parent.
    child->takesKeys = false;
    child->SetPosSizePixel(Point(5, 5), Size(20, 20));
    child->Show();

    TestInput::Key(*a, KEY_DOWN);
    TestInput::Key(*a, KEY_TAB | KEY_SHIFT);
    TestInput::Char(*a, 'a');
    TestInput::Key(*a, KEY_F9);
    TestInput::Key(*child, KEY_RETURN, '\r'); // the child passes it to a
    TestInput::Key(*a, KEY_A | KEY_MOD1);
    // Five keys were sent to this window and one climbed up from the child. The order of arrival
    // is the order of sending, so the child's key has index 4.
    ASSERT_EQ(a->keys.size(), 6u);
    EXPECT_EQ(a->keys[0].GetKeyCode().GetFullCode(), 1024);
    EXPECT_EQ(a->keys[0].GetRepeat(), 0);
    // GetCode leaves out the modifiers, so the plain tab code remains although shift was held;
    // shift is asked for separately.
    EXPECT_EQ(a->keys[1].GetKeyCode().GetCode(), 1282);
    EXPECT_TRUE(a->keys[1].GetKeyCode().IsShift());
    EXPECT_EQ(a->keys[2].GetCharCode(), 'a');
    // A typed character carries both the character and the code of its key.
    EXPECT_EQ(a->keys[2].GetKeyCode().GetCode(), KEY_A);
    EXPECT_EQ(a->keys[3].GetKeyCode().GetFullCode(), 776);
    EXPECT_EQ(a->keys[4].GetKeyCode().GetCode(), 1280);
    EXPECT_TRUE(a->keys[5].GetKeyCode().IsMod1());
}

TEST_F(WindowTest, EachAutoRepeatIsOneKeyUnlessThePlatformFoldedSeveral)
{
    Probe* a = MakeProbe("a", Rectangle(Point(0, 0), Size(80, 80)));
    TestInput::KeyRepeat(*a, KEY_DOWN, 0, 3);
    TestInput::Key(*a, KEY_UP);
    // One press and three repeats of the down key make four events, and the up key is the fifth.
    ASSERT_EQ(a->keys.size(), 5u);
    for (const KeyEvent& key : a->keys)
        EXPECT_EQ(key.GetRepeat(), 0);
    // One event that stands for three presses counts the two beyond the first.
    TestInput::KeyRepeat(*a, KEY_DOWN, 0, 1, 3);
    // Adds two events, the press and one repeat that stands for three. The repeat count holds only
    // the extra ones, 3 - 1 = 2.
    ASSERT_EQ(a->keys.size(), 7u);
    EXPECT_EQ(a->keys[5].GetRepeat(), 0);
    EXPECT_EQ(a->keys[6].GetRepeat(), 2);
}

TEST_F(WindowTest, PointersAndChildInvalidation)
{
    Probe* a = MakeProbe("a", Rectangle(Point(0, 0), Size(100, 100)));
    auto* child = new Probe(a, "child");
    probes.emplace_back(child);
    child->SetPosSizePixel(Point(10, 10), Size(20, 20));
    child->Show();
    TestSeam::ProcessEvents();
    const size_t aPaints = a->paints.size();
    const size_t childPaints = child->paints.size();
    // InvalidateForeground repaints the window alone, while Invalidate further down also reaches
    // the child. The counts taken just before keep the first paints out of the comparison.
    a->InvalidateForeground();
    TestSeam::ProcessEvents();
    EXPECT_EQ(a->paints.size(), aPaints + 1);
    EXPECT_EQ(child->paints.size(), childPaints);
    a->Invalidate();
    TestSeam::ProcessEvents();
    EXPECT_EQ(child->paints.size(), childPaints + 1);

    // Looks the pointer up in the installed test tables. Id 4711 is not in them, so that pointer
    // falls back to the arrow instead of failing.
    EXPECT_EQ(Pointer(ResId(1000)).GetStyle(), POINTER_CLOSEDHAND);
    EXPECT_EQ(Pointer(ResId(1000)).GetResId(), 1000);
    EXPECT_EQ(Pointer(ResId(4711)).GetStyle(), POINTER_ARROW);
    a->ChangePointer(Pointer(POINTER_HSIZEBAR));
    EXPECT_EQ(a->GetPointer(), Pointer(POINTER_HSIZEBAR));
}

struct ScrollLog
{
    std::vector<ScrollType> types;
    // Reads the scroll type during the call, while the bar still holds the type of this very
    // scroll.
    long Scroll(ScrollBar* bar)
    {
        types.push_back(bar->GetType());
        return 0;
    }
};

TEST_F(WindowTest, TheWheelScrollsTheWindowsScrollBarsThreeLinesANotch)
{
    // A pane beside the scroll bars of its parent, as a sheet's grid is.
    Probe* sheet = MakeProbe("sheet", Rectangle(Point(0, 0), Size(300, 200)));
    auto* pane = new Probe(sheet, "pane");
    pane->SetPosSizePixel(Point(0, 0), Size(280, 180));
    pane->Show();
    probes.emplace_back(pane);
    // The bars are local objects, so they are gone at the end of the test, before TearDown deletes
    // the frame.
    ScrollBar vertical(sheet, WB_VERT | WB_DRAG);
    ScrollBar horizontal(sheet, WB_HORZ | WB_DRAG);
    vertical.SetPosSizePixel(Point(281, 0), Size(19, 180));
    horizontal.SetPosSizePixel(Point(0, 181), Size(280, 19));
    for (ScrollBar* bar : {&vertical, &horizontal}) {
        bar->ChangeRange(Range(0, 100));
        // Starting in the middle of the range leaves room in both directions, so no scroll is cut
        // off at an end.
        bar->ChangeThumbPos(50);
        bar->Show();
    }
    ScrollLog log, sideways;
    vertical.ChangeScrollHdl(Link(&log, &ScrollLog::Scroll));
    horizontal.ChangeScrollHdl(Link(&sideways, &ScrollLog::Scroll));
    TestSeam::ProcessEvents();

    // Back by one notch: three line scrolls down, each through the links.
    TestInput::Wheel(*pane, Point(40, 40), -120);
    // One notch is 120 units and makes three lines: 50 + 3 = 53.
    EXPECT_EQ(vertical.GetThumbPos(), 53);
    EXPECT_EQ(log.types, std::vector<ScrollType>(3, SCROLL_LINEDOWN));
    // Forward by two notches in small steps: six lines up; what is left over waits.
    for (int i = 0; i < 9; ++i)
        TestInput::Wheel(*pane, Point(40, 40), 30);
    // Nine steps of 30 make 270 units. Two full notches, 240 units, give six lines, so 53 - 6 =
    // 47, with 30 units left over.
    EXPECT_EQ(vertical.GetThumbPos(), 47);
    // A quarter of a notch is less than one line, which takes 40 units at three lines a notch, so
    // the thumb stays where it is.
    TestInput::Wheel(*pane, Point(40, 40), -30);
    EXPECT_EQ(vertical.GetThumbPos(), 47);
    // A sideways wheel moves the horizontal bar; the window itself sees no event.
    TestInput::Wheel(*pane, Point(40, 40), -120, true);
    // This bar has had no scroll so far, so it moves from 50 to 53. The separate log shows that
    // its own link was called.
    EXPECT_EQ(horizontal.GetThumbPos(), 53);
    EXPECT_EQ(sideways.types.size(), 3u);
    EXPECT_TRUE(pane->downs.empty());
}

TEST_F(WindowTest, MouseEventsAndCapture)
{
    Probe* a = MakeProbe("a", Rectangle(Point(10, 10), Size(80, 80)));
    Probe* b = MakeProbe("b", Rectangle(Point(100, 10), Size(80, 80)));
    TestInput::MouseMove(*a, Point(20, 30));
    TestInput::MouseDown(*a, Point(20, 30));
    ASSERT_EQ(a->downs.size(), 1u);
    EXPECT_EQ(a->downs[0].GetPosPixel(), Point(20, 30));
    EXPECT_TRUE(a->downs[0].IsLeft());
    EXPECT_EQ(a->downs[0].GetClicks(), 1);
    // From here until ReleaseMouse the mouse events go to this window, wherever the pointer is.
    a->CaptureMouse();
    TestInput::MouseMove(*b, Point(3, 4)); // over b, but a captures
    TestInput::MouseUp(*b, Point(3, 4));
    EXPECT_TRUE(b->moves.empty());
    ASSERT_GE(a->moves.size(), 2u);
    // Index 0 is the move made before the button went down. The captured move has its position
    // given relative to the capturing window: 3, 4 in b is 103, 14 in the frame, and with a at 10,
    // 10 that is 93, 4.
    EXPECT_EQ(a->moves[1].GetPosPixel(), Point(93, 4));
    EXPECT_TRUE(a->moves[1].IsLeft()); // the button is still held during the move
    ASSERT_EQ(a->ups.size(), 1u);
    // Without the release the click meant for b below would still go to a.
    a->ReleaseMouse();
    TestInput::MouseMove(*a, Point(-5, 2)); // outside a (in the frame): not delivered to a
    const size_t moves = a->moves.size();
    TestInput::Click(*b, Point(5, 5), MOUSE_RIGHT);
    ASSERT_EQ(b->downs.size(), 1u);
    EXPECT_TRUE(b->downs[0].IsRight());
    EXPECT_EQ(a->moves.size(), moves);

    // A disabled window gets no mouse input.
    b->Disable();
    TestInput::Click(*b, Point(5, 5));
    // Still the one press from the right click above; the click on the disabled window adds none.
    EXPECT_EQ(b->downs.size(), 1u);

    TestInput::DoubleClick(*a, Point(7, 7));
    // Only the last press is looked at, because the list also holds the earlier single click.
    ASSERT_GE(a->downs.size(), 2u);
    EXPECT_EQ(a->downs.back().GetClicks(), 2);
}

TEST_F(WindowTest, FocusMarksComeAndGoWithoutTrace)
{
    auto* c = new Control(frame);
    // Deletes the control when the test ends, which is before TearDown deletes the frame.
    std::unique_ptr<Control> owner(c);
    c->ChangeBackgroundBrush(Brush(Color(COL_WHITE)));
    c->SetPosSizePixel(Point(0, 0), Size(40, 30));
    c->Show();
    TestSeam::ProcessEvents();
    EXPECT_EQ(TestSeam::GetPixel(*c, Point(2, 2)), Color(COL_WHITE));
    c->ShowFocus(Rectangle(2, 2, 30, 20));
    EXPECT_EQ(TestSeam::GetPixel(*c, Point(2, 2)), Color(COL_BLACK));
    // Every other pixel stays free: 2, 2 is black while its neighbour at 3, 2 keeps the
    // background.
    EXPECT_EQ(TestSeam::GetPixel(*c, Point(3, 2)), Color(COL_WHITE)); // dotted
    c->HideFocus();
    // If hiding simply inverted the pixels again, a second call would bring the mark back. The
    // pixel must be white after both.
    c->HideFocus(); // twice is once
    EXPECT_EQ(TestSeam::GetPixel(*c, Point(2, 2)), Color(COL_WHITE));
}

TEST_F(WindowTest, SavesItsImageAsPng)
{
    Probe* p = MakeProbe("p", Rectangle(Point(0, 0), Size(30, 20)));
    // The picture goes into the directory that Config reports, and the file stays there after the
    // test.
    const std::string path = std::string(Config::GetDirectory().GetStr()) + "/probe.png";
    ASSERT_TRUE(TestSeam::SaveWindowImage(*p, String(path.c_str())));
    FILE* f = std::fopen(path.c_str(), "rb");
    // Ends the test here if the file cannot be opened, so the reads below never get a null
    // pointer.
    ASSERT_NE(f, nullptr);
    unsigned char sig[4] = {};
    EXPECT_EQ(std::fread(sig, 1, 4, f), 4u);
    std::fclose(f);
    // A PNG file starts with the byte 0x89 followed by the letters P, N and G, so the letters
    // begin at index 1.
    EXPECT_EQ(sig[1], 'P');
    EXPECT_EQ(sig[2], 'N');
}

// ---- MDI ----------------------------------------------------------------------------------

class Child : public MDIWindow
{
public:
    // Keeps the output size, which is smaller than the size of the child with its frame.
    void Resize() override { sizes.push_back(GetOutputSizePixel()); }
    std::vector<Size> sizes;
    Child(Window* frame, const char* name) : MDIWindow(frame), m_name(name)
    {
        SetText(String(name));
    }
    void Activate() override
    {
        // Adds a question mark when the activation is not flagged as an MDI one. A test that
        // expects the plain text therefore checks the flag as well.
        g_log.push_back(m_name + ".Activate" + (IsMDIActivate() ? "" : "?"));
    }
    void Deactivate() override { g_log.push_back(m_name + ".Deactivate"); }
    void GetFocus() override { g_log.push_back(m_name + ".GetFocus"); }
    void LoseFocus() override {}
    // Deletes the child unless it refuses, so nobody may use it after a result of true. The log
    // entry comes first because the name goes with the object. A child closed this way must come
    // from new and have no other owner.
    bool Close() override
    {
        g_log.push_back(m_name + ".Close");
        if (refuse)
            return false;
        delete this;
        return true;
    }
    std::string m_name;
    bool refuse = false;
};

// Whether a child lies wholly inside the frame's client area.
::testing::AssertionResult InsideClientArea(const WorkWindow& frame, const MDIWindow& child)
{
    // Child positions count from the corner of the client area, so only the size of that area
    // matters here, not where it lies in the frame.
    const Size room = frame.GetMDIClientRect().GetSize();
    const Point p = child.GetPosPixel();
    const Size s = child.GetSizePixel();
    // A child may touch the edge exactly: at X 300 with width 200 it still fits into a width of
    // 500.
    if (p.X() >= 0 && p.Y() >= 0 && p.X() + s.Width() <= room.Width() &&
        p.Y() + s.Height() <= room.Height())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "child at " << p.X() << "," << p.Y() << " size " << s.Width() << "x" << s.Height()
           << " in " << room.Width() << "x" << room.Height();
}

TEST_F(WindowTest, NewChildrenOpenInsideTheClientAreaAndCascadeKeepsThemUsable)
{
    // The test needs the program's application object to be an MDIApplication. If it is not, the
    // next line ends the test before the pointer is used.
    auto* app = dynamic_cast<MDIApplication*>(GetpApp());
    ASSERT_NE(app, nullptr);
    frame->SetPosSizePixel(Point(0, 0), Size(520, 380));
    TestSeam::ProcessEvents();
    std::vector<std::unique_ptr<Child>> children;
    for (int i = 0; i < 12; ++i) {
        children.push_back(std::make_unique<Child>(frame, "child"));
        children.back()->Show();
        TestSeam::ProcessEvents();
        // Checked after each child is shown, so a failure names the first one that opened outside.
        EXPECT_TRUE(InsideClientArea(*frame, *children.back())) << "new child " << i;
    }
    for (size_t count : {size_t(3), size_t(12)}) {
        while (children.size() > count)
            children.erase(children.begin());
        app->Cascade();
        TestSeam::ProcessEvents();
        // One size for all, most of the client area; each a title bar further right and down
        // (starting again at the top when the next one would not fit).
        const Size room = frame->GetMDIClientRect().GetSize();
        const Size size = children[0]->GetSizePixel();
        EXPECT_GE(size.Width(), room.Width() * 2 / 3);
        EXPECT_GE(size.Height(), room.Height() * 2 / 3);
        // The second child stands one step from the corner, so its X gives the step. Its size
        // depends on the title bar, hence a range of 16 to 40 and no fixed number.
        const int32_t step = children[1]->GetPosPixel().X();
        EXPECT_GE(step, 16);
        EXPECT_LE(step, 40);
        for (size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(testing::Message() << count << " children, child " << i);
            EXPECT_TRUE(InsideClientArea(*frame, *children[i]));
            EXPECT_EQ(children[i]->GetSizePixel(), size);
            const Point p = children[i]->GetPosPixel();
            // The children stand on a diagonal, at multiples of the step. With a step of 20 these
            // would be 0, 20, 40 and so on.
            EXPECT_EQ(p.X(), p.Y());
            EXPECT_EQ(p.X() % step, 0);
            // The first child has none before it, and one that starts again at the corner does not
            // continue the row, so neither is compared with its predecessor.
            if (i > 0 && p.X() != 0) {
                EXPECT_EQ(p.X(), children[i - 1]->GetPosPixel().X() + step);
            }
        }
    }
}

TEST_F(WindowTest, MdiActivationDeactivatesTheOldChildFirst)
{
    auto* app = dynamic_cast<MDIApplication*>(GetpApp());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->GetAppWindow(), frame);
    // No smart pointer holds these children, because Close deletes them; the CloseAll calls at the
    // end of the test free both.
    auto* one = new Child(frame, "one");
    // A child counts as soon as it is made, before it is shown.
    EXPECT_EQ(app->GetWindowCount(), 1);
    one->Show();
    TestSeam::ProcessEvents();
    // Resize follows a size change at once, with the output area inside the child's frame.
    one->sizes.clear();
    one->SetPosSizePixel(Point(0, 0), Size(200, 150));
    ASSERT_EQ(one->sizes.size(), 1u);
    // The output area must be narrower than the 200 pixels asked for, as the child's frame takes
    // some, but by less than 50. The full size still reads back as 200 by 150.
    EXPECT_LT(one->sizes[0].Width(), 200);
    EXPECT_GT(one->sizes[0].Width(), 150);
    EXPECT_EQ(one->GetSizePixel(), Size(200, 150));
    auto* two = new Child(frame, "two");
    two->Show();
    TestSeam::ProcessEvents();
    EXPECT_EQ(app->GetWindowCount(), 2);
    // Drops the entries from opening the two children, so that index 0 is the first effect of
    // MDIActivate.
    g_log.clear();
    one->MDIActivate();
    TestSeam::ProcessEvents();
    EXPECT_EQ(app->GetActiveWindow(), one);
    // At least two, because focus calls may follow; only the order of the first two entries is
    // fixed.
    ASSERT_GE(g_log.size(), 2u);
    EXPECT_EQ(g_log[0], "two.Deactivate");
    EXPECT_EQ(g_log[1], "one.Activate");
    EXPECT_TRUE(one->HasFocus());

    // The client area leaves room for a bar along the top.
    const Rectangle before = frame->GetMDIClientRect();
    Window bar(frame);
    bar.SetPosSizePixel(Point(0, 0), Size(frame->GetOutputSizePixel().Width(), 24));
    bar.Show();
    // The bar is 24 pixels high and starts at 0, so the client area now begins at 24. It is read
    // without processing events and must be right at once.
    EXPECT_EQ(frame->GetMDIClientRect().Top(), 24);
    EXPECT_EQ(frame->GetMDIClientRect().Bottom(), before.Bottom());

    // One above the other, each the full width of the client area.
    app->Horizontal();
    EXPECT_EQ(one->GetPosPixel().Y(), 0);
    // The second child begins exactly where the first one ends, with no gap and no overlap.
    EXPECT_EQ(two->GetPosPixel().Y(), one->GetSizePixel().Height());
    EXPECT_EQ(one->GetSizePixel().Width(), two->GetSizePixel().Width());
    app->Vertical();
    EXPECT_EQ(two->GetPosPixel().X(), one->GetSizePixel().Width());

    two->refuse = true;
    g_log.clear();
    // The first child closes and is deleted, then the second refuses and the whole call reports
    // false. One window is left, and the pointer to the first must not be used any more.
    EXPECT_FALSE(app->CloseAll());
    EXPECT_EQ(g_log[0], "one.Close");
    EXPECT_EQ(app->GetWindowCount(), 1);
    two->refuse = false;
    EXPECT_TRUE(app->CloseAll());
    EXPECT_EQ(app->GetWindowCount(), 0);
    // With the last child gone there is no active window, and the application must not keep a
    // pointer to a deleted one.
    EXPECT_EQ(app->GetActiveWindow(), nullptr);
}

} // namespace
