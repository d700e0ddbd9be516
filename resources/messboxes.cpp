// Message box resources, sorted by number.
#include "resources/resourceids.h"
#include "resources/resources.h"

namespace {

// Holds the program's message boxes as constant data: number, kind, buttons and text. Each entry
// joins one button set from this line with one default button from the next, so YES_NO | DEF_NO
// gives 0x2040.
constexpr uint32_t OK = 0x0010, OK_CANCEL = 0x0020, YES_NO = 0x0040, YES_NO_CANCEL = 0x0080;
// The default has to be a button of the chosen set.
constexpr uint32_t DEF_OK = 0x0200, DEF_YES = 0x1000, DEF_NO = 0x2000;

// No is the default where Yes would replace a changed file or split hard links. \xB4 is a single
// byte, the acute accent in Latin-1; a letter from a to f right after it would be read as part of
// the number.
constexpr ResMessBox MESSBOXES[] = {
    {BOX_CANNOT_PRINT, RBK_ERROR, OK | DEF_OK, "Printing not possible", nullptr},
    {BOX_CANNOT_END_JOB, RBK_ERROR, OK | DEF_OK, "Can\xB4t stop printing job normally", nullptr},
    {BOX_OUT_OF_MEMORY, RBK_ERROR, OK | DEF_OK, "Out of memory\nFunction is not executed!",
     nullptr},
    {BOX_STILL_PRINTING, RBK_ERROR, OK | DEF_OK,
     "Sorry you must wait until I\xB4ve stopped printing.", nullptr},
    {BOX_SAVE_CHANGES, RBK_WARNING, YES_NO_CANCEL | DEF_YES, "Save changes?", nullptr},
    {BOX_STOP_FUNCTION, RBK_ERROR, OK_CANCEL | DEF_OK, "Stop function execution?", nullptr},
    {BOX_CANNOT_CUT, RBK_INFO, OK | DEF_OK, "Graphics und Objects\ncan not be cut!", nullptr},
    {BOX_ARE_YOU_SURE, RBK_WARNING, YES_NO | DEF_NO, "Are you sure?", nullptr},
    {BOX_CANNOT_COPY, RBK_INFO, OK | DEF_OK, "Graphics und Objects\ncan not be copied!", nullptr},
    {BOX_CHANGED_ON_DISK, RBK_QUERY, YES_NO | DEF_NO,
     "The file was changed on disk since this window read or saved it, by another program or "
     "another window.\nReplace it with this document?",
     nullptr},
    {BOX_FOLDER_NOT_WRITABLE, RBK_QUERY, YES_NO | DEF_YES,
     "The folder of this file is not writable. A save writes a new file beside the old one and "
     "then puts it in the old one's place, so the document cannot be saved there; the file is "
     "unchanged.\nSave the document in another folder with Save as?",
     nullptr},
    {BOX_OTHER_NAMES, RBK_QUERY, YES_NO | DEF_NO,
     "This file has further names (hard links). Saving gives this name a new file; the other "
     "names keep the old content.\nSave anyway?",
     nullptr},
};

} // namespace

constexpr ResTable<ResMessBox> RES_MESSBOXES{MESSBOXES};
// Keeps the numbers rising, 5001 to 5015, at compile time.
static_assert(RES_MESSBOXES.IsSorted());
