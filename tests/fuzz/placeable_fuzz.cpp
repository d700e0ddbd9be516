// Feeds arbitrary bytes to the placeable-metafile reader and plays what it read with the metafile
// player.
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
    fuzzpicture::RunPlaceableInput(data, size);
    return 0;
}
