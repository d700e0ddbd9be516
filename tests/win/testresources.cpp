// The window library's tests build their menus, tool boxes, dialogs, boxes, bitmaps and
// pointers from tables of their own: the library knows no program.
#include "tests/win/testapp.h"
#include "toolkit/win/resource.h"
#include "toolkit/win/winbits.h"

namespace {

// 9000-9099: a small menu bar.
const ResMenuItem TEST_BAR[] = {
    {RMK_POPUP, 9010, "~File", "file commands", 0, 0, 0, 9010},
    {RMK_POPUP, 9020, "~Options", "change options", 0, 0, 0, 9020},
};
// The ids 9011 and 9012 come back in tool box 9300, which names the same two commands with its own
// texts. The separator has id 0 and null texts, and 9014 has no help text, so a reader of this
// table meets null in both text fields.
const ResMenuItem TEST_FILE[] = {
    {RMK_ITEM, 9011, "~New", "create new sheet", 1, 0, 0, 0},
    {RMK_ITEM, 9012, "~Save", "save current sheet", 3, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, 9013, "~Delete", "delete marked area", 13, 0, 0, 0},
    {RMK_ITEM, 9014, "~Quit", nullptr, 7, 0, RMB_DISABLED, 0},
};
// The first item combines two state bits, so it starts out checked. The second fills the field
// that holds 0 in the other menu rows, which gives the tests one item with a key of its own.
const ResMenuItem TEST_OPTIONS[] = {
    {RMK_ITEM, 9021, "~Grid", "Show/Hide grid", 0, 0, RMB_CHECKABLE | RMB_CHECKED, 0},
    {RMK_ITEM, 9022, "F~5 key", "explicit key", 0, 0x0304, 0, 0},
};

// Ties each item array to its menu id. The last field of the two TEST_BAR rows holds 9010 and
// 9020, the ids of the second and third menu here. The counts are written by hand and include
// separators: TEST_FILE has four commands and one separator, so 5. Change the count together with
// the array.
constexpr ResMenu MENUS[] = {
    {9000, TEST_BAR, 2},
    {9010, TEST_FILE, 5},
    {9020, TEST_OPTIONS, 2},
};

// 9100: a dialog with one item of each kind.
const ResControl TEST_DIALOG[] = {
    {RCK_FIXEDTEXT, 1, 6, 6, 80, 8, "~Decimals:", nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {RCK_NUMERICFIELD, 1, 90, 4, 40, 12, nullptr, "number of decimals", WB_BORDER | WB_SPIN, 0, 10,
     2, 1, 0, 0, 0},
    {RCK_GROUPBOX, 1, 4, 20, 130, 42, "Alignment", nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {RCK_RADIOBUTTON, 1, 10, 30, 50, 10, "~Left", nullptr, WB_GROUP | WB_CHECKED, 0, 0, 0, 0, 0, 0,
     0},
    {RCK_RADIOBUTTON, 2, 10, 42, 50, 10, "~Right", nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {RCK_RADIOBUTTON, 3, 70, 30, 50, 10, "~Top", nullptr, WB_GROUP, 0, 0, 0, 0, 0, 0, 0},
    {RCK_RADIOBUTTON, 4, 70, 42, 50, 10, "~Bottom", nullptr, WB_CHECKED, 0, 0, 0, 0, 0, 0, 0},
    {RCK_CHECKBOX, 1, 6, 66, 80, 10, "~Floating", nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {RCK_EDIT, 1, 6, 80, 124, 12, "A1:A10", nullptr, WB_BORDER, 0, 0, 0, 0, 0, 0, 0},
    {RCK_METRICFIELD, 1, 6, 96, 60, 12, nullptr, nullptr, WB_BORDER | WB_SPIN, 1, 1000, 254, 10, 2,
     2, 0},
    {RCK_LISTBOX, 1, 140, 4, 60, 60, nullptr, nullptr, WB_BORDER, 0, 0, 0, 0, 0, 0, 0},
    {RCK_CONTROL, 1, 140, 68, 60, 30, nullptr, nullptr, WB_BORDER, 0, 0, 0, 0, 0, 0, 0},
    {RCK_FIXEDBITMAP, 1, 70, 64, 20, 20, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 9400},
    {RCK_OKBUTTON, 1, 140, 104, 40, 14, nullptr, nullptr, WB_DEFBUTTON, 0, 0, 0, 0, 0, 0, 0},
    {RCK_CANCELBUTTON, 1, 140, 120, 40, 14, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {RCK_HELPBUTTON, 1, 140, 136, 40, 14, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {RCK_PUSHBUTTON, 1, 90, 120, 40, 14, "~Color...", nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
};

// 9101: a dialog with an item the program draws first; the program builds them in another order.
const ResControl FOCUS_DIALOG[] = {
    {RCK_FIXEDTEXT, 1, 6, 4, 80, 8, "Colours:", nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {RCK_CONTROL, 1, 6, 14, 80, 40, nullptr, nullptr, WB_TABSTOP, 0, 0, 0, 0, 0, 0, 0},
    {RCK_CHECKBOX, 1, 6, 58, 80, 10, "~Floating", nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {RCK_PUSHBUTTON, 1, 100, 4, 40, 14, "~Color...", nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {RCK_OKBUTTON, 1, 100, 22, 40, 14, nullptr, nullptr, WB_DEFBUTTON, 0, 0, 0, 0, 0, 0, 0},
    {RCK_CANCELBUTTON, 1, 100, 40, 40, 14, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Here the counts are worked out from the arrays, 17 items for 9100 and 6 for 9101, so a control
// can be added without touching this table. That works only while the names are arrays; with
// pointers the division would give a wrong number.
constexpr ResDialog DIALOGS[] = {
    {9100, "Test dialog", 210, 156, 0, TEST_DIALOG, sizeof(TEST_DIALOG) / sizeof(TEST_DIALOG[0])},
    {9101, "Focus", 150, 80, 0, FOCUS_DIALOG, sizeof(FOCUS_DIALOG) / sizeof(FOCUS_DIALOG[0])},
};

// 9200-9299: message boxes of each kind.
constexpr ResMessBox MESSBOXES[] = {
    {9200, RBK_ERROR, WB_OK_CANCEL | WB_DEF_OK, "Stop function execution?", nullptr},
    {9201, RBK_WARNING, WB_YES_NO_CANCEL | WB_DEF_YES, "Save changes?", nullptr},
    {9202, RBK_INFO, WB_OK, "Memory is getting low.", "Note"},
    {9203, RBK_QUERY, WB_YES_NO | WB_DEF_NO, "Are you sure?", nullptr},
};

// 9300: a tool box.
const ResToolBoxItem TEST_TOOLBOX[] = {
    {RTK_BUTTON, 9011, "New", "create new sheet", 9400, 0},
    {RTK_BUTTON, 9012, "Save", "save sheet", 9401, 0},
    {RTK_SEPARATOR, 0, nullptr, nullptr, 0, 0},
    {RTK_BUTTON, 9021, nullptr, "align left", 9402, RTB_CHECKABLE},
    {RTK_BUTTON, 9022, "Text", "a button without bitmap", 0, 0},
};

// The count is written by hand and takes in the separator: four buttons and one separator make 5.
// Three of the buttons name bitmaps 9400 to 9402; 9022 has 0 there and shows a text instead.
constexpr ResToolBox TOOLBOXES[] = {
    {9300, TEST_TOOLBOX, 5},
};

// 9400-9499: small bitmaps.
const char TEST_NEW[] = // a sheet of paper with a folded corner
    "8888888888888888"
    "8800000000888888"
    "880FFFFFF0088888"
    "880FFFFFF0F08888"
    "880FFFFFF0000888"
    "880FFFFFFFFF0888"
    "880FFFFFFFFF0888"
    "880FFFFFFFFF0888"
    "880FFFFFFFFF0888"
    "880FFFFFFFFF0888"
    "880FFFFFFFFF0888"
    "880FFFFFFFFF0888"
    "880FFFFFFFFF0888"
    "8800000000000888"
    "8888888888888888"
    "8888888888888888";

// The compiler joins the 16 literals into one string of 256 characters, one for each pixel. Row 2,
// column 4 is therefore character 2 * 16 + 4 = 36, an F. Keep every row at 16 characters: a
// shorter one would shift all the rows below it.
const char TEST_SAVE[] = // a disk
    "8888888888888888"
    "8000000000000088"
    "8011FFFFFFFF1088"
    "8011FFFFFFFF1088"
    "8011FFFFFFFF1088"
    "8011111111111088"
    "8011111111111088"
    "8011000000011088"
    "8011077707011088"
    "8011077707011088"
    "8011077707011088"
    "8011077777011088"
    "8000000000000088"
    "8888888888888888"
    "8888888888888888"
    "8888888888888888";

// Long lines of 11 pixels alternate with short ones of 7. All start in column 2, and that common
// left edge is what makes the picture read as left aligned.
const char TEST_LEFT[] = // lines aligned left
    "8888888888888888"
    "8888888888888888"
    "8800000000000888"
    "8888888888888888"
    "8800000008888888"
    "8888888888888888"
    "8800000000000888"
    "8888888888888888"
    "8800000008888888"
    "8888888888888888"
    "8800000000000888"
    "8888888888888888"
    "8800000008888888"
    "8888888888888888"
    "8888888888888888"
    "8888888888888888";

// Width times height must match the length of the text: 16 * 16 = 256. The tool box and item 9400
// of the test dialog refer to these rows by id.
constexpr ResBitmap BITMAPS[] = {
    {9400, 16, 16, TEST_NEW},
    {9401, 16, 16, TEST_SAVE},
    {9402, 16, 16, TEST_LEFT},
};

// A pointer resource names a pointer style: 1000 the closed hand.
constexpr ResPointer POINTERS[] = {
    {1000, 7},
};

// The tables are matched to the members of ResTables by position, so their order matters. The
// leading empty braces supply no entries for the first member.
constexpr ResTables TABLES = {{}, MENUS, TOOLBOXES, MESSBOXES, DIALOGS, BITMAPS, POINTERS};
// The order of the rows is checked while compiling, so a new row put in the wrong place stops the
// build instead of failing some test later. This is why the tables it looks at are constexpr.
static_assert(TABLES.menus.IsSorted() && TABLES.toolBoxes.IsSorted() &&
              TABLES.messBoxes.IsSorted() && TABLES.dialogs.IsSorted() &&
              TABLES.bitmaps.IsSorted() && TABLES.pointers.IsSorted());

} // namespace

// Call this before a test looks up one of these ids; the window tests, for instance, expect
// pointer 1000 to be found.
void InstallTestResources()
{
    // TABLES and the arrays behind it have static storage, so they stay valid for the whole run
    // whether the library copies them or keeps pointers.
    SetResTables(TABLES);
}
