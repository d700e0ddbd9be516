// Feeds arbitrary bytes to the BMP reader; what it read must draw and write back the same.
#include "tests/fuzz/fuzzpicture.h"
#include "toolkit/win/test/testseam.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TestSeam::InitApplication(*argc, *argv); // fonts for the texts of drawings
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzpicture::RunBmpInput(data, size);
    return 0;
}
