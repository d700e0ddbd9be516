// Pointer resources of the program, sorted by number.
#include "resources/resources.h"

namespace {

constexpr ResPointer POINTERS[] = {
    {1000, 7}, // the closed hand while a sheet object moves
};

} // namespace

constexpr ResTable<ResPointer> RES_POINTERS{POINTERS};
static_assert(RES_POINTERS.IsSorted());
