// Tool box resources, sorted by number.
#include "resources/resources.h"
#include "resources/restable.h"

namespace {

// 9300: a tool box used by the window library's own tests.
const ResToolBoxItem TEST_TOOLBOX[] = {
    {RTK_BUTTON, 9011, "New", "create new sheet", 9400, 0},
    {RTK_BUTTON, 9012, "Save", "save sheet", 9401, 0},
    {RTK_SEPARATOR, 0, nullptr, nullptr, 0, 0},
    {RTK_BUTTON, 9021, nullptr, "align left", 9402, RTB_CHECKABLE},
    {RTK_BUTTON, 9022, "Text", "a button without bitmap", 0, 0},
};

const ResToolBox TOOLBOXES[] = {
    {9300, TEST_TOOLBOX, 5},
};

} // namespace

const ResToolBox* FindResToolBox(uint16_t id)
{
    return FindById(TOOLBOXES, id);
}
