#pragma once
// Resource ids: the number of every string, message box, dialog, bitmap, pointer, menu and
// tool box of the program, each defined here once with its text (or title) as a comment. The
// tables in resources/*.cpp and every user name them from here; the command ids are beside
// this file (resources/commandids.h). The kinds are separate number spaces, so a string and a
// menu may share a number. Dialog item ids are local to their dialog and stay plain numbers.
#include <cstdint>

// Strings (strings.cpp)
constexpr uint16_t STR_NONAME = 1100;               // "NoName"
constexpr uint16_t STR_PAGE = 1200;                 // "Page:"
constexpr uint16_t STR_WIDTH = 6010;                // "width:"
constexpr uint16_t STR_HEIGHT = 6020;               // "height:"
constexpr uint16_t STR_AND = 6030;                  // "AND"
constexpr uint16_t STR_OR = 6040;                   // "OR"
constexpr uint16_t STR_NOT = 6050;                  // "NOT"
constexpr uint16_t STR_CURRENCY_FORMAT = 6070;      // "Currency Format:"
constexpr uint16_t STR_PERCENT_FORMAT = 6080;       // "Percent Format:"
constexpr uint16_t STR_FILE_ERROR = 6090;           // "File error!"
constexpr uint16_t STR_LOADING = 6100;              // "Loading.. please wait"
constexpr uint16_t STR_SAVING = 6101;               // "Saving.. please wait"
constexpr uint16_t STR_NA = 6102;                   // "!NA!"
constexpr uint16_t STR_ERROR = 6103;                // "!ERROR!"
constexpr uint16_t STR_NO_FORMAT = 6104;            // "No Format"
constexpr uint16_t STR_STACK_NOT_EMPTY = 6105;      // "Stack not empty."
constexpr uint16_t STR_TEXT_ERROR = 6106;           // "New or Push Error."
constexpr uint16_t STR_POP_ERROR = 6107;            // "Pop Error"
constexpr uint16_t STR_FUNCTION_ERROR = 6108;       // "Function Error"
constexpr uint16_t STR_FILE = 6109;                 // "File:"
constexpr uint16_t STR_CANNOT_CREATE_OBJECT = 6110; // "can\xB4t create object!\r\n"
constexpr uint16_t STR_AREA_TOO_SMALL = 6111;       // "Area is to small."
constexpr uint16_t STR_WORKING = 6112;              // "Working"
constexpr uint16_t STR_PLEASE_WAIT = 6113;          // "Please wait.."
constexpr uint16_t STR_MARK_AREA_FIRST = 6115;      // "Mark area first."
constexpr uint16_t STR_ENTER_FIRST_VALUE = 6116;    // "Enter first value in the top left corner."
constexpr uint16_t STR_START_NOT_NUMBER = 6117;     // "Starting value has to be a number or date."
constexpr uint16_t STR_MEMORY_LOW = 6118;           // "Memory is getting low."
constexpr uint16_t STR_PROGRAM_ABORTED = 6119;      // "Program aborted because of an error."
constexpr uint16_t STR_OBJECT_EXISTS = 6120;        // "object allready created!\r\n"
constexpr uint16_t STR_CANNOT_COPY = 6122;          // "Can not copy."
constexpr uint16_t STR_CIRCULAR = 6123;             // "circular ref."
constexpr uint16_t STR_CLOSE = 6124;                // "Close"
constexpr uint16_t STR_OBJECT_NAME = 6125;          // "Object"
constexpr uint16_t STR_NEW_OBJECT = 6126;           // "New Object"
constexpr uint16_t STR_OBJECT_ACTIVE = 6130;        // "Object allready activated!"
constexpr uint16_t STR_CANNOT_OPEN = 6131;          // "The file could not be opened."
constexpr uint16_t STR_CANNOT_READ = 6132;          // "The file could not be read completely."
constexpr uint16_t STR_CANNOT_SAVE = 6133;          // "The file could not be saved."
constexpr uint16_t STR_NOT_A_FILE = 6134;           // "This name belongs to no ordinary file ..."
constexpr uint16_t STR_NO_SERVER = 6140;            // "Object has no server!"
constexpr uint16_t STR_CANNOT_LAUNCH = 6150;        // "Can\xB4t activate object server!"
constexpr uint16_t STR_UNKNOWN_VERB = 6160;         // "Unkown Action!"
constexpr uint16_t STR_COMM_ERROR = 6170;           // "Error in communication!"
constexpr uint16_t STR_ABORT = 6180;                // "Abort!"
constexpr uint16_t STR_OBJECT_ERROR = 6190;         // "Some Error in Object!"

// Message boxes (messboxes.cpp)
constexpr uint16_t BOX_CANNOT_PRINT = 5001;   // "Printing not possible"
constexpr uint16_t BOX_CANNOT_END_JOB = 5002; // "Can\xB4t stop printing job normally"
constexpr uint16_t BOX_OUT_OF_MEMORY = 5003;  // "Out of memory\nFunction is not executed!"
constexpr uint16_t BOX_STILL_PRINTING =
    5005;                                   // "Sorry you must wait until I\xB4ve stopped printing."
constexpr uint16_t BOX_SAVE_CHANGES = 5007; // "Save changes?" Yes / No / Cancel
constexpr uint16_t BOX_STOP_FUNCTION = 5008;       // "Stop function execution?" OK / Cancel
constexpr uint16_t BOX_CANNOT_CUT = 5010;          // "Graphics und Objects\ncan not be cut!"
constexpr uint16_t BOX_ARE_YOU_SURE = 5011;        // "Are you sure?" Yes / No
constexpr uint16_t BOX_CANNOT_COPY = 5012;         // "Graphics und Objects\ncan not be copied!"
constexpr uint16_t BOX_CHANGED_ON_DISK = 5013;     // "The file was changed on disk ..." Yes / No
constexpr uint16_t BOX_FOLDER_NOT_WRITABLE = 5014; // "The folder of this file is not writable ..."
constexpr uint16_t BOX_OTHER_NAMES = 5015;         // "This file has further names ..." Yes / No

// Dialogs (dialogs.cpp), with their titles
constexpr uint16_t DLG_ABOUT = 256;              // "ModalDialog"
constexpr uint16_t DLG_NUMBER_FORMAT = 4100;     // "Number Format"
constexpr uint16_t DLG_DATE_FORMAT = 4200;       // "Date format"
constexpr uint16_t DLG_TIME_FORMAT = 4300;       // "Time Format"
constexpr uint16_t DLG_ALIGNMENT = 4400;         // "Alignment"
constexpr uint16_t DLG_FRAME = 4500;             // "Frame"
constexpr uint16_t DLG_COLUMN_WIDTH = 4800;      // "Column width"
constexpr uint16_t DLG_ROW_HEIGHT = 4900;        // "Row height"
constexpr uint16_t DLG_DECIMALS = 4910;          // "DLG_KOMMA" (the caller sets the title)
constexpr uint16_t DLG_PREVIEW = 5000;           // "Seitenansicht"
constexpr uint16_t DLG_PRINT_PROGRESS = 5004;    // "printing.."
constexpr uint16_t DLG_DELETE_CELLS = 5009;      // "Delete cells"
constexpr uint16_t DLG_FILL = 5500;              // "Fill"
constexpr uint16_t DLG_ADD_ROW_COLUMN = 5600;    // "Add Row/Column"
constexpr uint16_t DLG_REMOVE_ROW_COLUMN = 5700; // "Remove Row/Column"
constexpr uint16_t DLG_CHOOSE_COLOR = 5800;      // "Choose Color:"
constexpr uint16_t DLG_PATTERN = 5900;           // "Choose Pattern:"
constexpr uint16_t DLG_CHART_OPTIONS = 5910;     // "Chart options:"

// Bitmaps (bitmaps.cpp)
constexpr uint16_t BITMAP_ABOUT_FIRST = 256;  // about box: a sheet with a column chart
constexpr uint16_t BITMAP_ABOUT_SECOND = 257; // about box after ten seconds: with a pie chart
constexpr uint16_t BITMAP_TOOL_NEW = 259;     // tool box: New
constexpr uint16_t BITMAP_TOOL_OPEN = 260;    // Open
constexpr uint16_t BITMAP_TOOL_SAVE = 261;    // Save
constexpr uint16_t BITMAP_TOOL_PRINT = 262;   // Print
constexpr uint16_t BITMAP_TOOL_PREVIEW = 263; // Preview
constexpr uint16_t BITMAP_TOOL_LEFT = 264;    // align left
constexpr uint16_t BITMAP_TOOL_CENTER = 265;  // align center
constexpr uint16_t BITMAP_TOOL_RIGHT = 266;   // align right
constexpr uint16_t BITMAP_TOOL_TOP = 267;     // align top
constexpr uint16_t BITMAP_TOOL_MIDDLE = 268;  // align middle
constexpr uint16_t BITMAP_TOOL_BOTTOM = 269;  // align bottom
constexpr uint16_t BITMAP_TOOL_PASTE = 270;   // Paste
constexpr uint16_t BITMAP_TOOL_COPY = 271;    // Copy
constexpr uint16_t BITMAP_TOOL_CUT = 272;     // Cut
constexpr uint16_t BITMAP_TOOL_DELETE = 273;  // Delete
constexpr uint16_t BITMAP_TOOL_FORMULA = 274; // start a formula
constexpr uint16_t BITMAP_TOOL_SUM = 275;     // start a sum formula
constexpr uint16_t BITMAP_TOOL_CHART = 276;   // create chart
constexpr uint16_t BITMAP_FRAME_ICON = 1000;  // the frame's icon
constexpr uint16_t BITMAP_SHEET_ICON = 1100;  // the sheet windows' icon (none yet: no bitmap)

// Pointers (pointers.cpp)
constexpr uint16_t PTR_MOVE_OBJECT = 1000; // the closed hand while a sheet object moves

// Menus (menus.cpp): two bars and their popups. A popup's resource id is also the id of its
// entry in the bar, except the shorter File popup of the bar without sheets.
constexpr uint16_t MENUBAR_SHEET = 1000;     // shown while sheet windows exist
constexpr uint16_t MENUBAR_NOSHEET = 1050;   // shown while none does
constexpr uint16_t MENU_NOSHEET_FILE = 1051; // "~File" of the bar without sheets
constexpr uint16_t MENU_FILE = 1100;         // "~File"
constexpr uint16_t MENU_EDIT = 1200;         // "~Edit"
constexpr uint16_t MENU_FORMAT = 1300;       // "~Format"
constexpr uint16_t MENU_OPTIONS = 1500;      // "~Options"
constexpr uint16_t MENU_WINDOW = 1600;       // "~Window"
constexpr uint16_t MENU_HELP = 1700;         // "~Help"

// Tool boxes (toolboxes.cpp)
constexpr uint16_t TOOLBOX_FRAME = 1000; // the frame's tool box
