// Menu resources, sorted by number. A menu bar is a menu whose entries are popups.
#include "resources/resources.h"

namespace {

// The program's menus. Bar 1000 is shown while sheet windows exist, bar 1050 while none
// does; popup resources carry the ids of their bar entries (1100 ... 1700), except the
// shorter File popup of bar 1050 (1051). Accelerators are standard key functions.
const ResMenuItem SHEET_BAR[] = {
    {RMK_POPUP, 1100, "~File", "Load, Save Print files", 0, 0, 0, 1100},
    {RMK_POPUP, 1200, "~Edit", "edit current sheet", 0, 0, 0, 1200},
    {RMK_POPUP, 1300, "~Format", "change font, colors....", 0, 0, 0, 1300},
    {RMK_POPUP, 1500, "~Options", "change options", 0, 0, 0, 1500},
    {RMK_POPUP, 1600, "~Window", "arrange windows", 0, 0, 0, 1600},
    {RMK_POPUP, 1700, "~Help", "start Help ", 0, 0, 0, 1700},
};
const ResMenuItem NOSHEET_BAR[] = {
    {RMK_POPUP, 1100, "~File", "load, save, print...", 0, 0, 0, 1051},
    {RMK_POPUP, 1700, "~Help", "start Help", 0, 0, 0, 1700},
};
const ResMenuItem NOSHEET_FILE[] = {
    {RMK_ITEM, 1101, "~New", "create new sheet", 1, 0, 0, 0},
    {RMK_ITEM, 1102, "~Open", "load existing sheet", 2, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, 1108, "~Quit", "quit Tabrix", 7, 0, 0, 0},
};
const ResMenuItem FILE_POPUP[] = {
    {RMK_ITEM, 1101, "~New", "create new sheet", 1, 0, 0, 0},
    {RMK_ITEM, 1102, "~Open", "open existing sheet", 2, 0, 0, 0},
    {RMK_ITEM, 1103, "~Save", "save current sheet", 3, 0, 0, 0},
    {RMK_ITEM, 1104, "Save ~as", "save current sheet with new name", 4, 0, 0, 0},
    {RMK_ITEM, 1105, "~Close", "close current sheet", 0, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, 1106, "~Print", "print current sheet", 5, 0, 0, 0},
    {RMK_ITEM, 1107, "Chang~e Printer", "change printer setting", 0, 0, 0, 0},
    {RMK_ITEM, 1109, "P~review", "show print preview of current sheet", 0, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, 1108, "~Quit", "Quit Tabrix", 7, 0, 0, 0},
};
const ResMenuItem EDIT_POPUP[] = {
    {RMK_ITEM, 1201, "~Cut", "cut out marked area", 8, 0, 0, 0},
    {RMK_ITEM, 1202, "~Copy", "copy marked area", 9, 0, 0, 0},
    {RMK_ITEM, 1203, "~Paste", "paste starting at mark", 10, 0, 0, 0},
    {RMK_ITEM, 1204, "~Delete", "delete marked area", 13, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, 1205, "Add Row/Column...", nullptr, 0, 0, 0, 0},
    {RMK_ITEM, 1206, "Remove Row/Column...", nullptr, 0, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, 1208, "Fill right", "fill marked row with value on the right", 0, 0, 0, 0},
    {RMK_ITEM, 1209, "Fill below", "fill marked cloumn with value on top", 0, 0, 0, 0},
    {RMK_ITEM, 1207, "Fill...", "fill marked area", 0, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, 1210, "Create Chart", "make chart with values of the marked area", 0, 0, 0, 0},
    {RMK_ITEM, 1211, "Create Object", nullptr, 0, 0, 0, 0},
};
const ResMenuItem FORMAT_POPUP[] = {
    {RMK_ITEM, 1301, "~Font...", "change font", 0, 0, 0, 0},
    {RMK_ITEM, 1306, "~Colors...", "change cell colors", 0, 0, 0, 0},
    {RMK_ITEM, 1305, "~Frame...", "puts a frame  around cell(s)", 0, 0, 0, 0},
    {RMK_ITEM, 1307, "~Alignment...", "align cells left,right....", 0, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, 1302, "Fi~xed...", "change floating or fixed format ", 0, 0, 0, 0},
    {RMK_ITEM, 1303, "~Date...", "change date format ", 0, 0, 0, 0},
    {RMK_ITEM, 1304, "Time...", "change time format ", 0, 0, 0, 0},
    {RMK_ITEM, 1311, "~Currency...", "change currency format ", 0, 0, 0, 0},
    {RMK_ITEM, 1312, "~Percent...", "change percent format ", 0, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, 1309, "Width...", "change column width", 0, 0, 0, 0},
    {RMK_ITEM, 1310, "Height...", "change row height", 0, 0, 0, 0},
};
const ResMenuItem OPTIONS_POPUP[] = {
    {RMK_ITEM, 1501, "~Grid", "Show/Hide grid", 0, 0, RMB_CHECKABLE, 0},
    {RMK_ITEM, 1502, "Auto recalc", "recalc sheet after editig on/off", 0, 0, RMB_CHECKABLE, 0},
    {RMK_ITEM, 1504, "~Toolbar", "toolbar on/off", 0, 0, RMB_CHECKABLE, 0},
    {RMK_ITEM, 1503, "~Statusbar", "statusbar on/off", 0, 0, RMB_CHECKABLE, 0},
    {RMK_ITEM, 1505, "cm/inch", nullptr, 0, 0, 0, 0},
};
const ResMenuItem WINDOW_POPUP[] = {
    {RMK_ITEM, 1601, "~Cascade", "cascade windows", 0, 0, 0, 0},
    {RMK_ITEM, 1602, "~Tile", "tile windows", 0, 0, 0, 0},
    {RMK_ITEM, 1603, "~Horizontal", "arrange windows horizontally", 0, 0, 0, 0},
    {RMK_ITEM, 1604, "~Vertical", "arrange windows vertically", 0, 0, 0, 0},
    {RMK_ITEM, 1606, "~Close all", "close all windows", 0, 0, 0, 0},
};
const ResMenuItem HELP_POPUP[] = {
    {RMK_ITEM, 1701, "~Contents", "start help with contents screen", 0, 0, 0, 0},
    {RMK_ITEM, 1702, "Help on Help", "start help on how to use help", 0, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, 1703, "~About Tabrix", "Information about Tabrix", 0, 0, 0, 0},
};

#define MENU(id, items)                                                                            \
    {                                                                                              \
        id, items, sizeof(items) / sizeof(items[0])                                                \
    }
constexpr ResMenu MENUS[] = {
    MENU(1000, SHEET_BAR),     MENU(1050, NOSHEET_BAR),  MENU(1051, NOSHEET_FILE),
    MENU(1100, FILE_POPUP),    MENU(1200, EDIT_POPUP),   MENU(1300, FORMAT_POPUP),
    MENU(1500, OPTIONS_POPUP), MENU(1600, WINDOW_POPUP), MENU(1700, HELP_POPUP),
};

#undef MENU

} // namespace

constexpr ResTable<ResMenu> RES_MENUS{MENUS};
static_assert(RES_MENUS.IsSorted());
