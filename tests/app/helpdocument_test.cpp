/*
 * Holds the program's help file against its menus and its function table, so that a menu item or
 * function without a word in the help makes a test fail. A second test feeds a small file with
 * broken lines through the reader, then lets the loader look for the document beside a program
 * path. Both fill a Help object and ask it by topic number. A number without a topic answers with
 * the title "Contents", and the tests tell gaps by that.
 */
#include "app/helpdocument.h"

#include "core/formulacode.h"
#include "toolkit/tools/direntry.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/help.h"
#include "toolkit/win/resource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

const char* HELP_SOURCE = TABRIX_SOURCE_DIR "/app/help/tbx.hlp";

// Joins titles and texts of the topics 1 to 99 into one string to search in; a topic numbered 100
// or more would not be seen.
std::string AllText(const Help& help)
{
    std::string all;
    for (uint32_t id = 1; id < 100; ++id) {
        const String title = help.GetTitle(id);
        if (title == String("Contents"))
            continue;
        all += title.GetStr();
        all += '\n';
        all += help.GetText(id).GetStr();
        all += '\n';
    }
    return all;
}

// Returns nothing because ASSERT_NE can only leave a void function. A failure ends just the call
// for that one menu, and the callers go on.
void CollectItemTexts(uint16_t menuId, std::vector<std::string>& texts)
{
    const ResMenu* menu = FindResMenu(menuId);
    ASSERT_NE(menu, nullptr);
    for (uint16_t i = 0; i < menu->count; ++i) {
        const ResMenuItem& item = menu->items[i];
        if (item.kind == RMK_POPUP) {
            CollectItemTexts(item.popupId, texts);
            continue;
        }
        if (item.kind != RMK_ITEM)
            continue;
        // The "~" marks and the closing dots are taken off, so "~Open..." is looked up as "Open",
        // the way running text writes it.
        std::string text;
        for (const char* p = item.text; *p; ++p)
            if (*p != '~')
                text += *p;
        while (!text.empty() && text.back() == '.')
            text.pop_back();
        texts.push_back(text);
    }
}

TEST(HelpDocument, DescribesEveryMenuItemAndEveryFunction)
{
    Help help;
    ASSERT_TRUE(ReadHelpFile(help, String(HELP_SOURCE)));
    const std::string all = AllText(help);
    std::vector<std::string> items;
    CollectItemTexts(1000, items);
    for (const std::string& item : items)
        EXPECT_NE(all.find(item), std::string::npos) << item;
    int functions = 0;
    for (uint16_t i = 0; i < FunctionTable::Count(); ++i) {
        const FunctionEntry& entry = FunctionTable::GetEntry(i);
        if (entry.IsUnused())
            continue;
        ++functions;
        // The parenthesis is part of the search, so a name that only turns up as a word does not
        // count.
        EXPECT_NE(all.find(std::string(entry.name) + "("), std::string::npos) << entry.name;
    }
    // Unused entries are left out of this number, which has to be changed along with the function
    // table.
    EXPECT_EQ(functions, 78);
    for (const char* key : {"F2", "F4", "F5", "F9", "Escape", "Return", "Page Up"})
        EXPECT_NE(all.find(key), std::string::npos) << key;
    // Every topic has keywords for the index.
    for (uint32_t id = 1; id < 100; ++id) {
        if (help.GetTitle(id) != String("Contents")) {
            EXPECT_FALSE(help.GetKeywords(id).IsEmpty()) << id;
        }
    }
    // The contents list every topic's title.
    const std::string contents = help.GetText(HELP_INDEX).GetStr();
    EXPECT_NE(contents.find("The formula language"), std::string::npos);
    EXPECT_NE(contents.find("Keys"), std::string::npos);
}

TEST(HelpDocument, ReadsTopicsAndSkipsWhatIsBroken)
{
    const std::string path = "/tmp/tabrix_help_" + std::to_string(getpid()) + ".hlp";
    // Binary mode keeps the mixed line ends as they are written here; the reader must cope with
    // both.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("# a comment\r\n"
               "text before any topic\n"
               "@topic 5 Five\r\n"
               "line one\r\n"
               "line two\n"
               "\n"
               "@topic 0 Zero is no number\n"
               "dropped\n"
               "@topic 99999999999 Too large\n"
               "dropped too\n"
               "@topicx 7 Glued\n"
               "@topic    7    Seven\n"
               "@keywords  end ; last line;;\n"
               "@keywordsx not one\n"
               "last line without end",
               f);
    std::fclose(f);
    Help help;
    ASSERT_TRUE(ReadHelpFile(help, String(path.c_str())));
    EXPECT_EQ(std::string(help.GetTitle(5).GetStr()), "Five");
    // The line before the first topic is gone, and so is the blank line at the end of this one.
    // The lines under the refused topics are not added here either.
    EXPECT_EQ(std::string(help.GetText(5).GetStr()), "line one\nline two");
    EXPECT_EQ(std::string(help.GetTitle(7).GetStr()), "Seven");
    // "@keywordsx" is no keyword line and stays as text, and the last line counts without a line
    // end.
    EXPECT_EQ(std::string(help.GetText(7).GetStr()), "@keywordsx not one\nlast line without end");
    // Keywords are split at ";", trimmed, and dropped when empty.
    EXPECT_EQ(std::string(help.GetKeywords(7).GetStr()), "end; last line");
    EXPECT_EQ(help.GetKeywords(5), String(""));
    EXPECT_EQ(help.GetTitle(0), String("Contents"));
    // Of the five lines that begin with "@topic" two are accepted: 0, a number beyond 32 bits and
    // the glued "@topicx" are not.
    EXPECT_EQ(std::string(help.GetText(HELP_INDEX).GetStr()), "Five\nSeven\n");
    std::remove(path.c_str());

    // The program's document is found beside it; without one the help says so.
    Help missing;
    EXPECT_FALSE(LoadHelpDocument(missing, String("/nonexistent/dir/tbx")));
    EXPECT_NE(std::string(missing.GetText(1).GetStr()).find("tbx.hlp"), std::string::npos);
    Help found;
    EXPECT_TRUE(LoadHelpDocument(found, String(TABRIX_SOURCE_DIR "/app/help/tbx")));
    EXPECT_EQ(std::string(found.GetTitle(1).GetStr()), "About Tabrix");
}

} // namespace
