// Menu resources, sorted by number. A menu bar is a menu whose entries are popups.
#include "resources/commandids.h"
#include "resources/resourceids.h"
#include "resources/resources.h"

namespace {

// The program's menus. Bar 1000 is shown while sheet windows exist, bar 1050 while none
// does; popup resources carry the ids of their bar entries (1100 ... 1700), except the
// shorter File popup of bar 1050 (1051). Accelerators are standard key functions.
const ResMenuItem SHEET_BAR[] = {
    {RMK_POPUP, MENU_FILE, "~File", "Load, Save Print files", 0, 0, 0, MENU_FILE},
    {RMK_POPUP, MENU_EDIT, "~Edit", "edit current sheet", 0, 0, 0, MENU_EDIT},
    {RMK_POPUP, MENU_FORMAT, "~Format", "change font, colors....", 0, 0, 0, MENU_FORMAT},
    {RMK_POPUP, MENU_OPTIONS, "~Options", "change options", 0, 0, 0, MENU_OPTIONS},
    {RMK_POPUP, MENU_WINDOW, "~Window", "arrange windows", 0, 0, 0, MENU_WINDOW},
    {RMK_POPUP, MENU_HELP, "~Help", "start Help ", 0, 0, 0, MENU_HELP},
};
// The one place where entry and popup numbers differ: the File entry keeps MENU_FILE (1100), as in
// the other bar, but its last field opens MENU_NOSHEET_FILE (1051). Help opens the same popup from
// both bars.
const ResMenuItem NOSHEET_BAR[] = {
    {RMK_POPUP, MENU_FILE, "~File", "load, save, print...", 0, 0, 0, MENU_NOSHEET_FILE},
    {RMK_POPUP, MENU_HELP, "~Help", "start Help", 0, 0, 0, MENU_HELP},
};
// New, Open and Quit carry the same command ids and key functions (1, 2, 7) as in FILE_POPUP, so
// they mean the same with or without a sheet. The rows are separate copies; a change to one of
// these commands has to be made in both.
const ResMenuItem NOSHEET_FILE[] = {
    {RMK_ITEM, CMD_NEW, "~New", "create new sheet", 1, 0, 0, 0},
    {RMK_ITEM, CMD_OPEN, "~Open", "load existing sheet", 2, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, CMD_QUIT, "~Quit", "quit Tabrix", 7, 0, 0, 0},
};
// The fifth field is the accelerator's key function, 0 where an entry has none. The letter after ~
// selects the entry from the keyboard and differs within this popup, which is why "Save ~as",
// "Chang~e Printer" and "P~review" mark a later letter: S, C and P are taken.
const ResMenuItem FILE_POPUP[] = {
    {RMK_ITEM, CMD_NEW, "~New", "create new sheet", 1, 0, 0, 0},
    {RMK_ITEM, CMD_OPEN, "~Open", "open existing sheet", 2, 0, 0, 0},
    {RMK_ITEM, CMD_SAVE, "~Save", "save current sheet", 3, 0, 0, 0},
    {RMK_ITEM, CMD_SAVE_AS, "Save ~as", "save current sheet with new name", 4, 0, 0, 0},
    {RMK_ITEM, CMD_CLOSE, "~Close", "close current sheet", 0, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, CMD_PRINT, "~Print", "print current sheet", 5, 0, 0, 0},
    {RMK_ITEM, CMD_PRINTER_SETUP, "Chang~e Printer", "change printer setting", 0, 0, 0, 0},
    {RMK_ITEM, CMD_PREVIEW, "P~review", "show print preview of current sheet", 0, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, CMD_QUIT, "~Quit", "Quit Tabrix", 7, 0, 0, 0},
};
// Help may be nullptr, as for the row, column and object entries, and separators have no text
// either, so code that reads these fields must allow for null. The separators all have id 0, which
// therefore cannot pick out a single entry.
const ResMenuItem EDIT_POPUP[] = {
    {RMK_ITEM, CMD_CUT, "~Cut", "cut out marked area", 8, 0, 0, 0},
    {RMK_ITEM, CMD_COPY, "~Copy", "copy marked area", 9, 0, 0, 0},
    {RMK_ITEM, CMD_PASTE, "~Paste", "paste starting at mark", 10, 0, 0, 0},
    {RMK_ITEM, CMD_DELETE, "~Delete", "delete marked area", 13, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, CMD_ADD_ROW_COLUMN, "Add Row/Column...", nullptr, 0, 0, 0, 0},
    {RMK_ITEM, CMD_REMOVE_ROW_COLUMN, "Remove Row/Column...", nullptr, 0, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, CMD_FILL_RIGHT, "Fill right", "fill marked row with value on the right", 0, 0, 0, 0},
    {RMK_ITEM, CMD_FILL_BELOW, "Fill below", "fill marked cloumn with value on top", 0, 0, 0, 0},
    {RMK_ITEM, CMD_FILL, "Fill...", "fill marked area", 0, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, CMD_CREATE_CHART, "Create Chart", "make chart with values of the marked area", 0, 0,
     0, 0},
    {RMK_ITEM, CMD_CREATE_OBJECT, "Create Object", nullptr, 0, 0, 0, 0},
};
// No entry here has an accelerator. The separators part the look of the cells, the number formats
// and the sizes.
const ResMenuItem FORMAT_POPUP[] = {
    {RMK_ITEM, CMD_FONT, "~Font...", "change font", 0, 0, 0, 0},
    {RMK_ITEM, CMD_COLORS, "~Colors...", "change cell colors", 0, 0, 0, 0},
    {RMK_ITEM, CMD_FRAME, "~Frame...", "puts a frame  around cell(s)", 0, 0, 0, 0},
    {RMK_ITEM, CMD_ALIGNMENT, "~Alignment...", "align cells left,right....", 0, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, CMD_FORMAT_FIXED, "Fi~xed...", "change floating or fixed format ", 0, 0, 0, 0},
    {RMK_ITEM, CMD_FORMAT_DATE, "~Date...", "change date format ", 0, 0, 0, 0},
    {RMK_ITEM, CMD_FORMAT_TIME, "Time...", "change time format ", 0, 0, 0, 0},
    {RMK_ITEM, CMD_FORMAT_CURRENCY, "~Currency...", "change currency format ", 0, 0, 0, 0},
    {RMK_ITEM, CMD_FORMAT_PERCENT, "~Percent...", "change percent format ", 0, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, CMD_COLUMN_WIDTH, "Width...", "change column width", 0, 0, 0, 0},
    {RMK_ITEM, CMD_ROW_HEIGHT, "Height...", "change row height", 0, 0, 0, 0},
};
// RMB_CHECKABLE marks the four on/off settings. It does not say whether they start checked; that
// state has to come from the program. cm/inch has no such bit and stays a plain command.
const ResMenuItem OPTIONS_POPUP[] = {
    {RMK_ITEM, CMD_GRID, "~Grid", "Show/Hide grid", 0, 0, RMB_CHECKABLE, 0},
    {RMK_ITEM, CMD_AUTO_RECALC, "Auto recalc", "recalc sheet after editig on/off", 0, 0,
     RMB_CHECKABLE, 0},
    {RMK_ITEM, CMD_TOOLBAR, "~Toolbar", "toolbar on/off", 0, 0, RMB_CHECKABLE, 0},
    {RMK_ITEM, CMD_STATUSBAR, "~Statusbar", "statusbar on/off", 0, 0, RMB_CHECKABLE, 0},
    {RMK_ITEM, CMD_CM_INCH, "cm/inch", nullptr, 0, 0, 0, 0},
};
// Only the bar for open sheets leads here, so these commands are offered only while there are
// windows to arrange or close.
const ResMenuItem WINDOW_POPUP[] = {
    {RMK_ITEM, CMD_CASCADE, "~Cascade", "cascade windows", 0, 0, 0, 0},
    {RMK_ITEM, CMD_TILE, "~Tile", "tile windows", 0, 0, 0, 0},
    {RMK_ITEM, CMD_HORIZONTAL, "~Horizontal", "arrange windows horizontally", 0, 0, 0, 0},
    {RMK_ITEM, CMD_VERTICAL, "~Vertical", "arrange windows vertically", 0, 0, 0, 0},
    {RMK_ITEM, CMD_CLOSE_ALL, "~Close all", "close all windows", 0, 0, 0, 0},
};
// Reached from both bars, so an entry added here has to work without an open sheet.
const ResMenuItem HELP_POPUP[] = {
    {RMK_ITEM, CMD_HELP_CONTENTS, "~Contents", "start help with contents screen", 0, 0, 0, 0},
    {RMK_ITEM, CMD_HELP_ON_HELP, "Help on Help", "start help on how to use help", 0, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, CMD_ABOUT, "~About Tabrix", "Information about Tabrix", 0, 0, 0, 0},
};

// Takes the count from the array, separators included: FILE_POPUP gives 11. The argument must be
// the array itself, since sizeof on a pointer would yield a wrong count.
#define MENU(id, items)                                                                            \
    {                                                                                              \
        id, items, sizeof(items) / sizeof(items[0])                                                \
    }
// Bars and popups share one list, because a bar entry names its popup by number: "~Edit" holds
// 1200, which is the entry with EDIT_POPUP. The rows read from left to right, 1000, 1050, 1051,
// 1100 and so on, and a new menu has to go in at its number.
constexpr ResMenu MENUS[] = {
    MENU(MENUBAR_SHEET, SHEET_BAR),        MENU(MENUBAR_NOSHEET, NOSHEET_BAR),
    MENU(MENU_NOSHEET_FILE, NOSHEET_FILE), MENU(MENU_FILE, FILE_POPUP),
    MENU(MENU_EDIT, EDIT_POPUP),           MENU(MENU_FORMAT, FORMAT_POPUP),
    MENU(MENU_OPTIONS, OPTIONS_POPUP),     MENU(MENU_WINDOW, WINDOW_POPUP),
    MENU(MENU_HELP, HELP_POPUP),
};

#undef MENU

} // namespace

// The arrays above are hidden in the unnamed namespace; this table is declared outside it.
constexpr ResTable<ResMenu> RES_MENUS{MENUS};
// A menu out of order fails the build. The popup numbers in the bars are a separate matter and
// have to be matched to MENUS by hand.
static_assert(RES_MENUS.IsSorted());
