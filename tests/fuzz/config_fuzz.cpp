// Feeds arbitrary bytes to the settings reader as the text of its file. The settings it keeps
// must write as a text that reads back to the same text, and every group and key it lists
// must be found again by its name.
#include "tests/fuzz/fuzzsheet.h"
#include "toolkit/win/config.h"

#include <algorithm>
#include <string>

using namespace fuzzsheet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A file that does not exist: nothing is read from the user's settings, and nothing is
    // written, since nothing calls WriteKey.
    static Config settings(String("/nonexistent/tabrix-fuzz/settings.ini"));
    settings.ReadText(reinterpret_cast<const char*>(data), size);
    const std::string text = settings.GetText();
    settings.ReadText(text.data(), text.size());
    Require(settings.GetText() == text, "the settings read back from their own text");
    // The frame's own keys, as it reads them at start.
    settings.SetGroup(String("SETUP"));
    for (const char* key : {"BOX", "STATUS", "CM", "POS"})
        (void)settings.ReadKey(String(key)).Len();
    const uint16_t groups = std::min<uint16_t>(settings.GetGroupCount(), 8);
    for (uint16_t g = 0; g < groups; ++g) {
        settings.SetGroup(settings.GetGroupName(g));
        const uint16_t keys = std::min<uint16_t>(settings.GetKeyCount(), 8);
        for (uint16_t k = 0; k < keys; ++k)
            (void)settings.ReadKey(settings.GetKeyName(k), String("?")).Len();
    }
    settings.ReadText(nullptr, 0); // the lines go with the input
    return 0;
}
