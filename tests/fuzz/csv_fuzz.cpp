// Feeds arbitrary text to the CSV import and export under two sets of separators.
#include "tests/fuzz/fuzzsheet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsheet::RunCsvInput(data, size);
    return 0;
}
