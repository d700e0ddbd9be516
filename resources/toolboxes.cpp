// Tool box resources, sorted by number.
#include "resources/commandids.h"
#include "resources/resourceids.h"
#include "resources/resources.h"

namespace {

// 1000: the frame's tool box. The alignment buttons show the current cell's alignment.
const ResToolBoxItem FRAME_TOOLBOX[] = {
    {RTK_BUTTON, CMD_NEW, "New", "create new sheet", BITMAP_TOOL_NEW, 0},
    {RTK_BUTTON, CMD_OPEN, "Open", "load existing sheet", BITMAP_TOOL_OPEN, 0},
    {RTK_BUTTON, CMD_SAVE, "Save", "save sheet", BITMAP_TOOL_SAVE, 0},
    {RTK_BUTTON, CMD_PRINT, "Print", "print sheet", BITMAP_TOOL_PRINT, 0},
    {RTK_BUTTON, CMD_PREVIEW, "Preview", "show print preview", BITMAP_TOOL_PREVIEW, 0},
    {RTK_SEPARATOR, 0, nullptr, nullptr, 0, 0},
    {RTK_BUTTON, CMD_ALIGN_LEFT, "Left", "align left", BITMAP_TOOL_LEFT, RTB_CHECKABLE},
    {RTK_BUTTON, CMD_ALIGN_CENTER, "Center", "align center", BITMAP_TOOL_CENTER, RTB_CHECKABLE},
    {RTK_BUTTON, CMD_ALIGN_RIGHT, "Right", "align right", BITMAP_TOOL_RIGHT, RTB_CHECKABLE},
    {RTK_SEPARATOR, 0, nullptr, nullptr, 0, 0},
    {RTK_BUTTON, CMD_ALIGN_TOP, "Top", "align top", BITMAP_TOOL_TOP, RTB_CHECKABLE},
    {RTK_BUTTON, CMD_ALIGN_MIDDLE, nullptr, "align center", BITMAP_TOOL_MIDDLE, RTB_CHECKABLE},
    {RTK_BUTTON, CMD_ALIGN_BOTTOM, nullptr, "align bottom", BITMAP_TOOL_BOTTOM, RTB_CHECKABLE},
    {RTK_SEPARATOR, 0, nullptr, nullptr, 0, 0},
    {RTK_BUTTON, CMD_PASTE, "Paste", "paste at mark", BITMAP_TOOL_PASTE, 0},
    {RTK_BUTTON, CMD_COPY, "Copy", "copy marked area", BITMAP_TOOL_COPY, 0},
    {RTK_BUTTON, CMD_CUT, "Cut", "cut out marked area", BITMAP_TOOL_CUT, 0},
    {RTK_BUTTON, CMD_DELETE, "Delete", "delete marked area", BITMAP_TOOL_DELETE, 0},
    {RTK_SEPARATOR, 0, nullptr, nullptr, 0, 0},
    {RTK_BUTTON, CMD_START_FORMULA, "Equal", "start entering formula", BITMAP_TOOL_FORMULA, 0},
    {RTK_BUTTON, CMD_START_SUM, nullptr, "start entering sum formula", BITMAP_TOOL_SUM, 0},
    {RTK_SEPARATOR, 0, nullptr, nullptr, 0, 0},
    {RTK_BUTTON, CMD_CREATE_CHART, "Diagramm einfugen", "create chart", BITMAP_TOOL_CHART, 0},
};

// The item count comes from the array's size, so a new button or separator is counted without a
// change here. Separators count as items: the frame's box has 23, five of them separators. The
// division works only on the array itself, not on a pointer to its first item.
constexpr ResToolBox TOOLBOXES[] = {
    {TOOLBOX_FRAME, FRAME_TOOLBOX, sizeof(FRAME_TOOLBOX) / sizeof(FRAME_TOOLBOX[0])},
};

} // namespace

// It can be constexpr although FRAME_TOOLBOX is only const: the entry needs just the array's
// address and size, both known at compile time, and not the items' values. The extern declaration
// in resources.h makes it visible to other files.
constexpr ResTable<ResToolBox> RES_TOOLBOXES{TOOLBOXES};
// Covers the numbers of the tool boxes, not the commands inside one: FRAME_TOOLBOX keeps the order
// of its buttons.
static_assert(RES_TOOLBOXES.IsSorted());
