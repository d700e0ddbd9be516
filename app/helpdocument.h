#pragma once
// The program's help document: a text file named after the executable with the extension
// "hlp", beside it, read into the Help object's topics.
#include "toolkit/tools/string.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Help;

/// One topic of a help document.
struct HelpTopic
{
    uint32_t id = 0;
    String title;
    String text;
    std::vector<String> keywords; // the index's words that lead to it
};

/// Reads the document that belongs to programPath (argv[0]): "<dir>/<base>.hlp". When it is
/// missing the help holds one topic that says so. False when the file could not be read.
bool LoadHelpDocument(Help& help, const String& programPath);
/// Reads a help document: lines "@topic <number> <title>" start a topic, the lines up to the
/// next one are its text; lines "@keywords <word>; <word>..." within a topic give the index's
/// keywords for it; lines starting with "#" before the first topic are comments. Topic
/// numbers are decimal, 1 to 999999; a malformed "@topic" line ends the topic before it and
/// its text is dropped. False when the file could not be opened.
bool ReadHelpFile(Help& help, const String& path);
/// The topics of a help document's bytes, in the order they stand (a later topic of the same
/// number replaces an earlier one in the help). Lines end at LF; CR is dropped; a line is cut
/// after 4096 bytes and a title or text after 65534; a line that would make the text longer
/// is dropped. Trailing empty lines of a text are not part of it.
std::vector<HelpTopic> ParseHelpDocument(const char* data, size_t size);
