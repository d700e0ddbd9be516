/*
 * Ties the file extension to a type name and that type to an open command built from the current
 * directory, so the directory at the time of the call decides which program is registered.
 */
#include "app/registerdocumenttype.h"

#include "toolkit/system/regdb.h"
#include "toolkit/tools/direntry.h"
#include "toolkit/tools/string.h"

bool RegisterDocumentType()
{
    DirEntry current = DirEntry::GetCurrentDir();
    (void)current.ToAbs();
    String command = current.GetFull();
    command += "\\";
    command += "tbx.exe";
    command += " %1";

    HKEY openKey = 0;
    if (RegCreateKey(HKEY_CLASSES_ROOT, "TabrixSheet\\shell\\open", &openKey) != REG_SUCCESS)
        return false;
    const String typeName("TabrixSheet");
    const String appName("Tabrix");
    // The chain stops at the first failure, but values already written stay; the key is closed
    // either way.
    bool ok =
        RegSetValue(HKEY_CLASSES_ROOT, ".TB", REG_SZ, typeName.GetStr(), typeName.Len()) ==
            REG_SUCCESS &&
        RegSetValue(HKEY_CLASSES_ROOT, "TabrixSheet", REG_SZ, appName.GetStr(), appName.Len()) ==
            REG_SUCCESS &&
        RegSetValue(openKey, "command", REG_SZ, command.GetStr(), command.Len()) == REG_SUCCESS;
    (void)RegCloseKey(openKey);
    return ok;
}
