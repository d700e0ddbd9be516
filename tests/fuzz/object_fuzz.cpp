// Feeds arbitrary bytes to the embedded object's stream reader: header, names, native part and
// picture, with the object made again in a scripted server; what it read must draw, save
// stably and leave nothing behind.
#include "tests/fuzz/fuzzobject.h"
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
    fuzzobject::RunObjectInput(data, size);
    return 0;
}
