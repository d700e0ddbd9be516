// Menu resources, sorted by number. A menu bar is a menu whose entries are popups.
#include "resources/resources.h"
#include "resources/restable.h"

namespace {

// 9000-9099: a small menu bar used by the window library's own tests.
const ResMenuItem TEST_BAR[] = {
    {RMK_POPUP, 9010, "~File", "file commands", 0, 0, 0, 9010},
    {RMK_POPUP, 9020, "~Options", "change options", 0, 0, 0, 9020},
};
const ResMenuItem TEST_FILE[] = {
    {RMK_ITEM, 9011, "~New", "create new sheet", 1, 0, 0, 0},
    {RMK_ITEM, 9012, "~Save", "save current sheet", 3, 0, 0, 0},
    {RMK_SEPARATOR, 0, nullptr, nullptr, 0, 0, 0, 0},
    {RMK_ITEM, 9013, "~Delete", "delete marked area", 13, 0, 0, 0},
    {RMK_ITEM, 9014, "~Quit", nullptr, 7, 0, RMB_DISABLED, 0},
};
const ResMenuItem TEST_OPTIONS[] = {
    {RMK_ITEM, 9021, "~Grid", "Show/Hide grid", 0, 0, RMB_CHECKABLE | RMB_CHECKED, 0},
    {RMK_ITEM, 9022, "F~5 key", "explicit key", 0, 0x0304, 0, 0},
};

const ResMenu MENUS[] = {
    {9000, TEST_BAR, 2},
    {9010, TEST_FILE, 5},
    {9020, TEST_OPTIONS, 2},
};

} // namespace

const ResMenu* FindResMenu(uint16_t id)
{
    return FindById(MENUS, id);
}
