/*
 * Holds one process-wide set of resource tables, which SetResTables replaces as a whole and each
 * Find function searches by id. Lookups made before SetResTables find nothing.
 */
#include "toolkit/win/resource.h"

namespace {

// Constant-initialised: until a program installs its tables, nothing is found.
ResTables g_tables;

} // namespace

void SetResTables(const ResTables& tables)
{
    g_tables = tables;
    // String lookups don't go through g_tables, so the string table is passed on; skipping this
    // would leave them on the previous strings.
    SetResStrings(tables.strings);
}

const ResMenu* FindResMenu(uint16_t id)
{
    return g_tables.menus.Find(id);
}

const ResToolBox* FindResToolBox(uint16_t id)
{
    return g_tables.toolBoxes.Find(id);
}

const ResMessBox* FindResMessBox(uint16_t id)
{
    return g_tables.messBoxes.Find(id);
}

const ResDialog* FindResDialog(uint16_t id)
{
    return g_tables.dialogs.Find(id);
}

const ResBitmap* FindResBitmap(uint16_t id)
{
    return g_tables.bitmaps.Find(id);
}

const ResPointer* FindResPointer(uint16_t id)
{
    return g_tables.pointers.Find(id);
}
