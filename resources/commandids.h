#pragma once
// Command ids. Every menu item, tool-box button and notification between the
// windows of a sheet is one of these 16-bit numbers, passed by a direct call
// to MainFrame::DispatchCommand (child windows and the sheet core send them
// through SheetHost::SendCommand). Menu and tool-box ids equal the item ids of
// their resources (the resource ids themselves are in resources/resourceids.h);
// 1978..1999 are internal notifications.
#include <cstdint>

// File
constexpr uint16_t CMD_NEW = 1101;
constexpr uint16_t CMD_OPEN = 1102;
constexpr uint16_t CMD_SAVE = 1103;
constexpr uint16_t CMD_SAVE_AS = 1104;
constexpr uint16_t CMD_CLOSE = 1105;
constexpr uint16_t CMD_PRINT = 1106;
constexpr uint16_t CMD_PRINTER_SETUP = 1107;
constexpr uint16_t CMD_QUIT = 1108;
constexpr uint16_t CMD_PREVIEW = 1109;

// Edit
constexpr uint16_t CMD_CUT = 1201;
constexpr uint16_t CMD_COPY = 1202;
constexpr uint16_t CMD_PASTE = 1203;
constexpr uint16_t CMD_DELETE = 1204;
constexpr uint16_t CMD_ADD_ROW_COLUMN = 1205;
constexpr uint16_t CMD_REMOVE_ROW_COLUMN = 1206;
constexpr uint16_t CMD_FILL = 1207;
constexpr uint16_t CMD_FILL_RIGHT = 1208;
constexpr uint16_t CMD_FILL_BELOW = 1209;
constexpr uint16_t CMD_CREATE_CHART = 1210;
constexpr uint16_t CMD_CREATE_OBJECT = 1211;

// Format
constexpr uint16_t CMD_FONT = 1301;
constexpr uint16_t CMD_FORMAT_FIXED = 1302;
constexpr uint16_t CMD_FORMAT_DATE = 1303;
constexpr uint16_t CMD_FORMAT_TIME = 1304;
constexpr uint16_t CMD_FRAME = 1305;
constexpr uint16_t CMD_COLORS = 1306;
constexpr uint16_t CMD_ALIGNMENT = 1307;
constexpr uint16_t CMD_COLUMN_WIDTH = 1309;
constexpr uint16_t CMD_ROW_HEIGHT = 1310;
constexpr uint16_t CMD_FORMAT_CURRENCY = 1311;
constexpr uint16_t CMD_FORMAT_PERCENT = 1312;

// Options
constexpr uint16_t CMD_GRID = 1501;
constexpr uint16_t CMD_AUTO_RECALC = 1502;
constexpr uint16_t CMD_STATUSBAR = 1503;
constexpr uint16_t CMD_TOOLBAR = 1504;
constexpr uint16_t CMD_CM_INCH = 1505;

// Window
constexpr uint16_t CMD_CASCADE = 1601;
constexpr uint16_t CMD_TILE = 1602;
constexpr uint16_t CMD_HORIZONTAL = 1603;
constexpr uint16_t CMD_VERTICAL = 1604;
constexpr uint16_t CMD_ARRANGE = 1605; // arrange icons; no item sends it
constexpr uint16_t CMD_CLOSE_ALL = 1606;

// Help
constexpr uint16_t CMD_HELP_CONTENTS = 1701;
constexpr uint16_t CMD_HELP_ON_HELP = 1702;
constexpr uint16_t CMD_ABOUT = 1703;

// Internal notifications, all handled by the active sheet window, which reads
// the sender's state when it handles them. 1978 and 1979 pass the wait state.
constexpr uint16_t CMD_SHOW_PROGRESS = 1978; // area operation: "Working" and the cell
constexpr uint16_t CMD_SHOW_WAIT = 1979;     // whole-line operation: "Please wait.."
constexpr uint16_t CMD_OBJECT_SELECT = 1980; // a sheet object was clicked
constexpr uint16_t CMD_EDIT_MODIFIED = 1982; // edit-line text changed
constexpr uint16_t CMD_EDIT_ABSOLUTE = 1983; // F4: toggle absolute on the pointed reference
constexpr uint16_t CMD_EDIT_DOWN = 1984;     // after a commit: cursor one row down
constexpr uint16_t CMD_EDIT_UP = 1985;       // after a commit: cursor one row up
constexpr uint16_t CMD_EDIT_BEGIN = 1986;    // edit line got the focus
constexpr uint16_t CMD_POINT_END = 1987;     // pointing ended by typing
constexpr uint16_t CMD_POINT_UP = 1988;
constexpr uint16_t CMD_POINT_DOWN = 1989;
constexpr uint16_t CMD_POINT_LEFT = 1990;
constexpr uint16_t CMD_POINT_RIGHT = 1991;
constexpr uint16_t CMD_ROWSIZE_MOVE = 1992;
constexpr uint16_t CMD_ROWSIZE_START = 1993;
constexpr uint16_t CMD_SIZE_END = 1994; // column or row size drag ended
constexpr uint16_t CMD_COLSIZE_START = 1995;
constexpr uint16_t CMD_COLSIZE_MOVE = 1996;
constexpr uint16_t CMD_SELECTION_CHANGED = 1997; // cursor or mark changed by the mouse
constexpr uint16_t CMD_EDIT_CANCEL = 1998;       // Escape in the edit line
constexpr uint16_t CMD_EDIT_COMMIT = 1999;       // Return in the edit line

// Tool-box buttons without a menu item
constexpr uint16_t CMD_ALIGN_LEFT = 2001;
constexpr uint16_t CMD_ALIGN_CENTER = 2002;
constexpr uint16_t CMD_ALIGN_RIGHT = 2003;
constexpr uint16_t CMD_ALIGN_TOP = 2004;
constexpr uint16_t CMD_ALIGN_MIDDLE = 2005;
constexpr uint16_t CMD_ALIGN_BOTTOM = 2006;
constexpr uint16_t CMD_START_FORMULA = 2007; // "="
constexpr uint16_t CMD_START_SUM = 2008;     // sum formula
