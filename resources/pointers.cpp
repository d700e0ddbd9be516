// Pointer resources of the program, sorted by number.
#include "resources/resources.h"
#include "resources/restable.h"

namespace {

const ResPointer POINTERS[] = {
    {1000, 7}, // the closed hand while a sheet object moves
};

} // namespace

const ResPointer* FindResPointer(uint16_t id)
{
    return FindById(POINTERS, id);
}
