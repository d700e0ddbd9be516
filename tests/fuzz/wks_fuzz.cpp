// Feeds arbitrary bytes to the worksheet reader; after one pass through the writer nothing may
// change, and the sheet must make a stable document.
#include "tests/fuzz/fuzzsheet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsheet::RunWksInput(data, size);
    return 0;
}
