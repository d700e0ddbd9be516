// Message box resources, sorted by number.
#include "resources/resources.h"

namespace {

constexpr uint32_t OK = 0x0010, OK_CANCEL = 0x0020, YES_NO = 0x0040, YES_NO_CANCEL = 0x0080;
constexpr uint32_t DEF_OK = 0x0200, DEF_YES = 0x1000, DEF_NO = 0x2000;

constexpr ResMessBox MESSBOXES[] = {
    {5001, RBK_ERROR, OK | DEF_OK, "Printing not possible", nullptr},
    {5002, RBK_ERROR, OK | DEF_OK, "Can\xB4t stop printing job normally", nullptr},
    {5003, RBK_ERROR, OK | DEF_OK, "Out of memory\nFunction is not executed!", nullptr},
    {5005, RBK_ERROR, OK | DEF_OK, "Sorry you must wait until I\xB4ve stopped printing.", nullptr},
    {5007, RBK_WARNING, YES_NO_CANCEL | DEF_YES, "Save changes?", nullptr},
    {5008, RBK_ERROR, OK_CANCEL | DEF_OK, "Stop function execution?", nullptr},
    {5010, RBK_INFO, OK | DEF_OK, "Graphics und Objects\ncan not be cut!", nullptr},
    {5011, RBK_WARNING, YES_NO | DEF_NO, "Are you sure?", nullptr},
    {5012, RBK_INFO, OK | DEF_OK, "Graphics und Objects\ncan not be copied!", nullptr},
};

} // namespace

constexpr ResTable<ResMessBox> RES_MESSBOXES{MESSBOXES};
static_assert(RES_MESSBOXES.IsSorted());
