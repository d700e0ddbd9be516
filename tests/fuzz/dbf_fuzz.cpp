// Feeds arbitrary bytes to the dBASE import.
#include "tests/fuzz/fuzzsheet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsheet::RunDbfInput(data, size);
    return 0;
}
