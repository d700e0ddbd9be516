// Comma-separated text: fields, the number test, the sheet's edges, the export's layout.
#include "filetestutil.h"

#include "files/csvreader.h"
#include "files/csvwriter.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/stream.h"
#include "toolkit/tools/test/faultstream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace filetest;

namespace {

const CsvSeparators GERMAN{';', '.', ','};
const CsvSeparators US{',', ',', '.'};
const CsvSeparators SPACE_GROUPS{';', ' ', ','};

std::unique_ptr<SheetModel> Import(const std::string& text, const CsvSeparators& separators,
                                   bool* done = nullptr)
{
    auto sheet = MakeSheet();
    MemoryStream in(text.data(), text.size());
    CsvReader reader(in, *sheet, separators);
    const bool result = reader.Import();
    if (done)
        *done = result;
    return sheet;
}

// The cells of a sheet as "A1=n:1.5 C1=t:abc" in the store's order.
std::string Cells(SheetModel& sheet)
{
    std::string out;
    for (Cell* c = sheet.FirstCell(); c; c = sheet.NextCell()) {
        if (!out.empty())
            out += ' ';
        out += char('A' + c->column % 26) + std::to_string(c->row + 1) + "=";
        if (c->value.IsNumber()) {
            char text[32];
            std::snprintf(text, sizeof(text), "n:%.17g", c->value.GetVal());
            out += text;
        } else {
            out += "t:" + std::string(c->value.GetText().GetStr());
        }
    }
    return out;
}

std::string Export(SheetModel& sheet, const CsvSeparators& separators)
{
    MemoryStream out;
    CsvWriter writer(out, sheet, separators);
    EXPECT_TRUE(writer.Export());
    return std::string(out.GetData().begin(), out.GetData().end());
}

} // namespace

TEST(CsvImport, SplitsFieldsAndTellsNumbersFromTexts)
{
    struct Case
    {
        const char* text;
        const CsvSeparators* separators;
        const char* cells;
    };
    const Case cases[] = {
        {"a;;c", &GERMAN, "A1=t:a C1=t:c"},
        {"1.234,5", &GERMAN, "A1=n:1234.5"},
        {"1,234.5", &US, "A1=n:1 B1=n:234.5"},
        {"12-05-1994", &GERMAN, "A1=n:12"},
        {"   ;-;+;.,", &GERMAN, "A1=n:0 B1=n:0 C1=n:0 D1=n:0"},
        {" abc ", &GERMAN, "A1=t: abc "},
        {"1\r2\n", &GERMAN, "A1=n:12"},
        {"x\n", &GERMAN, "A1=t:x"},
        {"x\ny", &GERMAN, "A1=t:x A2=t:y"},
        {"\n\n;5", &GERMAN, "B3=n:5"},
        {"- 1 000", &SPACE_GROUPS, "A1=n:-1000"},
        {"1e5", &US, "A1=t:1e5"},
        {"1.2.3", &US, "A1=n:1.2"},
        {"1.2.3", &GERMAN, "A1=n:123"},
        {"1,5,7", &GERMAN, "A1=n:1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto sheet = Import(c.text, *c.separators);
        EXPECT_EQ(Cells(*sheet), c.cells);
    }
    // A NUL inside a field: cells hold no NUL, so it is dropped.
    auto sheet = Import(std::string("a\0b", 3), GERMAN);
    EXPECT_EQ(Cells(*sheet), "A1=t:ab");
}

TEST(CsvImport, ChangesNothingButTheValue)
{
    auto sheet = MakeSheet();
    Cell* cell = sheet->GetOrCreateCell(0, 0);
    cell->format = FK_PERCENT;
    cell->horzAlign = HA_CENTER;
    GiveCode(*cell, RefPlusCode(1, 0, 1));
    sheet->GetOrCreateCell(5, 5)->SetText(String("stays"));
    MemoryStream in("7", 1);
    CsvReader reader(in, *sheet, GERMAN);
    ASSERT_TRUE(reader.Import());
    EXPECT_EQ(cell->value.GetVal(), 7.0);
    EXPECT_EQ(cell->format, FK_PERCENT);
    EXPECT_EQ(cell->horzAlign, HA_CENTER);
    EXPECT_FALSE(cell->HasFormula());
    EXPECT_EQ(sheet->GetCell(5, 5)->value.GetText(), String("stays"));
}

// A 257th field goes on in column 0 of the next row, and the line's own line feed then starts
// a further row; a line of exactly 256 fields (a sheet as wide as it goes, exported) stays one
// row.
TEST(CsvImport, WrapsOnlyLinesLongerThanTheSheet)
{
    std::string line256;
    for (int i = 0; i < 256; ++i)
        line256 += "1;";
    line256.pop_back();
    struct Case
    {
        std::string text;
        int32_t rowOfZ;
        int32_t columnOf2; // in row 1, where the wrapped field went; -1 for none
    };
    const Case cases[] = {
        {line256 + "\nz", 1, -1},   {line256 + "\r\nz", 1, -1},
        {line256 + ";\nz", 1, -1},  // an empty 257th field stores nothing
        {line256 + ";2\nz", 2, 0},  // a 257th field wraps
        {line256 + ";;2\nz", 2, 1}, // ... also when it is empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(c.text.size() - 5));
        bool done = false;
        auto sheet = Import(c.text, GERMAN, &done);
        EXPECT_TRUE(done);
        EXPECT_EQ(sheet->GetCell(255, 0)->value.GetVal(), 1.0);
        ASSERT_NE(sheet->GetCell(0, c.rowOfZ), nullptr);
        EXPECT_EQ(sheet->GetCell(0, c.rowOfZ)->value.GetText(), String("z"));
        EXPECT_EQ(sheet->GetUsedArea().Bottom(), c.rowOfZ);
        if (c.columnOf2 >= 0) {
            EXPECT_EQ(sheet->GetCell(c.columnOf2, 1)->value.GetVal(), 2.0);
        }
    }
}

// A file of 8192 lines, each ended by a line feed (what exporting a sheet full to the last
// row writes), is read whole; only a field beyond the last row stops the import.
TEST(CsvImport, EndsWithAFieldPastTheLastRow)
{
    std::string text;
    for (int i = 0; i < MAX_ROWS; ++i)
        text += std::to_string(i) + "\r\n";
    std::string wide; // a line of 257 fields
    for (int i = 0; i < 257; ++i)
        wide += "1;";
    struct Case
    {
        std::string text;
        bool done;
    };
    const Case cases[] = {
        {text, true},
        {text.substr(0, text.size() - 2), true}, // no final line feed
        {text + "\n;;\n", true},                 // empty lines and fields lose nothing
        {text + "more", false},
        {text.substr(0, text.size() - 6) + wide + "\n", false}, // wraps past the last row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        bool done = !c.done;
        auto sheet = Import(c.text, GERMAN, &done);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(sheet->GetUsedArea().Bottom(), MAX_ROWS - 1);
        EXPECT_EQ(sheet->GetCell(0, MAX_ROWS - 2)->value.GetVal(), double(MAX_ROWS - 2));
    }
}

// The reader takes its fields from its buffer in place; the fields that cross from one piece of
// the file into the next, and those whose dropped characters (CR, NUL) stand anywhere, also
// near a piece's edge, come out as the cells they describe. The text is several pieces long,
// built from known cells.
TEST(CsvImport, FieldsAcrossTheReadersPiecesComeOutWhole)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::string text;
        std::vector<std::string> expected; // "A1=t:abc" in the store's order, sorted later
        int32_t row = 0;
        while (text.size() < 300000) {
            const int32_t fields = int32_t(random() % 40);
            for (int32_t column = 0; column < fields; ++column) {
                std::string field;
                std::string value;
                switch (random() % 4) {
                case 0: // empty: keeps its column
                    break;
                case 1:
                    value =
                        std::to_string(random() % 100000) + "." + std::to_string(random() % 100);
                    field = value;
                    break;
                default:
                    for (uint32_t n = 1 + random() % 30; n > 0; --n)
                        value += char('a' + random() % 26);
                    field = value;
                    break;
                }
                // Dropped characters anywhere in the field, the carriage return of a CRLF line
                // end included.
                for (uint32_t n = random() % 3; n > 0 && !field.empty(); --n)
                    field.insert(random() % (field.size() + 1), 1, random() % 2 ? '\r' : '\0');
                text += field;
                text += column + 1 < fields ? "," : "";
                if (!value.empty()) {
                    char name[16];
                    std::snprintf(name, sizeof name, "%03d,%05d", column, row);
                    const bool number = std::isdigit(uint8_t(value[0])) != 0;
                    expected.push_back(std::string(name) + (number ? "=n:" : "=t:") + value);
                }
            }
            text += random() % 2 ? "\r\n" : "\n";
            ++row;
        }
        auto sheet = Import(text, US);
        std::vector<std::string> cells;
        for (Cell* c = sheet->FirstCell(); c; c = sheet->NextCell()) {
            char name[16];
            std::snprintf(name, sizeof name, "%03d,%05d", c->column, c->row);
            char number[32];
            std::snprintf(number, sizeof number, "%.2f", c->value.GetVal());
            std::string value = c->value.IsNumber()
                                    ? "=n:" + std::string(number)
                                    : "=t:" + std::string(c->value.GetText().GetStr());
            cells.push_back(name + value);
        }
        for (std::string& e : expected) { // the numbers as they print with two decimals
            const size_t mark = e.find("=n:");
            if (mark != std::string::npos) {
                char number[32];
                std::snprintf(number, sizeof number, "%.2f",
                              std::strtod(e.c_str() + mark + 3, nullptr));
                e = e.substr(0, mark + 3) + number;
            }
        }
        std::sort(cells.begin(), cells.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(cells, expected);
    }
}

// A field that is a plain decimal reads as the correctly rounded number, the same as the
// library's conversion gives, whatever its length; the number test itself is unchanged.
TEST(CsvImport, NumbersReadAsTheLibraryReadsThem)
{
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        for (uint64_t n = 1 + random() % 20; n > 0; --n)
            text += char('0' + random() % 10);
        if (random() % 3 != 0) {
            text += '.';
            for (uint64_t n = random() % 26; n > 0; --n)
                text += char('0' + random() % 10);
        }
        SCOPED_TRACE(text);
        double number = -1;
        ASSERT_TRUE(CsvReader::ParseNumber(text.data(), text.size(), US, number));
        const double expected = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&number, &expected, sizeof number), 0) << number << " " << expected;
    }
}

TEST(CsvImport, CapsAFieldAtTheLongestText)
{
    auto sheet = Import(std::string(100000, 'q') + ";x", GERMAN);
    EXPECT_EQ(sheet->GetCell(0, 0)->value.GetText().Len(), STRING_MAXLEN);
    EXPECT_EQ(sheet->GetCell(1, 0)->value.GetText(), String("x"));
}

TEST(CsvExport, WritesTheUsedAreaFromA1)
{
    Cell::ResetDisplayFormat(International::MakeGerman());
    auto sheet = MakeSheet();
    EXPECT_EQ(Export(*sheet, GERMAN), "\r\n"); // the used area of a new sheet is A1
    sheet->GetOrCreateCell(1, 1)->SetText(String("x"));
    sheet->GetOrCreateCell(2, 2)->SetText(String("y"));
    EXPECT_EQ(Export(*sheet, GERMAN), ";;\r\n;x;\r\n;;y\r\n");

    Cell* fixed = sheet->GetOrCreateCell(0, 0);
    fixed->SetNumber(1234.5);
    fixed->format = FK_FIXED;
    fixed->decimals = 2;
    GiveCode(*sheet->GetOrCreateCell(1, 0), RefPlusCode(-1, 0, 1)); // pending: empty
    EXPECT_EQ(Export(*sheet, GERMAN), "1.234,50;;\r\n;x;\r\n;;y\r\n");

    // Empty fields where no cell is, across blocks of the store and up to the last column.
    sheet->GetOrCreateCell(255, 1)->SetText(String("z"));
    sheet->GetOrCreateCell(70, 2)->SetText(String("w"));
    const std::string gaps = Export(*sheet, GERMAN);
    EXPECT_EQ(gaps, "1.234,50" + std::string(255, ';') + "\r\n;x" + std::string(254, ';') +
                        "z\r\n;;y" + std::string(68, ';') + "w" + std::string(185, ';') + "\r\n");
    Cell::ResetDisplayFormat(International());
}

// Texts split on re-reading when they hold the list separator: no quoting, as intended.
TEST(CsvRoundTrip, NumbersAndTextsComeBack)
{
    Cell::ResetDisplayFormat(International::MakeUS());
    auto sheet = MakeSheet();
    sheet->GetOrCreateCell(0, 0)->SetNumber(-12.5);
    sheet->GetOrCreateCell(1, 0)->SetText(String("text"));
    sheet->GetOrCreateCell(0, 3)->SetNumber(7.0);
    sheet->GetOrCreateCell(2, 3)->SetText(String("a,b"));
    auto back = Import(Export(*sheet, US), US);
    EXPECT_EQ(Cells(*back), "A1=n:-12.5 B1=t:text A4=n:7 C4=t:a D4=t:b");
    Cell::ResetDisplayFormat(International());
}

TEST(CsvExport, ReportsWriteFailures)
{
    auto sheet = MakeSheet();
    sheet->GetOrCreateCell(3, 3)->SetText(String("abc"));
    FaultStream::Options options;
    options.failWriteAt = 5;
    FaultStream out(options);
    CsvWriter writer(out, *sheet, GERMAN);
    EXPECT_FALSE(writer.Export());
    EXPECT_EQ(writer.GetError().code, ERR_WRITE);
}
