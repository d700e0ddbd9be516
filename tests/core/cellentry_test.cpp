#include "core/cellentry.h"

#include "core/formulacompiler.h"
#include "toolkit/tools/international.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The entries of a paste as "column:row=piece" in the order they come.
std::string Split(const char* text, const Pair& start = Pair(0, 0))
{
    std::string out;
    SplitPasteText(String(text), start, [&out](const String& piece, const Pair& pos) {
        out += std::to_string(pos.A()) + ":" + std::to_string(pos.B()) + "=" + piece.GetStr() + " ";
    });
    return out;
}

} // namespace

TEST(CellEntry, PastedTextSplitsAtTabsAndLineEnds)
{
    struct Case
    {
        const char* text;
        Pair start;
        const char* entries;
    };
    const Case cases[] = {
        {"a\tb\r\nc", Pair(0, 0), "0:0=a 1:0=b 0:1=c "},
        {"a\nb\rc\r\r", Pair(2, 5), "2:5=a 2:6=b 2:7=c 2:8= "}, // LF alone ends a row too
        {"a\n\nb", Pair(0, 0), "0:0=a 0:1= 0:2=b "},            // an empty line stays a row
        {"\t\tx\t", Pair(0, 0), "0:0= 1:0= 2:0=x "},            // an empty last piece is none
        {"a\x01"
         "b\x7f\tc",
         Pair(0, 0), "0:0=ab\x7f 1:0=c "},                // control characters go
        {"a\tb\tc", Pair(254, 0), "254:0=a 255:0=b "},    // past the last column
        {"a\nb\nc", Pair(0, 8190), "0:8190=a 0:8191=b "}, // past the last row
        {"", Pair(0, 0), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Split(c.text, c.start), c.entries);
    }
}

TEST(CellEntry, EntriesBecomeNumbersTextsOrFormulas)
{
    struct Case
    {
        const char* entry;
        EntryResult result;
        uint8_t kind;
        double number;
        const char* text;
    };
    const Case cases[] = {
        {"12", ENTRY_STORED, VK_NUMBER, 12.0, ""},
        {" -1,234.5", ENTRY_STORED, VK_NUMBER, -1234.5, ""},
        {"12-05-1994", ENTRY_STORED, VK_NUMBER, 12.0, ""}, // read as far as a number goes
        {"\"12", ENTRY_STORED, VK_TEXT, 0.0, "12"},        // a leading quote makes a text
        {"abc", ENTRY_STORED, VK_TEXT, 0.0, "abc"},
        {"- , .", ENTRY_STORED, VK_TEXT, 0.0, "old"}, // separators alone change nothing
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789012345"
         "6789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
         "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345"
         "6789012345678901234567890123456789012345678901234567890",
         ENTRY_STORED, VK_TEXT, 0.0, nullptr}, // overflows a double: kept as typed
        {"=1+", ENTRY_SYNTAX_ERROR, VK_TEXT, 0.0, "\"=1+"},
        {"=A1*2", ENTRY_STORED, VK_PENDING, 0.0, ""},
    };
    FormulaCompiler compiler;
    const International us = International::MakeUS();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Cell cell;
        cell.SetText(String("old"));
        EXPECT_EQ(StoreEntry(cell, String(c.entry), Pair(2, 3), &compiler, us), c.result);
        EXPECT_EQ(cell.value.GetKind(), c.kind);
        if (c.kind == VK_NUMBER) {
            EXPECT_EQ(cell.value.GetVal(), c.number);
        }
        if (c.kind == VK_TEXT) {
            EXPECT_STREQ(cell.value.GetText().GetStr(), c.text ? c.text : c.entry);
        }
        EXPECT_EQ(cell.HasFormula(), c.kind == VK_PENDING);
    }
}
