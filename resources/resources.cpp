/*
 * Gathers the seven resource tables into one braced argument for SetResTables.
 */
#include "resources/resources.h"

void InstallResources()
{
    SetResTables({RES_STRINGS, RES_MENUS, RES_TOOLBOXES, RES_MESSBOXES, RES_DIALOGS, RES_BITMAPS,
                  RES_POINTERS});
}
