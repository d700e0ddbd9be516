// Feeds arbitrary bytes to the registration database as its file. The tree it reads must write
// out as a text that reads back to the same tree, and every key must be found again by the
// name it is listed under, with its value.
#include "tests/fuzz/fuzzsheet.h"
#include "toolkit/system/regdb.h"

#include <cstring>
#include <string>

using namespace fuzzsheet;

namespace {

// Walks the tree below key as the embedding code does; at most budget keys in all.
void Walk(HKEY key, int& budget)
{
    char name[256];
    for (uint32_t index = 0;
         budget > 0 && RegEnumKey(key, index, name, sizeof(name)) == REG_SUCCESS; ++index) {
        --budget;
        HKEY child = 0;
        const int32_t opened = RegOpenKey(key, name, &child);
        if (std::strlen(name) == sizeof(name) - 1) { // the name was cut: it may name no key
            if (opened == REG_SUCCESS)
                (void)RegCloseKey(child);
            continue;
        }
        Require(opened == REG_SUCCESS, "a listed key opens by its name");
        char value[64];
        int32_t length = sizeof(value);
        const int32_t queried = RegQueryValue(child, nullptr, value, &length);
        Require(queried == REG_SUCCESS || queried == REG_ERROR_CANTREAD, "a key's value reads");
        Require(queried != REG_SUCCESS ||
                    (length >= 1 && length <= int32_t(sizeof(value)) && value[length - 1] == '\0'),
                "a value comes back NUL-terminated within its buffer");
        Walk(child, budget);
        Require(RegCloseKey(child) == REG_SUCCESS, "an open key closes");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool memoryOnly = [] {
        RegDb::SetFile(String()); // never the user's database
        return true;
    }();
    (void)memoryOnly;
    RegDb::ReadText(reinterpret_cast<const char*>(data), size);
    const std::string text = RegDb::GetText();
    RegDb::ReadText(text.data(), text.size());
    Require(RegDb::GetText() == text, "the database reads back from its own text");
    int budget = 64;
    Walk(HKEY_CLASSES_ROOT, budget);
    Require(RegDb::GetOpenHandleCount() == 0, "every key closed again");
    RegDb::ReadText(nullptr, 0); // the tree goes with the input
    return 0;
}
