/*
 * Builds the program's top window with its bars, settings and copy buffer, and routes the
 * commands. Menu and tool-box selections meet in DispatchCommand, which offers the id to the
 * frame, then to the window and help commands, and last to the active sheet. Settings are read in
 * the constructor, once the bars exist, and written in Close, before the sheets close; three flags
 * carry the bar and unit choices in between. The status bar's items are refreshed when the loop is
 * idle and give way to help text while a menu or the tool box is active.
 */
#include "app/mainframe.h"

#include "app/aboutdialog.h"
#include "app/sheetaccess.h"
#include "app/sheetapplication.h"
#include "core/sheetmodel.h"
#include "resources/commandids.h"
#include "resources/resourceids.h"
#include "toolkit/tools/date.h"
#include "toolkit/tools/direntry.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/time.h"
#include "toolkit/win/config.h"
#include "toolkit/win/font.h"
#include "toolkit/win/help.h"
#include "toolkit/win/menu.h"
#include "toolkit/win/sound.h"
#include "toolkit/win/system.h"
#include "toolkit/win/toolbox.h"

#include <algorithm>

namespace {

constexpr WinBits FRAME_STYLE = 0x05F0; // moveable, sizeable, min and max boxes, close box, app
constexpr uint16_t COUNTRY_USA = 1;

/// A number of "POS", read as the C library reads integers, held to 16 bits so that a stale
/// or edited file cannot give sizes that overflow the window arithmetic.
int32_t ReadPosNumber(const String& token)
{
    // A stored 99999 becomes 32767, which PlaceFromSetting then limits to the desktop's width or
    // height.
    return std::clamp<int32_t>(token.ToInt32(), INT16_MIN, INT16_MAX);
}

/// The rectangle that holds every screen.
Rectangle GetDesktopRect()
{
    // The union also covers gaps between screens of different size or position, so it serves as a
    // size limit only; IsOnAScreen tests the screens one by one.
    Rectangle desktop;
    for (uint16_t i = 0; i < System::GetScreenCount(); ++i)
        desktop.Union(System::GetScreenRectPixel(i));
    return desktop;
}

/// True when some part of the rectangle lies on one of the screens.
bool IsOnAScreen(int32_t left, int32_t top, int32_t width, int32_t height)
{
    const uint16_t count = System::GetScreenCount();
    for (uint16_t i = 0; i < count; ++i) {
        const Rectangle screen = System::GetScreenRectPixel(i);
        if (screen.IsEmpty())
            continue;
        // Edges are inclusive, hence the -1: left 100 and width 50 end at 149. The sum is taken in
        // 64 bits so that it cannot overflow.
        const int64_t right = int64_t(left) + width - 1;
        const int64_t bottom = int64_t(top) + height - 1;
        // Two spans overlap when each starts no later than the other ends. On a screen from 0 to
        // 1919 a frame at left 1919 still counts, one at 1920 does not.
        if (left <= screen.Right() && right >= screen.Left() && top <= screen.Bottom() &&
            bottom >= screen.Top())
            return true;
    }
    return false;
}

String YesNo(bool flag)
{
    return String(flag ? "Y" : "N");
}

} // namespace

MainFrame* GetMainFrame()
{
    Application* app = GetpApp();
    return app ? dynamic_cast<MainFrame*>(app->GetAppWindow()) : nullptr;
}

// ----- FrameStatusBar ------------------------------------------------------------------------

FrameStatusBar::FrameStatusBar(Window* parent)
    : StatusBar(parent, WB_BORDER), m_international(GetpApp()->GetAppInternational())
{
    // The destructor must remove this same object and method pair, or the loop would call a bar
    // that is gone.
    GetpApp()->InsertIdleHdl(Link(this, &FrameStatusBar::IdleHdl), 1);
    const String circular{ResId(STR_CIRCULAR)};
    // The items are sized from sample texts: a date with two-digit day and month and a four-digit
    // year, and a time with two digits in each part. The 2 added below is spare room in pixels.
    const String date = m_international.GetDate(Date(11, 11, 1111));
    const String time = m_international.GetTime(Time(11, 11, 11), true, false);
    InsertItem(ITEM_CIRCULAR, uint16_t(GetTextSize(circular).Width() + 2), SIB_LEFT, 5);
    InsertItem(ITEM_DATE, uint16_t(GetTextSize(date).Width() + 2), SIB_LEFT, 5);
    InsertItem(ITEM_TIME, uint16_t(GetTextSize(time).Width() + 2), SIB_LEFT, 5);
    // Fills the items at once instead of leaving them empty until the first idle pass.
    IdleHdl(nullptr);
    Show();
}

FrameStatusBar::~FrameStatusBar()
{
    // The application is tested because the bar may outlive it.
    if (Application* app = GetpApp())
        app->RemoveIdleHdl(Link(this, &FrameStatusBar::IdleHdl));
}

long FrameStatusBar::IdleHdl(void*)
{
    // Stays empty when no sheet is active or the active one has no circular reference, which
    // clears an earlier note.
    String circular;
    MDIApplication* app = dynamic_cast<MDIApplication*>(GetpApp());
    if (SheetWindow* sheet = app ? AsSheetWindow(app->GetActiveWindow()) : nullptr)
        if (IsSheetCircular(*sheet))
            circular = String(ResId(STR_CIRCULAR));
    // Only changed texts are set: a repaint must not wake the loop into another idle pass.
    const String texts[3] = {circular, m_international.GetDate(Date()),
                             m_international.GetTime(Time(), true, false)};
    const uint16_t ids[3] = {ITEM_CIRCULAR, ITEM_DATE, ITEM_TIME};
    for (int i = 0; i < 3; ++i)
        if (GetItemText(ids[i]) != texts[i])
            SetItemText(ids[i], texts[i]);
    return 0;
}

// ----- MainFrame -----------------------------------------------------------------------------

String MainFrame::GetConfigName()
{
    // The name follows the executable, so a renamed program uses another settings file. A program
    // called "calc" gets "calc.ini"; without a usable name it is "tbx.ini".
    String base = DirEntry(GetpApp()->GetCommandLineParam(0)).GetBase();
    if (base.IsEmpty())
        base = "tbx";
    return base + ".ini";
}

MainFrame::MainFrame() : WorkWindow(nullptr, FRAME_STYLE)
{
    m_config = std::make_unique<Config>(GetConfigName());
    m_toolBox = std::make_unique<ToolBox>(this, ResId(TOOLBOX_FRAME));
    m_statusBar = std::make_unique<FrameStatusBar>(this);

    // The copy buffer must exist before the clipboard handler is attached, because
    // RenderClipboardText uses it without a test.
    m_clipStore = TryNew<SheetModel>();
    if (!m_clipStore) {
        if (SheetApplication* app = GetSheetApp())
            app->Exception(EXC_MEMORY);
        GetpApp()->Abort(String(ResId(STR_PROGRAM_ABORTED)));
    }
    m_clipStore->Reset(0, 0, Pair(0, 0), Font());

    ChangeIcon(ResId(BITMAP_FRAME_ICON));
    ReadSettings();
    if (!m_toolBoxShown)
        m_toolBox->Hide();
    else
        m_toolBox->Show();
    // Only hiding needs a call here, since the status bar's constructor has already shown it.
    if (!m_statusBarShown)
        m_statusBar->Hide();

    // This must come after both bars are built: the handlers use m_statusBar without testing it.
    AttachHandlers();

    m_privateFormat = Exchange::RegisterFormatName(String("Gridly"));
    // Cut and Copy only announce their formats; this handler makes the text when the clipboard
    // asks for it.
    m_clipboard.ChangeRequestHdl(Link(this, &MainFrame::RenderClipboardText));

    // Both heights must be measured before the frame is placed, because Resize lays out the bars
    // with them and they are 0 until now.
    m_toolBoxHeight =
        int16_t(std::min<int32_t>(m_toolBox->CalcWindowSizePixel().Height(), INT16_MAX));
    m_statusBarHeight =
        int16_t(std::min<int32_t>(m_statusBar->CalcWindowSizePixel().Height(), INT16_MAX));

    PlaceFromSetting(m_config->ReadKey(String("POS")));
    SetText(String("Tabrix 1.0"));
    Resize();
    Show();
    Update();
}

void MainFrame::AttachHandlers()
{
    // Both menu bars exist before the frame; each keeps these handlers for the whole run.
    if (SheetApplication* app = GetSheetApp()) {
        for (MenuBar* bar : {app->GetNoSheetMenuBar(), app->GetSheetMenuBar()}) {
            if (!bar)
                continue;
            bar->ChangeActivateHdl(Link(this, &MainFrame::MenuActivateHdl));
            bar->ChangeDeactivateHdl(Link(this, &MainFrame::MenuDeactivateHdl));
            bar->ChangeHighlightHdl(Link(this, &MainFrame::MenuHighlightHdl));
            bar->ChangeSelectHdl(Link(this, &MainFrame::MenuSelectHdl));
        }
    }
    m_toolBox->ChangeActivateHdl(Link(this, &MainFrame::ToolBoxActivateHdl));
    m_toolBox->ChangeDeactivateHdl(Link(this, &MainFrame::ToolBoxDeactivateHdl));
    m_toolBox->ChangeHighlightHdl(Link(this, &MainFrame::ToolBoxHighlightHdl));
    m_toolBox->ChangeSelectHdl(Link(this, &MainFrame::ToolBoxSelectHdl));
}

MainFrame::~MainFrame()
{
    Hide();
    // The copy buffer is held by a plain pointer, so nothing else deletes it.
    delete m_clipStore;
    m_clipStore = nullptr;
    m_statusBar.reset();
    m_toolBox.reset();
    m_config.reset();
}

void MainFrame::ReadSettings()
{
    m_toolBoxShown = 1;
    m_statusBarShown = 1;
    m_config->SetGroup(String("SETUP"));
    // Only an exact "N" hides or chooses inches.
    m_toolBoxShown = m_config->ReadKey(String("BOX")) == String("N") ? 0 : 1;
    m_statusBarShown = m_config->ReadKey(String("STATUS")) == String("N") ? 0 : 1;
    // Unlike the two flags above, a missing CM depends on the country: inches for the USA,
    // centimetres elsewhere. Once Close has written the key, the country no longer matters.
    const String cm = m_config->ReadKey(String("CM"));
    if (cm.IsEmpty())
        m_centimeters = GetpApp()->GetAppInternational().GetCountry() == COUNTRY_USA ? 0 : 1;
    else
        m_centimeters = cm == String("N") ? 0 : 1;
}

void MainFrame::PlaceFromSetting(const String& setting)
{
    String pos = setting;
    // Makes "max" in a hand-edited file work like "MAX".
    pos.ToUpper();
    if (pos.IsEmpty() || pos == String("MAX")) {
        Maximize();
        return;
    }
    const int32_t left = ReadPosNumber(pos.GetToken(0, ','));
    const int32_t top = ReadPosNumber(pos.GetToken(1, ','));
    const int32_t width = ReadPosNumber(pos.GetToken(2, ','));
    const int32_t height = ReadPosNumber(pos.GetToken(3, ','));
    // A frame of no size or one that no screen shows would look as if the program never
    // started: such a setting is stale or broken, and the frame is maximised instead.
    if (width <= 0 || height <= 0 || !IsOnAScreen(left, top, width, height)) {
        Maximize();
        return;
    }
    // No frame needs to be larger than the desktop, and a window keeps an image of its size.
    const Rectangle desktop = GetDesktopRect();
    // Only the size is limited, not the position, so a frame may still reach past a screen's edge
    // as the user left it.
    SetPosSizePixel(left, top, std::min(width, desktop.GetWidth()),
                    std::min(height, desktop.GetHeight()));
}

void MainFrame::WriteSettings()
{
    m_config->SetGroup(String("SETUP"));
    (void)m_config->WriteKey(String("BOX"), YesNo(m_toolBoxShown));
    (void)m_config->WriteKey(String("STATUS"), YesNo(m_statusBarShown));
    (void)m_config->WriteKey(String("CM"), YesNo(m_centimeters));
    // The text must match what PlaceFromSetting reads: "MAX", or left, top, width and height in
    // that order, as in "40,30,800,600".
    String pos("MAX");
    if (!IsMaximized()) {
        const Point p = GetPosPixel();
        const Size s = GetSizePixel();
        pos = String(p.X()) + "," + String(p.Y()) + "," + String(s.Width()) + "," +
              String(s.Height());
    }
    (void)m_config->WriteKey(String("POS"), pos);
}

void MainFrame::Resize()
{
    if (!m_toolBox || !m_statusBar)
        return; // still being built
    const Size size = GetOutputSizePixel();
    // Both bars are placed even while hidden, so that the toggles need only show them. In an area
    // 600 high a status bar of 20 starts at 580.
    m_toolBox->SetPosSizePixel(0, 0, size.Width(), m_toolBoxHeight);
    m_statusBar->SetPosSizePixel(0, size.Height() - m_statusBarHeight, size.Width(),
                                 m_statusBarHeight);
}

bool MainFrame::Close()
{
    // A long job is running inside the loop; its sheet windows must not go away under it.
    if (GetpApp()->IsWait())
        return false;
    // The settings are written even if a sheet then refuses to close and the frame stays open.
    WriteSettings();
    MDIApplication* app = dynamic_cast<MDIApplication*>(GetpApp());
    if (app && !app->CloseAll())
        return false;
    return SysWin::Close();
}

SheetWindow* MainFrame::GetActiveSheet() const
{
    MDIApplication* app = dynamic_cast<MDIApplication*>(GetpApp());
    return app ? AsSheetWindow(app->GetActiveWindow()) : nullptr;
}

void MainFrame::ToggleToolBox()
{
    // The window's real state decides, not the flag. The flag is kept in step because the menu's
    // check mark and WriteSettings read it.
    if (m_toolBox->IsVisible()) {
        m_toolBox->Hide();
        m_toolBoxShown = 0;
    } else {
        m_toolBoxShown = 1;
        m_toolBox->Show();
    }
}

void MainFrame::ToggleStatusBar()
{
    if (m_statusBar->IsVisible()) {
        m_statusBar->Hide();
        m_statusBarShown = 0;
    } else {
        m_statusBarShown = 1;
        m_statusBar->Show();
    }
}

void MainFrame::ShowHelp(uint32_t id)
{
    // Without a Help object the request is dropped silently.
    if (Help* help = GetpApp()->GetHelp())
        (void)help->Start(id);
}

bool MainFrame::DispatchCommand(uint16_t id)
{
    // Set before the wait test, so that a dropped command is recorded too.
    m_lastCommand = id;
    // A long job runs and lets the loop turn: only its own progress notes may get through.
    if (GetpApp()->IsWait() && id != CMD_SHOW_PROGRESS && id != CMD_SHOW_WAIT)
        return true;
    // The order matters: an id taken by one stage never reaches the next. The beep means that no
    // sheet is active; the sheet's own result is not looked at.
    if (!ExecuteFrameCommand(id) && !ExecuteWindowCommand(id)) {
        if (SheetWindow* sheet = GetActiveSheet())
            (void)ExecuteSheetCommand(*sheet, id);
        else
            Sound::Beep();
    }
    // Removes the help text that highlighting the entry had left. A command dropped by the wait
    // test returns earlier and leaves the text alone.
    if (m_statusBar)
        m_statusBar->SetText(String());
    return true;
}

bool MainFrame::ExecuteFrameCommand(uint16_t id)
{
    // True means that the id belongs here, not that the command succeeded: CMD_QUIT gives true
    // even when Close refuses.
    switch (id) {
    case CMD_NEW:
        CreateNewSheet();
        return true;
    case CMD_OPEN:
        OpenDocument();
        return true;
    case CMD_QUIT:
        (void)Close();
        return true;
    case CMD_CUT:
        CutMark();
        return true;
    case CMD_COPY:
        CopyMark();
        return true;
    case CMD_PASTE:
        PasteMark();
        return true;
    case CMD_DELETE:
        DeleteMark();
        return true;
    case CMD_STATUSBAR:
        ToggleStatusBar();
        return true;
    case CMD_TOOLBAR:
        ToggleToolBox();
        return true;
    case CMD_CM_INCH:
        // Flips the flag only; sheet windows read it through IsCentimeters, and it reaches the
        // settings file in Close.
        m_centimeters = m_centimeters ? 0 : 1;
        return true;
    default:
        return false;
    }
}

bool MainFrame::ExecuteWindowCommand(uint16_t id)
{
    MDIApplication* mdi = dynamic_cast<MDIApplication*>(GetpApp());
    switch (id) {
    case CMD_CASCADE:
        mdi->Cascade();
        return true;
    case CMD_TILE:
        mdi->Tile();
        return true;
    case CMD_HORIZONTAL:
        mdi->Horizontal();
        return true;
    case CMD_VERTICAL:
        mdi->Vertical();
        return true;
    case CMD_ARRANGE:
        mdi->Arrange();
        return true;
    case CMD_CLOSE_ALL:
        (void)mdi->CloseAll();
        return true;
    case CMD_HELP_CONTENTS:
        ShowHelp(HELP_INDEX);
        return true;
    case CMD_HELP_ON_HELP:
        ShowHelp(HELP_HELPONHELP);
        return true;
    // The braces end the dialog's scope before the next label; C++ does not allow a jump past its
    // construction into the same scope.
    case CMD_ABOUT: {
        AboutDialog about(this, ResId(DLG_ABOUT));
        (void)about.Execute();
        return true;
    }
    default:
        return false;
    }
}

// ----- Menu and tool-box handlers ------------------------------------------------------------

long MainFrame::MenuActivateHdl(Menu* menu)
{
    MenuBar* bar = GetpApp()->GetAppMenu();
    if (!menu || !bar)
        return 1;
    // The bar itself comes first when the user enters the menus: the items make room for help text
    // until MenuDeactivateHdl brings them back.
    if (menu == bar) {
        m_statusBar->HideItems();
        return 1;
    }
    const bool isEdit = menu == bar->GetPopupMenu(MENU_EDIT);
    if (isEdit) {
        // Asked each time the menu opens, since other programs can change the clipboard at any
        // moment. Either format will do, as PasteMark handles both.
        const bool canPaste =
            Clipboard::HasFormat(FORMAT_STRING) || Clipboard::HasFormat(m_privateFormat);
        bar->EnableItem(CMD_PASTE, canPaste);
    }
    // The toggles do not touch the menu, so the check marks are brought up to date here, just
    // before they are seen.
    if (isEdit || menu == bar->GetPopupMenu(MENU_OPTIONS)) {
        bar->CheckItem(CMD_TOOLBAR, m_toolBoxShown != 0);
        bar->CheckItem(CMD_STATUSBAR, m_statusBarShown != 0);
    }
    return 1;
}

long MainFrame::MenuDeactivateHdl(Menu* menu)
{
    MenuBar* bar = GetpApp()->GetAppMenu();
    if (!menu || !bar)
        return 1;
    if (menu == bar) {
        m_statusBar->SetText(String());
        m_statusBar->ShowItems();
    } else if (menu == bar->GetPopupMenu(MENU_EDIT)) {
        // Paste is greyed only while the menu is open. The clipboard may fill before the next
        // opening, when MenuActivateHdl tests it again.
        bar->EnableItem(CMD_PASTE, true);
    }
    return 1;
}

long MainFrame::MenuHighlightHdl(Menu* menu)
{
    if (menu)
        m_statusBar->SetText(menu->GetHelpText(menu->GetCurItemId()));
    return 1;
}

long MainFrame::MenuSelectHdl(Menu* menu)
{
    if (menu)
        DispatchCommand(menu->GetCurItemId());
    return 1;
}

long MainFrame::ToolBoxActivateHdl(ToolBox*)
{
    // Pairs with ToolBoxDeactivateHdl, as the menu bar's two handlers do; without that call the
    // items would stay hidden.
    m_statusBar->HideItems();
    return 1;
}

long MainFrame::ToolBoxDeactivateHdl(ToolBox*)
{
    m_statusBar->SetText(String());
    m_statusBar->ShowItems();
    return 1;
}

long MainFrame::ToolBoxHighlightHdl(ToolBox* box)
{
    if (box)
        m_statusBar->SetText(box->GetHelpText(box->GetCurItemId()));
    return 1;
}

long MainFrame::ToolBoxSelectHdl(ToolBox* box)
{
    // Buttons take the same path as menu entries, so an id does the same from either and is
    // dropped alike during a long job.
    if (box)
        DispatchCommand(box->GetCurItemId());
    return 1;
}
