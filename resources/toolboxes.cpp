// Tool box resources, sorted by number.
#include "resources/resources.h"

namespace {

// 1000: the frame's tool box. The alignment buttons show the current cell's alignment.
const ResToolBoxItem FRAME_TOOLBOX[] = {
    {RTK_BUTTON, 1101, "New", "create new sheet", 259, 0},
    {RTK_BUTTON, 1102, "Open", "load existing sheet", 260, 0},
    {RTK_BUTTON, 1103, "Save", "save sheet", 261, 0},
    {RTK_BUTTON, 1106, "Print", "print sheet", 262, 0},
    {RTK_BUTTON, 1109, "Preview", "show print preview", 263, 0},
    {RTK_SEPARATOR, 0, nullptr, nullptr, 0, 0},
    {RTK_BUTTON, 2001, "Left", "align left", 264, RTB_CHECKABLE},
    {RTK_BUTTON, 2002, "Center", "align center", 265, RTB_CHECKABLE},
    {RTK_BUTTON, 2003, "Right", "align right", 266, RTB_CHECKABLE},
    {RTK_SEPARATOR, 0, nullptr, nullptr, 0, 0},
    {RTK_BUTTON, 2004, "Top", "align top", 267, RTB_CHECKABLE},
    {RTK_BUTTON, 2005, nullptr, "align center", 268, RTB_CHECKABLE},
    {RTK_BUTTON, 2006, nullptr, "align bottom", 269, RTB_CHECKABLE},
    {RTK_SEPARATOR, 0, nullptr, nullptr, 0, 0},
    {RTK_BUTTON, 1203, "Paste", "paste at mark", 270, 0},
    {RTK_BUTTON, 1202, "Copy", "copy marked area", 271, 0},
    {RTK_BUTTON, 1201, "Cut", "cut out marked area", 272, 0},
    {RTK_BUTTON, 1204, "Delete", "delete marked area", 273, 0},
    {RTK_SEPARATOR, 0, nullptr, nullptr, 0, 0},
    {RTK_BUTTON, 2007, "Equal", "start entering formula", 274, 0},
    {RTK_BUTTON, 2008, nullptr, "start entering sum formula", 275, 0},
    {RTK_SEPARATOR, 0, nullptr, nullptr, 0, 0},
    {RTK_BUTTON, 1210, "Diagramm einfugen", "create chart", 276, 0},
};

constexpr ResToolBox TOOLBOXES[] = {
    {1000, FRAME_TOOLBOX, sizeof(FRAME_TOOLBOX) / sizeof(FRAME_TOOLBOX[0])},
};

} // namespace

constexpr ResTable<ResToolBox> RES_TOOLBOXES{TOOLBOXES};
static_assert(RES_TOOLBOXES.IsSorted());
