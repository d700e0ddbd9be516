#pragma once
// Window resources: the tables from which the window library builds menus, tool boxes,
// message boxes, dialogs, bitmaps and pointers by number. The library knows no program: the
// program hands its tables over at start (SetResTables), and tests install tables of their
// own. Texts are 8-bit Windows-1252 and "~" marks a mnemonic letter. Each Find function
// returns nullptr when the installed tables have no such resource.
#include "toolkit/tools/resstring.h"
#include "toolkit/tools/restable.h"

#include <cstdint>

/// One entry of a menu: an item, a separator, or a popup whose entries are the menu resource
/// popupId.
enum ResMenuKind : uint16_t
{
    RMK_ITEM = 0,
    RMK_SEPARATOR = 1,
    RMK_POPUP = 2
};
/// Menu entry bits.
constexpr uint16_t RMB_CHECKABLE = 0x0001; // the item can carry a check mark
constexpr uint16_t RMB_CHECKED = 0x0002;   // ... and starts checked
constexpr uint16_t RMB_DISABLED = 0x0004;  // the item starts disabled

struct ResMenuItem
{
    uint16_t kind; // ResMenuKind
    uint16_t id;   // the item or popup id (0 for a separator)
    const char* text;
    const char* helpText; // shown while the item is highlighted; "" or nullptr: none
    uint16_t keyFunc;     // standard key function of the accelerator (KeyFuncType), 0 none
    uint16_t keyCode;     // or an explicit accelerator key code (used when keyFunc is 0), 0 none
    uint16_t bits;        // RMB_*
    uint16_t popupId;     // RMK_POPUP: the menu resource with the popup's entries
};

struct ResMenu
{
    uint16_t id;
    const ResMenuItem* items;
    uint16_t count;
};

const ResMenu* FindResMenu(uint16_t id);

/// One button of a tool box, or a separator.
enum ResToolBoxKind : uint16_t
{
    RTK_BUTTON = 0,
    RTK_SEPARATOR = 1
};
constexpr uint16_t RTB_CHECKABLE = 0x0001; // the button shows a check state (set by the program)
constexpr uint16_t RTB_DISABLED = 0x0004;

struct ResToolBoxItem
{
    uint16_t kind; // ResToolBoxKind
    uint16_t id;
    const char* text; // "" or nullptr: none
    const char* helpText;
    uint16_t bitmapId; // 0: none
    uint16_t bits;     // RTB_*
};

struct ResToolBox
{
    uint16_t id;
    const ResToolBoxItem* items;
    uint16_t count;
};

const ResToolBox* FindResToolBox(uint16_t id);

/// Message boxes: the kind chooses the symbol and the class that may load the box.
enum ResMessBoxKind : uint16_t
{
    RBK_INFO = 0,
    RBK_WARNING = 1,
    RBK_ERROR = 2,
    RBK_QUERY = 3
};

struct ResMessBox
{
    uint16_t id;
    uint16_t kind; // ResMessBoxKind
    uint32_t bits; // buttons and default button, as the window style bits WB_OK ... WB_DEF_NO
    const char* text;
    const char* title; // nullptr: the application's name
};

const ResMessBox* FindResMessBox(uint16_t id);

/// Dialog items. Positions and sizes are dialog units of the application font: x in quarters
/// of its average character width, y in eighths of its height.
enum ResControlKind : uint16_t
{
    RCK_WINDOW = 0,  // a plain window the program paints itself
    RCK_CONTROL = 1, // a control the program paints itself
    RCK_PUSHBUTTON = 2,
    RCK_OKBUTTON = 3,
    RCK_CANCELBUTTON = 4,
    RCK_HELPBUTTON = 5,
    RCK_RADIOBUTTON = 6,
    RCK_CHECKBOX = 7,
    RCK_GROUPBOX = 8,
    RCK_FIXEDTEXT = 9,
    RCK_FIXEDBITMAP = 10,
    RCK_EDIT = 11,
    RCK_LISTBOX = 12,
    RCK_NUMERICFIELD = 13,
    RCK_METRICFIELD = 14,
    RCK_SCROLLBAR = 15,
    RCK_MULTILINEEDIT = 16
};

struct ResControl
{
    uint16_t kind;               // ResControlKind
    uint16_t id;                 // unique per kind within the dialog
    int16_t x, y, width, height; // dialog units
    const char* text;            // label, initial text or title; nullptr: none
    const char* helpText;
    uint32_t bits; // window style bits: WB_GROUP, WB_DEFBUTTON, WB_CHECKED, WB_BORDER, ...
    // Fields: limits and initial value in the field's integer units, spin step, decimals,
    // unit (FieldUnit of metric fields); fixed bitmaps: the bitmap resource in bitmapId.
    int32_t min, max, value, spinSize;
    uint16_t decimals;
    uint16_t unit;
    uint16_t bitmapId;
};

struct ResDialog
{
    uint16_t id;
    const char* title;
    int16_t width, height; // dialog units
    uint32_t bits;
    const ResControl* controls;
    uint16_t count;
};

const ResDialog* FindResDialog(uint16_t id);

/// A bitmap drawn in the 16 named colours: one character per pixel, rows from the top, each
/// character a hexadecimal colour name ('0' black ... 'F' white).
struct ResBitmap
{
    uint16_t id;
    uint16_t width, height;
    const char* pixels; // width * height characters
};

const ResBitmap* FindResBitmap(uint16_t id);

/// A pointer resource names the pointer style it shows (a Toolkit PointerStyle number).
struct ResPointer
{
    uint16_t id;
    uint16_t style;
};

const ResPointer* FindResPointer(uint16_t id);

/// Every table of a program, each sorted by id (ResTable). A table left empty holds nothing.
struct ResTables
{
    ResTable<ResString> strings;
    ResTable<ResMenu> menus;
    ResTable<ResToolBox> toolBoxes;
    ResTable<ResMessBox> messBoxes;
    ResTable<ResDialog> dialogs;
    ResTable<ResBitmap> bitmaps;
    ResTable<ResPointer> pointers;
};

/// Makes these the tables every lookup reads from, the strings included (SetResStrings). The
/// entries are not copied and must outlive their use.
void SetResTables(const ResTables& tables);
