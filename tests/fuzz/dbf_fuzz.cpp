// Feeds arbitrary bytes to the dBASE import; what it made of them must save as a document and
// read back the same. That round trip costs several imports, so the fuzzer makes it for one
// input in ten (the replay of the corpus for every one).
#include "tests/fuzz/fuzzsheet.h"

#include "files/dbfreader.h"
#include "toolkit/tools/stream.h"

using namespace fuzzsheet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InputScope scope;
    SheetModel& sheet = FreshSheet(0);
    MemoryStream in(data, size);
    DbfReader reader(in, sheet, 8);
    (void)reader.Import();
    if (!IsSampled(data, size, 10))
        return 0;
    const std::vector<uint8_t> document = WriteDoc(sheet);
    SheetModel& again = FreshSheet(1);
    ReadDoc(document.data(), document.size(), again);
    RequireSameSheet(sheet, again, CMP_ALL, "imported table as a document");
    return 0;
}
