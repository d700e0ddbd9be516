// The own document format: byte layouts, round trips, checks of every field read.
#include "filetestutil.h"

#include "core/evalstate.h"
#include "core/evaluator.h"
#include "core/formulacode.h"
#include "files/bytereader.h"
#include "files/bytewriter.h"
#include "files/chartrecord.h"
#include "files/docobjecthandler.h"
#include "files/docreader.h"
#include "files/docwriter.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/stream.h"
#include "toolkit/tools/test/faultstream.h"
#include "toolkit/win/font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace filetest;

namespace {

// A failed write is reported as a test failure here, but the bytes written so far are still
// returned.
std::vector<uint8_t> WriteDoc(SheetModel& sheet)
{
    MemoryStream out;
    DocWriter writer(out, sheet, LengthScale());
    EXPECT_TRUE(writer.WriteAll());
    return out.GetData();
}

// Reads bytes into a fresh sheet; the reader's error is passed out.
std::unique_ptr<SheetModel> ReadDoc(const std::vector<uint8_t>& bytes, ErrInfo* error = nullptr)
{
    auto sheet = MakeSheet();
    MemoryStream in(bytes);
    DocReader reader(in, *sheet, LengthScale());
    // The result is not used, since many tests read damaged bytes on purpose; they judge by the
    // error and by what the sheet holds.
    reader.ReadAll();
    if (error)
        *error = reader.GetError();
    return sheet;
}

// These three records take 6 + 3 + 3 = 12 bytes, a number the check of an error offset further
// down relies on.
Bytes HeaderRecords(uint8_t grid = 1, uint8_t autoRecalc = 1)
{
    Bytes b;
    b.U16(0).U16(1).U16(0);   // REC_HEADER, system type 1, reserved
    b.U16(3).U8(grid);        // REC_GRID
    b.U16(10).U8(autoRecalc); // REC_AUTO_RECALC
    return b;
}

// A cell record of tag 7, 8 or 13 with the default attributes of a new sheet's cells.
Bytes& CellHead(Bytes& b, uint16_t tag, uint16_t column, uint16_t row, uint16_t format = 0,
                uint8_t decimals = 0, uint8_t horz = 0, uint8_t vert = 0)
{
    return b.U16(tag).U16(column).U16(row).U16(format).U8(decimals).U8(horz).U8(vert);
}

// Closes a cell record after its value. Head, value and tail must come in that order: a number
// cell is 11 + 8 + 5 = 24 bytes.
Bytes& CellTail(Bytes& b, uint16_t font = 0, uint8_t background = 15, uint16_t frame = 0)
{
    return b.U16(font).U8(background).U16(frame);
}

// The sheet's own default attributes are stored as an attribute cell one past the last column and
// row, with a 0.0 that carries no meaning. It comes last before the end record.
Bytes& SheetDefaultRecord(Bytes& b)
{
    CellHead(b, 13, 256, 8192).F64(0.0);
    return CellTail(b);
}

} // namespace

// ---- Byte layouts

TEST(DocWriter, NewSheetIsHeaderFlagsSheetDefaultAndEnd)
{
    auto sheet = MakeSheet();
    const std::vector<uint8_t> expected = {
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00,       // REC_HEADER
        0x03, 0x00, 0x01,                         // REC_GRID 1
        0x0A, 0x00, 0x01,                         // REC_AUTO_RECALC 1
        0x0D, 0x00, 0x00, 0x01, 0x00, 0x20,       // attribute cell at (256, 8192)
        0x00, 0x00, 0x00, 0x00, 0x00,             // format, decimals, alignments
        0,    0,    0,    0,    0,    0,    0, 0, // f64 0.0
        0x00, 0x00, 0x0F, 0x00, 0x00,             // font 0, white background, no frame
        0x01, 0x00};                              // REC_END
    EXPECT_EQ(Hex(WriteDoc(*sheet)), Hex(expected));
}

TEST(DocWriter, WritesEveryRecordAsLaidOut)
{
    auto sheet = MakeSheet();
    sheet->SetGridLines(false);
    sheet->SetColumnWidth(2, 100); // 100 px at 96 dpi: 264.6 -> 265 tenths of a millimetre
    sheet->SetRowHeight(4, 30);    // 79.4 -> 79
    Font arial(String("Arial"), Size(0, 16)); // 42.3 -> 42
    arial.ChangeFamily(FAMILY_SWISS);
    arial.ChangeWeight(WEIGHT_BOLD);
    arial.ChangeColor(Color(0xFFFF, 0, 0));
    arial.ChangeCharSet(0);
    // Number 0 is the default font, so the first font added gets 1, the number that B1 stores
    // below.
    ASSERT_EQ(sheet->AddFont(arial), 1);

    const std::vector<uint8_t> code = RefPlusCode(-1, 0, 2); // =A1+2 in B1
    Cell* b1 = sheet->GetOrCreateCell(1, 0);
    GiveCode(*b1, code);
    b1->format = FK_FIXED;
    b1->decimals = 2;
    b1->horzAlign = HA_RIGHT;
    b1->vertAlign = VA_BOTTOM;
    b1->font = 1;
    b1->SetBackground(4);
    b1->SetFrame(0x1104);
    sheet->GetOrCreateCell(0, 1)->SetText(String("ab"));
    sheet->GetOrCreateCell(0, 2)->SetNumber(1.5);

    // The expected order is flags, column widths, row heights, fonts, cells, sheet default, end.
    // Fonts come before the cells that refer to them by number.
    Bytes b = HeaderRecords(0, 1);
    b.U16(5).U16(2).U16(265);
    b.U16(6).U16(4).U16(79);
    // The 0xFFFF is the red part of the colour, followed by green and blue. The height of 42
    // stands last before the name.
    b.U16(14).U16(5).U16(0).U16(3).U16(0).U16(0).U16(0xFFFF).U16(0).U16(0).U16(0).U16(42).Str(
        "Arial");
    // A formula record does not fit CellHead: its code length of 10 stands between the row and the
    // format, and the code takes the place of the value. Font, background and frame then follow as
    // in other cells.
    b.U16(9).U16(1).U16(0).U16(10).U16(1).U8(2).U8(2).U8(1).Raw(code).U16(1).U8(4).U16(0x1104);
    CellHead(b, 7, 0, 1).Str("ab");
    CellTail(b);
    CellHead(b, 8, 0, 2).F64(1.5);
    CellTail(b);
    SheetDefaultRecord(b).U16(1);
    EXPECT_EQ(Hex(WriteDoc(*sheet)), Hex(b.Get()));
}

// What record a cell becomes: code whatever the value, empty, number, anything else as text.
TEST(DocWriter, ChoosesTheRecordByContent)
{
    auto sheet = MakeSheet();
    sheet->GetOrCreateCell(0, 0)->value.SetError();        // a constant ERROR: text ""
    sheet->GetOrCreateCell(1, 0)->value.SetNotAvailable(); // a constant NA: text ""
    Cell* formula = sheet->GetOrCreateCell(2, 0);
    GiveCode(*formula, RefPlusCode(-1, 0, 1));
    formula->SetText(String("computed text"));           // the value is not stored
    sheet->GetOrCreateCell(3, 0)->horzAlign = HA_CENTER; // empty: an attribute cell

    ErrInfo error;
    // Writing and reading back shows which record was chosen by what kind of cell returns. The
    // formula comes back pending, with its text gone, because only the code was stored.
    auto back = ReadDoc(WriteDoc(*sheet), &error);
    EXPECT_EQ(error.code, ERR_NONE);
    EXPECT_TRUE(back->GetCell(0, 0)->value.IsText());
    EXPECT_EQ(back->GetCell(0, 0)->value.GetText(), String(""));
    EXPECT_TRUE(back->GetCell(1, 0)->value.IsText());
    EXPECT_TRUE(back->GetCell(2, 0)->value.IsPending());
    EXPECT_TRUE(back->GetCell(2, 0)->HasFormula());
    EXPECT_TRUE(back->GetCell(3, 0)->value.IsEmpty());
    EXPECT_EQ(back->GetCell(3, 0)->horzAlign, HA_CENTER);
}

// ---- Round trips

TEST(DocRoundTrip, KeepsEverythingTheFormatHolds)
{
    auto sheet = MakeSheet();
    sheet->SetGridLines(false);
    sheet->SetAutoRecalc(false);
    sheet->SetColumnWidth(0, 2);
    sheet->SetColumnWidth(255, 400);
    sheet->SetRowHeight(0, 0);
    sheet->SetRowHeight(8191, 300);
    // The loop index varies nearly every font property, including an empty name. Sizes survive
    // because a tenth of a millimetre is finer than a pixel: 17 px is 44.98, stored as 45, which
    // reads as 17.01 and rounds to 17.
    for (int i = 0; i < 3; ++i) {
        Font font(String(i == 2 ? "" : "Times New Roman"), Size(i * 3, 10 + i * 7));
        font.ChangeFamily(FontFamily(i));
        font.ChangePitch(FontPitch(i));
        font.ChangeWeight(FontWeight(i + 1));
        font.ChangeUnderline(FontUnderline(i % 2));
        font.ChangeStrikeout(FontStrikeout(1 - i % 2));
        font.ChangeColor(Color(uint16_t(i * 1000), 65535, 7));
        font.ChangeCharSet(0);
        ASSERT_NE(sheet->AddFont(font), 0);
    }
    // Values that a detour through text or a rounding step could lose: negative zero, the smallest
    // denormal, infinity and NaN.
    const double numbers[] = {0.0,
                              -0.0,
                              1e308,
                              -5e-324,
                              1.0 / 3,
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (int i = 0; i < 7; ++i) {
        // Runs up from the last row, so the edge of the grid is used. The attribute values stay
        // within their fields: decimals reach 240 in a byte, backgrounds 12 in four bits, and
        // fonts 0 to 3 all exist.
        Cell* c = sheet->GetOrCreateCell(i, 8191 - i);
        c->SetNumber(numbers[i]);
        c->format = uint16_t(i * 3); // also kinds that show "No Format"
        c->decimals = uint8_t(i * 40);
        c->horzAlign = uint8_t(i % 5);
        c->vertAlign = uint8_t(i % 3);
        c->font = uint16_t(i % 4);
        c->SetBackground(uint8_t(i * 2));
        c->SetFrame(uint16_t(0x1234 * i));
    }
    sheet->GetOrCreateCell(200, 3)->SetText(String("h\xE9llo, world; \"quoted\""));
    sheet->GetOrCreateCell(201, 3)->SetText(String(""));
    String longText;
    // The longest text a String can hold, to show that the stored length has room for it.
    longText.Fill(STRING_MAXLEN, 'x');
    sheet->GetOrCreateCell(202, 3)->SetText(longText);
    GiveCode(*sheet->GetOrCreateCell(5, 5), RefPlusCode(-5, -5, 7));
    sheet->GetOrCreateCell(6, 6)->vertAlign = VA_CENTER; // attributes only
    // Defaults of a column or a row are cells too, kept at a position just outside the grid. They
    // can hold a value as well as attributes, as the 4.0 below shows.
    Cell* columnDefault = sheet->GetOrCreateCell(3, COLUMN_DEFAULT_ROW);
    columnDefault->format = FK_CURRENCY;
    columnDefault->decimals = 2;
    Cell* rowDefault = sheet->GetOrCreateCell(ROW_DEFAULT_COLUMN, 7);
    rowDefault->SetBackground(9);
    rowDefault->SetNumber(4.0);
    sheet->GetSheetDefault().font = 2;
    sheet->GetSheetDefault().SetFrame(0xF0FF);

    // Both sheets are compared as text. That also works for the NaN cell, which would not equal
    // itself as a number.
    const std::string before = DumpSheet(*sheet, false);
    ErrInfo error;
    auto back = ReadDoc(WriteDoc(*sheet), &error);
    EXPECT_EQ(error.code, ERR_NONE);
    EXPECT_EQ(DumpSheet(*back, false), before);
    EXPECT_TRUE(back->GetCell(5, 5)->value.IsPending());
    EXPECT_FALSE(back->GetCell(5, 5)->IsComputed());
}

TEST(DocRoundTrip, FontsKeepTheirNumbersButNotItalic)
{
    auto sheet = MakeSheet();
    Font italic(String("Script"), Size(0, 20));
    italic.ChangeItalic(true);
    ASSERT_EQ(sheet->AddFont(Font(String("One"), Size(0, 10))), 1);
    ASSERT_EQ(sheet->AddFont(italic), 2);
    sheet->GetOrCreateCell(0, 0)->font = 2;
    auto back = ReadDoc(WriteDoc(*sheet));
    ASSERT_NE(back->GetFontAt(2), nullptr);
    EXPECT_EQ(back->GetFontAt(2)->GetName(), String("Script"));
    // Italic has no place in the font record, so it is lost on a round trip. Transparency is not
    // taken from the saved font either: the reader turns it on.
    EXPECT_FALSE(back->GetFontAt(2)->IsItalic());
    EXPECT_TRUE(back->GetFontAt(2)->IsTransparent());
    EXPECT_EQ(back->GetCell(0, 0)->font, 2);
}

TEST(DocRoundTrip, SizesComeBackAsPixelsOfTheReadingScreen)
{
    auto sheet = MakeSheet();
    sheet->SetColumnWidth(1, 120);
    MemoryStream out;
    // The length is stored in tenths of a millimetre, not in pixels: 120 px at 96 dpi are 317.5
    // tenths. At 192 dpi that comes to 240 px whichever way the half was rounded.
    DocWriter writer(out, *sheet, LengthScale(Size(96, 96)));
    ASSERT_TRUE(writer.WriteAll());
    // Read on a screen of twice the resolution: twice the pixels, capped at the maximum.
    auto back = MakeSheet();
    MemoryStream in(out.GetData());
    DocReader reader(in, *back, LengthScale(Size(192, 192)));
    reader.ReadAll();
    EXPECT_EQ(back->GetColumnWidth(1), 240);
}

// ---- Reading what others may have written, or damage

TEST(DocReader, SkipsSizesAndCellsOutsideTheSheet)
{
    // Records outside the sheet must still be read to their end, or the next tag would be taken
    // from the middle of their data. The valid column and cell mixed in among them prove that the
    // reader stays in step.
    Bytes b = HeaderRecords();
    b.U16(5).U16(256).U16(100);  // no column 256
    b.U16(6).U16(8192).U16(100); // no row 8192
    b.U16(5).U16(3).U16(265);
    CellHead(b, 8, 300, 1).F64(9.0); // beyond the row defaults' column
    CellTail(b);
    CellHead(b, 8, 4, 9000).F64(9.0); // beyond the column defaults' row
    CellTail(b);
    CellHead(b, 8, 1, 1).F64(2.0);
    CellTail(b).U16(1);
    ErrInfo error;
    auto sheet = ReadDoc(b.Get(), &error);
    EXPECT_EQ(error.code, ERR_NONE);
    EXPECT_EQ(sheet->GetColumnWidth(3), 100);
    // Column 300 and row 9000 must not be pulled back to the default positions at 256 and 8192,
    // where they would change a whole row or column.
    EXPECT_EQ(sheet->GetRowDefaults().Count(), 0u);
    EXPECT_EQ(sheet->GetColumnDefaults().Count(), 0u);
    ASSERT_NE(sheet->GetCell(1, 1), nullptr);
    EXPECT_EQ(sheet->GetCell(1, 1)->value.GetVal(), 2.0);
}

TEST(DocReader, UnknownFontNumberReadsAsTheDefaultFont)
{
    Bytes b = HeaderRecords();
    // The only font in the document, so it gets number 1. The cell asking for 50 refers to nothing
    // and falls back to 0, while its value is still read.
    b.U16(14).U16(0).U16(0).U16(2).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(40).Str("F1");
    CellHead(b, 8, 0, 0).F64(1.0);
    CellTail(b, 1);
    CellHead(b, 8, 1, 0).F64(1.0);
    CellTail(b, 50);
    auto sheet = ReadDoc(b.U16(1).Get());
    EXPECT_EQ(sheet->GetCell(0, 0)->font, 1);
    EXPECT_EQ(sheet->GetCell(1, 0)->font, 0);
}

// Code from a file must pass the validator; bad code gives ERROR() and the reading goes on.
TEST(DocReader, InvalidFormulaCodeGivesErrorAndTheLoadGoesOn)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> code;
    };
    // Starts with an operand and ends with OP_END, so that the length of 3000 is what makes this
    // code unfit.
    std::vector<uint8_t> tooLong(3000, OP_PLUS);
    tooLong[0] = OP_INTEGER;
    tooLong.back() = OP_END;
    const Case cases[] = {
        {"empty", {}},
        {"no end", {OP_INTEGER, 1, 0}},
        {"underflow", {OP_ADD, OP_END}},
        {"operand past the end", {OP_NUMBER, 1, 2, OP_END}},
        {"longer than a cell holds", tooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = HeaderRecords();
        // The code's length stands in the record, so the reader can step over code of any quality
        // and find the tail and the next cell. That is what the 5.0 in A1 checks.
        b.U16(9).U16(2).U16(3).U16(uint32_t(c.code.size())).U16(0).U8(0).U8(0).U8(0).Raw(c.code);
        CellTail(b);
        CellHead(b, 8, 0, 0).F64(5.0); // the record after it is still read
        CellTail(b).U16(1);
        ErrInfo error;
        auto sheet = ReadDoc(b.Get(), &error);
        EXPECT_EQ(error.code, ERR_NONE);
        const Cell* cell = sheet->GetCell(2, 3);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->HasFormula());
        // Code a cell can hold is kept byte for byte (a save writes it back); only a length no
        // cell holds becomes ERROR().
        const bool keepable = !c.code.empty() && c.code.size() <= MAX_CODE_LENGTH;
        const std::vector<uint8_t> expected =
            keepable ? c.code
                     : std::vector<uint8_t>(std::begin(ERROR_FORMULA_CODE),
                                            std::end(ERROR_FORMULA_CODE));
        EXPECT_EQ(std::vector<uint8_t>(cell->code, cell->code + cell->GetCodeLength()), expected);
        EXPECT_TRUE(cell->value.IsError());
        ASSERT_TRUE(InitEvaluator());
        RecomputeSheet(*sheet); // never runs the invalid code
        // Checked again after the recompute: running the cell's code could have replaced the error
        // by a value.
        EXPECT_TRUE(sheet->GetCell(2, 3)->value.IsError());
        ASSERT_NE(sheet->GetCell(0, 0), nullptr);
    }
}

TEST(DocReader, FormulaAtALineDefaultKeepsItsAttributesButNoCode)
{
    Bytes b = HeaderRecords();
    // Column 256 makes this the default of row 4. Its 10 bytes of code must be read past but not
    // kept, since a default is no place for a formula.
    b.U16(9).U16(256).U16(4).U16(10).U16(FK_PERCENT).U8(1).U8(0).U8(0).Raw(RefPlusCode(0, 1, 1));
    CellTail(b).U16(1);
    auto sheet = ReadDoc(b.Get());
    const Cell* rowDefault = sheet->GetRowDefault(4);
    ASSERT_NE(rowDefault, nullptr);
    EXPECT_FALSE(rowDefault->HasFormula());
    EXPECT_EQ(rowDefault->GetCodeLength(), 0);
    EXPECT_EQ(rowDefault->format, FK_PERCENT);
}

// The last record for a cell wins; a constant over a formula drops the code.
TEST(DocReader, ALaterRecordReplacesFormulaAndBackgroundBits)
{
    Bytes b = HeaderRecords();
    b.U16(9).U16(0).U16(0).U16(10).U16(0).U8(0).U8(0).U8(0).Raw(RefPlusCode(1, 0, 1));
    CellTail(b);
    CellHead(b, 7, 0, 0).Str("text");
    CellTail(b, 0, 0xF3); // only the low four bits are a colour
    auto sheet = ReadDoc(b.U16(1).Get());
    const Cell* cell = sheet->GetCell(0, 0);
    EXPECT_FALSE(cell->HasFormula());
    EXPECT_EQ(cell->value.GetText(), String("text"));
    EXPECT_EQ(cell->GetBackground(), 3);
    // The colour shares the flags field with the other bits of a cell. The exact comparison shows
    // that the high bits of 0xF3 did not spill into them and that the formula left no flag behind.
    EXPECT_EQ(cell->flags & ~CF_BACKGROUND_MASK, CF_PRESENT | CF_COMPUTED);
}

TEST(DocReader, StopsAtTheFirstUnknownTagAndKeepsWhatWasRead)
{
    // None of these values is a record tag of the format. An unknown record has no length to skip
    // by, so the reader cannot search for the next one and the valid cell behind it is lost.
    for (uint16_t tag : {2, 4, 15, 0xFFFF}) {
        SCOPED_TRACE(tag);
        Bytes b = HeaderRecords();
        CellHead(b, 8, 0, 0).F64(1.0);
        CellTail(b).U16(tag);
        CellHead(b, 8, 1, 0).F64(2.0);
        CellTail(b).U16(1);
        ErrInfo error;
        auto sheet = ReadDoc(b.Get(), &error);
        EXPECT_EQ(error.code, ERR_FORMAT);
        EXPECT_EQ(error.record, tag);
        // The offset is that of the unknown tag itself, not of the bytes after it: 12 bytes of
        // header records and 24 of one number cell make 36.
        EXPECT_EQ(error.offset, 12u + 24u);
        EXPECT_NE(sheet->GetCell(0, 0), nullptr);
        EXPECT_EQ(sheet->GetCell(1, 0), nullptr);
    }
}

// Object records carry no length: without the object layer they end the reading.
TEST(DocReader, ObjectRecordsEndTheReadingWithoutAHandler)
{
    Bytes b = HeaderRecords();
    // The zero bytes stand in for an object's content. They must not be read as records, although
    // a zero word is itself the header's tag.
    b.U16(11).Fill(40, 0).U16(1);
    ErrInfo error;
    ReadDoc(b.Get(), &error);
    EXPECT_EQ(error.code, ERR_FORMAT);
    EXPECT_EQ(error.record, 11);
}

TEST(DocReader, ObjectRecordsGoToTheHandler)
{
    // A handler that writes a chart record holding a single marker word and checks that it gets
    // the same word back. The reader has already taken the tag when it calls, so Take starts at
    // the content.
    struct Recorder : DocObjectHandler
    {
        std::vector<uint16_t> seen;
        bool ReadChart(ByteReader& in) override { return Take(in, 11); }
        bool ReadEmbeddedObject(ByteReader& in) override { return Take(in, 12); }
        bool WriteObjects(ByteWriter& out) override
        {
            out.WriteU16(11);
            out.WriteU16(0xABCD);
            return true;
        }
        bool Take(ByteReader& in, uint16_t tag)
        {
            uint16_t word;
            seen.push_back(tag);
            return in.ReadU16(word) && word == 0xABCD;
        }
    } objects;
    auto sheet = MakeSheet();
    MemoryStream out;
    DocWriter writer(out, *sheet, LengthScale(), &objects);
    ASSERT_TRUE(writer.WriteAll());
    auto back = MakeSheet();
    MemoryStream in(out.GetData());
    DocReader reader(in, *back, LengthScale(), &objects);
    // Success also shows that the reader went on right after the handler's word and found the
    // sheet's end. The list then proves that the chart went to ReadChart, once.
    EXPECT_TRUE(reader.ReadAll());
    EXPECT_EQ(objects.seen, std::vector<uint16_t>{11});
}

// ---- The chart record

// Field by field at the offsets the format gives; the chart's font sizes (tenths of a
// millimetre) are stored as 96-dpi pixels converted, as documents have always held them.
TEST(ChartRecord, FieldsStandAtTheirOffsets)
{
    ChartRecord chart;
    // The negative offset is there for its sign: -5 must be stored as 0xFFFB. The empty bottom
    // edge of the data range likewise appears as 0x8001, which is -32767.
    chart.place = ObjectPlace{Rectangle(1, 2, 3, 4), Point(-5, 6), Size(100, 0)};
    chart.chartType = 2;
    chart.dataRange = Rectangle(7, 8, 9, RECT_EMPTY);
    chart.textRow = 1;
    chart.threeD = 1;
    chart.headlineFont = Font(String("H"), Size(0, 42));
    chart.labelFont = Font(String("L"), Size(0, 28));
    chart.headline = String("Sales");
    MemoryStream out;
    {
        // The inner scope ends the writer before its output is looked at; Finish must come first,
        // as it reports whether the writing succeeded.
        ByteWriter writer(out);
        DocWriter::WriteChartRecord(writer, chart);
        ASSERT_TRUE(writer.Finish());
    }
    Bytes expected;
    expected.U16(11).U16(1).U16(2).U16(3).U16(4).U16(0xFFFB).U16(6).U16(100).U16(0);
    expected.U16(2).U16(7).U16(8).U16(9).U16(0x8001).U8(1).U8(0).U8(1).U8(0);
    // The fonts have the layout of the document's font records without the tag. The headline's 42
    // is taken as pixels: 42 * 254 / 96 is 111.1, stored as 111; the label's 28 becomes 74.
    expected.U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(111).Str("H");
    expected.U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(74).Str("L");
    expected.Str("Sales");
    EXPECT_EQ(Hex(out.GetData()), Hex(expected.Get()));

    // Back again: the same fields, the fonts transparent; a width of 0 stays 0.
    MemoryStream in(out.GetData());
    ByteReader reader(in);
    uint16_t tag = 0;
    // ReadChartRecord starts after the tag, so the test takes it first, as a document reader
    // would.
    ASSERT_TRUE(reader.ReadU16(tag));
    ChartRecord back;
    ASSERT_TRUE(DocReader::ReadChartRecord(reader, back));
    EXPECT_EQ(back.place.anchor, chart.place.anchor);
    EXPECT_EQ(back.place.pixelOffset, chart.place.pixelOffset);
    EXPECT_EQ(back.place.sizePx, chart.place.sizePx);
    EXPECT_EQ(back.chartType, 2);
    EXPECT_EQ(back.dataRange, chart.dataRange);
    EXPECT_EQ(back.textRow, 1);
    EXPECT_EQ(back.textColumn, 0);
    EXPECT_EQ(back.threeD, 1);
    EXPECT_EQ(back.valuesInColumns, 0);
    // Reading converts the other way, 111 * 96 / 254 = 41.95, and rounding restores the 42.
    EXPECT_EQ(back.headlineFont.GetSize(), Size(0, 42));
    EXPECT_EQ(back.labelFont.GetSize(), Size(0, 28));
    EXPECT_EQ(back.labelFont.GetName(), String("L"));
    EXPECT_TRUE(back.labelFont.IsTransparent());
    EXPECT_EQ(back.headline, String("Sales"));
    // Nothing may be left over: a record has no length of its own, so one byte read too few would
    // shift whatever follows it in a document.
    EXPECT_TRUE(reader.IsAtEnd());
}

// A damaged place never leaves the grid nor asks for a giant window; every cut of the record
// fails to read.
TEST(ChartRecord, ReadsOnlyPlacesOnTheGridAndFailsWhenCutShort)
{
    struct Case
    {
        int16_t left, top, right, bottom;
        uint16_t width;
        Rectangle anchor;
        int32_t widthPx;
    };
    // The first place is cut to the grid on all four sides. In the second, right and bottom lie
    // before left and top and are raised to them, and 60000 is read as unsigned before it is
    // capped. In the third, the empty marks shrink the place to its first cell and the width stays
    // 0.
    const Case cases[] = {
        {-3, -1, 300, 9000, 50, Rectangle(0, 0, 255, 8191), 50},
        {10, 10, 2, 4, 60000, Rectangle(10, 10, 10, 10), DocReader::MAX_OBJECT_SIZE},
        {5, 300, -32767, -32767, 0, Rectangle(5, 300, 5, 300), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        Bytes b;
        b.U16(uint16_t(c.left)).U16(uint16_t(c.top)).U16(uint16_t(c.right));
        b.U16(uint16_t(c.bottom)).U16(0).U16(0).U16(c.width).U16(20);
        // The flag bytes 7 and 255 are neither 0 nor 1; both must read as 1.
        b.U16(1).U16(0).U16(0).U16(1).U16(1).U8(7).U8(0).U8(0).U8(255);
        for (int font = 0; font < 2; ++font)
            b.Fill(20, 0).Str("F");
        b.Str("");
        MemoryStream in(b.Get());
        ByteReader reader(in);
        ChartRecord chart;
        ASSERT_TRUE(DocReader::ReadChartRecord(reader, chart));
        EXPECT_EQ(chart.place.anchor, c.anchor);
        EXPECT_EQ(chart.place.sizePx.Width(), c.widthPx);
        EXPECT_EQ(chart.textRow, 1);
        EXPECT_EQ(chart.valuesInColumns, 1);
        // Starts at 0 and stops one byte short of the whole record, so each possible cut is tried,
        // including those inside the fonts and the headline.
        for (size_t length = 0; length < b.Size(); ++length) {
            MemoryStream part(
                std::vector<uint8_t>(b.Get().begin(), b.Get().begin() + long(length)));
            ByteReader cut(part);
            ChartRecord ignored;
            EXPECT_FALSE(DocReader::ReadChartRecord(cut, ignored)) << length;
        }
    }
}

// An object record is its place and the object stream's bytes as far as its header announces
// them; a header that is not an object stream's is taken alone, for the objects to refuse.
TEST(ObjectRecord, TakesWhatTheStreamsHeaderAnnouncesAndFailsWhenCutShort)
{
    struct Case
    {
        const char* name;
        int32_t headerLength;
        int32_t nameLength; // both names
        int32_t nativeLength;
        size_t taken; // bytes of the object stream taken
    };
    // A sound header of 36 bytes is followed by two names of 4 bytes and 7 native bytes, 51 in
    // all. The other cases each spoil one field, and then the 36 bytes are all that is taken.
    const Case cases[] = {
        {"whole", 36, 4, 7, 36 + 8 + 7},         {"not a header", 35, 4, 7, 36},
        {"name of 0 bytes", 36, 0, 7, 36},       {"name of 129 bytes", 36, 129, 7, 36},
        {"negative native part", 36, 4, -1, 36},
    };
    for (const Case& c : cases) {
        Bytes b;
        // The place is eight words, 16 bytes, which is why the reader's offset below is 16 plus
        // the bytes taken.
        b.U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).U16(100).U16(50);
        b.U32(uint32_t(c.headerLength)).U32(0x534F6D64).U32(2).U32(10).U32(20);
        b.U32(uint32_t(c.nameLength)).U32(uint32_t(c.nameLength)).U32(uint32_t(c.nativeLength));
        b.U32(0);
        // Exactly the 8 + 7 bytes the sound header announces. In the other cases they stay unread.
        for (int i = 0; i < 15; ++i)
            b.U8(uint8_t(i));
        MemoryStream in(b.Get());
        ByteReader reader(in);
        ObjectRecord object;
        ASSERT_TRUE(DocReader::ReadObjectRecord(reader, object)) << c.name;
        EXPECT_EQ(object.place.anchor, Rectangle(1, 2, 3, 4)) << c.name;
        EXPECT_EQ(object.place.sizePx, Size(100, 50)) << c.name;
        EXPECT_EQ(object.objectStream.size(), c.taken) << c.name;
        EXPECT_EQ(reader.GetOffset(), 16 + c.taken) << c.name;
        // Only a header that announces more can fail by a missing end, so the cut by one byte is
        // tried just for the sound one.
        if (c.taken > 36) {
            MemoryStream cut(std::vector<uint8_t>(b.Get().begin(), b.Get().end() - 1));
            ByteReader cutReader(cut);
            EXPECT_FALSE(DocReader::ReadObjectRecord(cutReader, object));
        }
    }
    ObjectRecord record;
    record.place.anchor = Rectangle(1, 2, 3, 4);
    // Three bytes that form no header: the writer puts out the stream as it is, without a length
    // or a check.
    record.objectStream = {9, 8, 7};
    MemoryStream out;
    {
        ByteWriter writer(out);
        DocWriter::WriteObjectRecord(writer, record);
        ASSERT_TRUE(writer.Finish());
    }
    Bytes expected;
    expected.U16(12).U16(1).U16(2).U16(3).U16(4).U16(0).U16(0).U16(0).U16(0).U8(9).U8(8).U8(7);
    EXPECT_EQ(Hex(out.GetData()), Hex(expected.Get()));
}

// Every prefix of a valid document: no crash, a clean stop, and only whole records applied.
TEST(DocReader, EveryTruncationStopsCleanly)
{
    auto sheet = MakeSheet();
    sheet->SetColumnWidth(1, 50);
    ASSERT_EQ(sheet->AddFont(Font(String("Face"), Size(0, 14))), 1);
    sheet->GetOrCreateCell(0, 0)->SetText(String("abc"));
    GiveCode(*sheet->GetOrCreateCell(1, 0), RefPlusCode(-1, 0, 3));
    sheet->GetOrCreateCell(2, 0)->SetNumber(4.25);
    const std::vector<uint8_t> bytes = WriteDoc(*sheet);
    // Stops before the full size, so even a document that lacks just the last byte of its end
    // record counts as corrupt. With no bytes at all, ERR_FORMAT is accepted too.
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        ErrInfo error;
        auto back =
            ReadDoc(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(length)), &error);
        EXPECT_TRUE(error.code == ERR_CORRUPT || (length == 0 && error.code == ERR_FORMAT));
        // A text cell is there whole or not at all.
        if (const Cell* a1 = back->GetCell(0, 0)) {
            EXPECT_EQ(a1->value.GetText(), String("abc"));
        }
    }
}

TEST(DocReader, FlippedBytesNeverBreakTheReader)
{
    ASSERT_TRUE(InitEvaluator());
    auto sheet = MakeSheet();
    sheet->GetOrCreateCell(0, 0)->SetText(String("abc"));
    GiveCode(*sheet->GetOrCreateCell(1, 0), RefPlusCode(-1, 0, 3));
    ASSERT_EQ(sheet->AddFont(Font(String("Face"), Size(0, 14))), 1);
    const std::vector<uint8_t> bytes = WriteDoc(*sheet);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A flip of the lowest bit gives a near miss, such as a neighbouring tag or a length off
        // by one. The highest bit gives a large or negative value, and 0xFF changes the whole
        // byte.
        for (uint8_t mask : {0x01, 0x80, 0xFF}) {
            std::vector<uint8_t> damaged = bytes;
            damaged[i] ^= mask;
            auto back = ReadDoc(damaged);
            for (Cell* c = back->FirstCell(); c; c = back->NextCell()) {
                if (c->HasFormula() &&
                    FormulaCode::Validate(c->code, c->GetCodeLength()) != CODE_OK) {
                    EXPECT_TRUE(c->value.IsError()); // kept, but never run
                }
                // A damaged font number must have been replaced while reading, because a cell uses
                // it to look up its font.
                EXPECT_LT(c->font, back->GetFontCount());
            }
            // Whatever formulas came through the damage must also survive a recompute, including
            // those with rejected code.
            RecomputeSheet(*back);
        }
    }
}

TEST(DocReader, ShortReadsGiveTheSameSheet)
{
    auto sheet = MakeSheet();
    for (int i = 0; i < 300; ++i)
        sheet->GetOrCreateCell(i % 7, i)->SetText(String("some text"));
    const std::vector<uint8_t> bytes = WriteDoc(*sheet);
    FaultStream::Options options;
    // A word fits into a chunk of 3 bytes, but a text or an f64 does not, so the reader has to
    // collect them over several reads.
    options.readChunk = 3;
    FaultStream in(bytes, options);
    auto back = MakeSheet();
    DocReader reader(in, *back, LengthScale());
    EXPECT_TRUE(reader.ReadAll());
    EXPECT_EQ(DumpSheet(*back), DumpSheet(*ReadDoc(bytes)));
}

// Fails the 1st, 2nd, ... allocation of a load until a run needs no fault: each stops with
// ERR_NOMEM and keeps a sound sheet.
TEST(DocReader, SurvivesEachAllocationFailure)
{
    auto sheet = MakeSheet();
    ASSERT_EQ(sheet->AddFont(Font(String("Face"), Size(0, 14))), 1);
    sheet->GetOrCreateCell(0, 0)->SetText(String("abc"));
    GiveCode(*sheet->GetOrCreateCell(9, 40), RefPlusCode(-1, 0, 3));
    sheet->GetOrCreateCell(ROW_DEFAULT_COLUMN, 3)->SetBackground(2);
    const std::vector<uint8_t> bytes = WriteDoc(*sheet);
    // Taken from a normal load, not from the original sheet, since a load changes some things,
    // such as the formula's value.
    const std::string expected = DumpSheet(*ReadDoc(bytes));
    // There is no upper limit: the loop ends at the first n that is larger than the number of
    // allocations in a load, seen by no fault having been injected.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        auto back = MakeSheet();
        MemoryStream in(bytes);
        DocReader reader(in, *back, LengthScale());
        bool done;
        int injected;
        {
            // The faults cover the load alone. Sheet, stream and reader are made before them, and
            // the scope ends them before the checks, which may allocate memory themselves.
            AllocFaults faults(n);
            done = reader.ReadAll();
            injected = faults.GetInjected();
        }
        if (injected == 0) {
            EXPECT_TRUE(done);
            EXPECT_EQ(DumpSheet(*back), expected);
            break;
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(reader.GetError().code, ERR_NOMEM);
    }
}

TEST(DocWriter, ReportsEveryWriteFailure)
{
    auto sheet = MakeSheet();
    for (int i = 0; i < 20; ++i)
        sheet->GetOrCreateCell(i, i)->SetNumber(i);
    const size_t size = WriteDoc(*sheet).size();
    // A step of 7 keeps the test short and still reaches different fields, because it shares no
    // factor with the 24 bytes of a number cell. The limit is strict: a fault at the end of the
    // data would hit no byte.
    for (uint64_t at = 0; at < size; at += 7) {
        SCOPED_TRACE(at);
        for (bool full : {false, true}) {
            FaultStream::Options options;
            (full ? options.fullAt : options.failWriteAt) = at;
            FaultStream out(options);
            DocWriter writer(out, *sheet, LengthScale());
            EXPECT_FALSE(writer.WriteAll());
            EXPECT_EQ(writer.GetError().code, full ? ERR_DISKFULL : ERR_WRITE);
        }
    }
    FaultStream::Options options;
    // Here each byte is accepted and only the flush fails, so WriteAll has to include the flush in
    // its result.
    options.failFlush = true;
    FaultStream out(options);
    DocWriter writer(out, *sheet, LengthScale());
    EXPECT_FALSE(writer.WriteAll());
}

TEST(DocReader, LeavesTheEvaluatorStateAlone)
{
    auto sheet = MakeSheet();
    sheet->GetOrCreateCell(0, 0)->value.SetError();
    sheet->GetOrCreateCell(1, 0)->value.SetNotAvailable();
    // Set after the error values are in place, so that only the writing and the reading can change
    // it. Both handle cells whose value is an error, which is where a touch on the evaluator's
    // state would be likely.
    SetEvalState(ES_RUN);
    const std::vector<uint8_t> bytes = WriteDoc(*sheet);
    ReadDoc(bytes);
    EXPECT_EQ(GetEvalState(), ES_RUN);
}
