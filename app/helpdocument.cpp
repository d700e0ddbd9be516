/*
 * Reads a plain text file line by line and turns it into topics and keywords of a Help object.
 * ReadHelpFile collects one topic at a time in its local variables and hands it over when the next
 * "@topic" line or the end of the file closes it. LoadHelpDocument derives the file's path from
 * the program's and adds a substitute topic when the file cannot be opened.
 */
#include "app/helpdocument.h"

#include "toolkit/tools/direntry.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/help.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t MAX_TOPIC_ID = 999999;
constexpr size_t MAX_TEXT = 65534; // a topic's text must fit a String
constexpr size_t MAX_LINE = 4096;

String ToString(const std::string& text)
{
    // The cut keeps the length within uint16_t; without it the cast would wrap, and 65536
    // characters would become 0.
    const size_t n = text.size() < MAX_TEXT ? text.size() : MAX_TEXT;
    return String(text.data(), uint16_t(n));
}

/// "@topic 12 Title": false when the number is missing, zero or too large.
bool ParseTopicLine(const std::string& line, uint32_t& id, std::string& title)
{
    size_t pos = 6; // after "@topic"
    if (pos >= line.size() || line[pos] != ' ')
        return false;
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    uint32_t number = 0;
    size_t digits = 0;
    for (; pos < line.size() && line[pos] >= '0' && line[pos] <= '9'; ++pos, ++digits) {
        number = number * 10 + uint32_t(line[pos] - '0');
        // Testing after each digit keeps number far below the uint32_t limit, however many digits
        // follow.
        if (number > MAX_TOPIC_ID)
            return false;
    }
    if (digits == 0 || number == 0)
        return false;
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    id = number;
    title = line.substr(pos);
    return true;
}

} // namespace

namespace {

// "@keywords a; b; c": each keyword, without the blanks around it.
std::vector<std::string> ParseKeywords(const std::string& line)
{
    std::vector<std::string> keywords;
    size_t pos = 9; // after "@keywords"
    while (pos < line.size()) {
        // For "@keywords a; b" the first piece runs from 9 to the semicolon at 11 and gives "a";
        // the second starts at 12, ends at the line's end, 14, and gives "b".
        size_t end = line.find(';', pos);
        if (end == std::string::npos)
            end = line.size();
        // In an empty or blank piece the first non-blank lies at end or later, or nowhere, so the
        // piece is skipped.
        size_t first = line.find_first_not_of(' ', pos);
        size_t last = line.find_last_not_of(' ', end - 1);
        if (first != std::string::npos && first < end && last >= first)
            keywords.push_back(line.substr(first, last - first + 1));
        pos = end + 1;
    }
    return keywords;
}

} // namespace

bool ReadHelpFile(Help& help, const String& path)
{
    FILE* file = std::fopen(DirEntry(path).GetSystemPath().c_str(), "rb");
    if (!file)
        return false;
    uint32_t id = 0; // 0: no topic open
    std::string title;
    std::string text;
    std::vector<std::string> keywords;
    auto finishTopic = [&] {
        if (id != 0) {
            while (!text.empty() && text.back() == '\n')
                text.pop_back();
            help.AddTopic(id, ToString(title), ToString(text));
            for (const std::string& keyword : keywords)
                help.AddKeyword(id, ToString(keyword));
        }
        id = 0;
        text.clear();
        keywords.clear();
    };
    std::string line;
    bool more = true;
    while (more) {
        line.clear();
        int c = 0;
        // Characters past MAX_LINE are dropped but still read, so that the next line starts in the
        // right place.
        while ((c = std::fgetc(file)) != EOF && c != '\n')
            if (line.size() < MAX_LINE && c != '\r')
                line += char(c);
        more = c != EOF;
        if (!more && line.empty())
            break;
        if (line.compare(0, 6, "@topic") == 0) {
            // The open topic is handed over first, since ParseTopicLine overwrites title.
            finishTopic();
            uint32_t newId = 0;
            if (ParseTopicLine(line, newId, title))
                id = newId;
            continue;
        }
        if (id == 0)
            continue; // comments before the first topic, or the text of a broken one
        if (line.compare(0, 9, "@keywords") == 0 && (line.size() == 9 || line[9] == ' ')) {
            for (std::string& keyword : ParseKeywords(line))
                keywords.push_back(std::move(keyword));
            continue;
        }
        // The 1 counts the line break. A line that does not fit is left out whole.
        if (text.size() + line.size() + 1 <= MAX_TEXT) {
            text += line;
            text += '\n';
        }
    }
    // No "@topic" line follows the last topic, so it is closed here.
    finishTopic();
    std::fclose(file);
    return true;
}

bool LoadHelpDocument(Help& help, const String& programPath)
{
    DirEntry document(programPath);
    document.SetExtension(String("hlp"));
    if (ReadHelpFile(help, document.GetFull()))
        return true;
    help.AddTopic(1, String("Tabrix Help"),
                  String("The help document ") + document.GetName() +
                      " was not found beside the program.");
    return false;
}
