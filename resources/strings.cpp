// String resources of the program, sorted by number.
#include "resources/resources.h"

#include <algorithm>
#include <iterator>

namespace {

struct ResString
{
    uint16_t id;
    const char* text;
};

const ResString STRINGS[] = {
    {1100, "NoName"},
    {1200, "Page:"},
    {6010, "width:"},
    {6020, "height:"},
    {6030, "AND"},
    {6040, "OR"},
    {6050, "NOT"},
    {6070, "Currency Format:"},
    {6080, "Percent Format:"},
    {6090, "File error!"},
    {6100, "Loading.. please wait"},
    {6101, "Saving.. please wait"},
    {6102, "!NA!"},
    {6103, "!ERROR!"},
    {6104, "No Format"},
    {6105, "Stack not empty."},
    {6106, "New or Push Error."},
    {6107, "Pop Error"},
    {6108, "Function Error"},
    {6109, "File:"},
    {6111, "Area is to small."},
    {6112, "Working"},
    {6113, "Please wait.."},
    {6115, "Mark area first."},
    {6116, "Enter first value in the top left corner."},
    {6117, "Starting value has to be a number or date."},
    {6118, "Memory is getting low."},
    {6119, "Program aborted because of an error."},
    {6122, "Can not copy."},
    {6123, "circular ref."},
    {6124, "Close"},
    {6130, "The file could not be opened."},
    {6131, "The file could not be read completely."},
    {6132, "The file could not be saved."},
    {6133, "This name belongs to no ordinary file (it is a folder, a device or a pipe), so the "
           "document was not saved. Choose another name with Save as."},
};

} // namespace

const char* FindResString(uint16_t id)
{
    const ResString* end = std::end(STRINGS);
    const ResString* it = std::lower_bound(
        std::begin(STRINGS), end, id, [](const ResString& s, uint16_t key) { return s.id < key; });
    return it != end && it->id == id ? it->text : nullptr;
}
