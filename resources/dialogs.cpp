// Dialog resources, sorted by number. Positions and sizes in dialog units.
#include "resources/resources.h"
#include "resources/restable.h"

namespace {

constexpr uint32_t GROUP = 0x00010000, DEFBUTTON = 0x00020000, CHECKED = 0x00040000;
constexpr uint32_t SPIN = 0x00080000, BORDER = 0x0001;

// 9100: a dialog used by the window library's own tests, with one item of each kind.
const ResControl TEST_DIALOG[] = {
    {RCK_FIXEDTEXT, 1, 6, 6, 80, 8, "~Decimals:", nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {RCK_NUMERICFIELD, 1, 90, 4, 40, 12, nullptr, "number of decimals", BORDER | SPIN, 0, 10, 2, 1, 0, 0, 0},
    {RCK_GROUPBOX, 1, 4, 20, 130, 42, "Alignment", nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {RCK_RADIOBUTTON, 1, 10, 30, 50, 10, "~Left", nullptr, GROUP | CHECKED, 0, 0, 0, 0, 0, 0, 0},
    {RCK_RADIOBUTTON, 2, 10, 42, 50, 10, "~Right", nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {RCK_RADIOBUTTON, 3, 70, 30, 50, 10, "~Top", nullptr, GROUP, 0, 0, 0, 0, 0, 0, 0},
    {RCK_RADIOBUTTON, 4, 70, 42, 50, 10, "~Bottom", nullptr, CHECKED, 0, 0, 0, 0, 0, 0, 0},
    {RCK_CHECKBOX, 1, 6, 66, 80, 10, "~Floating", nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {RCK_EDIT, 1, 6, 80, 124, 12, "A1:A10", nullptr, BORDER, 0, 0, 0, 0, 0, 0, 0},
    {RCK_METRICFIELD, 1, 6, 96, 60, 12, nullptr, nullptr, BORDER | SPIN, 1, 1000, 254, 10, 2, 2, 0},
    {RCK_LISTBOX, 1, 140, 4, 60, 60, nullptr, nullptr, BORDER, 0, 0, 0, 0, 0, 0, 0},
    {RCK_CONTROL, 1, 140, 68, 60, 30, nullptr, nullptr, BORDER, 0, 0, 0, 0, 0, 0, 0},
    {RCK_FIXEDBITMAP, 1, 70, 64, 20, 20, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 9400},
    {RCK_OKBUTTON, 1, 140, 104, 40, 14, nullptr, nullptr, DEFBUTTON, 0, 0, 0, 0, 0, 0, 0},
    {RCK_CANCELBUTTON, 1, 140, 120, 40, 14, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {RCK_HELPBUTTON, 1, 140, 136, 40, 14, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
    {RCK_PUSHBUTTON, 1, 90, 120, 40, 14, "~Color...", nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
};

const ResDialog DIALOGS[] = {
    {9100, "Test dialog", 210, 156, 0, TEST_DIALOG, sizeof(TEST_DIALOG) / sizeof(TEST_DIALOG[0])},
};

} // namespace

const ResDialog* FindResDialog(uint16_t id)
{
    return FindById(DIALOGS, id);
}
