/*
 * Registers the note server's description and program path, once the program has been resolved.
 */
#include "app/registernoteserver.h"

#include "toolkit/system/oleserverprocess.h"
#include "toolkit/system/regdb.h"

#include <string>

bool RegisterNoteServer()
{
    const std::string program = OleResolveServerProgram("tbxnote");
    // Checked before any write, so an unresolved program leaves the database untouched.
    if (program.empty())
        return false;
    const std::string description = "Tabrix Note";
    // The path is written only if the description was.
    return RegSetValue(HKEY_CLASSES_ROOT, "TabrixNote", REG_SZ, description.c_str(),
                       uint32_t(description.size())) == REG_SUCCESS &&
           RegSetValue(HKEY_CLASSES_ROOT, "TabrixNote\\protocol\\StdFileEditing\\server", REG_SZ,
                       program.c_str(), uint32_t(program.size())) == REG_SUCCESS;
}
