// String resources of the program, sorted by number.
#include "resources/resourceids.h"
#include "resources/resources.h"

namespace {

// An entry goes where its number belongs, not at the end. In "can\xB4t" the hex escape stops at
// the t because t is no hex digit; before a digit or a letter from a to f it would swallow that
// character too, and the literal would have to be split.
constexpr ResString STRINGS[] = {
    {STR_NONAME, "NoName"},
    {STR_PAGE, "Page:"},
    {STR_WIDTH, "width:"},
    {STR_HEIGHT, "height:"},
    {STR_AND, "AND"},
    {STR_OR, "OR"},
    {STR_NOT, "NOT"},
    {STR_CURRENCY_FORMAT, "Currency Format:"},
    {STR_PERCENT_FORMAT, "Percent Format:"},
    {STR_FILE_ERROR, "File error!"},
    {STR_LOADING, "Loading.. please wait"},
    {STR_SAVING, "Saving.. please wait"},
    {STR_NA, "!NA!"},
    {STR_ERROR, "!ERROR!"},
    {STR_NO_FORMAT, "No Format"},
    {STR_STACK_NOT_EMPTY, "Stack not empty."},
    {STR_TEXT_ERROR, "New or Push Error."},
    {STR_POP_ERROR, "Pop Error"},
    {STR_FUNCTION_ERROR, "Function Error"},
    {STR_FILE, "File:"},
    {STR_CANNOT_CREATE_OBJECT, "can\xB4t create object!\r\n"},
    {STR_AREA_TOO_SMALL, "Area is to small."},
    {STR_WORKING, "Working"},
    {STR_PLEASE_WAIT, "Please wait.."},
    {STR_MARK_AREA_FIRST, "Mark area first."},
    {STR_ENTER_FIRST_VALUE, "Enter first value in the top left corner."},
    {STR_START_NOT_NUMBER, "Starting value has to be a number or date."},
    {STR_MEMORY_LOW, "Memory is getting low."},
    {STR_PROGRAM_ABORTED, "Program aborted because of an error."},
    {STR_OBJECT_EXISTS, "object allready created!\r\n"},
    {STR_CANNOT_COPY, "Can not copy."},
    {STR_CIRCULAR, "circular ref."},
    {STR_CLOSE, "Close"},
    {STR_OBJECT_NAME, "Object"},
    {STR_NEW_OBJECT, "New Object"},
    {STR_OBJECT_ACTIVE, "Object allready activated!"},
    {STR_CANNOT_OPEN, "The file could not be opened."},
    {STR_CANNOT_READ, "The file could not be read completely."},
    {STR_CANNOT_SAVE, "The file could not be saved."},
    {STR_NOT_A_FILE,
     "This name belongs to no ordinary file (it is a folder, a device or a pipe), so the "
     "document was not saved. Choose another name with Save as."},
    {STR_NO_SERVER, "Object has no server!"},
    {STR_CANNOT_LAUNCH, "Can\xB4t activate object server!"},
    {STR_UNKNOWN_VERB, "Unkown Action!"},
    {STR_COMM_ERROR, "Error in communication!"},
    {STR_ABORT, "Abort!"},
    {STR_OBJECT_ERROR, "Some Error in Object!"},
};

} // namespace

// The extern declaration in resources.h gives this constant external linkage; without that header
// it would be private to this file, as constants are by default.
constexpr ResTable<ResString> RES_STRINGS{STRINGS};
// Stops the build when an entry is out of order. A binary search such as FindById would miss it at
// run time: with numbers 1, 3, 2 a search for 2 ends at the 3 and returns nullptr.
static_assert(RES_STRINGS.IsSorted());
