// Feeds arbitrary bytes to the help document reader. The topics it finds, written back as a
// document, must read as the same topics; the help must then show each one and the contents.
#include "app/helpdocument.h"
#include "tests/fuzz/fuzzsheet.h"
#include "toolkit/win/help.h"

#include <string>

using namespace fuzzsheet;

namespace {

std::string WriteDocument(const std::vector<HelpTopic>& topics)
{
    std::string document;
    for (const HelpTopic& topic : topics) {
        document += "@topic " + std::to_string(topic.id) + " ";
        document.append(topic.title.GetStr(), topic.title.Len());
        document += '\n';
        document.append(topic.text.GetStr(), topic.text.Len());
        document += '\n';
    }
    return document;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<HelpTopic> topics =
        ParseHelpDocument(reinterpret_cast<const char*>(data), size);
    const std::string document = WriteDocument(topics);
    const std::vector<HelpTopic> again = ParseHelpDocument(document.data(), document.size());
    Require(again.size() == topics.size(), "as many topics again");
    for (size_t i = 0; i < topics.size(); ++i)
        Require(again[i].id == topics[i].id && again[i].title == topics[i].title &&
                    again[i].text == topics[i].text,
                "the same topic again");
    Help help;
    for (const HelpTopic& topic : topics)
        help.AddTopic(topic.id, topic.title, topic.text);
    for (const HelpTopic& topic : topics)
        (void)(help.GetTitle(topic.id).Len() + help.GetText(topic.id).Len());
    (void)help.GetText(HELP_INDEX);
    return 0;
}
