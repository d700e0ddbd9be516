// Lotus worksheets: header bytes, cell records, format bytes, what the reader accepts.
#include "filetestutil.h"

#include "core/evalstate.h"
#include "core/evaluator.h"
#include "core/formulacode.h"
#include "files/wksreader.h"
#include "files/wkswriter.h"
#include "toolkit/tools/stream.h"
#include "toolkit/tools/test/faultstream.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

using namespace filetest;

namespace {

// The sheet keeps column widths in pixels and the file keeps them in characters, and this factor
// converts both ways. Within the format's width limits only a multiple of 8 comes back unchanged:
// 50 pixels are written as 6 characters, which read back as 48.
const int32_t UNIT = 8;     // pixels per character in these tests
// The reader gives these digits to currency and percent cells alike, whatever the low half of the
// format byte says: both A5 and B1 end up with 2 decimals.
const uint8_t CURRENCY = 2; // the settings' currency digits

// A failed write is recorded against the calling test, which still gets the bytes written so far.
// Tests that expect a write to fail therefore drive WksWriter themselves.
std::vector<uint8_t> WriteWks(SheetModel& sheet, bool wk1 = true)
{
    MemoryStream out;
    WksWriter writer(out, sheet, wk1, UNIT);
    EXPECT_TRUE(writer.WriteAll());
    return out.GetData();
}

// Returns the sheet even when reading fails, filled as far as the reader got, so the tests with
// damaged input can check what was kept. The result of ReadAll is not checked here; a caller that
// cares passes error.
std::unique_ptr<SheetModel> ReadWks(const std::vector<uint8_t>& bytes, ErrInfo* error = nullptr,
                                    bool* wk1 = nullptr)
{
    auto sheet = MakeSheet();
    MemoryStream in(bytes);
    WksReader reader(in, *sheet, UNIT, CURRENCY);
    reader.ReadAll();
    if (error)
        *error = reader.GetError();
    if (wk1)
        *wk1 = reader.IsWk1();
    return sheet;
}

// The header records a new sheet gets (used area A1), as the format lays them out.
Bytes HeaderBytes(bool wk1)
{
    Bytes b;
    // Each record is a 16-bit type, a 16-bit body length and the body, low byte first. The length
    // counts the body alone, so this BOF takes 4 + 2 = 6 bytes.
    b.U16(0x00).U16(2).U16(wk1 ? 0x0406 : 0x0404);
    b.U16(0x06).U16(8).U16(0).U16(0).U16(0).U16(0);
    b.U16(0x02).U16(1).U8(0xFF);
    b.U16(0x2F).U16(1).U8(0x32);
    b.U16(0x24).U16(1).U8(0);
    b.U16(0x26).U16(4).Raw("|&N").U8(0);
    b.U16(0x25).U16(8).Raw("|Seite:").U8(0);
    b.U16(0x04).U16(1).U8(0);
    b.U16(0x05).U16(1).U8(0);
    // The body of this record is one byte longer in a WK1 file, so the length given here and the
    // extra zero byte below must change together. That byte is the whole difference in size
    // between the two headers.
    b.U16(0x07).U16(wk1 ? 32 : 31);
    b.U16(0).U16(0).U8(0xF1).U8(0).U16(11).U16(8).U16(20).U16(0).U16(0);
    b.U16(0).U16(0).U16(0).U16(0).U16(4).U16(4).U16(72).U8(0);
    if (wk1)
        b.U8(0);
    b.U16(0x64).U16(32).Fill(32, 0);
    b.U16(0x31).U16(1).U8(1);
    return b;
}

// A worksheet as another program writes it: BOF, the given records, EOF.
std::vector<uint8_t> Worksheet(const Bytes& records, uint16_t version = 0x0406)
{
    // The records must bring their own type and length fields, since nothing is added between BOF
    // and EOF. No RANGE record is written either, so the reader has to manage without one.
    Bytes b;
    b.U16(0).U16(2).U16(version).Raw(records.Get()).U16(1).U16(0);
    return b.Get();
}

} // namespace

// ---- Byte layouts

TEST(WksWriter, NewSheetIsTheHeaderAndEof)
{
    for (bool wk1 : {true, false}) {
        SCOPED_TRACE(wk1);
        auto sheet = MakeSheet();
        Bytes expected = HeaderBytes(wk1);
        expected.U16(1).U16(0);
        // Checks the expected bytes themselves before they are compared: the header takes 140
        // bytes (139 for WKS) and the EOF record 4.
        EXPECT_EQ(expected.Size(), wk1 ? 144u : 143u);
        EXPECT_EQ(Hex(WriteWks(*sheet, wk1)), Hex(expected.Get()));
    }
}

// Builds the whole expected file by hand, so a change in any record, in their order or in the
// header shows up as a difference in the hex text.
TEST(WksWriter, WritesCellRecordsAndWidthsAsLaidOut)
{
    auto sheet = MakeSheet();
    sheet->SetColumnWidth(2, 50); // 6 characters of 8 pixels
    sheet->GetOrCreateCell(1, 1)->SetText(String("abc"));
    sheet->GetOrCreateCell(0, 4)->SetNumber(5.0);
    Cell* fixed = sheet->GetOrCreateCell(2, 4);
    // A cell without a value but with a format of its own still has to reach the file. It becomes
    // the BLANK record (type 12) below, whose body is only format byte, column and row.
    fixed->value.SetEmpty();
    fixed->format = FK_FIXED;
    fixed->decimals = 3;
    const std::vector<uint8_t> code = RefPlusCode(0, -1, 2);
    Cell* formula = sheet->GetOrCreateCell(3, 4);
    GiveCode(*formula, code);
    formula->SetNumber(7.5);

    Bytes expected;
    const Bytes header = HeaderBytes(true);
    // The first 10 bytes are BOF (6) and the type and length of RANGE (4). The 8 bytes after them
    // are the RANGE body, which is replaced here because the used area is no longer A1 alone. The
    // rest of the header is taken over from offset 18, so both offsets depend on BOF and RANGE
    // staying first.
    expected.Raw(std::vector<uint8_t>(header.Get().begin(), header.Get().begin() + 10));
    expected.U16(0).U16(0).U16(3).U16(4); // RANGE to the used area D5
    expected.Raw(std::vector<uint8_t>(header.Get().begin() + 18, header.Get().end()));
    // 50 / 8 is 6.25, and the fraction is dropped.
    expected.U16(8).U16(3).U16(2).U8(6);
    // Block order: the 32 rows of columns A..H, row by row.
    expected.U16(15).U16(10).U8(0xFF).U16(1).U16(1).Raw("'abc").U8(0);
    // Cells are ordered by row before column: B2 comes first, then A5, C5 and D5, although A5 was
    // created before C5 and lies in an earlier column than B2.
    expected.U16(14).U16(13).U8(0xFF).U16(0).U16(4).F64(5.0);
    expected.U16(12).U16(5).U8(0x83).U16(2).U16(4);
    // The body is 15 fixed bytes (format 1, column 2, row 2, value 8, code length 2) and 10 bytes
    // of code, which makes 25. The cached value 7.5 is stored in front of the code.
    expected.U16(16).U16(25).U8(0xFF).U16(3).U16(4).F64(7.5).U16(10).Raw(code);
    expected.U16(1).U16(0);
    EXPECT_EQ(Hex(WriteWks(*sheet)), Hex(expected.Get()));
}

// The high half of the byte carries the kind of format and the low half the decimals or a subtype.
// Only four bits are left for decimals: 17 is 0x11, so a fixed format keeps the 1 and gives 0x81.
// Several formats share a byte, such as date and date with time (F2), and numbers without a Lotus
// counterpart give F0 plus the decimals, as 12 with 6 decimals gives F6.
TEST(WksWriter, FormatBytes)
{
    struct Case
    {
        uint16_t format;
        uint8_t decimals;
        uint8_t byte;
    };
    const Case cases[] = {
        {FK_GENERAL, 4, 0xFF},  {FK_FIXED, 3, 0x83},        {FK_FIXED, 17, 0x81},
        {FK_DATE, 0, 0xF2},     {FK_LONGDATE, 0, 0xF3},     {FK_DATE_SHORTYEAR, 0, 0xF4},
        {FK_TIME, 0, 0xF8},     {FK_TIME_SECONDS, 0, 0xF8}, {FK_DATETIME, 0, 0xF2},
        {FK_CURRENCY, 5, 0xA2}, {FK_PERCENT, 1, 0xB1},      {12, 6, 0xF6},
        {0xFFFF, 0, 0xF0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(WksWriter::FormatToLotus(c.format, c.decimals), c.byte);
    }
}

// Only a final digit 1 counts, with or without an extension, so "budget1" is WK1 too. An empty
// name has no last character and must give false.
TEST(WksWriter, ChoosesWk1ByTheLastCharacterOfTheName)
{
    EXPECT_TRUE(WksWriter::IsWk1Name(String("a.wk1")));
    EXPECT_TRUE(WksWriter::IsWk1Name(String("budget1")));
    EXPECT_FALSE(WksWriter::IsWk1Name(String("a.wks")));
    EXPECT_FALSE(WksWriter::IsWk1Name(String("a.WK")));
    EXPECT_FALSE(WksWriter::IsWk1Name(String("")));
}

// The cached value of a formula: ERR and NA as 1-2-3 stores them, read without reporting.
TEST(WksWriter, FormulaValuesAreLotusValuesAndLeaveTheEvaluatorAlone)
{
    auto sheet = MakeSheet();
    Cell* error = sheet->GetOrCreateCell(0, 0);
    GiveCode(*error, RefPlusCode(1, 0, 1));
    error->value.SetError();
    Cell* na = sheet->GetOrCreateCell(1, 0);
    GiveCode(*na, RefPlusCode(1, 0, 1));
    na->value.SetNotAvailable();
    // The state is set before writing and compared afterwards, because fetching the value of an
    // error cell must not switch the evaluator to an error state.
    SetEvalState(ES_RUN);
    const std::vector<uint8_t> bytes = WriteWks(*sheet);
    EXPECT_EQ(GetEvalState(), ES_RUN);
    // The two patterns are the infinities of IEEE doubles, positive for ERR and negative for NA.
    // Comparing bits rather than numbers pins down exactly what lands in the file.
    EXPECT_EQ(std::bit_cast<uint64_t>(WksWriter::FormulaValue(*error)), 0x7FF0000000000000ull);
    EXPECT_EQ(std::bit_cast<uint64_t>(WksWriter::FormulaValue(*na)), 0xFFF0000000000000ull);
}

// Limits of the format: 16-bit record lengths and column widths of 1 to 240 characters.
TEST(WksWriter, KeepsRecordsWithinTheFormatsLimits)
{
    auto sheet = MakeSheet();
    String longText;
    // The longest string the program allows does not fit into one LABEL record, so the writer has
    // to cut it.
    longText.Fill(STRING_MAXLEN, 'y');
    sheet->GetOrCreateCell(0, 0)->SetText(longText);
    sheet->SetColumnWidth(1, 2);   // less than a character
    sheet->SetColumnWidth(2, 400); // 50 characters
    const std::vector<uint8_t> bytes = WriteWks(*sheet);
    ErrInfo error;
    auto back = ReadWks(bytes, &error);
    EXPECT_EQ(error.code, ERR_NONE) << error.detail << " at " << error.offset;
    // A body holds at most 65535 bytes, and 7 of them are not text: format byte, column (2), row
    // (2), alignment prefix and closing NUL. That leaves 65528 characters.
    EXPECT_EQ(back->GetCell(0, 0)->value.GetText().Len(), 0xFFFF - 7);
    // 2 pixels are less than one character, and the writer raises the width to the minimum of 1
    // instead of storing 0. It therefore comes back as 8 pixels.
    EXPECT_EQ(back->GetColumnWidth(1), UNIT);
    EXPECT_EQ(back->GetColumnWidth(2), 400);
}

// ---- Reading

TEST(WksReader, AcceptsOnlyTheKnownBofs)
{
    struct Case
    {
        uint16_t type;
        uint16_t length;
        uint16_t version;
        bool ok;
        bool wk1;
    };
    const Case cases[] = {
        {0, 2, 0x0404, true, false},   {0, 2, 0x0405, true, false},  {0, 2, 0x0406, true, true},
        {0, 2, 0x1000, false, false}, // 1-2-3 release 3
        {0, 26, 0x0406, false, false}, {0, 1, 0x0406, false, false}, {6, 2, 0x0406, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Bytes b;
        // The two version bytes are written even where the length says 1, and a length of 26 is
        // filled up with zeros. The stream is thus never too short for its BOF, and a refusal
        // comes from the length, type or version itself.
        b.U16(c.type).U16(c.length).U16(c.version).Fill(c.length > 2 ? c.length - 2 : 0, 0);
        b.U16(14).U16(13).U8(0xFF).U16(0).U16(0).F64(1.0).U16(1).U16(0);
        auto sheet = MakeSheet();
        MemoryStream in(b.Get());
        WksReader reader(in, *sheet, UNIT, CURRENCY);
        // Calls ReadBof alone, since the answer about the file type has to be known before any
        // cell record is read.
        EXPECT_EQ(reader.ReadBof(), c.ok);
        if (c.ok) {
            EXPECT_EQ(reader.IsWk1(), c.wk1);
        } else {
            EXPECT_EQ(reader.GetError().code, ERR_FORMAT);
        }
    }
}

// This is not the inverse of FormatToLotus. F8, written for times, is read as general, and F3,
// written for a long date, is read as a date with a short year. Bit 7 does not matter for the
// format: 0F is fixed with 15 decimals just as 8F would be.
TEST(WksReader, FormatBytes)
{
    struct Case
    {
        uint8_t byte;
        uint16_t format;
        uint8_t decimals;
    };
    const uint8_t keep = 7; // the decimals the cell had
    const Case cases[] = {
        {0x82, FK_FIXED, 2},
        {0x0F, FK_FIXED, 15},
        {0xA5, FK_CURRENCY, CURRENCY},
        {0xB1, FK_PERCENT, CURRENCY},
        {0x90, FK_GENERAL, keep},
        {0xC2, FK_GENERAL, keep},
        {0xF7, FK_GENERAL, keep},
        {0xF8, FK_GENERAL, keep},
        {0xF2, FK_DATE, keep},
        {0xF3, FK_DATE_SHORTYEAR, keep},
        {0xF4, FK_DATE_SHORTYEAR, keep},
        {0xFF, FK_GENERAL, keep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte));
        Cell cell;
        cell.decimals = keep;
        // A value that none of the cases expects, so FK_GENERAL in the result proves that the
        // reader set it and did not merely leave the cell alone.
        cell.format = 99;
        WksReader::FormatFromLotus(c.byte, CURRENCY, cell);
        EXPECT_EQ(cell.format, c.format);
        EXPECT_EQ(cell.decimals, c.decimals);
        // Holds for every format byte. A label gets its alignment from its prefix character
        // instead.
        EXPECT_EQ(cell.horzAlign, HA_RIGHT);
    }
}

// A worksheet built from the published record layouts, as another program would write it.
TEST(WksReader, ReadsAForeignWorksheet)
{
    // Mixes records the sheet takes over with NAME and STRING, which must pass without an error
    // and without disturbing the cells around them.
    Bytes r;
    r.U16(0x0B).U16(24).Raw("TOTAL").Fill(11, 0).U16(0).U16(0).U16(3).U16(3); // a NAME record
    r.U16(8).U16(3).U16(1).U8(12);                                            // COLW1
    r.U16(13).U16(7).U8(0x02).U16(0).U16(0).U16(0xFFFF);                      // INTEGER -1
    r.U16(14).U16(13).U8(0x82).U16(1).U16(0).F64(2.5);                        // NUMBER
    r.U16(15).U16(10).U8(0xFF).U16(2).U16(0).Raw("^mid").U8(0);               // LABEL centred
    r.U16(15).U16(9).U8(0xFF).U16(3).U16(0).Raw("\"ri").U8(0);                // LABEL right
    // The body ends with the text, so the reader must take the end from the record length (5 + 3 =
    // 8) and not search for a NUL beyond it.
    r.U16(15).U16(8).U8(0xFF).U16(4).U16(0).Raw("\\-=");                      // no NUL
    r.U16(12).U16(5).U8(0xF2).U16(5).U16(0);                                  // BLANK date
    const std::vector<uint8_t> code = RefPlusCode(-4, 0, 2);
    r.U16(16).U16(25).U8(0xA2).U16(4).U16(2).F64(1.5).U16(10).Raw(code); // FORMULA
    r.U16(0x33).U16(4).Raw("abc").U8(0);                                 // STRING
    ErrInfo error;
    bool wk1 = false;
    auto sheet = ReadWks(Worksheet(r), &error, &wk1);
    EXPECT_EQ(error.code, ERR_NONE) << error.detail << " at " << error.offset;
    EXPECT_TRUE(wk1);
    EXPECT_EQ(sheet->GetColumnWidth(1), 12 * UNIT);
    EXPECT_EQ(sheet->GetCell(0, 0)->value.GetVal(), -1.0);
    // The format byte 02 has bit 7 clear and still means fixed with 2 decimals. The value FFFF is
    // a signed 16-bit number, hence -1 and not 65535.
    EXPECT_EQ(sheet->GetCell(0, 0)->format, FK_FIXED);
    EXPECT_EQ(sheet->GetCell(1, 0)->value.GetVal(), 2.5);
    EXPECT_EQ(sheet->GetCell(1, 0)->decimals, 2);
    EXPECT_EQ(sheet->GetCell(2, 0)->value.GetText(), String("mid"));
    EXPECT_EQ(sheet->GetCell(2, 0)->horzAlign, HA_CENTER);
    EXPECT_EQ(sheet->GetCell(3, 0)->horzAlign, HA_RIGHT);
    EXPECT_EQ(sheet->GetCell(4, 0)->value.GetText(), String("-="));
    EXPECT_EQ(sheet->GetCell(4, 0)->horzAlign, HA_FILL);
    EXPECT_TRUE(sheet->GetCell(5, 0)->value.IsEmpty());
    EXPECT_EQ(sheet->GetCell(5, 0)->format, FK_DATE);
    const Cell* formula = sheet->GetCell(4, 2);
    ASSERT_TRUE(formula->HasFormula());
    EXPECT_EQ(std::vector<uint8_t>(formula->code, formula->code + formula->GetCodeLength()), code);
    // The cached 1.5 in the file is not taken as the result. The formula waits for a recompute,
    // and the STRING record after it does not fill in a value either.
    EXPECT_TRUE(formula->value.IsPending());
    EXPECT_FALSE(formula->IsComputed());
    EXPECT_EQ(formula->format, FK_CURRENCY);
    EXPECT_EQ(formula->horzAlign, HA_RIGHT);
}

// Any body the 16-bit length allows, among them the longest formula this program writes.
TEST(WksReader, AcceptsEveryRecordLengthTheFormatAllows)
{
    // Builds valid code of the greatest length: the integer 4 (opcode and two bytes), then unary
    // plus operators up to the final OP_END. Each plus takes one operand and leaves one, so the
    // stack stays at depth 1 however many there are.
    std::vector<uint8_t> code(MAX_CODE_LENGTH, OP_PLUS);
    code[0] = OP_INTEGER;
    code[1] = 4;
    code[2] = 0;
    code.back() = OP_END;
    ASSERT_EQ(FormulaCode::Validate(code.data(), uint16_t(code.size())), CODE_OK);
    auto sheet = MakeSheet();
    GiveCode(*sheet->GetOrCreateCell(7, 7), code);
    String longText;
    longText.Fill(60000, 'z');
    sheet->GetOrCreateCell(8, 7)->SetText(longText);
    std::vector<uint8_t> bytes = WriteWks(*sheet);
    // An unknown record of the longest body before EOF.
    bytes.resize(bytes.size() - 4);
    // The 4 bytes cut off above are the EOF record, which the tail has to supply again. The NUMBER
    // record for A1 stands directly behind the unknown body, so its 3.0 arrives only if exactly
    // 65535 bytes were skipped.
    Bytes tail;
    tail.U16(0x99).U16(0xFFFF).Fill(0xFFFF, 0x55).U16(14).U16(13).U8(0xFF).U16(0).U16(0).F64(3.0);
    tail.U16(1).U16(0);
    bytes.insert(bytes.end(), tail.Get().begin(), tail.Get().end());

    ErrInfo error;
    auto back = ReadWks(bytes, &error);
    EXPECT_EQ(error.code, ERR_NONE) << error.detail << " at " << error.offset;
    ASSERT_TRUE(back->GetCell(7, 7)->HasFormula());
    EXPECT_EQ(back->GetCell(7, 7)->GetCodeLength(), MAX_CODE_LENGTH);
    EXPECT_EQ(back->GetCell(8, 7)->value.GetText().Len(), 60000);
    EXPECT_EQ(back->GetCell(0, 0)->value.GetVal(), 3.0);
}

TEST(WksReader, SkipsRecordsOutsideTheSheetOrTooShortForTheirFields)
{
    // The sheet has columns 0 to 255 and rows 0 to 8191, so 256 and 8192 are the first indexes
    // outside. The short records end inside or just before a field they need: a FORMULA body, for
    // example, needs 15 bytes before its code and has 14 here.
    Bytes r;
    r.U16(8).U16(3).U16(256).U8(20);                         // no column 256
    r.U16(8).U16(2).U16(1);                                  // COLW1 without width
    r.U16(14).U16(13).U8(0xFF).U16(256).U16(0).F64(1.0);     // beyond the columns
    r.U16(14).U16(13).U8(0xFF).U16(0).U16(8192).F64(1.0);    // beyond the rows
    r.U16(14).U16(9).U8(0xFF).U16(1).U16(1).U32(0);          // NUMBER cut to 9 bytes
    r.U16(13).U16(6).U8(0xFF).U16(2).U16(1).U8(1);           // INTEGER cut to 6
    r.U16(16).U16(14).U8(0xFF).U16(3).U16(1).F64(1.0).U8(0); // FORMULA without length
    r.U16(15).U16(4).U8(0xFF).U16(4).U8(1);                  // LABEL without row
    r.U16(15).U16(5).U8(0xFF).U16(5).U16(1);                 // LABEL without prefix
    r.U16(14).U16(13).U8(0xFF).U16(6).U16(1).F64(6.0);
    ErrInfo error;
    auto sheet = ReadWks(Worksheet(r), &error);
    EXPECT_EQ(error.code, ERR_NONE) << error.detail << " at " << error.offset;
    // Neither COLW1 record may leave a trace, not even an entry with a default width.
    EXPECT_EQ(sheet->GetRowDefaults().Count(), 0u);
    EXPECT_EQ(sheet->GetColumnDefaults().Count(), 0u);
    for (int column = 1; column <= 4; ++column)
        EXPECT_EQ(sheet->GetCell(column, 1), nullptr) << column;
    // Format, column and row are complete in this LABEL, so the cell is made, with empty text. A
    // missing prefix is no reason to drop it, unlike a missing row.
    ASSERT_NE(sheet->GetCell(5, 1), nullptr);
    EXPECT_EQ(sheet->GetCell(5, 1)->value.GetText(), String(""));
    EXPECT_EQ(sheet->GetCell(6, 1)->value.GetVal(), 6.0);
}

TEST(WksReader, InvalidFormulaCodeGivesErrorAndTheLoadGoesOn)
{
    // Ten bytes of valid code, so in the first two cases only the declared length is wrong. The
    // last two have a matching length but code that fails validation.
    const std::vector<uint8_t> good = RefPlusCode(0, 1, 1);
    struct Case
    {
        const char* name;
        uint16_t declared;
        std::vector<uint8_t> code;
    };
    const Case cases[] = {
        {"length past the body", 30, good},
        {"length zero", 0, good},
        {"underflow", 2, {OP_ADD, OP_END}},
        {"name", 4, {OP_NAME, 'a', 0, OP_END}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes r;
        r.U16(16)
            .U16(uint32_t(15 + c.code.size()))
            .U8(0xFF)
            .U16(0)
            .U16(0)
            .F64(0.0)
            .U16(c.declared)
            .Raw(c.code);
        r.U16(14).U16(13).U8(0xFF).U16(1).U16(0).F64(2.0);
        ErrInfo error;
        auto sheet = ReadWks(Worksheet(r), &error);
        EXPECT_EQ(error.code, ERR_NONE) << error.detail << " at " << error.offset;
        const Cell* cell = sheet->GetCell(0, 0);
        ASSERT_TRUE(cell && cell->HasFormula());
        // Code that fits its record is kept byte for byte; a length that does not fit becomes
        // ERROR().
        const bool fits = c.declared >= 1 && c.declared <= c.code.size();
        // The first two cases, 30 declared for 10 bytes and 0, expect the replacement code. The
        // other two expect their own 2 and 4 bytes back, so saving the sheet again loses nothing
        // of them.
        const std::vector<uint8_t> expected =
            fits ? std::vector<uint8_t>(c.code.begin(), c.code.begin() + c.declared)
                 : std::vector<uint8_t>(std::begin(ERROR_FORMULA_CODE),
                                        std::end(ERROR_FORMULA_CODE));
        EXPECT_EQ(std::vector<uint8_t>(cell->code, cell->code + cell->GetCodeLength()), expected);
        EXPECT_TRUE(cell->value.IsError());
        // RecomputeSheet needs the evaluator to be set up first. The error value must still be
        // there afterwards, whether the cell holds replaced or invalid code.
        ASSERT_TRUE(InitEvaluator());
        RecomputeSheet(*sheet); // never runs the invalid code
        EXPECT_TRUE(sheet->GetCell(0, 0)->value.IsError());
        EXPECT_NE(sheet->GetCell(1, 0), nullptr);
    }
}

TEST(WksRoundTrip, KeepsWhatAWorksheetHolds)
{
    // Uses only what the format can hold and the reader restores: widths in whole characters,
    // decimals that fit four bits, and alignments set beforehand to those the reader will assign.
    // Anything else would make the dumps differ without a fault in the round trip.
    auto sheet = MakeSheet();
    sheet->SetColumnWidth(4, 6 * UNIT);
    sheet->SetColumnWidth(200, 40 * UNIT);
    // Includes the negative zero, a value near the upper end of the range and the smallest
    // denormal, which a detour through text or a narrower type could change.
    const double numbers[] = {0.0, -0.0, 1e308, -5e-324, 0.1, 12345.678};
    for (int i = 0; i < 6; ++i) {
        Cell* c = sheet->GetOrCreateCell(i, 100 + i);
        c->SetNumber(numbers[i]);
        c->format = FK_FIXED;
        c->decimals = uint8_t(i);
        c->horzAlign = HA_RIGHT;
    }
    // Row 8191 and, below, column 255 are the last ones of the sheet. The byte C4 lies above 127,
    // so the text also shows that characters outside ASCII pass unchanged.
    Cell* text = sheet->GetOrCreateCell(9, 8191);
    text->SetText(String("A \xC4rger; 1,5"));
    text->horzAlign = HA_LEFT;
    Cell* blank = sheet->GetOrCreateCell(255, 0);
    blank->format = FK_DATE;
    blank->horzAlign = HA_RIGHT;
    Cell* formula = sheet->GetOrCreateCell(10, 10);
    GiveCode(*formula, RefPlusCode(-10, 90, 1));
    formula->horzAlign = HA_RIGHT;
    Cell* currency = sheet->GetOrCreateCell(11, 10);
    currency->SetNumber(3.25);
    currency->format = FK_CURRENCY;
    // Must equal the settings' digits, because the reader assigns those to currency cells and
    // ignores the digits in the file.
    currency->decimals = CURRENCY;
    currency->horzAlign = HA_RIGHT;

    const std::string before = DumpSheet(*sheet, false);
    for (bool wk1 : {true, false}) {
        SCOPED_TRACE(wk1);
        ErrInfo error;
        // Starts with the wrong answer, so the check below fails if the reader does not set it.
        bool readWk1 = !wk1;
        auto back = ReadWks(WriteWks(*sheet, wk1), &error, &readWk1);
        EXPECT_EQ(error.code, ERR_NONE) << error.detail << " at " << error.offset;
        EXPECT_EQ(readWk1, wk1);
        EXPECT_EQ(DumpSheet(*back, false), before);
    }
}

TEST(WksReader, EveryTruncationStopsCleanly)
{
    auto sheet = MakeSheet();
    sheet->GetOrCreateCell(0, 0)->SetText(String("abc"));
    GiveCode(*sheet->GetOrCreateCell(1, 0), RefPlusCode(-1, 0, 3));
    sheet->GetOrCreateCell(2, 0)->SetNumber(4.25);
    const std::vector<uint8_t> bytes = WriteWks(*sheet);
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        ErrInfo error;
        auto back =
            ReadWks(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(length)), &error);
        // Even a file that lacks only the last byte of its EOF record counts as corrupt. Below 6
        // bytes the BOF itself is incomplete, and there the reader may also report an unknown
        // format.
        EXPECT_TRUE(error.code == ERR_CORRUPT || (length < 6 && error.code == ERR_FORMAT));
        // A1 may be absent, but if it exists it holds the whole text: a LABEL record cut in the
        // middle must not leave a shortened one.
        if (const Cell* a1 = back->GetCell(0, 0)) {
            EXPECT_EQ(a1->value.GetText(), String("abc"));
        }
    }
}

TEST(WksReader, FlippedBytesNeverBreakTheReader)
{
    ASSERT_TRUE(InitEvaluator());
    auto sheet = MakeSheet();
    sheet->GetOrCreateCell(0, 0)->SetText(String("abc"));
    GiveCode(*sheet->GetOrCreateCell(1, 0), RefPlusCode(-1, 0, 3));
    const std::vector<uint8_t> bytes = WriteWks(*sheet);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Flips the lowest bit, the highest bit and all bits of each byte in turn. Hits on type
        // and length fields make the reader take later bytes for record headers, so an error is
        // allowed and not checked.
        for (uint8_t mask : {0x01, 0x80, 0xFF}) {
            std::vector<uint8_t> damaged = bytes;
            damaged[i] ^= mask;
            auto back = ReadWks(damaged);
            for (Cell* c = back->FirstCell(); c; c = back->NextCell()) {
                if (c->HasFormula() &&
                    FormulaCode::Validate(c->code, c->GetCodeLength()) != CODE_OK) {
                    EXPECT_TRUE(c->value.IsError()); // kept, but never run
                }
            }
            // Running the evaluator over the damaged sheet is part of the test, as formulas whose
            // changed code is still valid are really computed here.
            RecomputeSheet(*back);
        }
    }
}

TEST(WksWriter, ReportsWriteFailures)
{
    auto sheet = MakeSheet();
    sheet->GetOrCreateCell(3, 3)->SetNumber(1.0);
    // The file has 161 bytes: 140 of header, 17 for the NUMBER record and 4 for EOF. The offsets
    // fall on the first byte, the start of the RANGE body, the length field of NUMBER and the last
    // byte, so a failure at the very end must be reported too.
    for (uint64_t at : {0ull, 10ull, 143ull, 160ull}) {
        FaultStream::Options options;
        options.fullAt = at;
        FaultStream out(options);
        WksWriter writer(out, *sheet, true, UNIT);
        EXPECT_FALSE(writer.WriteAll());
        EXPECT_EQ(writer.GetError().code, ERR_DISKFULL);
    }
}

// Every record this program writes has the body length the published layout gives its type,
// so a reader that knows the layout finds each field where it looks. HEADER and FOOTER are the
// exception: they are written short (4 and 8 bytes, their text and NUL) instead of 242 bytes,
// which readers that go by the length field take as they are.
TEST(WksWriter, RecordsHaveThePublishedLengths)
{
    auto sheet = MakeSheet();
    sheet->SetColumnWidth(1, 64);
    sheet->GetOrCreateCell(0, 0)->SetNumber(1.0);
    sheet->GetOrCreateCell(1, 0)->SetText(String("label"));
    sheet->GetOrCreateCell(2, 0)->horzAlign = HA_CENTER;
    GiveCode(*sheet->GetOrCreateCell(3, 0), RefPlusCode(-3, 0, 1));
    struct Published
    {
        uint16_t type;
        int length;
    }; // -1: variable
    const Published layout[] = {
        {0x00, 2},  {0x01, 0}, {0x02, 1}, {0x04, 1},  {0x05, 1},  {0x06, 8},
        {0x07, 32}, {0x08, 3}, {0x0C, 5}, {0x0E, 13}, {0x0F, -1}, {0x10, -1},
        {0x24, 1},  {0x25, 8}, {0x26, 4}, {0x2F, 1},  {0x31, 1},  {0x64, 32},
    };
    const std::vector<uint8_t> bytes = WriteWks(*sheet);
    size_t pos = 0;
    std::vector<uint16_t> types;
    // Walks the file by the length fields alone, as a foreign reader would. One wrong length
    // shifts everything behind it, which then shows as an unknown type or as a final position that
    // misses the end of the file.
    while (pos + 4 <= bytes.size()) {
        const uint16_t type = uint16_t(bytes[pos] | bytes[pos + 1] << 8);
        const uint16_t length = uint16_t(bytes[pos + 2] | bytes[pos + 3] << 8);
        types.push_back(type);
        const Published* known = nullptr;
        for (const Published& p : layout) {
            if (p.type == type)
                known = &p;
        }
        ASSERT_NE(known, nullptr) << "record type " << type;
        if (known->length >= 0) {
            EXPECT_EQ(length, known->length) << "record type " << type;
        }
        if (type == 0x0F) { // LABEL: a prefix, the text and its NUL
            EXPECT_EQ(bytes[pos + 4 + 5], '\'');
            EXPECT_EQ(bytes[pos + 4 + length - 1], 0);
        }
        if (type == 0x10) { // FORMULA: 15 bytes and the code of the length at 13
            // The code length sits at body offset 13, after format (1), column (2), row (2) and
            // value (8).
            EXPECT_EQ(length, 15 + (bytes[pos + 4 + 13] | bytes[pos + 4 + 14] << 8));
        }
        pos += 4 + length;
    }
    EXPECT_EQ(pos, bytes.size());
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), 0x00);
    EXPECT_EQ(types.back(), 0x01);
}
