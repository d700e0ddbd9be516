/*
 * Drives menus, tool boxes, status bars, message boxes, the clipboard, ini files, the application
 * loop and help through simulated input, then compares what their handlers and painted pixels show
 * with exact values. Small recorder structs are hooked up with Link, so a test reads the order or
 * number of calls from them afterwards. Tests that need windows share a fixture with one shown
 * frame; the rest work directly on the application, the clipboard and the counters behind
 * TestSeam. Those outlive a single test, so state is reset or cleared around the checks.
 */
#include "tests/win/testapp.h"
#include "toolkit/win/application.h"
#include "toolkit/win/clipboard.h"
#include "toolkit/win/config.h"
#include "toolkit/win/edit.h"
#include "toolkit/win/help.h"
#include "toolkit/win/menu.h"
#include "toolkit/win/messbox.h"
#include "toolkit/win/sound.h"
#include "toolkit/win/statusbar.h"
#include "toolkit/win/test/testinput.h"
#include "toolkit/win/test/testseam.h"
#include "toolkit/win/timer.h"
#include "toolkit/win/toolbox.h"
#include "toolkit/win/toolkitmain.h"
#include "toolkit/win/workwindow.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Records the links of menus and tool boxes as "what:menu-or-box:current item".
struct LinkLog
{
    // Entries stand in call order. A test clears them between phases, since a check of back()
    // could otherwise be met by an entry from the phase before.
    std::vector<std::string> entries;
    // Used only for its address, to tell the attached bar from other menus; before Attach a menu
    // logs as popup.
    const void* bar = nullptr;

    std::string Name(const void* m) const { return m == bar ? "bar" : "popup"; }
    long Activate(Menu* m)
    {
        entries.push_back("Activate:" + Name(m));
        return 0;
    }
    long Deactivate(Menu* m)
    {
        entries.push_back("Deactivate:" + Name(m));
        return 0;
    }
    // The id is read while the link runs, so the item must already be the current one then. The
    // entry does not say which menu reported it.
    long Highlight(Menu* m)
    {
        entries.push_back("Highlight:" + std::to_string(m->GetCurItemId()));
        return 0;
    }
    long Select(Menu* m)
    {
        entries.push_back("Select:" + std::to_string(m->GetCurItemId()));
        return 0;
    }
    long BoxActivate(ToolBox*)
    {
        entries.push_back("Activate");
        return 0;
    }
    long BoxDeactivate(ToolBox*)
    {
        entries.push_back("Deactivate");
        return 0;
    }
    long BoxHighlight(ToolBox* b)
    {
        entries.push_back("Highlight:" + std::to_string(b->GetCurItemId()));
        return 0;
    }
    long BoxSelect(ToolBox* b)
    {
        entries.push_back("Select:" + std::to_string(b->GetCurItemId()));
        return 0;
    }
    // Sets links on the bar alone; entries of its popups appear because the bar's links serve them
    // too. The links hold this log's address, so the log must stay in place as long as the menu
    // can call them.
    void Attach(Menu& menu)
    {
        bar = &menu;
        menu.ChangeActivateHdl(Link(this, &LinkLog::Activate));
        menu.ChangeDeactivateHdl(Link(this, &LinkLog::Deactivate));
        menu.ChangeHighlightHdl(Link(this, &LinkLog::Highlight));
        menu.ChangeSelectHdl(Link(this, &LinkLog::Select));
    }
};

// A window that takes keys.
class KeySink : public Window
{
public:
    explicit KeySink(Window* parent) : Window(parent) {}
    // Does not pass the key on to Window, so it ends here. A key that an accelerator takes never
    // gets this far, which is how the tests tell the two apart.
    void KeyInput(const KeyEvent& e) override { keys.push_back(e.GetKeyCode().GetFullCode()); }
    std::vector<uint16_t> keys;
};

// Owns the frame for one test. Child windows are locals of the test body, so they are gone before
// TearDown deletes their parent.
class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The modal log and the counters carry over between tests; leftovers would upset checks
        // such as the count of two message boxes.
        TestSeam::ClearModalLog();
        TestSeam::ResetCounters();
        frame = new WorkWindow(nullptr);
        frame->SetPosSizePixel(Point(0, 0), Size(400, 300));
        frame->Show();
        TestSeam::ProcessEvents();
    }
    void TearDown() override
    {
        // The application outlives the test, so a bar left current here would still be set when
        // the next one starts.
        GetpApp()->ChangeAppMenu(nullptr);
        delete frame;
        // Runs what the deletion left in the queue now, not in the middle of the next test.
        TestSeam::ProcessEvents();
    }
    WorkWindow* frame = nullptr;
};

TEST_F(FrameTest, MenusFromResourcesHaveItemsHelpAndKeys)
{
    MenuBar bar{ResId(9000)};
    ASSERT_EQ(bar.GetItemCount(), 2);
    PopupMenu* file = bar.GetPopupMenu(9010);
    ASSERT_NE(file, nullptr);
    // An id without a popup gives null, so the result must be tested before use, as the ASSERT
    // above does.
    EXPECT_EQ(bar.GetPopupMenu(9999), nullptr);
    EXPECT_EQ(file->GetParentMenu(), &bar);
    EXPECT_EQ(file->GetItemCount(), 5);
    EXPECT_TRUE(file->IsSeparator(2));
    // The bar has two items of its own, yet it answers for ids such as 9011 and 9022: lookups by
    // id go down into its popups. The tilde stays in the returned text.
    EXPECT_EQ(bar.GetItemText(9011), String("~New"));
    EXPECT_EQ(bar.GetHelpText(9011), String("create new sheet"));
    EXPECT_EQ(bar.GetHelpText(9010), String("file commands"));
    EXPECT_EQ(bar.GetHelpText(9014), String(""));
    // Letter codes run on from KEY_A, so 18 is S. The flag set here is the modifier that the
    // accelerator test sends as KEY_MOD1.
    EXPECT_EQ(bar.GetAccelKey(9012), KeyCode(KEY_A + 18, false, true, false));
    EXPECT_EQ(bar.GetAccelKey(9013), KeyCode(KEY_DELETE));
    EXPECT_EQ(bar.GetAccelKey(9022), KeyCode(KEY_F5));
    EXPECT_FALSE(bar.IsItemEnabled(9014));
    EXPECT_TRUE(bar.IsItemChecked(9021));
    bar.CheckItem(9021, false);
    EXPECT_FALSE(bar.IsItemChecked(9021));
    bar.EnableItem(4711, false); // no such item: nothing happens
    bar.CheckItem(4711);
    EXPECT_FALSE(bar.IsItemChecked(4711));
}

TEST_F(FrameTest, BarLinksServeThePopupsInTheToolkitOrder)
{
    MenuBar bar{ResId(9000)};
    LinkLog log;
    log.Attach(bar);
    EXPECT_TRUE(bar.ChooseItem(9012));
    // Closing mirrors opening, popup before bar, and Select comes after both, so a Select handler
    // runs when the menus have already been deactivated.
    const std::vector<std::string> expected = {"Activate:bar",   "Activate:popup",
                                               "Highlight:9012", "Deactivate:popup",
                                               "Deactivate:bar", "Select:9012"};
    EXPECT_EQ(log.entries, expected);
    log.entries.clear();
    EXPECT_FALSE(bar.ChooseItem(9014)); // disabled: no Select
    // The menus still open and close for a disabled item, but without a Select the closing of the
    // bar stays the last entry.
    EXPECT_EQ(log.entries.back(), "Deactivate:bar");
    EXPECT_FALSE(bar.ChooseItem(4711));
}

TEST_F(FrameTest, AcceleratorsOfTheCurrentBarComeFirst)
{
    MenuBar bar{ResId(9000)};
    LinkLog log;
    log.Attach(bar);
    // A bar's accelerators work only while it is the application's current menu. The last part
    // shows this with the first bar still alive.
    GetpApp()->ChangeAppMenu(&bar);
    EXPECT_EQ(GetpApp()->GetAppMenu(), &bar);
    KeySink sink(frame);
    sink.SetPosSizePixel(Point(0, 0), Size(50, 50));
    sink.Show();
    TestInput::Key(sink, (KEY_A + 18) | KEY_MOD1); // Ctrl+S: Save
    TestInput::Key(sink, KEY_DELETE);
    TestInput::Key(sink, KEY_F5);
    TestInput::Key(sink, KEY_DOWN);                // no accelerator: reaches the window
    // A disabled item's accelerator is used up all the same: it gives no Select, and the single
    // key counted in the sink shows that it was not passed on.
    TestInput::Key(sink, (KEY_A + 16) | KEY_MOD1); // Quit, but disabled: nothing
    std::vector<std::string> selects;
    // Other links may log around a Select, so the entries are filtered and just the order of the
    // chosen items is compared.
    for (const std::string& e : log.entries)
        if (e.rfind("Select:", 0) == 0)
            selects.push_back(e);
    const std::vector<std::string> expected = {"Select:9012", "Select:9013", "Select:9022"};
    EXPECT_EQ(selects, expected);
    // Asserted, because keys[0] on an empty vector would be undefined.
    ASSERT_EQ(sink.keys.size(), 1u);
    EXPECT_EQ(sink.keys[0], KEY_DOWN);

    // The accelerators come before the focused edit line: Del deletes through the menu.
    Edit edit(frame);
    edit.SetPosSizePixel(Point(0, 60), Size(100, 24));
    edit.Show();
    edit.SetText(String("abc"));
    // Puts the cursor before the a. If the line took Del itself, the text would become "bc" and
    // the check below would fail.
    edit.ChangeSelection(Selection(0));
    log.entries.clear();
    TestInput::Key(edit, KEY_DELETE);
    EXPECT_EQ(log.entries.back(), "Select:9013");
    EXPECT_EQ(edit.GetText(), String("abc"));
    // Keys without an accelerator still edit: Right moves the cursor behind the a and Backspace
    // removes it, which leaves "bc".
    TestInput::Key(edit, KEY_RIGHT);
    TestInput::Key(edit, KEY_BACKSPACE, '\b');
    EXPECT_EQ(edit.GetText(), String("bc"));

    // Another bar's keys are not active.
    MenuBar other;
    // Del belonged to the first bar; with an empty one current it reaches the sink as the second
    // key, after Down.
    GetpApp()->ChangeAppMenu(&other);
    TestInput::Key(sink, KEY_DELETE);
    EXPECT_EQ(sink.keys.size(), 2u);
}

TEST_F(FrameTest, ToolBoxClicksSelectButNeverToggle)
{
    ToolBox box(frame, ResId(9300));
    LinkLog log;
    box.ChangeActivateHdl(Link(&log, &LinkLog::BoxActivate));
    box.ChangeDeactivateHdl(Link(&log, &LinkLog::BoxDeactivate));
    box.ChangeHighlightHdl(Link(&log, &LinkLog::BoxHighlight));
    box.ChangeSelectHdl(Link(&log, &LinkLog::BoxSelect));
    ASSERT_EQ(box.GetItemCount(), 5);
    EXPECT_EQ(box.GetHelpText(9021), String("align left"));
    // The box states the height it needs and the caller applies it; the width comes from the
    // frame.
    const Size need = box.CalcWindowSizePixel();
    EXPECT_EQ(need.Height(), 26);
    box.SetPosSizePixel(Point(0, 0), Size(frame->GetOutputSizePixel().Width(), need.Height()));
    box.Show();
    // The frame has to take in the new box before its client area is asked for, which then begins
    // below the box, at row 26.
    TestSeam::ProcessEvents();
    EXPECT_EQ(frame->GetMDIClientRect().Top(), 26);

    const Rectangle save = box.GetItemRect(9012);
    TestInput::Click(box, save.Center());
    const std::vector<std::string> expected = {"Activate", "Highlight:9012", "Deactivate",
                                               "Select:9012"};
    EXPECT_EQ(log.entries, expected);

    // Released elsewhere: no Select.
    log.entries.clear();
    // The press starts on the button, the move goes 40 pixels past its right edge with the mouse
    // button held, and the release happens there. Deactivate still closes the sequence, but no
    // Select follows it.
    TestInput::MouseDown(box, save.Center());
    TestInput::MouseMove(box, Point(save.Right() + 40, save.Center().Y()), MOUSE_LEFT);
    TestInput::MouseUp(box, Point(save.Right() + 40, save.Center().Y()));
    EXPECT_EQ(log.entries.back(), "Deactivate");

    // A checkable button keeps its state; it shows it sunken.
    const Rectangle left = box.GetItemRect(9021);
    // A click only reports the button. Its check mark changes through CheckItem, so a handler that
    // wants a toggle has to set it.
    TestInput::Click(box, left.Center());
    EXPECT_FALSE(box.IsItemChecked(9021));
    // Painting is forced before the pixel is read, or the old state could still be showing.
    box.Update();
    EXPECT_EQ(TestSeam::GetPixel(box, left.TopLeft()), Color(COL_3DLIGHT));
    box.CheckItem(9021);
    box.Update();
    EXPECT_EQ(TestSeam::GetPixel(box, left.TopLeft()), Color(COL_3DSHADOW));
    // Its bitmap is drawn in the middle: the black lines of "align left".
    EXPECT_EQ(TestSeam::GetPixel(box, Point(left.Left() + 4 + 2 + 1, left.Top() + 3 + 2 + 1)),
              Color(COL_BLACK));

    // Disabled, a checked button stands up (it keeps its check mark for when it comes back).
    box.EnableItem(9021, false);
    box.Update();
    EXPECT_EQ(TestSeam::GetPixel(box, left.TopLeft()), Color(COL_3DLIGHT));
    EXPECT_TRUE(box.IsItemChecked(9021));
    box.EnableItem(9021, true);
    box.Update();
    EXPECT_EQ(TestSeam::GetPixel(box, left.TopLeft()), Color(COL_3DSHADOW));

    box.EnableItem(9012, false);
    log.entries.clear();
    // Unlike a disabled menu item, a disabled button starts nothing, so not even Activate is
    // logged.
    TestInput::Click(box, save.Center());
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(FrameTest, StatusBarShowsItemsOrOneText)
{
    StatusBar bar(frame);
    bar.SetPosSizePixel(Point(0, 250), Size(300, 20));
    // Items are packed towards the right end in order of insertion. On the 300 wide bar item 2
    // takes 238 to 297, two pixels from the edge; the gap of 5 puts item 1 at 183 to 232. Their
    // height is 20 less 2 above and 2 below.
    bar.InsertItem(1, 50, SIB_CENTER, 5);
    bar.InsertItem(2, 60, SIB_CENTER, 5);
    bar.Show();
    EXPECT_EQ(bar.GetItemRect(2), Rectangle(Point(238, 2), Size(60, 16)));
    EXPECT_EQ(bar.GetItemRect(1), Rectangle(Point(183, 2), Size(50, 16)));
    bar.SetItemText(1, String("12:00"));
    EXPECT_EQ(bar.GetItemText(1), String("12:00"));
    bar.Update();
    // Kept before the items are hidden, so that the same pixel can be compared with and without
    // the item's frame.
    const Point frameCorner = bar.GetItemRect(2).TopLeft();
    EXPECT_EQ(TestSeam::GetPixel(bar, frameCorner), Color(COL_3DSHADOW));
    bar.HideItems();
    bar.SetText(String("save current sheet"));
    bar.Update();
    EXPECT_FALSE(bar.AreItemsVisible());
    EXPECT_EQ(TestSeam::GetPixel(bar, frameCorner), Color(COL_3DFACE));
    // Counts dark pixels in the left 120 columns as a sign of drawn text. The limit is loose
    // because glyph shapes and smoothing depend on the font.
    int ink = 0;
    for (int32_t x = 0; x < 120; ++x)
        for (int32_t y = 0; y < 20; ++y)
            ink += TestSeam::GetPixel(bar, Point(x, y)).GetRed8() < 100;
    EXPECT_GT(ink, 20);
    EXPECT_GE(bar.CalcWindowSizePixel().Height(), 16);
}

TEST_F(FrameTest, MessageBoxesGoThroughTheModalSeam)
{
    // Queues the answer for the first box. The second finds none left and comes back with
    // RET_CANCEL.
    TestSeam::PushModalAnswer(RET_NO);
    WarningBox box(frame, ResId(9201));
    // On a message box SetText changes the title; the message stays the one from the resource, as
    // runs[0] shows.
    box.SetText(String("C:\\budget.tb"));
    EXPECT_EQ(box.Execute(), RET_NO);
    EXPECT_EQ(ErrorBox(nullptr, WB_OK, String("File error!")).Execute(), RET_CANCEL);
    const auto& runs = TestSeam::GetModalLog();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].kind, MODAL_MESSBOX);
    EXPECT_EQ(runs[0].resId, 9201);
    EXPECT_EQ(runs[0].boxKind, 1);
    EXPECT_EQ(runs[0].style, WB_YES_NO_CANCEL | WB_DEF_YES);
    EXPECT_EQ(runs[0].text, String("Save changes?"));
    EXPECT_EQ(runs[0].title, String("C:\\budget.tb"));
    EXPECT_EQ(runs[0].parent, frame);
    EXPECT_EQ(runs[1].boxKind, 2);
    EXPECT_EQ(runs[1].text, String("File error!"));
    // Built but never executed, so it adds nothing to the log. GetText returns the title, as the
    // counterpart of SetText above.
    EXPECT_EQ(InfoBox(nullptr, ResId(9202)).GetText(), String("Note"));
}

// Plays the part of a program that announces clipboard formats and supplies the data later. Its
// members show how often it was asked and for what format last.
struct Renderer
{
    Clipboard* board = nullptr;
    int calls = 0;
    uint32_t format = 0;
    // Delivers by calling CopyString while the request is being served. For another format it
    // counts the request but supplies nothing.
    long Render(Clipboard* c)
    {
        ++calls;
        format = c->GetRequestFormat();
        if (format == FORMAT_STRING)
            Clipboard::CopyString(String("1\t2\r3\t4\r"));
        return 0;
    }
};

TEST(Clipboard, AnnouncedFormatsRenderWhenAskedFor)
{
    const uint32_t own = Exchange::RegisterFormatName(String("Gridly"));
    EXPECT_GE(own, 0x100u);
    // Registering a name again gives back the same id, so separate users of one name agree on the
    // format.
    EXPECT_EQ(Exchange::RegisterFormatName(String("Gridly")), own);
    EXPECT_EQ(Exchange::GetFormatName(own), String("Gridly"));

    Clipboard board;
    Renderer renderer;
    board.ChangeRequestHdl(Link(&renderer, &Renderer::Render));
    // The clipboard is shared by the tests, so old contents are removed before formats are
    // counted.
    Clipboard::Clear();
    EXPECT_EQ(Clipboard::GetFormatCount(), 0);
    // Announces the format without data. The second announcement keeps the first, and they are
    // listed in the order they were made.
    ASSERT_TRUE(board.CopyRequest(own));
    ASSERT_TRUE(board.CopyRequest(FORMAT_STRING));
    ASSERT_EQ(Clipboard::GetFormatCount(), 2);
    EXPECT_EQ(Clipboard::GetFormat(0), own);
    EXPECT_EQ(Clipboard::GetFormat(1), FORMAT_STRING);
    EXPECT_TRUE(Clipboard::HasFormat(FORMAT_STRING));
    EXPECT_EQ(renderer.calls, 0); // nothing rendered yet
    EXPECT_EQ(Clipboard::PasteString(), String("1\t2\r3\t4\r"));
    EXPECT_EQ(renderer.calls, 1);
    EXPECT_EQ(renderer.format, FORMAT_STRING);
    // The text has eight characters and the length is one more. The call count stays at 1: the
    // rendered text is kept and the handler is not asked again.
    EXPECT_EQ(Clipboard::GetDataLen(FORMAT_STRING), 9u);
    EXPECT_EQ(renderer.calls, 1);

    // Copying data outside a request replaces the whole contents, the announced private format
    // included.
    Clipboard::CopyString(String("a\xB4z"));
    EXPECT_FALSE(Clipboard::HasFormat(own));
    EXPECT_EQ(Clipboard::PasteString(), String("a\xB4z"));
    Clipboard::Clear();
    EXPECT_FALSE(Clipboard::HasFormat(FORMAT_STRING));
    EXPECT_EQ(Clipboard::PasteString(), String(""));
}

// Other programs here end lines with LF: they get the program's CR as LF, and their LF comes
// back as CR; the program's own text comes back as it put it.
TEST(Clipboard, LineEndsAreThePlatformsBetweenPrograms)
{
    // The text mixes CR with CR LF. Outside, both become a single LF, so the exact text pasted
    // back cannot have been rebuilt from those bytes.
    ASSERT_TRUE(Clipboard::CopyString(String("1\t2\r3\t4\r\na\r")));
    EXPECT_EQ(TestSeam::GetClipboardBytes("text/plain"), "1\t2\n3\t4\na\n");
    EXPECT_EQ(Clipboard::PasteString(), String("1\t2\r3\t4\r\na\r"));
    EXPECT_TRUE(Clipboard::IsOwner());

    TestSeam::SetForeignClipboard({{"text/plain", "a\n\nb\r\nc"}});
    EXPECT_FALSE(Clipboard::IsOwner());
    // The two LFs turn into two CRs and the CR LF into one, which leaves six characters; the
    // length below is again one more.
    EXPECT_EQ(Clipboard::PasteString(), String("a\r\rb\rc"));
    EXPECT_EQ(Clipboard::GetDataLen(FORMAT_STRING), 7u);

    // Rendered on request, the text takes the platform's line ends too.
    Clipboard board;
    Renderer renderer;
    board.ChangeRequestHdl(Link(&renderer, &Renderer::Render));
    ASSERT_TRUE(board.CopyRequest(FORMAT_STRING));
    // Reading the bytes from outside is itself a request: the text was only announced up to this
    // line.
    EXPECT_EQ(TestSeam::GetClipboardBytes("text/plain"), "1\t2\n3\t4\n");
    EXPECT_EQ(Clipboard::PasteString(), String("1\t2\r3\t4\r"));
    // Withdraws the announcement before the board and its renderer go out of scope.
    Clipboard::Clear();
}

// Another running copy's private format is on the clipboard, but the contents are not ours.
TEST(Clipboard, OnlyThisRunningProgramOwnsWhatItPut)
{
    const uint32_t own = Exchange::RegisterFormatName(String("Gridly"));
    Clipboard board;
    ASSERT_TRUE(board.CopyRequest(own));
    EXPECT_TRUE(Clipboard::IsOwner());
    EXPECT_EQ(TestSeam::GetClipboardBytes("application/x-tabrix-owner").empty(), false);
    TestSeam::SetForeignClipboard({{"application/x-tabrix-Gridly", ""},
                                   {"application/x-tabrix-owner", "{another copy}"},
                                   {"text/plain", "5\n"}});
    // The private format is recognised by its registered name, so it is found although another
    // copy supplied it. Of the three entries set above, two count as formats.
    EXPECT_TRUE(Clipboard::HasFormat(own));
    EXPECT_FALSE(Clipboard::IsOwner());
    EXPECT_EQ(Clipboard::GetFormatCount(), 2); // the mark is no format of its own
    Clipboard::Clear();
    EXPECT_FALSE(Clipboard::IsOwner());
}

TEST(Config, IniFilesKeepOtherGroupsAndIgnoreCase)
{
    const std::string path = std::string(Config::GetDirectory().GetStr()) + "/tbx.ini";
    {
        // Binary mode keeps CR LF as written, which the exact comparison at the end needs. The
        // inner scope closes the file, and so flushes it, before Config reads it.
        std::ofstream out(path, std::ios::binary);
        out << "; the program's settings\r\n[Other]\r\nkey = kept\r\n\r\n[setup]\r\nBox= n \r\n";
    }
    Config config(String("tbx.ini"));
    config.SetGroup(String("SETUP"));
    // Blanks around the value are dropped, and neither the group nor the key depends on case.
    EXPECT_EQ(config.ReadKey(String("BOX")), String("n"));
    EXPECT_EQ(config.ReadKey(String("POS")), String(""));
    EXPECT_TRUE(config.WriteKey(String("POS"), String("10,20,640,480")));
    // Changes the existing line and keeps its spelling, Box, while POS, which was not there
    // before, goes to the end of the group.
    EXPECT_TRUE(config.WriteKey(String("box"), String("Y")));
    config.SetGroup(String("New"));
    EXPECT_TRUE(config.WriteKey(String("CM"), String("N")));

    // A second object sees the values while the first still exists, so they were not held back
    // until its destruction.
    Config again(String("tbx.ini"));
    again.SetGroup(String("Setup"));
    EXPECT_EQ(again.ReadKey(String("pos")), String("10,20,640,480"));
    EXPECT_EQ(again.ReadKey(String("BOX")), String("Y"));
    again.SetGroup(String("OTHER"));
    EXPECT_EQ(again.ReadKey(String("KEY")), String("kept"));
    // These are Other, setup and New: selecting a group in another case added none.
    EXPECT_EQ(again.GetGroupCount(), 3);

    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The comment, the blank line and the spelling of names survive, but key lines lose the blanks
    // around the equals sign, even in the group that was not written to.
    EXPECT_EQ(text.str(),
              "; the program's settings\r\n[Other]\r\nkey=kept\r\n\r\n[setup]\r\nBox=Y\r\n"
              "POS=10,20,640,480\r\n[New]\r\nCM=N\r\n");
}

struct Counter
{
    int ticks = 0;
    // Zero means never quit, since the count is at least 1 when it is compared.
    int quitAt = 0;
    long Tick(void*)
    {
        if (++ticks == quitAt)
            GetpApp()->Quit();
        return 0;
    }
};

TEST(ApplicationTest, WaitIsOneSwitchNotACount)
{
    Application* app = GetpApp();
    app->Wait(true);
    // With a count, the single false below would leave the wait state on.
    app->Wait(true);
    EXPECT_TRUE(app->IsWait());
    app->Wait(false);
    EXPECT_FALSE(app->IsWait());
}

TEST(ApplicationTest, IdleHandlersTimersAndTheLoop)
{
    Application* app = GetpApp();
    Counter idle;
    ASSERT_TRUE(app->InsertIdleHdl(Link(&idle, &Counter::Tick), 1));
    EXPECT_EQ(TestSeam::RunIdle(), 1u);
    EXPECT_EQ(idle.ticks, 1);
    // Removal takes a freshly built Link, so links are matched by object and method.
    app->RemoveIdleHdl(Link(&idle, &Counter::Tick));
    EXPECT_EQ(TestSeam::RunIdle(), 0u);

    // Reschedule fires due timers.
    Timer::UseManualClock(true);
    Counter once;
    Timer timer;
    timer.ChangeTimeoutHdl(Link(&once, &Counter::Tick));
    timer.Start();
    app->Reschedule();
    EXPECT_EQ(once.ticks, 0);
    Timer::AdvanceClock(1);
    app->Reschedule();
    EXPECT_EQ(once.ticks, 1);
    // The loop below needs a clock that moves by itself; on the manual one its timer would not
    // come due.
    Timer::UseManualClock(false);

    // Execute runs timers until the program quits.
    Counter loop;
    // The third tick calls Quit from inside the loop, which is what lets Execute return.
    loop.quitAt = 3;
    AutoTimer repeat;
    repeat.ChangeTimeout(2);
    repeat.ChangeTimeoutHdl(Link(&loop, &Counter::Tick));
    repeat.Start();
    app->Execute();
    EXPECT_EQ(loop.ticks, 3);
    EXPECT_FALSE(app->IsInExecute());
}

// The words are the arguments as the system gives them: a file name keeps its blanks and its
// bytes (UTF-8 or not).
TEST(ApplicationTest, StartTakesAtMostFortyWordsAsTheyCame)
{
    // The third word joins valid UTF-8 with the byte FF, which never occurs in UTF-8, so a
    // conversion on the way could not keep it. With the fifty added below there are 54 words, of
    // which the first 40 are kept.
    std::vector<std::string> args = {"tbx", "one  two", "M\xC3\xBCller \xFF.tb", "three"};
    for (int i = 0; i < 50; ++i)
        args.push_back("w" + std::to_string(i));
    // Points into the strings of args, so args must not grow after this: a growing vector may move
    // them.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // By convention argv ends with a null pointer, which the count passed on leaves out.
    argv.push_back(nullptr);
    EXPECT_EQ(ToolkitMain(int(args.size()), argv.data()), 0);
    const std::vector<std::string>& words = TestMainWords();
    ASSERT_EQ(words.size(), 40u);
    EXPECT_EQ(words[0], "tbx");
    EXPECT_EQ(words[1], "one  two");
    EXPECT_EQ(words[2], "M\xC3\xBCller \xFF.tb");
    EXPECT_EQ(words[3], "three");
    EXPECT_EQ(GetpApp()->GetCommandLineParam(2), String("M\xC3\xBCller \xFF.tb"));
}

TEST(ApplicationDeathTest, AbortEndsTheProgramWithItsMessage)
{
    // The call runs in a child process, so the test program lives on. The exit code must be 1 and
    // the message must appear on standard error.
    EXPECT_EXIT(GetpApp()->Abort(String("Program aborted because of an error.")),
                ::testing::ExitedWithCode(1), "Program aborted because of an error.");
}

TEST(Services, BeepAndHelpAreCounted)
{
    TestSeam::ResetCounters();
    Sound::Beep();
    Sound::Beep();
    EXPECT_EQ(TestSeam::GetBeepCount(), 2u);
    Help help;
    help.AddTopic(10, String("Cells"), String("About cells."));
    EXPECT_TRUE(help.Start(HELP_INDEX));
    EXPECT_TRUE(help.Start(HELP_HELPONHELP));
    EXPECT_EQ(TestSeam::GetHelpCount(), 2u);
    EXPECT_EQ(TestSeam::GetLastHelpId(), HELP_HELPONHELP);
    // No topic was added under this id: the contents page is put together from the topic titles,
    // one to a line.
    EXPECT_EQ(help.GetText(HELP_INDEX), String("Cells\n"));
    EXPECT_EQ(help.GetText(10), String("About cells."));
}

} // namespace
