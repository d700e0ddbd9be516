// Feeds arbitrary bytes to the worksheet reader. What it read, computed, must come back from
// the writer with the same values and formula code; after that first pass (which maps formats
// to the worksheet's own and cuts what it cannot hold) nothing may change at all.
#include "tests/fuzz/fuzzsheet.h"

using namespace fuzzsheet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InputScope scope;
    SheetModel& read = FreshSheet(0);
    ReadWks(data, size, read);
    Recalculate(read);
    const std::vector<uint8_t> first = WriteWks(read);
    SheetModel& again = FreshSheet(1);
    ReadWks(first.data(), first.size(), again);
    Recalculate(again);
    RequireSameSheet(read, again, CMP_VALUE | CMP_CODE, "worksheet values and code");
    if (IsSameSheet(read, again, CMP_ALL))
        return 0; // nothing was mapped: the second pass would be the first one again
    const std::vector<uint8_t> second = WriteWks(again);
    SheetModel& third = FreshSheet(2);
    ReadWks(second.data(), second.size(), third);
    Recalculate(third);
    RequireSameSheet(again, third, CMP_ALL, "worksheet after one pass");
    RequireSameBytes(WriteWks(third), second, "worksheet bytes after one pass");
    return 0;
}
