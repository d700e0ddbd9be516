#include "toolkit/tools/resstring.h"

namespace {

// Constant-initialised, so lookups before the program installs its table find nothing.
ResTable<ResString> g_strings;

} // namespace

void SetResStrings(const ResTable<ResString>& table)
{
    g_strings = table;
}

const char* FindResString(uint16_t id)
{
    const ResString* entry = g_strings.Find(id);
    return entry ? entry->text : nullptr;
}
