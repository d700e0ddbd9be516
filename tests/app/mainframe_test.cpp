/*
 * Runs the application through its main frame, from start and command line to settings, closing
 * and low memory. Commands go in by DispatchCommand, by a menu or by a click on the tool box. The
 * outcome is read from the windows, the status bar and the records TestSeam keeps of dialogs,
 * beeps and help calls. Application, settings, wait state and memory reserve outlive a test, so
 * tests put back what they change. Settings are read at the start, so a test writes them first and
 * then calls Restart.
 */
#include "tests/app/appfixture.h"

#include "resources/commandids.h"
#include "resources/resourceids.h"
#include "toolkit/tools/clock.h"
#include "toolkit/tools/date.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/time.h"
#include "toolkit/win/clipboard.h"
#include "toolkit/win/color.h"
#include "toolkit/win/filedialog.h"
#include "toolkit/win/menu.h"
#include "toolkit/win/messbox.h"
#include "toolkit/win/resource.h"
#include "toolkit/win/system.h"
#include "toolkit/win/test/testinput.h"

#include <algorithm>

#include <cstdio>
#include <set>

namespace {

using MainFrameTest = AppFixture;

// Every item id of a menu resource and its popups.
void CollectMenuItems(uint16_t menuId, std::vector<uint16_t>& ids)
{
    // Goes into a popup where it stands, so the ids come out in the order of the menu and can be
    // compared with a fixed list.
    const ResMenu* menu = FindResMenu(menuId);
    // The assertion leaves this call only, which is why the function is void and hands its ids
    // back through the parameter.
    ASSERT_NE(menu, nullptr) << menuId;
    for (uint16_t i = 0; i < menu->count; ++i) {
        const ResMenuItem& item = menu->items[i];
        if (item.kind == RMK_POPUP)
            CollectMenuItems(item.popupId, ids);
        else if (item.kind == RMK_ITEM)
            ids.push_back(item.id);
    }
}

// The tool box buttons that need a sheet: 16 of the 18. They must be on with a sheet and off
// without one, while the other two stay on.
const uint16_t SHEET_BUTTONS[] = {1103, 1106, 1109, 1201, 1202, 1203, 1204, 2001,
                                  2002, 2003, 2004, 2005, 2006, 2007, 2008, 1210};

TEST_F(MainFrameTest, StartsWithTheSheetMenusAndOneEmptySheet)
{
    // A single word is just the program's name, so this is a start without a document.
    Restart({"tbx"});
    EXPECT_EQ(WindowCount(), 1);
    ASSERT_NE(ActiveSheet(), nullptr);
    EXPECT_EQ(std::string(ActiveSheet()->GetPath().GetStr()), "NoName");
    EXPECT_EQ(App().GetAppMenu(), App().GetSheetMenuBar());
    EXPECT_EQ(App().GetMDIMenu(), App().GetSheetMenuBar()->GetPopupMenu(MENU_WINDOW));
    EXPECT_EQ(std::string(Frame().GetText().GetStr()), "Tabrix 1.0");
    EXPECT_TRUE(Frame().IsVisible());
    for (uint16_t id : SHEET_BUTTONS)
        EXPECT_TRUE(Frame().GetToolBox().IsItemEnabled(id)) << id;
    EXPECT_NE(App().GetCompiler(), nullptr);
    EXPECT_NE(App().GetWriter(), nullptr);
    EXPECT_EQ(std::string(App().GetAppFont().GetName().GetStr()), "MS Sans Serif");
    EXPECT_EQ(App().GetHelpMode(), 3);
    EXPECT_EQ(Frame().GetPrivateFormat(), Exchange::RegisterFormatName(String("Gridly")));
}

TEST_F(MainFrameTest, TheLastSheetClosedSwitchesToTheNoSheetStateAndBack)
{
    // The cursor cell aligned to the top checks "align top"...
    ActiveSheet()->CommitEntry(String("100"), Pair(0, 0));
    // Passes the state of the cursor's cell on to the tool box; without it the check mark asserted
    // below would not be certain.
    ActiveSheet()->ShowCellInfo();
    // A changed sheet would ask about saving on closing, and the close is meant to go through
    // without a question.
    ActiveSheet()->GetModel().SetModified(false);
    ToolBox& box = Frame().GetToolBox();
    ASSERT_TRUE(box.IsItemChecked(CMD_ALIGN_TOP));
    Frame().DispatchCommand(CMD_CLOSE);
    TestSeam::ProcessEvents();
    ASSERT_EQ(WindowCount(), 0);
    EXPECT_EQ(App().GetAppMenu(), App().GetNoSheetMenuBar());
    EXPECT_EQ(App().GetMDIMenu(), nullptr);
    // ...but disabled with the sheet gone, the button no longer shows pressed.
    box.Update();
    // The top left pixel lies on the button's edge, which is light while the button stands up.
    EXPECT_EQ(TestSeam::GetPixel(box, box.GetItemRect(CMD_ALIGN_TOP).TopLeft()),
              Color(COL_3DLIGHT));
    for (uint16_t pos = 0; pos < box.GetItemCount(); ++pos) {
        const uint16_t id = box.GetItemId(pos);
        // An id of 0 marks a gap between buttons.
        if (!id)
            continue;
        const bool sheetButton = std::find(std::begin(SHEET_BUTTONS), std::end(SHEET_BUTTONS),
                                           id) != std::end(SHEET_BUTTONS);
        // Comparing both ways catches a sheet button left on as well as another one switched off
        // by mistake.
        EXPECT_EQ(box.IsItemEnabled(id), !sheetButton) << id;
    }
    // With no sheet the Edit and Options popups do not exist.
    EXPECT_EQ(App().GetNoSheetMenuBar()->GetPopupMenu(MENU_EDIT), nullptr);

    // New works without a sheet, and the first sheet brings back the sheet menu bar and the
    // buttons.
    Frame().DispatchCommand(CMD_NEW);
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(App().GetAppMenu(), App().GetSheetMenuBar());
    for (uint16_t id : SHEET_BUTTONS)
        EXPECT_TRUE(box.IsItemEnabled(id)) << id;
}

TEST_F(MainFrameTest, CommandLineOpensOneWordAsOwnDocumentElseANewSheet)
{
    // A document of the program's own format under a name that looks like another kind.
    const char* path = "/tmp/tabrix_cmdline_test.csv";
    // A file left by an earlier run is removed, so that saving does not meet one of that name.
    std::remove(path);
    ActiveSheet()->CommitEntry(String("42"), Pair(0, 0));
    ModalAnswer answer;
    answer.result = 1;
    // The action runs while the dialog is open, inside the SaveDocumentAs call below, so it may
    // refer to local variables.
    answer.action = [&](const ModalRun& run) {
        auto* dialog = static_cast<FileDialog*>(run.object);
        dialog->SetPath(String(path));
        dialog->SetCurFilter(String("Tabrix"));
    };
    TestSeam::PushModalAnswer(answer);
    ActiveSheet()->SaveDocumentAs();
    // The cleared flag shows that the save went through; without the file the restart below would
    // prove nothing.
    ASSERT_FALSE(ActiveSheet()->GetModel().IsModified());

    Restart({"tbx", path});
    ASSERT_EQ(WindowCount(), 1);
    // The type is that of the program's own format although the name ends in ".csv": the contents
    // decide and not the name.
    EXPECT_EQ(std::string(ActiveSheet()->GetFileType().GetStr()), "Tabrix");
    EXPECT_EQ(std::string(ActiveSheet()->GetPath().GetStr()), path);
    const Cell* cell = ActiveSheet()->GetModel().GetCell(0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->value.GetVal(), 42.0);
    std::remove(path);

    // No word, or more than one (a path with blanks arrives as several): a new sheet.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"tbx"}, std::vector<std::string>{"tbx", "/tmp/my", "book.tb"}}) {
        // The log is emptied before the restart, so an empty log afterwards means that no error
        // box came up, not even for the path cut in pieces.
        TestSeam::ClearModalLog();
        Restart(words);
        ASSERT_EQ(WindowCount(), 1);
        EXPECT_EQ(std::string(ActiveSheet()->GetPath().GetStr()), "NoName");
        EXPECT_EQ(std::string(ActiveSheet()->GetFileType().GetStr()), "");
        EXPECT_TRUE(TestSeam::GetModalLog().empty());
    }
}

TEST_F(MainFrameTest, EveryMenuItemAndToolBoxButtonReachesTheDispatcher)
{
    std::vector<uint16_t> ids;
    CollectMenuItems(MENUBAR_SHEET, ids);
    // Guards against a list that stopped short, since the loop below would pass over missing ids
    // in silence. A new menu item changes this number.
    ASSERT_EQ(ids.size(), 44u);
    // Paste is offered only when the clipboard holds something.
    (void)Clipboard::CopyString(String("x"));
    // In the wait state every command is dropped after it arrived, so nothing runs.
    App().Wait(true);
    MenuBar* bar = App().GetSheetMenuBar();
    for (uint16_t id : ids) {
        EXPECT_TRUE(bar->ChooseItem(id)) << id;
        // The frame notes a command before the wait state drops it, so its arrival can be seen
        // without its effect.
        EXPECT_EQ(Frame().GetLastCommand(), id);
    }
    std::vector<uint16_t> noSheetIds;
    CollectMenuItems(MENUBAR_NOSHEET, noSheetIds);
    // The order counts here as well as the ids.
    EXPECT_EQ(noSheetIds, (std::vector<uint16_t>{1101, 1102, 1108, 1701, 1702, 1703}));
    for (uint16_t id : noSheetIds) {
        EXPECT_TRUE(App().GetNoSheetMenuBar()->ChooseItem(id)) << id;
        EXPECT_EQ(Frame().GetLastCommand(), id);
    }

    ToolBox& box = Frame().GetToolBox();
    int buttons = 0;
    for (uint16_t pos = 0; pos < box.GetItemCount(); ++pos) {
        const uint16_t id = box.GetItemId(pos);
        if (!id)
            continue;
        ++buttons;
        // The click goes through the mouse and not through the dispatcher, so it also checks that
        // the button lies where GetItemRect says.
        const Point centre = box.GetItemRect(id).Center();
        TestInput::Click(box, centre);
        EXPECT_EQ(Frame().GetLastCommand(), id);
    }
    EXPECT_EQ(buttons, 18);
    App().Wait(false);
    // No command opened or closed a window on its way through the wait state.
    EXPECT_EQ(WindowCount(), 1);
}

TEST_F(MainFrameTest, TheWaitStateDropsAllButTheProgressIds)
{
    App().Wait(true);
    // The text serves as a probe. A command that runs clears the status bar, so "busy" still
    // standing there means that the command was dropped.
    Frame().GetStatusBar().SetText(String("busy"));
    for (uint16_t id :
         {CMD_NEW, CMD_CLOSE_ALL, CMD_TOOLBAR, CMD_QUIT, CMD_ABOUT, CMD_SAVE, CMD_EDIT_COMMIT}) {
        Frame().DispatchCommand(id);
        EXPECT_EQ(WindowCount(), 1) << id;
        EXPECT_TRUE(Frame().GetToolBox().IsVisible());
        EXPECT_EQ(std::string(Frame().GetStatusBar().GetText().GetStr()), "busy") << id;
    }
    EXPECT_TRUE(TestSeam::GetModalLog().empty());
    // These two ids get through while the application waits, and like any command that runs they
    // clear the text.
    for (uint16_t id : {CMD_SHOW_PROGRESS, CMD_SHOW_WAIT}) {
        Frame().GetStatusBar().SetText(String("busy"));
        Frame().DispatchCommand(id);
        EXPECT_EQ(std::string(Frame().GetStatusBar().GetText().GetStr()), "") << id;
    }
    App().Wait(false);
}

TEST_F(MainFrameTest, NoWindowClosesWhileTheApplicationWaits)
{
    App().Wait(true);
    EXPECT_FALSE(Frame().Close()); // the frame's close box
    EXPECT_FALSE(ActiveSheet()->Close());
    EXPECT_TRUE(Frame().IsVisible());
    EXPECT_EQ(WindowCount(), 1);
    // The wait has to end here, or the windows would go on refusing to close after this test.
    App().Wait(false);
}

TEST_F(MainFrameTest, FrameCommandsDoWhatTheySay)
{
    MainFrame& frame = Frame();
    // Every command clears the status-bar text afterwards.
    auto dispatch = [&](uint16_t id) {
        // The text is set anew for each command, so that an empty bar is the work of this command
        // and not of the one before.
        frame.GetStatusBar().SetText(String("old"));
        frame.DispatchCommand(id);
        EXPECT_EQ(std::string(frame.GetStatusBar().GetText().GetStr()), "") << id;
    };
    dispatch(CMD_TOOLBAR);
    EXPECT_FALSE(frame.GetToolBox().IsVisible());
    EXPECT_FALSE(frame.IsToolBoxShown());
    dispatch(CMD_TOOLBAR);
    EXPECT_TRUE(frame.GetToolBox().IsVisible());
    EXPECT_TRUE(frame.IsToolBoxShown());
    dispatch(CMD_STATUSBAR);
    EXPECT_FALSE(frame.GetStatusBar().IsVisible());
    EXPECT_FALSE(frame.IsStatusBarShown());
    dispatch(CMD_STATUSBAR);
    EXPECT_TRUE(frame.GetStatusBar().IsVisible());
    const bool cm = frame.IsCentimeters();
    dispatch(CMD_CM_INCH);
    EXPECT_NE(frame.IsCentimeters(), cm);
    // Switched back, because the unit is a setting that would otherwise differ after this test.
    dispatch(CMD_CM_INCH);

    dispatch(CMD_HELP_CONTENTS);
    EXPECT_EQ(TestSeam::GetLastHelpId(), 0xFFFFFFFFu);
    dispatch(CMD_HELP_ON_HELP);
    EXPECT_EQ(TestSeam::GetLastHelpId(), 0xFFFFFFFEu);
    EXPECT_EQ(TestSeam::GetHelpCount(), 2u);

    dispatch(CMD_ABOUT);
    // The number is asserted first, since the next lines read the first entry.
    ASSERT_EQ(RunsOf(MODAL_DIALOG).size(), 1u);
    EXPECT_EQ(RunsOf(MODAL_DIALOG)[0].resId, 256);
    EXPECT_EQ(RunsOf(MODAL_DIALOG)[0].parent, &frame);

    dispatch(CMD_NEW);
    dispatch(CMD_NEW);
    // The sheet the test began with and the two new ones.
    EXPECT_EQ(WindowCount(), 3);
    // Cascade comes first because it lays windows over one another, and the check below looks at
    // the places the later commands leave.
    for (uint16_t id : {CMD_CASCADE, CMD_TILE, CMD_HORIZONTAL, CMD_VERTICAL, CMD_ARRANGE})
        dispatch(id);
    // Tiled side by side, the windows do not cover one another.
    const Rectangle a(App().GetWindow(0)->GetPosPixel(), App().GetWindow(0)->GetSizePixel());
    const Rectangle b(App().GetWindow(1)->GetPosPixel(), App().GetWindow(1)->GetSizePixel());
    EXPECT_FALSE(a.IsOver(b));
    dispatch(CMD_CLOSE_ALL);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(TestSeam::GetBeepCount(), 0u);
}

TEST_F(MainFrameTest, WithoutASheetSheetCommandsBeepAndFrameCommandsDoNot)
{
    CloseAllSheets();
    std::vector<uint16_t> sheetIds = {1103, 1104, 1105, 1106, 1107, 1109, 1205, 1206, 1207,
                                      1208, 1209, 1210, 1211, 1301, 1302, 1303, 1304, 1305,
                                      1306, 1307, 1309, 1310, 1311, 1312, 1501, 1502, 2001,
                                      2002, 2003, 2004, 2005, 2006, 2007, 2008};
    // With the 34 ids above, these 22 make 56 commands that need a sheet.
    for (uint16_t id = 1978; id <= 1999; ++id)
        sheetIds.push_back(id);
    for (uint16_t id : sheetIds) {
        // The counter starts at zero for each id, so one beep means exactly one for this command
        // and none carried over.
        TestSeam::ResetCounters();
        Frame().DispatchCommand(id);
        EXPECT_EQ(TestSeam::GetBeepCount(), 1u) << id;
    }
    TestSeam::ResetCounters();
    // These commands find nothing to work on without a sheet either, but they stay silent.
    for (uint16_t id : {CMD_CUT, CMD_COPY, CMD_PASTE, CMD_DELETE, CMD_CASCADE, CMD_TILE,
                        CMD_ARRANGE, CMD_CLOSE_ALL})
        Frame().DispatchCommand(id);
    EXPECT_EQ(TestSeam::GetBeepCount(), 0u);
    EXPECT_TRUE(TestSeam::GetModalLog().empty());
}

TEST_F(MainFrameTest, SheetCommandsReachTheActiveSheet)
{
    SheetWindow* sheet = ActiveSheet();
    ASSERT_NE(sheet, nullptr);
    // The old value is read first and only the change is checked, so the test does not depend on
    // how a new sheet is set.
    const bool grid = sheet->GetModel().HasGridLines();
    Frame().DispatchCommand(CMD_GRID);
    EXPECT_NE(sheet->GetModel().HasGridLines(), grid);
    const bool recalc = sheet->GetModel().IsAutoRecalc();
    Frame().DispatchCommand(CMD_AUTO_RECALC);
    EXPECT_NE(sheet->GetModel().IsAutoRecalc(), recalc);
    Frame().DispatchCommand(CMD_START_FORMULA);
    EXPECT_TRUE(sheet->GetEditLine().IsEditing());
    // The entry is cancelled before the sheet is closed, so the close finds no open edit line.
    Frame().DispatchCommand(CMD_EDIT_CANCEL);
    EXPECT_FALSE(sheet->GetEditLine().IsEditing());
    // The sheet goes with this command, so the pointer is not used after it.
    Frame().DispatchCommand(CMD_CLOSE);
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(MainFrameTest, OpenUsesTheChosenFilterAsFileType)
{
    // The ending suits the filter chosen below, so the file is read as what it is.
    const char* path = "/tmp/tabrix_open_test.csv";
    FILE* f = std::fopen(path, "wb");
    ASSERT_TRUE(f);
    std::fputs("1,2\r\n3,4\r\n", f);
    std::fclose(f);
    std::vector<std::string> filters;
    ModalAnswer answer;
    answer.result = 1;
    // The filters are copied here because the dialog can be asked only while it is open.
    answer.action = [&](const ModalRun& run) {
        auto* dialog = static_cast<FileDialog*>(run.object);
        for (uint16_t i = 0; i < dialog->GetFilterCount(); ++i)
            filters.push_back(std::string(dialog->GetFilterName(i).GetStr()) + " " +
                              dialog->GetFilterMask(i).GetStr());
        dialog->SetPath(String(path));
        dialog->SetCurFilter(String("CSV"));
    };
    TestSeam::PushModalAnswer(answer);
    Frame().DispatchCommand(CMD_OPEN);
    // The list is compared whole, so names, masks and their order are all fixed.
    EXPECT_EQ(filters,
              (std::vector<std::string>{"Tabrix *.TB", "WK? *.WK?", "CSV *.CSV", "DBF *.DBF"}));
    ASSERT_EQ(WindowCount(), 2);
    SheetWindow* opened = ActiveSheet();
    EXPECT_EQ(std::string(opened->GetFileType().GetStr()), "CSV");
    EXPECT_EQ(std::string(opened->GetPath().GetStr()), path);

    // Cancel opens nothing.
    Frame().DispatchCommand(CMD_OPEN);
    // No answer was queued for this second dialog, so it ends as cancelled and the windows stay as
    // they were.
    EXPECT_EQ(WindowCount(), 2);
    std::remove(path);
}

// Calls the frame's handler, then notes what the status bar says.
struct HelpTextProbe
{
    std::vector<std::string> texts;
    long MenuHighlight(Menu* menu)
    {
        // The frame's own handler runs first, since it sets the text that is noted here.
        GetMainFrame()->MenuHighlightHdl(menu);
        texts.push_back(GetMainFrame()->GetStatusBar().GetText().GetStr());
        // The text is copied out at once, because the next highlight replaces it.
        return 1;
    }
};

TEST_F(MainFrameTest, MenusShowHelpTextsAndAdjustTheEditPopup)
{
    MenuBar* bar = App().GetSheetMenuBar();
    StatusBar& status = Frame().GetStatusBar();
    HelpTextProbe probe;
    // The probe takes the place of the frame's handler, so it has to call that handler itself.
    bar->ChangeHighlightHdl(Link(&probe, &HelpTextProbe::MenuHighlight));
    App().Wait(true); // the chosen items themselves are dropped
    bar->ChooseItem(CMD_SAVE);
    bar->ChooseItem(CMD_FILL_BELOW);
    // The frame's handler is put back before the probe, a local variable, goes away.
    bar->ChangeHighlightHdl(Link(&Frame(), &MainFrame::MenuHighlightHdl));
    App().Wait(false);
    // One text for each chosen item; the closing of the bar adds none.
    ASSERT_EQ(probe.texts.size(), 2u);
    EXPECT_EQ(probe.texts[0], "save current sheet");
    EXPECT_EQ(probe.texts[1], "fill marked cloumn with value on top");
    // After the bar closed its items show again and the text is empty.
    EXPECT_TRUE(status.AreItemsVisible());
    EXPECT_EQ(std::string(status.GetText().GetStr()), "");

    // While a menu is open the status bar's items are hidden, which leaves the bar to the help
    // text.
    Frame().MenuActivateHdl(bar);
    EXPECT_FALSE(status.AreItemsVisible());
    Frame().MenuDeactivateHdl(bar);
    EXPECT_TRUE(status.AreItemsVisible());

    PopupMenu* edit = bar->GetPopupMenu(MENU_EDIT);
    (void)Clipboard::Clear();
    // Opening the Edit popup looks at the clipboard, which is empty at this point, and switches
    // Paste off.
    Frame().MenuActivateHdl(edit);
    EXPECT_FALSE(bar->IsItemEnabled(CMD_PASTE));
    Frame().MenuDeactivateHdl(edit);
    // Closing the popup switches Paste on again although the clipboard is still empty; the item is
    // off only while the popup is open.
    EXPECT_TRUE(bar->IsItemEnabled(CMD_PASTE));
    (void)Clipboard::CopyString(String("text"));
    Frame().MenuActivateHdl(edit);
    EXPECT_TRUE(bar->IsItemEnabled(CMD_PASTE));

    Frame().DispatchCommand(CMD_TOOLBAR);
    // The check marks are brought up to date when a popup opens, so the hidden tool box shows here
    // and not earlier.
    Frame().MenuActivateHdl(bar->GetPopupMenu(MENU_OPTIONS));
    EXPECT_FALSE(bar->IsItemChecked(CMD_TOOLBAR));
    EXPECT_TRUE(bar->IsItemChecked(CMD_STATUSBAR));
    Frame().DispatchCommand(CMD_TOOLBAR);
    // The Edit popup is enough for the mark of the tool box to be right again, although the item
    // is looked for under Options above.
    Frame().MenuActivateHdl(edit);
    EXPECT_TRUE(bar->IsItemChecked(CMD_TOOLBAR));
}

TEST_F(MainFrameTest, ToolBoxShowsHelpWhilePressed)
{
    ToolBox& box = Frame().GetToolBox();
    StatusBar& status = Frame().GetStatusBar();
    // In the wait state the release still reports the command but starts no formula in the sheet.
    App().Wait(true);
    const Point centre = box.GetItemRect(CMD_START_SUM).Center();
    // The help text belongs to the press alone. It is there before the button is let go, and the
    // release clears it and then sends the command.
    TestInput::MouseDown(box, centre);
    EXPECT_FALSE(status.AreItemsVisible());
    EXPECT_EQ(std::string(status.GetText().GetStr()), "start entering sum formula");
    TestInput::MouseUp(box, centre);
    EXPECT_TRUE(status.AreItemsVisible());
    EXPECT_EQ(std::string(status.GetText().GetStr()), "");
    EXPECT_EQ(Frame().GetLastCommand(), CMD_START_SUM);
    App().Wait(false);
}

TEST_F(MainFrameTest, ResizePlacesToolBoxAtTheTopAndStatusBarAtTheBottom)
{
    // A maximised frame is restored first, so that the size set next is the one it takes.
    Frame().Restore();
    Frame().SetPosSizePixel(10, 10, 700, 500);
    // The frame lays out its bars when the resize is handled, so the events have to run before the
    // places are read.
    TestSeam::ProcessEvents();
    const Size out = Frame().GetOutputSizePixel();
    const Size boxSize = Frame().GetToolBox().GetSizePixel();
    EXPECT_EQ(Frame().GetToolBox().GetPosPixel(), Point(0, 0));
    EXPECT_EQ(boxSize.Width(), out.Width());
    EXPECT_GT(boxSize.Height(), 0);
    const Size barSize = Frame().GetStatusBar().GetSizePixel();
    // The bar's top is the inner height less its own: with 480 and 20 pixels it would lie at 460.
    EXPECT_EQ(Frame().GetStatusBar().GetPosPixel(), Point(0, out.Height() - barSize.Height()));
    EXPECT_EQ(barSize.Width(), out.Width());
}

TEST_F(MainFrameTest, StatusBarShowsCircularNoteDateAndTime)
{
    // The clock value runs from year to second, while Date below takes the day first: both mean 9
    // March 2024.
    const ClockValue now{2024, 3, 9, 14, 5, 7, 0};
    SetFixedClock(&now);
    SheetWindow* sheet = ActiveSheet();
    ASSERT_NE(sheet, nullptr);
    // The items are filled in when the program is idle, so one idle turn is needed before they are
    // read, and another after the entries below.
    TestSeam::RunIdle();
    FrameStatusBar& status = Frame().GetStatusBar();
    const International& intl = App().GetAppInternational();
    EXPECT_EQ(status.GetItemText(FrameStatusBar::ITEM_CIRCULAR), String());
    EXPECT_EQ(status.GetItemText(FrameStatusBar::ITEM_DATE), intl.GetDate(Date(9, 3, 2024)));
    EXPECT_EQ(status.GetItemText(FrameStatusBar::ITEM_TIME),
              intl.GetTime(Time(14, 5, 7), true, false));

    // Recalculation has to be on for the circle to be found as soon as the entries are committed.
    sheet->GetModel().SetAutoRecalc(true);
    sheet->CommitEntry(String("=B1+1"), Pair(0, 0));
    // A1 already refers to B1, so this entry in B1 closes the circle; the first one alone was
    // harmless.
    sheet->CommitEntry(String("=A1+1"), Pair(1, 0));
    ASSERT_TRUE(sheet->IsCircular());
    TestSeam::RunIdle();
    EXPECT_EQ(std::string(status.GetItemText(FrameStatusBar::ITEM_CIRCULAR).GetStr()),
              "circular ref.");
    // The clock runs freely again for the tests that follow.
    SetFixedClock(nullptr);
}

TEST_F(MainFrameTest, WithoutSettingsEverythingShowsAndTheFrameIsMaximised)
{
    ClearSettings();
    // Two countries are tried because the unit depends on the country when no setting is stored:
    // inches for the USA, centimetres for Germany.
    for (const auto& [intl, centimetres] : {std::pair{International::MakeUS(), false},
                                            std::pair{International::MakeGerman(), true}}) {
        // The country is set before the restart, since the start works out the unit from it.
        App().ChangeAppInternational(intl);
        Restart({"tbx"});
        EXPECT_TRUE(Frame().IsToolBoxShown());
        EXPECT_TRUE(Frame().GetToolBox().IsVisible());
        EXPECT_TRUE(Frame().IsStatusBarShown());
        EXPECT_TRUE(Frame().IsMaximized());
        EXPECT_EQ(Frame().IsCentimeters(), centimetres);
    }
    // The other tests expect the USA, so it is set again at the end.
    App().ChangeAppInternational(International::MakeUS());
}

TEST_F(MainFrameTest, SettingsAreReadByTheirRules)
{
    // Three stored values and the three states a start must make of them.
    struct Case
    {
        const char* box;
        const char* status;
        const char* cm;
        bool boxShown, statusShown, centimetres;
    };
    const Case cases[] = {
        {"N", "N", "N", false, false, false},
        {"n", "n", "n", true, true, true}, // only an exact "N" counts
        {"Y", "", "", true, true, false},  // empty values: shown, and the country (USA) decides
        {"x", "Y", "yes", true, true, true},
    };
    // The row with an empty unit needs a known country, and with the USA it must give inches.
    App().ChangeAppInternational(International::MakeUS());
    for (const Case& c : cases) {
        WriteSetting("BOX", c.box);
        WriteSetting("STATUS", c.status);
        WriteSetting("CM", c.cm);
        // The values are read at the start, so writing them alone would change nothing.
        Restart({"tbx"});
        EXPECT_EQ(Frame().IsToolBoxShown(), c.boxShown) << c.box;
        // The stored flag and the window are checked apart, because the flag could be right while
        // the window is not shown.
        EXPECT_EQ(Frame().GetToolBox().IsVisible(), c.boxShown) << c.box;
        EXPECT_EQ(Frame().IsStatusBarShown(), c.statusShown) << c.status;
        EXPECT_EQ(Frame().GetStatusBar().IsVisible(), c.statusShown) << c.status;
        EXPECT_EQ(Frame().IsCentimeters(), c.centimetres) << c.cm;
    }
    ClearSettings();
}

TEST_F(MainFrameTest, ThePositionIsRestoredOrTheFrameMaximised)
{
    // The right edge serves to build a position that lies off the screen whatever its size.
    const Rectangle screen = System::GetScreenRectPixel(0);
    struct Case
    {
        std::string pos;
        bool maximised;
    };
    // A position is taken when width and height are above zero and the frame would meet a screen.
    // "10,20,0,480" fails on its width, and "-2000,-2000,640,480" ends left of and above the
    // screen. The last row has a size beyond all bounds, but its corner at (10, 20) is on the
    // screen, so it is accepted.
    const std::vector<Case> cases = {
        {"10,20,640,480", false},
        {" 30, 40 ,500x,300", false}, // C-style numbers: blanks, sign, digits up to the rest
        {"max", true},                // upper-cased first
        {"MAX", true},
        {"", true},
        {"10,20", true}, // missing width and height read as 0
        {"-5x,7", true},
        {"10,20,0,480", true},
        {"10,20,640,-480", true},
        {"abc,def,ghi,jkl", true},
        // Entirely off every screen: a stale position of a screen that is gone.
        {std::to_string(screen.Right() + 100) + ",20,640,480", true},
        {"-2000,-2000,640,480", true},
        {"99999999999999,20,640,480", true}, // saturates instead of overflowing
        {"10,20,99999999999,99999999999", false},
    };
    for (const Case& c : cases) {
        WriteSetting("POS", c.pos.c_str());
        Restart({"tbx"});
        EXPECT_EQ(Frame().IsMaximized(), c.maximised) << c.pos;
        // Place and size are compared for two rows only; for the others it is enough to know
        // whether the frame is maximised.
        if (c.pos == "10,20,640,480") {
            EXPECT_EQ(Frame().GetPosPixel(), Point(10, 20));
            EXPECT_EQ(Frame().GetSizePixel(), Size(640, 480));
        }
        if (c.pos == " 30, 40 ,500x,300") {
            // " 40 " reads as 40 and "500x" as 500, so the frame is placed at (30, 40) with 500 by
            // 300 pixels.
            EXPECT_EQ(Frame().GetPosPixel(), Point(30, 40));
            EXPECT_EQ(Frame().GetSizePixel(), Size(500, 300));
        }
    }
    ClearSettings();
}

TEST_F(MainFrameTest, SettingsSurviveARestart)
{
    ClearSettings();
    // Starts from the defaults, so the two commands below switch the tool box off and turn the
    // unit round.
    Restart({"tbx"});
    Frame().DispatchCommand(CMD_TOOLBAR);
    Frame().DispatchCommand(CMD_CM_INCH);
    const bool cm = Frame().IsCentimeters();
    // A maximised frame would be stored as "MAX", so it is restored before it gets a place worth
    // storing.
    Frame().Restore();
    Frame().SetPosSizePixel(50, 60, 620, 440);
    Frame().ChangePosPixel(Point(50, 60)); // as the user moves it: the outer frame's place
    TestSeam::ProcessEvents();
    Frame().DispatchCommand(CMD_QUIT);
    EXPECT_FALSE(Frame().IsVisible());
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(ReadSetting("BOX"), "N");
    EXPECT_EQ(ReadSetting("STATUS"), "Y");
    // The unit is compared with what the frame said before quitting, because the default depends
    // on the country.
    EXPECT_EQ(ReadSetting("CM"), cm ? "Y" : "N");
    EXPECT_EQ(ReadSetting("POS"), "50,60,620,440");

    // The second start has only the stored settings to go by, so what it shows must come from
    // them.
    Restart({"tbx"});
    EXPECT_FALSE(Frame().IsToolBoxShown());
    EXPECT_FALSE(Frame().GetToolBox().IsVisible());
    EXPECT_EQ(Frame().IsCentimeters(), cm);
    EXPECT_EQ(Frame().GetPosPixel(), Point(50, 60));
    EXPECT_EQ(Frame().GetSizePixel(), Size(620, 440));

    Frame().Maximize();
    TestSeam::ProcessEvents();
    // Closing the frame stores the settings just as the Quit command does, now with "MAX" in place
    // of the four numbers.
    ASSERT_TRUE(Frame().Close());
    EXPECT_EQ(ReadSetting("POS"), "MAX");
    ClearSettings();
}

TEST_F(MainFrameTest, ARefusedCloseStillWritesTheSettingsAndKeepsEverything)
{
    ClearSettings();
    SheetWindow* sheet = ActiveSheet();
    ASSERT_NE(sheet, nullptr);
    // The changed sheet makes the close ask, and the answer queued next cancels it.
    sheet->GetModel().SetModified(true);
    TestSeam::PushModalAnswer(RET_CANCEL); // "Save changes?"
    EXPECT_FALSE(Frame().Close());
    // The settings were cleared above, so this value was written by the close that was refused:
    // storing does not wait for the sheets to agree.
    EXPECT_EQ(ReadSetting("BOX"), "Y");
    EXPECT_TRUE(Frame().IsVisible());
    EXPECT_EQ(WindowCount(), 1);
    ASSERT_EQ(RunsOf(MODAL_MESSBOX).size(), 1u);
    EXPECT_EQ(RunsOf(MODAL_MESSBOX)[0].resId, 5007);
    // Without this the sheet would ask again when it is closed later.
    sheet->GetModel().SetModified(false);
    ClearSettings();
}

TEST_F(MainFrameTest, RunningOutOfMemoryWarnsOnceAndAsksTheSheetToStop)
{
    SheetWindow* sheet = ActiveSheet();
    ASSERT_NE(sheet, nullptr);
    // The test needs the reserve in hand, since it is what lets the failed allocation succeed on
    // its second try.
    ASSERT_TRUE(SheetApplication::IsFirstReserveHeld());
    {
        AllocFaults fault(1);
        int* p = TryNew<int>(5); // fails, the handler frees the reserve, the retry succeeds
        ASSERT_NE(p, nullptr);
        delete p;
    }
    // The reserve is spent and does not come back by itself; the call with 3 below fetches it
    // again.
    EXPECT_FALSE(SheetApplication::IsFirstReserveHeld());
    ASSERT_EQ(RunsOf(MODAL_MESSBOX).size(), 1u);
    EXPECT_EQ(std::string(RunsOf(MODAL_MESSBOX)[0].text.GetStr()), "Memory is getting low.");
    EXPECT_EQ(RunsOf(MODAL_MESSBOX)[0].parent, nullptr);
    // The request is how a long job in the sheet learns that it should end.
    EXPECT_TRUE(sheet->GetModel().IsStopRequested());
    // Taken back, or the next job of this sheet would stop too.
    sheet->GetModel().SetStopRequest(false);

    // With the handler suspended a failure is just a failure.
    SheetApplication::ControlMemoryReserve(3);
    EXPECT_TRUE(SheetApplication::IsFirstReserveHeld());
    // From here to the call with 1 the handler is suspended.
    SheetApplication::ControlMemoryReserve(0);
    {
        AllocFaults fault(1);
        // The reserve is held but not touched, so there is no second try and the caller gets null.
        EXPECT_EQ(TryNew<int>(5), nullptr);
    }
    SheetApplication::ControlMemoryReserve(1);
    EXPECT_TRUE(SheetApplication::IsFirstReserveHeld());
    // Still the one box from before: the failure in between gave no warning.
    EXPECT_EQ(RunsOf(MODAL_MESSBOX).size(), 1u);

    // Without a sheet only the warning appears.
    CloseAllSheets();
    size_t size = 16;
    // The handler is called directly, as a failed allocation would call it. With the reserve in
    // hand it returns 1, and the program goes on.
    EXPECT_EQ(App().OutOfMemoryHdl(&size), 1);
    EXPECT_EQ(RunsOf(MODAL_MESSBOX).size(), 2u);
    // The warning used up the reserve, so it is fetched again for the tests that follow.
    SheetApplication::ControlMemoryReserve(3);
}

TEST_F(MainFrameTest, MemoryRunningOutAgainEndsTheProgram)
{
    // In this style the child process starts the test program anew instead of going on from a
    // plain fork, which matters when the program may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child, so giving up the reserve and ending the program leave this
    // process as it was. The exit code must be 1, and the message must appear on the error output.
    EXPECT_EXIT(
        {
            SheetApplication::ControlMemoryReserve(2);
            size_t size = 16;
            App().OutOfMemoryHdl(&size);
        },
        ::testing::ExitedWithCode(1), "Program aborted because of an error.");
}

} // namespace
