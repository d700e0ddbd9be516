// Dialog resources, sorted by number. Positions and sizes in dialog units.
#include "resources/resourceids.h"
#include "resources/resources.h"

namespace {

// Describes the program's dialogs as constant data: what controls they hold, where these stand and
// in which state they start. A dialog begins as an array of ResControl rows, mostly written
// through macros that fill in the fields a kind has no use for. DIALOGS then joins each array to
// its number, title and size, and RES_DIALOGS wraps that list as the table, which has to stay in
// rising order of number. Some contents are only starting values, such as the date examples, which
// the program replaces.
constexpr uint32_t GROUP = 0x00010000, DEFBUTTON = 0x00020000, CHECKED = 0x00040000;
// The bits of both lines are distinct, so a row can join them with |, as GROUP | CHECKED does.
// SPIN comes in only through FIELD; BORDER is also set by hand on the headline edit of the chart
// options.
constexpr uint32_t SPIN = 0x00080000, BORDER = 0x0001, TABSTOP = 0x0004, CENTER = 0x0200;

// A plain number that has to agree with FieldUnit by hand. Only the width and height field passes
// it; the numeric fields pass 0 as their unit.
constexpr uint16_t UNIT_CM = 2; // FieldUnit centimetre

// A control without a value range: the seven zeros stand for minimum, maximum, value, step,
// decimals, unit and bitmap, in that order. The about box writes its bitmap row out in full
// because it needs the last of these. An id is unique only together with its kind: the chart
// options have a check box 1, a radio button 1 and a group box 1 side by side.
#define ITEM(kind, id, x, y, w, h, text, help, bits)                                               \
    {                                                                                              \
        kind, id, x, y, w, h, text, help, bits, 0, 0, 0, 0, 0, 0, 0                                \
    }
// An entry field with a border and spin buttons, without text or help. The numbers are whole and
// decimals places the point: the column width's 1, 1000, 1, 1, 2 mean 0.01 to 10.00, starting at
// 0.01 in steps of 0.01. A changed decimals therefore shifts minimum, maximum, value and step as
// well; with 1 the same row would run from 0.1 to 100.0.
#define FIELD(kind, id, x, y, w, h, min, max, value, step, decimals, unit)                         \
    {                                                                                              \
        kind, id, x, y, w, h, nullptr, nullptr, BORDER | SPIN, min, max, value, step, decimals,    \
            unit, 0                                                                                \
    }
// Only this macro sets DEFBUTTON, so OK is the default button wherever it is used, even where
// Cancel is listed first, as in the frame dialog. The id 1 does not clash with Cancel and Help,
// since their kinds differ. No label is given here.
#define OK_AT(x, y) ITEM(RCK_OKBUTTON, 1, x, y, 40, 12, nullptr, nullptr, DEFBUTTON)
// Same size as OK but without DEFBUTTON. The print progress box has this button alone and so has
// no default button. The preview writes its own row instead, because its button has id 11 and
// measures 50 by 14.
#define CANCEL_AT(x, y) ITEM(RCK_CANCELBUTTON, 1, x, y, 40, 12, nullptr, nullptr, 0)
// Used by the frame, fill, pattern and chart options dialogs, where it is the rightmost of the
// three buttons.
#define HELP_AT(x, y) ITEM(RCK_HELPBUTTON, 1, x, y, 40, 12, nullptr, nullptr, 0)

// 256: the about box.
const ResControl ABOUT_DIALOG[] = {
    ITEM(RCK_FIXEDTEXT, 2, 9, 4, 171, 18, "Tabrix 1.0", nullptr, CENTER),
    ITEM(RCK_FIXEDTEXT, 1, 37, 34, 114, 43,
         "A spreadsheet for one user.\nSheets, formulas, charts\nand embedded objects.\n"
         "Written with the Toolkit\nclass library.",
         nullptr, CENTER),
    {RCK_FIXEDBITMAP, 1, 3, 46, 23, 25, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, BITMAP_ABOUT_FIRST},
    OK_AT(140, 102),
};

// 4100: number format.
const ResControl NUMBER_FORMAT_DIALOG[] = {
    FIELD(RCK_NUMERICFIELD, 1, 14, 22, 29, 12, 0, 10, 0, 1, 0, 0),
    ITEM(RCK_CHECKBOX, 1, 14, 47, 71, 12, "floating decimal", nullptr, 0),
    ITEM(RCK_GROUPBOX, 1, 9, 4, 81, 63, "Decimals:", nullptr, 0),
    OK_AT(100, 59),
    CANCEL_AT(100, 41),
};

// 4200: date format; the program replaces the button texts by examples.
const ResControl DATE_FORMAT_DIALOG[] = {
    ITEM(RCK_GROUPBOX, 1, 13, 5, 110, 69, "Format", nullptr, 0),
    ITEM(RCK_RADIOBUTTON, 1, 17, 23, 100, 12, "12/01/1901", "Datum mit voller Jahreszahl",
         GROUP | CHECKED),
    ITEM(RCK_RADIOBUTTON, 2, 17, 38, 100, 12, "Tuesday, 1st Jan...",
         "Datum mit Wochentag und Monat ausgeschrieben", 0),
    ITEM(RCK_RADIOBUTTON, 3, 17, 53, 100, 12, "12/01/01", "Datum ohne Jahrhundert", 0),
    OK_AT(129, 59),
    CANCEL_AT(129, 41),
};

// 4300: time format.
const ResControl TIME_FORMAT_DIALOG[] = {
    ITEM(RCK_GROUPBOX, 1, 13, 10, 66, 58, "Format", nullptr, 0),
    ITEM(RCK_RADIOBUTTON, 1, 16, 21, 40, 12, "23:55", nullptr, GROUP | CHECKED),
    ITEM(RCK_RADIOBUTTON, 2, 16, 34, 40, 12, "23:55:55", nullptr, 0),
    ITEM(RCK_RADIOBUTTON, 3, 16, 47, 59, 12, "Date and Time", nullptr, 0),
    OK_AT(89, 53),
    CANCEL_AT(89, 34),
};

// 4400: alignment; horizontal and vertical buttons are two groups.
const ResControl ALIGNMENT_DIALOG[] = {
    ITEM(RCK_RADIOBUTTON, 7, 20, 22, 40, 12, "Standard", nullptr, GROUP),
    ITEM(RCK_RADIOBUTTON, 1, 20, 34, 40, 12, "Left", nullptr, 0),
    ITEM(RCK_RADIOBUTTON, 2, 20, 47, 40, 12, "Middle", nullptr, 0),
    ITEM(RCK_RADIOBUTTON, 3, 20, 59, 40, 12, "Right", nullptr, 0),
    ITEM(RCK_RADIOBUTTON, 8, 20, 71, 40, 12, "Fill", nullptr, 0),
    ITEM(RCK_GROUPBOX, 1, 14, 10, 51, 80, "Width:", nullptr, 0),
    ITEM(RCK_RADIOBUTTON, 4, 83, 22, 40, 12, "Top", nullptr, GROUP),
    ITEM(RCK_RADIOBUTTON, 5, 83, 41, 40, 12, "Middle", nullptr, 0),
    ITEM(RCK_RADIOBUTTON, 6, 83, 59, 40, 12, "Bottom", nullptr, 0),
    ITEM(RCK_GROUPBOX, 2, 71, 10, 57, 80, "Height:", nullptr, 0),
    OK_AT(14, 96),
    CANCEL_AT(71, 96),
};

// 4500: frame lines, with the line preview (window 1).
const ResControl FRAME_DIALOG[] = {
    ITEM(RCK_CHECKBOX, 1, 9, 10, 40, 12, "top", nullptr, CHECKED),
    ITEM(RCK_CHECKBOX, 2, 9, 22, 40, 12, "bottom", nullptr, CHECKED),
    ITEM(RCK_CHECKBOX, 3, 9, 34, 40, 12, "left", nullptr, CHECKED),
    ITEM(RCK_CHECKBOX, 4, 9, 47, 40, 12, "right", nullptr, CHECKED),
    ITEM(RCK_GROUPBOX, 1, 3, 4, 50, 62, "Where", nullptr, 0),
    ITEM(RCK_PUSHBUTTON, 1, 71, 22, 40, 12, "Color...", nullptr, 0),
    ITEM(RCK_PUSHBUTTON, 2, 71, 41, 40, 12, "Pattern...", nullptr, 0),
    ITEM(RCK_WINDOW, 1, 123, 22, 20, 31, nullptr, nullptr, 0),
    ITEM(RCK_GROUPBOX, 2, 66, 4, 80, 62, nullptr, nullptr, 0),
    CANCEL_AT(3, 71),
    OK_AT(54, 71),
    HELP_AT(106, 71),
};

// 4800, 4900: column width and row height, 0.01 to 10.00 in the field's unit.
const ResControl COLUMN_WIDTH_DIALOG[] = {
    FIELD(RCK_METRICFIELD, 1, 9, 10, 40, 12, 1, 1000, 1, 1, 2, UNIT_CM),
    OK_AT(66, 4),
    CANCEL_AT(66, 22),
};

// 4910: decimals; the caller always sets the title.
const ResControl DECIMALS_DIALOG[] = {
    ITEM(RCK_FIXEDTEXT, 1, 3, 4, 51, 10, "decimals", nullptr, 0),
    FIELD(RCK_NUMERICFIELD, 1, 9, 16, 40, 12, 0, 15, 0, 1, 0, 0),
    CANCEL_AT(66, 4),
    OK_AT(66, 22),
};

// 5000: the print preview; it is laid out again for the screen, the buttons keep their y.
constexpr uint32_t SCROLL_HORZ = 0x1000, SCROLL_VERT = 0x2000;
// Ids are distinct across all kinds here, unlike in the other dialogs, and 6 and 8 are not used.
// The scroll bars run along control 1 at its full length: it ends at 13 + 320 = 333 and 13 + 260 =
// 273, and the bars start at 336 and 276. Text 13 is empty and follows "Page:" directly, at 348 +
// 22 = 370. No row carries DEFBUTTON.
const ResControl PREVIEW_DIALOG[] = {
    ITEM(RCK_CONTROL, 1, 13, 13, 320, 260, nullptr, nullptr, 0),
    ITEM(RCK_SCROLLBAR, 2, 336, 13, 11, 260, nullptr, nullptr, SCROLL_VERT),
    ITEM(RCK_SCROLLBAR, 3, 13, 276, 320, 11, nullptr, nullptr, SCROLL_HORZ),
    ITEM(RCK_PUSHBUTTON, 4, 348, 13, 50, 14, "Zoom In", nullptr, 0),
    ITEM(RCK_PUSHBUTTON, 5, 348, 31, 50, 14, "Zoom Out", nullptr, 0),
    ITEM(RCK_PUSHBUTTON, 7, 348, 49, 50, 14, "Whole Page", nullptr, 0),
    ITEM(RCK_PUSHBUTTON, 10, 348, 75, 50, 14, "next Page", nullptr, 0),
    ITEM(RCK_PUSHBUTTON, 9, 348, 93, 50, 14, "prev. Page", nullptr, 0),
    ITEM(RCK_CANCELBUTTON, 11, 348, 119, 50, 14, nullptr, nullptr, 0),
    ITEM(RCK_FIXEDTEXT, 12, 348, 145, 22, 10, "Page:", nullptr, 0),
    ITEM(RCK_FIXEDTEXT, 13, 370, 145, 28, 10, nullptr, nullptr, 0),
};

// 5004: the modeless box shown while a sheet prints.
const ResControl PRINT_PROGRESS_DIALOG[] = {
    ITEM(RCK_FIXEDTEXT, 1, 5, 9, 86, 10, "Sheet is being printed", nullptr, 0),
    ITEM(RCK_FIXEDTEXT, 2, 5, 26, 40, 10, "Page:", nullptr, 0),
    ITEM(RCK_FIXEDTEXT, 3, 26, 26, 21, 10, "1", nullptr, 0),
    CANCEL_AT(22, 41),
};

// 5009: what Delete removes.
const ResControl DELETE_CELLS_DIALOG[] = {
    ITEM(RCK_RADIOBUTTON, 1, 9, 16, 79, 12, "Values only", nullptr, GROUP | CHECKED),
    ITEM(RCK_RADIOBUTTON, 2, 9, 28, 80, 12, "All", nullptr, 0),
    ITEM(RCK_GROUPBOX, 1, 3, 10, 91, 37, nullptr, nullptr, 0),
    OK_AT(3, 59),
    CANCEL_AT(49, 59),
};

// 5500: fill series.
const ResControl FILL_DIALOG[] = {
    FIELD(RCK_NUMERICFIELD, 2, 67, 26, 30, 12, -9999, 9999, 1, 1, 0, 0),
    ITEM(RCK_FIXEDTEXT, 4, 23, 29, 40, 10, "step by:", nullptr, 0),
    ITEM(RCK_GROUPBOX, 1, 9, 10, 95, 43, "Value:", nullptr, 0),
    // "Columns" and its group are wider than first drawn, so that the text shows whole.
    ITEM(RCK_RADIOBUTTON, 1, 123, 34, 38, 12, "Columns", nullptr, GROUP),
    ITEM(RCK_RADIOBUTTON, 2, 123, 22, 31, 12, "Rows", nullptr, CHECKED),
    ITEM(RCK_GROUPBOX, 2, 111, 10, 53, 43, "Fill:", nullptr, 0),
    CANCEL_AT(9, 71),
    OK_AT(60, 71),
    HELP_AT(111, 71),
};

// 5600, 5700: add or remove rows or columns.
const ResControl ADD_ROW_COLUMN_DIALOG[] = {
    ITEM(RCK_RADIOBUTTON, 1, 26, 28, 40, 12, "Column", nullptr, GROUP),
    ITEM(RCK_RADIOBUTTON, 2, 26, 10, 40, 12, "Row", nullptr, CHECKED),
    ITEM(RCK_GROUPBOX, 1, 14, 4, 51, 43, nullptr, nullptr, 0),
    CANCEL_AT(94, 16),
    OK_AT(94, 34),
};
// Differs from the add dialog only in the group box, which starts at 20 instead of 14. "Column" is
// listed first although it stands below "Row", and so it carries GROUP: the bit belongs on the
// first listed button of a set, whatever its place on screen. Whoever swaps the two rows has to
// move GROUP too, while CHECKED stays with "Row".
const ResControl REMOVE_ROW_COLUMN_DIALOG[] = {
    ITEM(RCK_RADIOBUTTON, 1, 26, 28, 40, 12, "Column", nullptr, GROUP),
    ITEM(RCK_RADIOBUTTON, 2, 26, 10, 40, 12, "Row", nullptr, CHECKED),
    ITEM(RCK_GROUPBOX, 1, 20, 4, 51, 43, nullptr, nullptr, 0),
    CANCEL_AT(94, 16),
    OK_AT(94, 34),
};

// 5800, 5900: the colour and line-pattern choosers (control 1, drawn by the program).
const ResControl CHOOSE_COLOR_DIALOG[] = {
    ITEM(RCK_CONTROL, 1, 9, 4, 101, 63, nullptr, nullptr, TABSTOP),
    CANCEL_AT(9, 78),
    OK_AT(60, 78),
};
// Control 1 has the same 101 by 63 area as in the colour chooser but is set further right, since
// the third button makes this dialog wider. In both it carries TABSTOP, which the preview's
// control 1 does not. The buttons end at 94 + 40 = 134, within the width of 143.
const ResControl PATTERN_DIALOG[] = {
    ITEM(RCK_CONTROL, 1, 20, 4, 101, 63, nullptr, nullptr, TABSTOP),
    CANCEL_AT(3, 78),
    OK_AT(49, 78),
    HELP_AT(94, 78),
};

// 5910: chart options; the type buttons and the value buttons are two groups. "Text row",
// "Text column" and the first "Columns" are wider than the old desktop had them, which our
// fonts would cut.
const ResControl CHART_OPTIONS_DIALOG[] = {
    ITEM(RCK_PUSHBUTTON, 3, 129, 4, 29, 12, "New", nullptr, 0),
    ITEM(RCK_CHECKBOX, 1, 14, 34, 54, 12, "Text row", nullptr, 0),
    ITEM(RCK_CHECKBOX, 2, 14, 47, 54, 12, "Text column", nullptr, 0),
    ITEM(RCK_CHECKBOX, 3, 14, 59, 40, 12, "3D", nullptr, 0),
    ITEM(RCK_PUSHBUTTON, 2, 14, 84, 40, 12, "Font", nullptr, 0),
    ITEM(RCK_GROUPBOX, 1, 9, 22, 63, 86, "Use:", nullptr, 0),
    ITEM(RCK_RADIOBUTTON, 1, 100, 34, 40, 12, "Pie", nullptr, GROUP | CHECKED),
    ITEM(RCK_RADIOBUTTON, 2, 100, 47, 48, 12, "Columns", nullptr, 0),
    ITEM(RCK_RADIOBUTTON, 3, 100, 59, 40, 12, "Lines", nullptr, 0),
    ITEM(RCK_RADIOBUTTON, 4, 100, 71, 40, 12, "Pile", nullptr, 0),
    ITEM(RCK_GROUPBOX, 2, 89, 22, 63, 86, "Type:", nullptr, 0),
    ITEM(RCK_RADIOBUTTON, 5, 14, 139, 51, 12, "Rows", nullptr, GROUP),
    ITEM(RCK_RADIOBUTTON, 6, 77, 139, 57, 12, "Columns", nullptr, CHECKED),
    ITEM(RCK_GROUPBOX, 4, 9, 127, 143, 31, "Associate Values in:", nullptr, 0),
    ITEM(RCK_EDIT, 1, 14, 182, 86, 12, nullptr, nullptr, BORDER),
    ITEM(RCK_PUSHBUTTON, 1, 106, 182, 40, 12, "Font", nullptr, 0),
    ITEM(RCK_GROUPBOX, 3, 9, 170, 143, 31, "Headline:", nullptr, 0),
    CANCEL_AT(9, 207),
    OK_AT(60, 207),
    HELP_AT(111, 207),
    ITEM(RCK_FIXEDTEXT, 1, 9, 4, 45, 10, "Cellrange:", nullptr, 0),
    ITEM(RCK_FIXEDTEXT, 2, 60, 4, 51, 10, "A1:A10", nullptr, 0),
};

#undef ITEM
#undef FIELD
#undef OK_AT
#undef CANCEL_AT
#undef HELP_AT

// The count is worked out from the array, so a row can be added to a dialog without touching its
// entry below; COLUMN_WIDTH_DIALOG gives 3. This needs the name of the array itself: with a
// pointer, sizeof would measure the pointer and the count would be wrong. The 0 fills the field
// between height and controls.
#define DIALOG(id, title, w, h, controls)                                                          \
    {                                                                                              \
        id, title, w, h, 0, controls, sizeof(controls) / sizeof(controls[0])                       \
    }
// A new dialog goes in at the place of its number, not at the end. Column width and row height
// share one control array, so a change to its range or layout shows in both. Width and height have
// to be kept in step with the controls by hand: the preview's buttons end at 348 + 50 = 398 of
// 404, and its lower scroll bar at 276 + 11 = 287 of 292.
constexpr ResDialog DIALOGS[] = {
    DIALOG(DLG_ABOUT, "ModalDialog", 189, 129, ABOUT_DIALOG),
    DIALOG(DLG_NUMBER_FORMAT, "Number Format", 149, 98, NUMBER_FORMAT_DIALOG),
    DIALOG(DLG_DATE_FORMAT, "Date format", 177, 98, DATE_FORMAT_DIALOG),
    DIALOG(DLG_TIME_FORMAT, "Time Format", 137, 92, TIME_FORMAT_DIALOG),
    DIALOG(DLG_ALIGNMENT, "Alignment", 143, 129, ALIGNMENT_DIALOG),
    DIALOG(DLG_FRAME, "Frame", 160, 105, FRAME_DIALOG),
    DIALOG(DLG_COLUMN_WIDTH, "Column width", 118, 55, COLUMN_WIDTH_DIALOG),
    DIALOG(DLG_ROW_HEIGHT, "Row height", 118, 55, COLUMN_WIDTH_DIALOG),
    DIALOG(DLG_DECIMALS, "DLG_KOMMA", 114, 55, DECIMALS_DIALOG),
    DIALOG(DLG_PREVIEW, "Seitenansicht", 404, 292, PREVIEW_DIALOG),
    DIALOG(DLG_PRINT_PROGRESS, "printing..", 100, 78, PRINT_PROGRESS_DIALOG),
    DIALOG(DLG_DELETE_CELLS, "Delete cells", 103, 92, DELETE_CELLS_DIALOG),
    DIALOG(DLG_FILL, "Fill", 171, 105, FILL_DIALOG),
    DIALOG(DLG_ADD_ROW_COLUMN, "Add Row/Column", 149, 74, ADD_ROW_COLUMN_DIALOG),
    DIALOG(DLG_REMOVE_ROW_COLUMN, "Remove Row/Column", 149, 74, REMOVE_ROW_COLUMN_DIALOG),
    DIALOG(DLG_CHOOSE_COLOR, "Choose Color:", 126, 111, CHOOSE_COLOR_DIALOG),
    DIALOG(DLG_PATTERN, "Choose Pattern:", 143, 111, PATTERN_DIALOG),
    DIALOG(DLG_CHART_OPTIONS, "Chart options:", 171, 240, CHART_OPTIONS_DIALOG),
};

#undef DIALOG

} // namespace

// Stands outside the unnamed namespace, whose arrays and constants cannot be named from other
// files.
constexpr ResTable<ResDialog> RES_DIALOGS{DIALOGS};
// Checked while compiling, so an entry in the wrong place stops the build instead of showing up at
// run time. DLG_DECIMALS (4910), for example, has to stay after DLG_ROW_HEIGHT (4900) and before
// DLG_PREVIEW (5000).
static_assert(RES_DIALOGS.IsSorted());
