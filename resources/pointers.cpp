// Pointer resources of the program, sorted by number.
#include "resources/resourceids.h"
#include "resources/resources.h"
#include "toolkit/win/pointer.h"

namespace {

constexpr ResPointer POINTERS[] = {
    {PTR_MOVE_OBJECT, POINTER_CLOSEDHAND},
};

} // namespace

constexpr ResTable<ResPointer> RES_POINTERS{POINTERS};
static_assert(RES_POINTERS.IsSorted());
