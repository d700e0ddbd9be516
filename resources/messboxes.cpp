// Message box resources, sorted by number.
#include "resources/resources.h"
#include "resources/restable.h"

namespace {

constexpr uint32_t OK = 0x0010, OK_CANCEL = 0x0020, YES_NO = 0x0040, YES_NO_CANCEL = 0x0080;
constexpr uint32_t DEF_OK = 0x0200, DEF_CANCEL = 0x0400, DEF_YES = 0x1000, DEF_NO = 0x2000;

const ResMessBox MESSBOXES[] = {
    {5001, RBK_ERROR, OK | DEF_OK, "Printing not possible", nullptr},
    {5002, RBK_ERROR, OK | DEF_OK, "Can\xB4t stop printing job normally", nullptr},
    {5003, RBK_ERROR, OK | DEF_OK, "Out of memory\nFunction is not executed!", nullptr},
    {5005, RBK_ERROR, OK | DEF_OK, "Sorry you must wait until I\xB4ve stopped printing.", nullptr},
    {5007, RBK_WARNING, YES_NO_CANCEL | DEF_YES, "Save changes?", nullptr},
    {5008, RBK_ERROR, OK_CANCEL | DEF_OK, "Stop function execution?", nullptr},
    {5010, RBK_INFO, OK | DEF_OK, "Graphics und Objects\ncan not be cut!", nullptr},
    {5011, RBK_WARNING, YES_NO | DEF_NO, "Are you sure?", nullptr},
    {5012, RBK_INFO, OK | DEF_OK, "Graphics und Objects\ncan not be copied!", nullptr},
    {5013, RBK_QUERY, YES_NO | DEF_NO,
     "The file was changed on disk since this window read or saved it, by another program or "
     "another window.\nReplace it with this document?",
     nullptr},
    {5014, RBK_QUERY, YES_NO | DEF_YES,
     "The folder of this file is not writable. A save writes a new file beside the old one and "
     "then puts it in the old one's place, so the document cannot be saved there; the file is "
     "unchanged.\nSave the document in another folder with Save as?",
     nullptr},
    {5015, RBK_QUERY, YES_NO | DEF_NO,
     "This file has further names (hard links). Saving gives this name a new file; the other "
     "names keep the old content.\nSave anyway?",
     nullptr},
    // 9200-9299: boxes used by the window library's own tests.
    {9200, RBK_ERROR, OK_CANCEL | DEF_OK, "Stop function execution?", nullptr},
    {9201, RBK_WARNING, YES_NO_CANCEL | DEF_YES, "Save changes?", nullptr},
    {9202, RBK_INFO, OK, "Memory is getting low.", "Note"},
    {9203, RBK_QUERY, YES_NO | DEF_NO, "Are you sure?", nullptr},
};

} // namespace

const ResMessBox* FindResMessBox(uint16_t id)
{
    (void)DEF_CANCEL;
    return FindById(MESSBOXES, id);
}
