// Feeds arbitrary bytes to the document reader; what it kept must write and read back the same.
#include "tests/fuzz/fuzzsheet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsheet::RunDocInput(data, size);
    return 0;
}
