/*
 * Checks dialogs and single controls on a real frame window: what they take from resources, how
 * they react to input and what they report back. Execute does not return until its dialog has
 * ended, so everything that steers it is set up beforehand. A queued ModalAnswer either supplies
 * the result or, with show set, lets the real loop run, and a Timer started earlier then sends the
 * keys and clicks from inside that loop. Small helper structs receive the links, keep pointers to
 * the items and collect counts, which the tests read once Execute is back.
 */
#include "toolkit/win/application.h"
#include "toolkit/win/button.h"
#include "toolkit/win/checkbox.h"
#include "toolkit/win/edit.h"
#include "toolkit/win/fixedbitmap.h"
#include "toolkit/win/fixedtext.h"
#include "toolkit/win/fontdialog.h"
#include "toolkit/win/keycode.h"
#include "toolkit/win/listbox.h"
#include "toolkit/win/menu.h"
#include "toolkit/win/metricfield.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/radiobutton.h"
#include "toolkit/win/scrollbar.h"
#include "toolkit/win/test/testinput.h"
#include "toolkit/win/test/testseam.h"
#include "toolkit/win/timer.h"
#include "toolkit/win/workwindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The test dialog 9100 with every item the program builds.
class TestDialog : public ModalDialog
{
public:
    // The id 1 recurs because items are looked up by kind as well as by number: the OK button and
    // the push button both use 1 and still get different texts. The four radio buttons share a
    // kind and therefore need 1 to 4.
    explicit TestDialog(Window* parent)
        : ModalDialog(parent, ResId(9100)), decimals(this, ResId(1)), left(this, ResId(1)),
          right(this, ResId(2)), top(this, ResId(3)), bottom(this, ResId(4)),
          floating(this, ResId(1)), range(this, ResId(1)), width(this, ResId(1)),
          list(this, ResId(1)), ok(this, ResId(1)), cancel(this, ResId(1)), color(this, ResId(1)),
          label(this, ResId(1))
    {
        color.ChangeClickHdl(Link(this, &TestDialog::ColorHdl));
    }
    // Only counts. It does not end the dialog, which the modal loop test relies on.
    long ColorHdl(Button*)
    {
        ++colorClicks;
        return 0;
    }

    NumericField decimals;
    RadioButton left, right, top, bottom;
    CheckBox floating;
    Edit range;
    MetricField width;
    ListBox list;
    OKButton ok;
    CancelButton cancel;
    PushButton color;
    FixedText label;
    int colorClicks = 0;
};

// Counts the calls of an edit's or a scroll bar's links. An instance has to outlive the use of the
// controls linked to it.
struct Events
{
    int modifies = 0;
    int scrolls = 0;
    int endScrolls = 0;
    long Modify(Edit*)
    {
        ++modifies;
        return 0;
    }
    long Scroll(ScrollBar*)
    {
        ++scrolls;
        return 0;
    }
    long EndScroll(ScrollBar*)
    {
        ++endScrolls;
        return 0;
    }
};

// Each test starts with an empty modal log and a fresh visible frame. Controls and dialogs made in
// a test body are gone before TearDown destroys the frame that is their parent.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSeam::ClearModalLog();
        frame = std::make_unique<WorkWindow>(nullptr);
        frame->SetPosSizePixel(Point(0, 0), Size(500, 400));
        frame->Show();
    }
    void TearDown() override
    {
        frame.reset();
        // Handles what the destruction left in the event queue, so that it does not run into the
        // next test.
        TestSeam::ProcessEvents();
    }
    std::unique_ptr<WorkWindow> frame;
};

TEST_F(DialogTest, ItemsComeFromTheResourceInDialogUnits)
{
    TestDialog dlg(frame.get());
    EXPECT_EQ(dlg.GetText(), String("Test dialog"));
    EXPECT_EQ(dlg.GetResId(), 9100);
    // 210 x 156 dialog units at 6 x 14 pixel character cells.
    EXPECT_EQ(dlg.GetOutputSizePixel(), Size(315, 273));
    // A horizontal unit is 6/4 pixel and a vertical one 14/8. The position is therefore 140 x 104
    // units: 140 * 1.5 = 210 and 104 * 1.75 = 182.
    EXPECT_EQ(dlg.ok.GetPosPixel(), Point(210, 182));
    EXPECT_EQ(dlg.ok.GetSizePixel(), Size(60, 25)); // 24.5 rounds away from zero
    EXPECT_EQ(dlg.ok.GetText(), String("OK"));
    EXPECT_EQ(dlg.color.GetText(), String("~Color..."));
    EXPECT_EQ(dlg.label.GetText(), String("~Decimals:"));

    EXPECT_EQ(dlg.decimals.GetValue(), 2);
    dlg.decimals.SetValue(40);
    EXPECT_EQ(dlg.decimals.GetValue(), 10); // the resource's maximum
    // The value is a whole number that includes the decimals: 254 with two digits in centimetres
    // is 2.54 cm.
    EXPECT_EQ(dlg.width.GetValue(), 254);
    EXPECT_EQ(dlg.width.GetUnit(), FUNIT_CM);
    EXPECT_EQ(dlg.width.GetDecimalDigits(), 2);
    dlg.width.SetValue(0);
    // 0 is raised to the field's minimum of 1, which is 0.01 cm.
    EXPECT_EQ(dlg.width.GetValue(), 1);

    // Two radio groups: checking one clears only its own group.
    EXPECT_TRUE(dlg.left.IsChecked());
    EXPECT_TRUE(dlg.bottom.IsChecked());
    // left and right form one group, top and bottom the other, so bottom must stay checked here.
    dlg.right.Check();
    EXPECT_FALSE(dlg.left.IsChecked());
    EXPECT_TRUE(dlg.bottom.IsChecked());
    dlg.top.Check();
    EXPECT_FALSE(dlg.bottom.IsChecked());
    EXPECT_TRUE(dlg.right.IsChecked());
    EXPECT_FALSE(dlg.floating.IsChecked());
    EXPECT_EQ(dlg.range.GetText(), String("A1:A10"));

    dlg.list.InsertEntry(String("Tabrix"));
    dlg.list.InsertEntry(String("CSV"));
    // Inserted at position 1, between the two others, so CSV moves from 1 to 2. Inserting selects
    // nothing, as the check for LISTBOX_ENTRY_NOTFOUND shows.
    dlg.list.InsertEntry(String("WK1"), 1);
    EXPECT_EQ(dlg.list.GetEntry(1), String("WK1"));
    EXPECT_EQ(dlg.list.GetSelectEntryPos(), LISTBOX_ENTRY_NOTFOUND);
    dlg.list.SelectEntry(String("CSV"));
    EXPECT_EQ(dlg.list.GetSelectEntryPos(), 2);
    EXPECT_EQ(dlg.list.GetSelectEntry(), String("CSV"));

    // An item the program paints itself, placed by the resource.
    Control area(&dlg, ResId(1));
    EXPECT_EQ(area.GetPosPixel(), Point(210, 119));
    // 60 x 30 units: 30 * 1.75 = 52.5, rounded up to 53.
    EXPECT_EQ(area.GetSizePixel(), Size(90, 53));
}

TEST_F(DialogTest, ScriptedAnswersMaySetItemsFirst)
{
    TestDialog dlg(frame.get());
    ModalAnswer answer;
    answer.result = 1;
    // Runs inside Execute before the result is handed back, in place of a user filling in the
    // items.
    answer.action = [&](const ModalRun& run) {
        // The cast goes to ModalDialog first and then down to TestDialog. Nothing checks it at run
        // time; it holds because the dialog executed with this answer is dlg.
        auto* d = static_cast<TestDialog*>(static_cast<ModalDialog*>(run.object));
        d->floating.Check();
        d->decimals.SetValue(5);
    };
    TestSeam::PushModalAnswer(answer);
    EXPECT_EQ(dlg.Execute(), 1);
    EXPECT_TRUE(dlg.floating.IsChecked());
    EXPECT_EQ(dlg.decimals.GetValue(), 5);
    ASSERT_EQ(TestSeam::GetModalLog().size(), 1u);
    // Refers into the log itself, so it is read before the next Execute, which may add an entry.
    const ModalRun& run = TestSeam::GetModalLog()[0];
    EXPECT_EQ(run.kind, MODAL_DIALOG);
    EXPECT_EQ(run.resId, 9100);
    EXPECT_EQ(run.title, String("Test dialog"));
    EXPECT_EQ(run.parent, frame.get());
    // Without an answer, a test never waits: the dialog is cancelled.
    EXPECT_EQ(dlg.Execute(), 0);
}

// Clicks a dialog's button from a timer, inside the modal loop.
struct Clicker
{
    // Must be set before the timer starts, because Tick uses it without a check. edit may stay
    // null, and then no key is sent.
    Window* button = nullptr;
    Edit* edit = nullptr;
    int ticks = 0;
    long Tick(Timer*)
    {
        ++ticks;
        // Sent before the click, since a click on OK or Cancel ends the dialog.
        if (edit)
            TestInput::Key(*edit, (KEY_A + 18) | KEY_MOD1); // Ctrl+S: no menu accelerators here
        const Size s = button->GetSizePixel();
        TestInput::Click(*button, Point(s.Width() / 2, s.Height() / 2));
        return 0;
    }
};

// Counts menu selections, to show that an accelerator pressed during a modal loop does not reach
// the menu.
struct Selections
{
    int count = 0;
    long Select(Menu*)
    {
        ++count;
        return 0;
    }
};

TEST_F(DialogTest, ARealModalLoopEndsByItsButtons)
{
    MenuBar bar{ResId(9000)};
    Selections selections;
    bar.ChangeSelectHdl(Link(&selections, &Selections::Select));
    // With this menu installed, the Ctrl+S that Clicker sends could select an item; the count must
    // still be 0 after the dialog.
    GetpApp()->ChangeAppMenu(&bar);

    TestDialog dlg(frame.get());
    Clicker clicker{&dlg.ok, &dlg.range};
    Timer timer;
    timer.ChangeTimeout(5);
    timer.ChangeTimeoutHdl(Link(&clicker, &Clicker::Tick));
    timer.Start();
    ModalAnswer show;
    // Asks for the real modal loop. Without a queued answer, Execute would cancel at once and the
    // timer would have nothing to click.
    show.show = true;
    TestSeam::PushModalAnswer(show);
    EXPECT_EQ(dlg.Execute(), 1);
    // The timer fires once for each Start, which is why it is started again before every further
    // run.
    EXPECT_EQ(clicker.ticks, 1);
    EXPECT_EQ(selections.count, 0);
    EXPECT_FALSE(dlg.IsInExecute());

    clicker.button = &dlg.cancel;
    clicker.edit = nullptr;
    timer.Start();
    TestSeam::PushModalAnswer(show);
    EXPECT_EQ(dlg.Execute(), 0);

    // A push button with a link calls it and leaves the dialog running; then Escape ends it.
    clicker.button = &dlg.color;
    // This click comes after 5 ms and Escape after 20 ms. The order matters: Escape first would
    // end the dialog before the button was clicked.
    timer.Start();
    struct EscapeLater
    {
        TestDialog* dlg;
        long Tick(Timer*)
        {
            TestInput::Key(dlg->range, KEY_ESCAPE, '\x1b');
            return 0;
        }
    } escape{&dlg};
    Timer later;
    later.ChangeTimeout(20);
    later.ChangeTimeoutHdl(Link(&escape, &EscapeLater::Tick));
    later.Start();
    TestSeam::PushModalAnswer(show);
    EXPECT_EQ(dlg.Execute(), 0);
    // Shows that the click did arrive, so the result 0 came from Escape with the dialog still
    // running.
    EXPECT_EQ(dlg.colorClicks, 1);
    // bar is a local variable, so the application must let go of it before the test returns.
    GetpApp()->ChangeAppMenu(nullptr);
}

// The font dialog for real: opened with a size in tenths of a point and accepted as it stands,
// it hands back the same size, face, weight and style (at the fixed 96 dpi of the screen); a
// size between whole points, which the dialog shows rounded, comes back unrounded.
TEST_F(DialogTest, TheFontDialogGivesBackTheSizeItWasOpenedWith)
{
    // The system's font dialog has no control of the toolkit to send a key to, so Return goes to
    // the dialog itself. The struct holds no state and serves all sizes.
    struct AcceptLater
    {
        long Tick(Timer*)
        {
            TestInput::KeyToSystemDialog(KEY_RETURN, '\r');
            return 0;
        }
    } accept;
    // Tenths of a point: 105 is 10.5 points, the size between whole points; the others are whole.
    const int32_t sizes[] = {80, 105, 120, 240};
    for (int32_t tenths : sizes) {
        SCOPED_TRACE(tenths);
        Font font(String("Arial"), Size(0, tenths));
        font.ChangeWeight(WEIGHT_BOLD);
        FontDialog dialog(frame.get(), 32);
        dialog.ChangeFont(font);
        Timer later;
        later.ChangeTimeout(30);
        later.ChangeTimeoutHdl(Link(&accept, &AcceptLater::Tick));
        later.Start();
        ModalAnswer show;
        show.show = true;
        TestSeam::PushModalAnswer(show);
        // Asserts because GetFont says nothing about the round trip if the dialog was not
        // accepted.
        ASSERT_EQ(dialog.Execute(), 1);
        EXPECT_EQ(dialog.GetFont().GetSize().Height(), tenths);
        EXPECT_EQ(dialog.GetFont().GetName(), String("Arial"));
        EXPECT_EQ(dialog.GetFont().GetWeight(), WEIGHT_BOLD);
        EXPECT_FALSE(dialog.GetFont().IsItalic());
    }
}

// Runs a dialog's loop for real; a timer calls tick after ms milliseconds, inside it (tick may
// start the timer again).
int16_t ExecuteShown(ModalDialog& dialog, const Link& tick, uint32_t ms)
{
    // Local on purpose: it lives for the whole of Execute, and no tick can come once this function
    // has returned.
    Timer timer;
    timer.ChangeTimeout(ms);
    timer.ChangeTimeoutHdl(tick);
    timer.Start();
    ModalAnswer show;
    show.show = true;
    TestSeam::PushModalAnswer(show);
    return dialog.Execute();
}

// A dialog inside a dialog: the inner one, run from a button of the outer one, has an item the
// program draws itself.
class RedArea : public Control
{
public:
    // Takes its place from item 1 of the parent's resource, so the parent has to be a dialog whose
    // resource has such an item.
    explicit RedArea(Window* parent) : Control(parent, ResId(1)) {}
    void Paint(const Rectangle&) override
    {
        ++paints;
        // With no outline and a rectangle of the full output size, the area is evenly red; the
        // nested test probes it at (3, 3).
        ChangePen(Pen(PEN_NULL));
        ChangeFillInBrush(Brush(Color(COL_LIGHTRED)));
        DrawRect(Rectangle(Point(0, 0), GetOutputSizePixel()));
    }
    // Keeps every key and passes none to the base class, so the count is the number of keys that
    // arrived.
    void KeyInput(const KeyEvent&) override { ++keys; }
    int paints = 0;
    int keys = 0;
};

// Uses the same resource as TestDialog but creates only two of its items.
class InnerDialog : public ModalDialog
{
public:
    explicit InnerDialog(Window* parent)
        : ModalDialog(parent, ResId(9100)), area(this), ok(this, ResId(1))
    {
    }
    RedArea area;
    OKButton ok;
};

// A window that only counts its paints.
class CountingWindow : public Window
{
public:
    explicit CountingWindow(Window* parent) : Window(parent, 0) {}
    void Paint(const Rectangle&) override { ++paints; }
    int paints = 0;
};

// Carries the state of two nested modal loops through three ticks of a single timer. The first
// tick opens the inner dialog, the second examines and closes it, and the third closes the outer
// one.
struct NestedRun
{
    TestDialog* outer = nullptr;
    CountingWindow* status = nullptr;
    // Points to a local variable of RunInner and is set only while that dialog runs. The second
    // tick relies on this.
    InnerDialog* inner = nullptr;
    int innerPaints = 0;
    int innerKeys = 0;
    Color innerPixel;
    int16_t innerResult = -1;
    int ticks = 0;

    void Click(Window& button)
    {
        const Size s = button.GetSizePixel();
        TestInput::Click(button, Point(s.Width() / 2, s.Height() / 2));
    }
    // Outer loop: click "Color...". Inner loop: look at the drawn item, keep the status
    // window busy, click OK. Outer loop again: click OK.
    long Tick(Timer* timer)
    {
        ++ticks;
        if (ticks == 1) {
            // Started before the click, because the click can lead into RunInner and stay in the
            // inner loop until that dialog closes. Started afterwards, the timer could not provide
            // the tick that closes it.
            timer->Start();
            Click(outer->color);
        } else if (ticks == 2) {
            // Copied out now because the inner dialog is destroyed when RunInner returns, long
            // before the test looks at the results.
            innerPaints = inner->area.paints;
            innerPixel = TestSeam::GetPixel(inner->area, Point(3, 3));
            TestInput::Key(inner->area, KEY_RIGHT);
            innerKeys = inner->area.keys;
            // Gives a window outside both dialogs something to paint while the inner loop is
            // running.
            status->Invalidate();
            timer->Start();
            Click(inner->ok);
        } else {
            Click(outer->ok);
        }
        return 0;
    }
    // Called from the outer dialog's button, so its Execute nests inside the outer one. It queues
    // an answer of its own, since the one from ExecuteShown belongs to the outer dialog and a run
    // without an answer is cancelled.
    long RunInner(Button*)
    {
        InnerDialog dialog(outer);
        inner = &dialog;
        ModalAnswer show;
        show.show = true;
        TestSeam::PushModalAnswer(show);
        innerResult = dialog.Execute();
        inner = nullptr;
        return 0;
    }
};

TEST_F(DialogTest, ADialogRunFromADialogPaintsAndWorks)
{
    CountingWindow status(frame.get());
    status.SetPosSizePixel(Point(0, 0), Size(100, 20));
    status.Show();
    TestDialog dlg(frame.get());
    NestedRun run;
    run.outer = &dlg;
    run.status = &status;
    // Replaces the link set in TestDialog's constructor, so colorClicks does not count here.
    dlg.color.ChangeClickHdl(Link(&run, &NestedRun::RunInner));
    EXPECT_EQ(ExecuteShown(dlg, Link(&run, &NestedRun::Tick), 60), 1);
    EXPECT_EQ(run.ticks, 3);
    EXPECT_GT(run.innerPaints, 0);
    EXPECT_EQ(run.innerPixel, Color(COL_LIGHTRED));
    EXPECT_EQ(run.innerKeys, 1);
    EXPECT_EQ(run.innerResult, 1);
    // Windows outside keep painting after the nested loops.
    TestSeam::ProcessEvents();
    // Taken after the events are processed, so that paints still pending from the loops are not
    // mistaken for the new one.
    const int before = status.paints;
    status.Invalidate();
    TestSeam::ProcessEvents();
    EXPECT_GT(status.paints, before);
}

// A drawn item that takes the arrow keys and passes the others on, as the program's choosers
// do.
class ArrowArea : public Control
{
public:
    explicit ArrowArea(Window* parent) : Control(parent, ResId(1)) {}
    // Passing the other keys to Control is what lets Tab leave this item. If it kept them all, as
    // RedArea does, the walk below would stop here.
    void KeyInput(const KeyEvent& event) override
    {
        if (event.GetKeyCode().GetCode() == KEY_RIGHT)
            ++arrows;
        else
            Control::KeyInput(event);
    }
    int arrows = 0;
};

// The items are constructed from cancel to area, the reverse of the order in which Tab visits
// them. The test can therefore tell the resource's order from the order of construction.
class FocusDialog : public ModalDialog
{
public:
    explicit FocusDialog(Window* parent)
        : ModalDialog(parent, ResId(9101)), cancel(this, ResId(1)), ok(this, ResId(1)),
          color(this, ResId(1)), floating(this, ResId(1)), area(this)
    {
    }
    CancelButton cancel;
    OKButton ok;
    PushButton color;
    CheckBox floating;
    ArrowArea area;
};

// Records who has the focus at each step. All of it happens in one tick, inside the dialog's loop.
struct FocusWalk
{
    FocusDialog* dialog = nullptr;
    std::vector<Window*> visited;
    int arrowsBefore = -1;
    long Tick(Timer*)
    {
        // The first entry is the item focused on opening. With five steps of Tab and one of
        // Shift+Tab, visited ends up with seven entries.
        visited.push_back(Window::GetFocusWindow());
        TestInput::KeyToFocus(KEY_RIGHT);
        // Read before the first Tab moves the focus, so 1 means that the arrow key went to the
        // drawn item.
        arrowsBefore = dialog->area.arrows;
        for (int i = 0; i < 5; ++i) {
            TestInput::KeyToFocus(KEY_TAB, '\t');
            visited.push_back(Window::GetFocusWindow());
        }
        TestInput::KeyToFocus(KEY_TAB | KEY_SHIFT, '\t');
        visited.push_back(Window::GetFocusWindow());
        // Ends the loop with the result 1, which ExecuteShown passes on to the test.
        dialog->EndDialog(1);
        return 0;
    }
};

TEST_F(DialogTest, TheFirstItemTakesTheFocusAndTabVisitsEveryItemInResourceOrder)
{
    FocusDialog dlg(frame.get());
    FocusWalk walk;
    walk.dialog = &dlg;
    EXPECT_EQ(ExecuteShown(dlg, Link(&walk, &FocusWalk::Tick), 30), 1);
    // The drawn item first: it takes the keys; then every item in the resource's order, and
    // Shift+Tab goes back.
    const std::vector<Window*> expected = {&dlg.area,   &dlg.floating, &dlg.color, &dlg.ok,
                                           &dlg.cancel, &dlg.area,     &dlg.cancel};
    // Four Tabs lead from area to cancel and the fifth wraps round to area; Shift+Tab then wraps
    // back to cancel.
    EXPECT_EQ(walk.visited, expected);
    EXPECT_EQ(walk.arrowsBefore, 1);
}

// Where a dialog is while its loop runs.
struct PlaceProbe
{
    // Must be set before the loop starts. The position is read inside the loop because a dialog is
    // centred only when it runs.
    ModalDialog* dialog = nullptr;
    Point pos;
    long Tick(Timer*)
    {
        pos = dialog->GetPosPixel();
        dialog->EndDialog(1);
        return 0;
    }
};

// Runs the dialog for about 20 ms and returns its position in screen pixels, comparable with what
// OutputToScreenPixel gives.
Point RunAndLocate(ModalDialog& dialog)
{
    PlaceProbe probe;
    probe.dialog = &dialog;
    EXPECT_EQ(ExecuteShown(dialog, Link(&probe, &PlaceProbe::Tick), 20), 1);
    return probe.pos;
}

TEST_F(DialogTest, ModalDialogsOpenCentredOnTheirParent)
{
    frame->SetPosSizePixel(Point(60, 40), Size(640, 420));
    Window pane(frame.get(), 0);
    // The pane fills the right part of the frame. Its middle is at x 490 and the frame's at 320,
    // so centring on the wrong window would show.
    pane.SetPosSizePixel(Point(340, 0), Size(300, 420));
    pane.Show();
    TestSeam::ProcessEvents();
    Window* const parents[] = {frame.get(), &pane};
    for (Window* parent : parents) {
        FocusDialog dlg(parent);
        const Size size = dlg.GetSizePixel();
        const Point origin = parent->OutputToScreenPixel(Point(0, 0));
        const Size room = parent->GetOutputSizePixel();
        const Point centred(origin.X() + (room.Width() - size.Width()) / 2,
                            origin.Y() + (room.Height() - size.Height()) / 2);
        EXPECT_EQ(RunAndLocate(dlg), centred) << (parent == &pane ? "pane" : "frame");
    }
    // Over a parent smaller than itself (a sheet object) it centres on the window it fits on.
    Window small(&pane, 0);
    // At 40 x 30 pixels it cannot hold the dialog, so the expected position is worked out from
    // pane, its parent.
    small.SetPosSizePixel(Point(0, 0), Size(40, 30));
    small.Show();
    TestSeam::ProcessEvents();
    {
        FocusDialog dlg(&small);
        const Size size = dlg.GetSizePixel();
        const Point origin = pane.OutputToScreenPixel(Point(0, 0));
        const Size room = pane.GetOutputSizePixel();
        // The expected point is right only if the dialog fits on the pane, so this is settled
        // first.
        ASSERT_LE(size.Width(), room.Width());
        EXPECT_EQ(RunAndLocate(dlg), Point(origin.X() + (room.Width() - size.Width()) / 2,
                                           origin.Y() + (room.Height() - size.Height()) / 2));
    }
    // A dialog the program only sized is still centred.
    {
        FocusDialog sized(frame.get());
        // Sets no position, unlike SetPosSizePixel further down, so the dialog does not count as
        // placed.
        sized.ChangeSizePixel(Size(300, 200));
        const Point origin = frame->OutputToScreenPixel(Point(0, 0));
        const Size room = frame->GetOutputSizePixel();
        const Size size = sized.GetSizePixel();
        EXPECT_EQ(RunAndLocate(sized), Point(origin.X() + (room.Width() - size.Width()) / 2,
                                             origin.Y() + (room.Height() - size.Height()) / 2));
    }
    // A dialog the program placed itself stays there.
    FocusDialog placed(frame.get());
    placed.SetPosSizePixel(Point(70, 60), placed.GetSizePixel());
    EXPECT_EQ(RunAndLocate(placed), Point(70, 60));
}

TEST_F(DialogTest, EditReportsUserChangesButNotSetText)
{
    Edit edit(frame.get());
    Events events;
    edit.ChangeModifyHdl(Link(&events, &Events::Modify));
    edit.SetPosSizePixel(Point(10, 10), Size(200, 24));
    edit.Show();
    edit.SetText(String("=A1"));
    EXPECT_EQ(events.modifies, 0);
    // Selection(3) is an empty selection: the caret after the third character, at the end of =A1.
    edit.ChangeSelection(Selection(3));
    TestInput::Char(edit, '+');
    EXPECT_EQ(edit.GetText(), String("=A1+"));
    EXPECT_EQ(events.modifies, 1);
    EXPECT_EQ(edit.GetSelection(), Selection(4));
    // Positions lie between characters, so 1 to 3 covers the two characters A1 and leaves out the
    // equals sign.
    edit.ChangeSelection(Selection(1, 3));
    EXPECT_EQ(edit.GetSelected(), String("A1"));
    // Unlike SetText, replacing the selection counts as a change and calls the modify link, as
    // DeleteSelected does below.
    edit.ReplaceSelected(String("B7"));
    EXPECT_EQ(edit.GetText(), String("=B7+"));
    EXPECT_EQ(events.modifies, 2);
    edit.ChangeSelection(Selection(4, 1)); // backwards: the caret at 1
    // The ends are not sorted: Max is the caret's end even when it is the smaller one. Deleting
    // still removes everything between 1 and 4 and leaves the equals sign.
    EXPECT_EQ(edit.GetSelection().Max(), 1);
    edit.DeleteSelected();
    EXPECT_EQ(edit.GetText(), String("="));
    EXPECT_EQ(events.modifies, 3);
    TestInput::Key(edit, KEY_BACKSPACE, '\b');
    EXPECT_EQ(edit.GetText(), String(""));
    EXPECT_EQ(events.modifies, 4);
    // A character outside ASCII has to survive the way into the system control and back.
    edit.SetText(String("caf\xE9"));
    EXPECT_EQ(edit.GetText(), String("caf\xE9"));
}

TEST_F(DialogTest, SystemControlsShowTheirTextInTheChangedFont)
{
    FixedText label(frame.get());
    Edit edit(frame.get());
    PushButton button(frame.get());
    // Held as Window pointers, so ChangeFont is called through the base class and still has to
    // reach the system control.
    Window* const controls[] = {&label, &edit, &button};
    for (Window* control : controls) {
        SCOPED_TRACE(testing::Message() << "control " << (control - controls[0]));
        String face;
        int32_t height = 0;
        ASSERT_TRUE(TestSeam::GetWidgetFont(*control, face, height));
        EXPECT_EQ(face, String("DejaVu Sans"));
        EXPECT_EQ(height, 12);
        // Through the base class, and through the same face substitution as drawn text.
        control->ChangeFont(Font(String("Courier New"), Size(0, 20)));
        // Reads the font from the system control itself, not the one stored in the window, so a
        // change that never got there would be noticed.
        ASSERT_TRUE(TestSeam::GetWidgetFont(*control, face, height));
        EXPECT_EQ(face, String("DejaVu Sans Mono"));
        EXPECT_EQ(height, 20);
        // A font changed for a while and popped again leaves the control as it was.
        control->Push();
        control->ChangeFont(Font(String("Times New Roman"), Size(0, 30)));
        ASSERT_TRUE(TestSeam::GetWidgetFont(*control, face, height));
        EXPECT_EQ(face, String("DejaVu Serif"));
        EXPECT_EQ(height, 30);
        // Pop has to restore the control's font too, not only the drawing state: back from 30 to
        // the 20 that was set before Push.
        control->Pop();
        ASSERT_TRUE(TestSeam::GetWidgetFont(*control, face, height));
        EXPECT_EQ(face, String("DejaVu Sans Mono"));
        EXPECT_EQ(height, 20);
    }
}

TEST_F(DialogTest, ScrollBarsCallTheirLinksOnlyForTheUser)
{
    ScrollBar bar(frame.get(), WB_HORZ | WB_DRAG);
    Events events;
    bar.ChangeScrollHdl(Link(&events, &Events::Scroll));
    bar.ChangeEndScrollHdl(Link(&events, &Events::EndScroll));
    bar.ChangeRange(Range(0, 50));
    bar.ChangeLineSize(1);
    bar.ChangePageSize(10);
    bar.ChangeThumbPos(20);
    // Beyond the range, so the thumb stops at 50. Setting it from the program calls neither link.
    bar.ChangeThumbPos(99);
    EXPECT_EQ(bar.GetThumbPos(), 50);
    EXPECT_EQ(events.scrolls, 0);
    // Back to a known position, so that the steps below can be followed: 20 + 1 = 21 for a line,
    // then 21 - 10 = 11 for a page.
    bar.ChangeThumbPos(20);
    // Acts as the user would, so both links are called, once each.
    bar.DoScrollAction(SCROLL_LINEDOWN);
    EXPECT_EQ(bar.GetThumbPos(), 21);
    EXPECT_EQ(bar.GetType(), SCROLL_LINEDOWN);
    EXPECT_EQ(bar.GetDelta(), 1);
    EXPECT_EQ(events.scrolls, 1);
    EXPECT_EQ(events.endScrolls, 1);
    bar.DoScrollAction(SCROLL_PAGEUP);
    EXPECT_EQ(bar.GetThumbPos(), 11);
    // The delta carries the direction: negative towards the start of the range.
    EXPECT_EQ(bar.GetDelta(), -10);
    EXPECT_EQ(bar.GetRange(), Range(0, 50));
}

TEST_F(DialogTest, FixedBitmapShowsItsPicture)
{
    FixedBitmap picture(frame.get());
    picture.SetPosSizePixel(Point(0, 0), Size(20, 20));
    picture.ChangeBitmap(Bitmap(ResId(9401)));
    picture.Show();
    // Paints at once, so the pixels can be read without processing events first.
    picture.Update();
    EXPECT_EQ(TestSeam::GetPixel(picture, Point(2, 2)), Color(COL_BLUE));
    EXPECT_EQ(TestSeam::GetPixel(picture, Point(18, 18)), Color(COL_3DFACE));
}

} // namespace
