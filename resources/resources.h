#pragma once
// The program's resources: one table per kind, each sorted by number (strings.cpp, menus.cpp,
// toolboxes.cpp, messboxes.cpp, dialogs.cpp, bitmaps.cpp, pointers.cpp). The window library
// defines their types and reads them once the program has handed them over at start.
#include "toolkit/win/resource.h"

extern const ResTable<ResString> RES_STRINGS;
extern const ResTable<ResMenu> RES_MENUS;
extern const ResTable<ResToolBox> RES_TOOLBOXES;
extern const ResTable<ResMessBox> RES_MESSBOXES;
extern const ResTable<ResDialog> RES_DIALOGS;
extern const ResTable<ResBitmap> RES_BITMAPS;
extern const ResTable<ResPointer> RES_POINTERS;

/// Hands every table of the program to the window library and the string lookup. The
/// application does so first thing at its start; test programs and tools that use the sheet
/// core without the application (its texts come from here) do so before they run.
void InstallResources();
