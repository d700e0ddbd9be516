// Feeds arbitrary bytes to the recorded-drawing reader and plays what it read.
#include "tests/fuzz/fuzzpicture.h"
#include "toolkit/win/test/testseam.h"

#include <cstddef>
#include <cstdint>

FUZZPICTURE_LEAK_SUPPRESSIONS

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TestSeam::InitApplication(*argc, *argv); // fonts for the texts of drawings
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzpicture::RunSvgdiInput(data, size);
    return 0;
}
