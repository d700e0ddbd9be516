// dBASE III tables: header, descriptors, each field type, the limits, damaged tables.
#include "filetestutil.h"

#include "core/dateserial.h"
#include "core/evalstate.h"
#include "files/dbfreader.h"
#include "toolkit/tools/stream.h"

#include <gtest/gtest.h>

using namespace filetest;

namespace {

// Passed to the reader as the width of one character, so a column is 8 times its field length
// wide: the 6-byte NAME gives 48.
const int32_t DBF_CHAR_WIDTH = 8;

struct Field
{
    std::string name;
    char type;
    uint8_t length;
    uint8_t decimals;
};

// A table as dBASE writes it, from the published layout. Each record is the fields' bytes in
// order; the deletion flag is added.
std::vector<uint8_t> MakeTable(const std::vector<Field>& fields,
                               const std::vector<std::string>& records, uint8_t version = 0x03,
                               int64_t count = -1)
{
    // Starts at 1 for the deletion flag, which has no descriptor but takes a byte in front of the
    // fields. The six fields of ALL_TYPES add 38, giving 39.
    uint16_t recordLength = 1;
    for (const Field& f : fields)
        recordLength = uint16_t(recordLength + f.length);
    Bytes b;
    b.U8(version).U8(95).U8(3).U8(15);
    // A negative count stands for the true number of records; a test passes its own to make the
    // header disagree with the data.
    b.U32(count < 0 ? uint32_t(records.size()) : uint32_t(count));
    // The header length counts the 32-byte header, 32 bytes per descriptor and the terminator: 65
    // for one field, 225 for six.
    b.U16(uint32_t(32 + 32 * fields.size() + 1)).U16(recordLength).Fill(20, 0);
    for (const Field& f : fields) {
        std::string name = f.name;
        // Pads with zero bytes to the fixed 11. A name of exactly 11 characters fills the space
        // and has no zero after it.
        name.resize(11, '\0');
        b.Raw(name).U8(uint8_t(f.type)).Fill(4, 0).U8(f.length).U8(f.decimals).Fill(14, 0);
    }
    b.U8(0x0D);
    // Records are added as given, without padding. A record shorter than the field lengths' sum
    // lets the bytes after it slide into its last field.
    for (size_t i = 0; i < records.size(); ++i)
        b.U8(i % 2 ? '*' : ' ').Raw(records[i]); // deleted records are read as well
    b.U8(0x1A);
    return b.Get();
}

// Returns the sheet even when the import fails, so tests can check what was kept before the stop.
// Result and error are copied out because the reader ends with this call.
std::unique_ptr<SheetModel> ReadDbf(const std::vector<uint8_t>& bytes, bool* done = nullptr,
                                    ErrInfo* error = nullptr)
{
    auto sheet = MakeSheet();
    MemoryStream in(bytes);
    DbfReader reader(in, *sheet, DBF_CHAR_WIDTH);
    const bool result = reader.Import();
    if (done)
        *done = result;
    if (error)
        *error = reader.GetError();
    return sheet;
}

const std::vector<Field> ALL_TYPES = {
    {"NAME", 'C', 6, 0}, {"AMOUNT", 'N', 8, 2}, {"PAID", 'L', 1, 0},
    {"DAY", 'D', 8, 0},  {"NOTE", 'M', 10, 0},  {"RATIOFLOAT1", 'F', 5, 1},
};

} // namespace

TEST(DbfReader, ReadsEveryFieldType)
{
    // Neighbouring literals join into one record, one line per field; the comma after the sixth
    // line starts the second record. Blanks count, as only the widths separate the fields.
    const auto bytes = MakeTable(ALL_TYPES, {"  ab  "
                                             "   12.50"
                                             "T"
                                             "19950315"
                                             "0000000001"
                                             "1.5  ",
                                             "      "
                                             "        "
                                             "Y"
                                             "        "
                                             "          "
                                             "     "});
    bool done = false;
    auto sheet = ReadDbf(bytes, &done);
    ASSERT_TRUE(done);
    const char* names[] = {"NAME", "AMOUNT", "PAID", "DAY", "NOTE", "RATIOFLOAT1"};
    // Row 0 holds the field names, left aligned even over numbers, so the first record stands in
    // row 1. The F column has its name and width too, though its values are skipped.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sheet->GetCell(i, 0)->value.GetText(), String(names[i]));
        EXPECT_EQ(sheet->GetCell(i, 0)->horzAlign, HA_LEFT);
        EXPECT_EQ(sheet->GetColumnWidth(i), ALL_TYPES[size_t(i)].length * DBF_CHAR_WIDTH);
    }
    // Trailing blanks are dropped, leading ones stay.
    EXPECT_EQ(sheet->GetCell(0, 1)->value.GetText(), String("  ab"));
    EXPECT_EQ(sheet->GetCell(0, 1)->horzAlign, HA_LEFT);
    const Cell* amount = sheet->GetCell(1, 1);
    EXPECT_EQ(amount->value.GetVal(), 12.5);
    EXPECT_EQ(amount->format, FK_FIXED);
    EXPECT_EQ(amount->decimals, 2);
    EXPECT_EQ(amount->horzAlign, HA_RIGHT);
    EXPECT_EQ(sheet->GetCell(2, 1)->value.GetVal(), 1.0);
    EXPECT_EQ(sheet->GetCell(2, 1)->horzAlign, HA_LEFT);
    // 15 March 1995 is 34773 days after 30 December 1899.
    EXPECT_EQ(sheet->GetCell(3, 1)->value.GetVal(), 34773.0);
    EXPECT_EQ(sheet->GetCell(3, 1)->format, FK_DATE);
    EXPECT_EQ(sheet->GetCell(4, 1)->value.GetText(), String("Memo"));
    EXPECT_EQ(sheet->GetCell(5, 1), nullptr); // type F is not read
    // The second record: blanks.
    EXPECT_EQ(sheet->GetCell(0, 2)->value.GetText(), String(""));
    EXPECT_EQ(sheet->GetCell(1, 2)->value.GetVal(), 0.0);
    EXPECT_EQ(sheet->GetCell(2, 2)->value.GetVal(), 0.0); // only J, j, T and t are true
    // The expected value comes from DateToSerial itself with an impossible date, so a blank day
    // still gives a number cell, not an empty one.
    EXPECT_EQ(sheet->GetCell(3, 2)->value.GetVal(), DateToSerial(0xFFFF, 0, 0));
}

TEST(DbfReader, LogicalFieldsTrueOnlyForJAndT)
{
    // The four spellings of true come first; the check i < 4 below depends on that order.
    const std::string values = "TtJjYyNnF? ";
    std::vector<std::string> records;
    for (char c : values)
        records.push_back(std::string(1, c));
    auto sheet = ReadDbf(MakeTable({{"L", 'L', 1, 0}}, records));
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i]);
        EXPECT_EQ(sheet->GetCell(0, int32_t(i) + 1)->value.GetVal(), i < 4 ? 1.0 : 0.0);
    }
}

TEST(DbfReader, AcceptsDbaseThreeVersionsOnly)
{
    struct Case
    {
        uint8_t version;
        bool ok;
    };
    const Case cases[] = {{0x03, true},  {0x83, true},  {0x8B, true}, {0xF5, false},
                          {0x30, false}, {0x04, false}, {0x02, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.version));
        // Preset to the opposite of the expected result, so a value that was not written back
        // would fail the test.
        bool done = !c.ok;
        ErrInfo error;
        auto sheet = ReadDbf(MakeTable({{"A", 'C', 2, 0}}, {"xy"}, c.version), &done, &error);
        EXPECT_EQ(done, c.ok);
        if (!c.ok) {
            EXPECT_EQ(error.code, ERR_FORMAT);
            EXPECT_EQ(sheet->GetCell(0, 0), nullptr);
        }
    }
}

TEST(DbfReader, NamesOfElevenCharactersAreTakenWhole)
{
    // With all 11 bytes used, the type byte follows the name directly; a reader looking for a
    // closing zero would run into it. No records are needed, as names are placed from the
    // descriptors.
    auto sheet = ReadDbf(MakeTable({{"ABCDEFGHIJK", 'C', 1, 0}}, {}));
    EXPECT_EQ(sheet->GetCell(0, 0)->value.GetText(), String("ABCDEFGHIJK"));
}

// The 129th descriptor must not be stored anywhere: the names of the first 128 stay.
TEST(DbfReader, RefusesTheHundredTwentyNinthField)
{
    std::vector<Field> fields;
    for (int i = 0; i < 129; ++i)
        fields.push_back({"F" + std::to_string(i), 'C', 1, 0});
    bool done = true;
    ErrInfo error;
    auto sheet = ReadDbf(MakeTable(fields, {std::string(129, 'x')}), &done, &error);
    EXPECT_FALSE(done);
    EXPECT_EQ(error.code, ERR_FORMAT);
    // Column 127 is the last one stored. Row 1 stays empty because the refusal comes before any
    // record is read.
    EXPECT_EQ(sheet->GetCell(127, 0)->value.GetText(), String("F127"));
    EXPECT_EQ(sheet->GetCell(128, 0), nullptr);
    EXPECT_EQ(sheet->GetCell(0, 1), nullptr);
    // One field fewer makes exactly 128, the largest table accepted.
    fields.pop_back();
    sheet = ReadDbf(MakeTable(fields, {std::string(128, 'x')}), &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(sheet->GetCell(127, 1)->value.GetText(), String("x"));
}

TEST(DbfReader, ReadsTheRecordsThatAreThereUpTo8191)
{
    bool done = false;
    // The header claims 50 records but only two follow. Running out of data ends the import
    // successfully, and the lone 0x1A is too short to become a third record.
    auto sheet = ReadDbf(MakeTable({{"N", 'N', 4, 0}}, {"   1", "   2"}, 0x03, 50), &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(sheet->GetCell(0, 2)->value.GetVal(), 2.0);
    EXPECT_EQ(sheet->GetCell(0, 3), nullptr);

    std::vector<std::string> records;
    // Row 0 is taken by the names, so records fill rows 1 to 8191 and the last 809 of the 9000 are
    // left out without an error.
    for (int i = 0; i < 9000; ++i)
        records.push_back(std::to_string(i % 10));
    sheet = ReadDbf(MakeTable({{"N", 'N', 1, 0}}, records), &done);
    EXPECT_TRUE(done);
    EXPECT_NE(sheet->GetCell(0, 8191), nullptr);
    EXPECT_EQ(sheet->GetUsedArea().Bottom(), 8191);
}

// The records are taken to follow the terminator directly; extra header bytes shift them.
TEST(DbfReader, IgnoresTheHeaderLength)
{
    std::vector<uint8_t> bytes = MakeTable({{"C", 'C', 3, 0}}, {"abc"});
    const size_t terminator = 32 + 32;
    // Put right after the 0x0D, the '!' is taken as the deletion flag. The real flag, a blank,
    // becomes the first character, and "abc" is read as " ab".
    bytes.insert(bytes.begin() + long(terminator) + 1, uint8_t('!'));
    auto sheet = ReadDbf(bytes);
    EXPECT_EQ(sheet->GetCell(0, 1)->value.GetText(), String(" ab"));
}

TEST(DbfReader, DamagedTablesStopCleanly)
{
    const auto bytes = MakeTable(ALL_TYPES, {"  ab  "
                                             "   12.50"
                                             "T"
                                             "19950315"
                                             "0000000001"
                                             "1.5  "});
    const size_t recordsStart = 32 + 32 * ALL_TYPES.size() + 1;
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        bool done = false;
        ErrInfo error;
        auto sheet = ReadDbf(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(length)),
                             &done, &error);
        // Header, six descriptors and terminator make 225 bytes. A cut before that is an error; a
        // cut among the records just ends the table.
        EXPECT_EQ(done, length >= recordsStart);
        if (!done) {
            EXPECT_TRUE(error.code == ERR_CORRUPT || error.code == ERR_FORMAT);
        }
    }
    // Inverts one byte at a time. The outcome is not checked, because some bytes do not matter and
    // others make the table unreadable; the reader only has to return.
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::vector<uint8_t> damaged = bytes;
        damaged[i] ^= 0xFF;
        ReadDbf(damaged);
    }
}

TEST(DbfReader, BlankDatesLeaveTheEvaluatorAlone)
{
    // Set before the import, so that a date conversion that reports its failure through the
    // evaluator state would show.
    SetEvalState(ES_RUN);
    // The second date has 7 characters for a field of 8, so the closing 0x1A becomes its last byte
    // and the record is still complete.
    auto sheet = ReadDbf(MakeTable({{"D", 'D', 8, 0}}, {"        ", "2099123"}));
    EXPECT_EQ(GetEvalState(), ES_RUN);
    EXPECT_EQ(sheet->GetCell(0, 1)->format, FK_DATE);
}
