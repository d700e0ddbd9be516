/*
 * Brings the program up, runs the message loop, takes everything down again and deals with memory
 * running out. Start builds in order of need, from resources and reserves through help, menu bars
 * and frame to the sheet host and the first sheet; Stop begins with the sheets and works back. Two
 * file-level pointers hold emergency memory: giving up the first lets work go on after a warning,
 * giving up the second leaves room for the final message. The two state methods switch menu bar,
 * window list and tool-box buttons together.
 */
#include "app/sheetapplication.h"

#include "app/appsheethost.h"
#include "app/helpdocument.h"
#include "app/mainframe.h"
#include "app/registerdocumenttype.h"
#include "app/registernoteserver.h"
#include "app/sheetaccess.h"
#include "core/evaluator.h"
#include "core/formulacompiler.h"
#include "core/formulawriter.h"
#include "core/sheetmodel.h"
#include "files/filtertable.h"
#include "resources/commandids.h"
#include "resources/resourceids.h"
#include "resources/resources.h"
#include "toolkit/tools/direntry.h"
#include "toolkit/tools/link.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/resid.h"
#include "toolkit/win/font.h"
#include "toolkit/win/help.h"
#include "toolkit/win/mdiwindow.h"
#include "toolkit/win/menu.h"
#include "toolkit/win/messbox.h"
#include "toolkit/win/toolbox.h"

namespace {

// The two reserves are process-wide: the out-of-memory handler and the reserve control reach
// them without an application object at hand.
void* g_firstReserve = nullptr;
void* g_secondReserve = nullptr;

// The tool-box buttons that need a sheet.
constexpr uint16_t SHEET_BUTTONS[] = {
    CMD_SAVE,         CMD_PRINT,         CMD_PREVIEW,   CMD_CUT,
    CMD_COPY,         CMD_PASTE,         CMD_DELETE,    CMD_ALIGN_LEFT,
    CMD_ALIGN_CENTER, CMD_ALIGN_RIGHT,   CMD_ALIGN_TOP, CMD_ALIGN_MIDDLE,
    CMD_ALIGN_BOTTOM, CMD_START_FORMULA, CMD_START_SUM, CMD_CREATE_CHART,
};

void EnableSheetButtons(MainFrame* frame, bool enable)
{
    if (!frame)
        return;
    for (uint16_t id : SHEET_BUTTONS)
        frame->GetToolBox().EnableItem(id, enable);
}

} // namespace

SheetApplication::SheetApplication() = default;

SheetApplication::~SheetApplication() = default;

// Null both when there is no application object and when it is of another class.
SheetApplication* GetSheetApp()
{
    return dynamic_cast<SheetApplication*>(GetpApp());
}

void SheetApplication::Main(int argc, char* argv[])
{
    if (!Start(argc, argv))
        return;
    Execute();
    Stop();
}

bool SheetApplication::Start(int argc, char* argv[])
{
    InstallResources();
    // Loaded early, so that a later abort for lack of memory need not read the resource.
    m_abortText = String(ResId(STR_PROGRAM_ABORTED));

    // The reserves are taken while no handler runs, so that a failure here is just a failure.
    ::ControlMemoryReserve(0);
    // A reserve still held from an earlier start is kept, since Stop does not free it; allocating
    // again would leak the old block.
    if (!g_firstReserve)
        g_firstReserve = TryAlloc(FIRST_RESERVE_SIZE);
    if (!g_secondReserve)
        g_secondReserve = TryAlloc(SECOND_RESERVE_SIZE);
    if (!g_firstReserve || !g_secondReserve)
        Exception(EXC_MEMORY);
    SetOutOfMemoryHdl(Link(this, &SheetApplication::OutOfMemoryHdl));
    ::ControlMemoryReserve(1);

    EnableSVLook();
    if (!InitEvaluator())
        Exception(EXC_EVALUATOR);

    Font appFont(String("MS Sans Serif"), Size(0, 12));
    appFont.ChangeFamily(FAMILY_SWISS);
    appFont.ChangeWeight(WEIGHT_BOLD);
    ChangeAppFont(appFont);

    m_help = new Help;
    LoadHelpDocument(*m_help, argc > 0 ? String(argv[0]) : String("tbx"));
    ChangeHelp(m_help);
    EnableHelp(3);

    // Both bars exist before the frame: it attaches its handlers to them.
    m_noSheetMenuBar = new MenuBar(ResId(MENUBAR_NOSHEET));
    m_sheetMenuBar = new MenuBar(ResId(MENUBAR_SHEET));

    m_frame = new MainFrame;
    (void)RegisterDocumentType();
    (void)RegisterNoteServer();

    m_compiler = new FormulaCompiler;
    m_writer = new FormulaWriter;

    m_host = std::make_unique<AppSheetHost>();
    // The host must be in place before the first sheet exists, because sheet headers send their
    // commands through it.
    SetSheetHost(m_host.get());

    SetSheetOpenState();
    m_frame->Show();

    // Exactly one argument counts as a document; with none, or with two or more, an empty sheet
    // opens.
    if (argc == 2)
        OpenCommandLineDocument(argv[1]);
    else
        CreateNewSheet();
    // Set last, so that Stop acts only after a complete start.
    m_started = true;
    return true;
}

void SheetApplication::OpenCommandLineDocument(const char* word)
{
    String path(word);
    // With /home/a as the current directory, "x.csv" becomes /home/a/x.csv, while "/tmp/x.csv"
    // stays as it is.
    if (path.GetChar(0) != '/')
        path = DirEntry::GetCurrentDir().Join(path).GetFull();
    CreateSheetFromFile(path, FilterTable::ChooseReadType(path));
}

void SheetApplication::Stop()
{
    if (!m_started)
        return;
    // Cleared first, so a second call returns at once. The loop below ends only because a
    // destroyed window leaves the application's list.
    m_started = false;
    // After the loop every sheet window has closed; tests may stop with windows still open.
    while (GetWindowCount() > 0)
        delete GetWindow(uint16_t(GetWindowCount() - 1));

    // The global pointer is cleared before the host it refers to is destroyed, and after the
    // windows that might still use it are gone.
    SetSheetHost(nullptr);
    m_host.reset();
    delete m_writer;
    m_writer = nullptr;
    delete m_compiler;
    m_compiler = nullptr;
    delete m_frame;
    m_frame = nullptr;
    // The application lets go of both menus before the bars are deleted, or it would keep dangling
    // pointers. The frame went earlier because its handlers are attached to these bars. Help
    // follows the same rule below.
    ChangeAppMenu(nullptr);
    ChangeMDIMenu(nullptr);
    delete m_sheetMenuBar;
    m_sheetMenuBar = nullptr;
    delete m_noSheetMenuBar;
    m_noSheetMenuBar = nullptr;
    ChangeHelp(nullptr);
    delete m_help;
    m_help = nullptr;
    ChangeAppFont(Font());
}

void SheetApplication::Exception(uint16_t code)
{
    (void)code;
    // The toolkit needs a little memory for its last message.
    TryFree(g_secondReserve);
    g_secondReserve = nullptr;
    // The resource is read here only when the failure came before Start had stored the text.
    Abort(m_abortText.IsEmpty() ? String(ResId(STR_PROGRAM_ABORTED)) : m_abortText);
}

void SheetApplication::SetNoSheetState()
{
    ChangeAppMenu(m_noSheetMenuBar);
    ChangeMDIMenu(nullptr);
    EnableSheetButtons(m_frame, false);
}

void SheetApplication::SetSheetOpenState()
{
    // Every new sheet window asks for this: the frame's menu line is filled again only when
    // it shows another bar (a bar that changes fills it itself).
    if (GetAppMenu() != m_sheetMenuBar)
        ChangeAppMenu(m_sheetMenuBar);
    // The window list is a popup inside the sheet bar, so it lives only as long as that bar;
    // without a bar there is no list.
    ChangeMDIMenu(m_sheetMenuBar ? m_sheetMenuBar->GetPopupMenu(MENU_WINDOW) : nullptr);
    EnableSheetButtons(m_frame, true);
}

void SheetApplication::ControlMemoryReserve(uint16_t mode)
{
    switch (mode) {
    case 0:
    case 1:
        ::ControlMemoryReserve(mode);
        break;
    // Once the reserve is released, the next memory shortage goes straight to the fatal exit
    // unless mode 3 has taken it again.
    case 2:
        TryFree(g_firstReserve);
        g_firstReserve = nullptr;
        break;
    case 3:
        // The handler is suspended during the attempt, so that a failure merely leaves the pointer
        // null instead of warning the user or ending the program.
        if (!g_firstReserve) {
            ::ControlMemoryReserve(0);
            g_firstReserve = TryAlloc(FIRST_RESERVE_SIZE);
            ::ControlMemoryReserve(1);
        }
        break;
    default:
        break;
    }
}

bool SheetApplication::IsFirstReserveHeld()
{
    return g_firstReserve != nullptr;
}

long SheetApplication::OutOfMemoryHdl(size_t*)
{
    if (!g_firstReserve) {
        Exception(EXC_MEMORY);
        return 0;
    }
    // The reserve is freed before the box is built, because the box and its text need memory
    // themselves.
    TryFree(g_firstReserve);
    g_firstReserve = nullptr;
    InfoBox box(nullptr, String(ResId(STR_MEMORY_LOW)));
    (void)box.Execute();
    // With no active window the cast yields null and no stop is requested; the allocation is
    // retried all the same.
    if (SheetWindow* sheet = AsSheetWindow(GetActiveWindow()))
        GetSheetModel(*sheet).SetStopRequest(true);
    return 1;
}
