// The four filters: protocol, status texts, files on disk, saving without risk.
#include "filetestutil.h"

#include "core/evaluator.h"
#include "core/formulacode.h"
#include "core/referenceshift.h"
#include "files/bytewriter.h"
#include "files/csvfilter.h"
#include "files/dbffilter.h"
#include "files/docfilter.h"
#include "files/docobjecthandler.h"
#include "files/filterstatus.h"
#include "files/wksfilter.h"
#include "toolkit/tools/direntry.h"
#include "toolkit/win/font.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace filetest;

namespace {

// A status window that remembers what it was told.
class RecordingStatus : public FilterStatus
{
public:
    void SetText(const String& text) override { texts.push_back(text.GetStr()); }
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    // The two widths show which way a filter measured: the WKS test expects a column unit of 7,
    // with a font, and the DBF test 6 pixels a character, without one.
    Size GetTextSizeX(const Font* font) const override { return Size(font ? 7 : 6, 13); }
    void Pulse() override { ++pulses; }

    std::vector<std::string> texts;
    bool shown = false;
    int pulses = 0;
};

// Loads a document through the protocol the sheet window follows.
uint8_t LoadDoc(const String& path, SheetModel& sheet, RecordingStatus* status = nullptr)
{
    DocFilter filter(sheet, status);
    const uint8_t opened = filter.OpenRead(path);
    if (opened) {
        // Any result other than 1 ends the loop, be it the end of the document or an error. The
        // caller learns only whether the file opened, so tests check the sheet itself for what was
        // read.
        while (filter.ReadRecord() == 1) {
        }
    }
    filter.CloseFile();
    return opened;
}

uint8_t SaveDoc(const String& path, SheetModel& sheet, RecordingStatus* status = nullptr,
                DocObjectHandler* objects = nullptr)
{
    DocFilter filter(sheet, status, objects);
    uint8_t written = 0;
    // A failed open leaves written at 0, so the caller sees the same 0 for a file that could not
    // be opened and for a failed WriteAll. CloseFile runs in both cases.
    if (filter.OpenWrite(path))
        written = filter.WriteAll();
    filter.CloseFile();
    return written;
}

// Fails the save after part of the file is written, as a full disk would.
struct FailingObjects : DocObjectHandler
{
    bool ReadChart(ByteReader&) override { return false; }
    bool ReadEmbeddedObject(ByteReader&) override { return false; }
    // This false is what makes WriteAll fail; the two read methods are there only because the
    // interface asks for them and play no part in a save.
    bool WriteObjects(ByteWriter&) override { return false; }
};

} // namespace

TEST(DocFilter, ShowsItsTextsInOrderAndEndsHidden)
{
    ScratchDir dir;
    auto sheet = MakeSheet();
    sheet->GetOrCreateCell(0, 0)->SetNumber(1.0);
    RecordingStatus saving;
    ASSERT_EQ(SaveDoc(dir.Path("a.tb"), *sheet, &saving), 1);
    EXPECT_EQ(saving.texts, (std::vector<std::string>{"Datei:", "Saving.. please wait", "Close"}));
    EXPECT_FALSE(saving.shown);

    RecordingStatus loading;
    // Loading into a fresh sheet means that the 1.0 checked below can only have come from the
    // file.
    auto back = MakeSheet();
    ASSERT_EQ(LoadDoc(dir.Path("a.tb"), *back, &loading), 1);
    EXPECT_EQ(loading.texts,
              (std::vector<std::string>{"Datei:", "Loading.. please wait", "Close"}));
    EXPECT_EQ(back->GetCell(0, 0)->value.GetVal(), 1.0);
}

TEST(DocFilter, OpeningAMissingFileFailsAndCreatesNothing)
{
    ScratchDir dir;
    auto sheet = MakeSheet();
    RecordingStatus status;
    EXPECT_EQ(LoadDoc(dir.Path("missing.tb"), *sheet, &status), 0);
    // No loading text is expected here, because the open itself fails; compare the WKS test, where
    // a file opens and is then refused.
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Datei:", "File error!", "Close"}));
    EXPECT_TRUE(dir.List().empty());
    // The parent directories do not exist, and a save is expected to fail rather than create them.
    EXPECT_EQ(SaveDoc(dir.Path("no/such/dir.tb"), *sheet), 0);
    EXPECT_EQ(SaveDoc(dir.Path(""), *sheet), 0); // the directory itself
}

TEST(DocFilter, SavingOverALongerFileLeavesOnlyTheNewDocument)
{
    ScratchDir dir;
    const String path = dir.Path("a.tb");
    ASSERT_TRUE(WriteFileBytes(path, std::vector<uint8_t>(5000, 0x77)));
    auto sheet = MakeSheet();
    ASSERT_EQ(SaveDoc(path, *sheet), 1);
    // An untouched sheet makes a document of 38 bytes. Anything left of the 5000 old bytes would
    // show in the size, and a leftover temporary file would show in the list.
    EXPECT_EQ(ReadFileBytes(path).size(), 38u);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"a.tb"});
}

// A save that fails leaves the old file as it was, reports 0 and leaves no file behind.
TEST(DocFilter, AFailedSaveKeepsTheOldFile)
{
    ScratchDir dir;
    const String path = dir.Path("a.tb");
    const std::vector<uint8_t> old(1000, 0x42);
    ASSERT_TRUE(WriteFileBytes(path, old));
    auto sheet = MakeSheet();
    // The cells fill rows of 256, so the last one, 4999, lands in column 135 of row 19. That gives
    // the save plenty to write before the objects fail it.
    for (int i = 0; i < 5000; ++i)
        sheet->GetOrCreateCell(i % 256, i / 256)->SetNumber(i);
    FailingObjects objects;
    RecordingStatus status;
    EXPECT_EQ(SaveDoc(path, *sheet, &status, &objects), 0);
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"a.tb"});
    // The last text is the one for closing, so the error is the one before it. With fewer than two
    // texts the index wraps round and at() throws instead of reading outside the vector.
    EXPECT_EQ(status.texts.at(status.texts.size() - 2), "File error!");

    // Abandoning a save (no WriteAll) changes nothing either.
    {
        DocFilter filter(*sheet);
        ASSERT_EQ(filter.OpenWrite(path), 1);
        filter.CloseFile();
    }
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"a.tb"});
}

// A loaded document keeps one code block per distinct formula, whichever format it came
// from; each cell's code is still its own: a cell given new code, or whose references shift,
// changes alone, and the sheet's end releases every block (the sanitizer build checks that).
TEST(Filters, LoadedFormulasShareOneBlockPerCodeAndStayIndependent)
{
    // Pairs a file name with the way to save and load it, so that the same checks run on both
    // formats. The name also serves as the file's name in the scratch directory and as the trace
    // label.
    struct Format
    {
        const char* name;
        std::function<uint8_t(SheetModel&, const String&)> save;
        std::function<void(SheetModel&, const String&)> load;
    };
    const Format formats[] = {
        {"a.tb", [](SheetModel& sheet, const String& path) { return SaveDoc(path, sheet); },
         [](SheetModel& sheet, const String& path) { LoadDoc(path, sheet); }},
        {"a.wk1",
         [](SheetModel& sheet, const String& path) {
             WksFilter filter(sheet, nullptr);
             const uint8_t written = filter.OpenWrite(path) ? filter.WriteAll() : 0;
             filter.CloseFile();
             return written;
         },
         [](SheetModel& sheet, const String& path) {
             WksFilter filter(sheet, nullptr);
             // A failed open is not reported here; the sheet then stays without the cells that the
             // test looks up next.
             if (filter.OpenRead(path))
                 while (filter.ReadRecord() == 1) {
                 }
             filter.CloseFile();
         }},
    };
    const int32_t rows = 300;
    const std::vector<uint8_t> plusOne = RefPlusCode(-1, 0, 1); // =<left>+1
    const std::vector<uint8_t> foreign = {OP_ADD, OP_END};      // fails the validator
    ScratchDir dir;
    for (const Format& format : formats) {
        SCOPED_TRACE(format.name);
        {
            // The source sheet lives only in this block. It is gone before the load, so its cells
            // cannot count among the holders checked below.
            auto sheet = MakeSheet();
            for (int32_t row = 0; row < rows; ++row) {
                sheet->GetOrCreateCell(0, row)->SetNumber(row);
                // Columns B and C get the same bytes although they refer to different cells,
                // because the reference is relative. That is what lets 600 formulas share one
                // block.
                GiveCode(*sheet->GetOrCreateCell(1, row), plusOne);
                GiveCode(*sheet->GetOrCreateCell(2, row), plusOne);
            }
            GiveCode(*sheet->GetOrCreateCell(3, 0), foreign);
            ASSERT_EQ(format.save(*sheet, dir.Path(format.name)), 1);
        }
        auto sheet = MakeSheet();
        format.load(*sheet, dir.Path(format.name));
        const uint8_t* shared = sheet->GetCell(1, 0)->code;
        // Without this check, cells that had all lost their code would pass the comparisons below
        // as equal null pointers.
        ASSERT_NE(shared, nullptr);
        for (int32_t row = 0; row < rows; ++row) {
            ASSERT_EQ(sheet->GetCell(1, row)->code, shared) << row;
            ASSERT_EQ(sheet->GetCell(2, row)->code, shared) << row;
        }
        // Two columns of 300 rows make 600 holders. One more would mean that the filter kept its
        // own hold after loading.
        EXPECT_EQ(CodeBlock::GetHolders(shared), uint32_t(2 * rows)); // the reader let go
        const Cell* bad = sheet->GetCell(3, 0);
        // Code that fails the check is still kept byte for byte, so that it can be saved again;
        // only its value turns into an error.
        EXPECT_TRUE(bad->value.IsError());
        EXPECT_FALSE(bad->IsCodeSound());
        EXPECT_EQ(std::vector<uint8_t>(bad->code, bad->code + bad->GetCodeLength()), foreign);

        // One cell gets new code of the same length, another one's references shift.
        const std::vector<uint8_t> plusTwo = RefPlusCode(-1, 0, 2);
        // The equal length matters: new code would fit into the old block, and writing it there
        // would change the other 599 cells as well. B6 has to leave the block instead.
        ASSERT_TRUE(sheet->GetCell(1, 5)->ReplaceCode(plusTwo.data(), uint16_t(plusTwo.size())));
        ReferenceShift shift(Pair(2, 0)); // as if C8 came from a column inserted before it
        ASSERT_TRUE(shift.ColumnInsertedCellMoved(*sheet->GetCell(2, 7), Pair(2, 7)));
        // Both changes touch only code, so the values have to be computed anew before they can
        // show which cells were affected.
        RecomputeSheet(*sheet);
        for (int32_t row = 0; row < rows; ++row) {
            SCOPED_TRACE(row);
            // C8 now reads the cell two to its left (A8), the others their left neighbour.
            const double b = row + (row == 5 ? 2 : 1);
            EXPECT_EQ(sheet->GetCell(1, row)->value.GetVal(), b);
            EXPECT_EQ(sheet->GetCell(2, row)->value.GetVal(), row == 7 ? row + 1 : b + 1);
        }
        // B6 and C8 have left the shared block, each for code of its own, which leaves 598
        // holders.
        EXPECT_EQ(CodeBlock::GetHolders(shared), uint32_t(2 * rows - 2));
    }
}

TEST(WksFilter, ShowsItselfTellsTheVersionAndWritesByTheName)
{
    ScratchDir dir;
    auto sheet = MakeSheet();
    sheet->GetOrCreateCell(1, 1)->SetText(String("x"));
    // A whole multiple of the unit is needed for the check after loading: 70 is exactly 10
    // characters and comes back as 70.
    sheet->SetColumnWidth(3, 70); // 10 characters of the column unit 7
    for (const char* name : {"a.wk1", "a.wks"}) {
        SCOPED_TRACE(name);
        RecordingStatus saving;
        {
            WksFilter filter(*sheet, &saving);
            // The window is expected to show as soon as the filter is constructed, before a file
            // is opened.
            EXPECT_TRUE(saving.shown);
            EXPECT_EQ(filter.GetColumnUnit(), 7);
            ASSERT_EQ(filter.OpenWrite(dir.Path(name)), 1);
            EXPECT_EQ(filter.WriteAll(), 1);
            filter.CloseFile();
        }
        EXPECT_EQ(saving.texts,
                  (std::vector<std::string>{"WKS Filter", "Saving.. please wait", "Close"}));
        EXPECT_FALSE(saving.shown);

        auto back = MakeSheet();
        RecordingStatus loading;
        WksFilter filter(*back, &loading);
        ASSERT_EQ(filter.OpenRead(dir.Path(name)), 1);
        // Index 4 is the last character of the name, the 1 or the s, so this checks that the
        // version written followed from the name.
        EXPECT_EQ(filter.IsWk1(), name[4] == '1' ? 1 : 0);
        while (filter.ReadRecord() == 1) {
        }
        filter.CloseFile();
        EXPECT_EQ(back->GetCell(1, 1)->value.GetText(), String("x"));
        EXPECT_EQ(back->GetColumnWidth(3), 70);
    }
}

TEST(WksFilter, RefusesAFileThatIsNoWorksheet)
{
    ScratchDir dir;
    auto sheet = MakeSheet();
    ASSERT_EQ(SaveDoc(dir.Path("a.tb"), *sheet), 1); // a document begins with 00 00 too
    RecordingStatus status;
    WksFilter filter(*sheet, &status);
    EXPECT_EQ(filter.OpenRead(dir.Path("a.tb")), 0);
    // After a refused open, ReadRecord must not return 1, or the usual reading loop would go on
    // with a file that is no worksheet.
    EXPECT_EQ(filter.ReadRecord(), 0);
    filter.CloseFile();
    EXPECT_EQ(status.texts, (std::vector<std::string>{"WKS Filter", "Loading.. please wait",
                                                      "File error!", "Close"}));
    EXPECT_EQ(filter.GetError().code, ERR_FORMAT);
}

TEST(CsvFilter, ExportsAndImportsThroughFiles)
{
    ScratchDir dir;
    const CsvSeparators separators{';', '.', ','};
    auto sheet = MakeSheet();
    sheet->GetOrCreateCell(0, 0)->SetText(String("abc"));
    sheet->GetOrCreateCell(2, 1)->SetText(String("de"));
    RecordingStatus saving;
    {
        CsvFilter filter(*sheet, separators, &saving);
        ASSERT_EQ(filter.OpenWrite(dir.Path("a.csv")), 1);
        EXPECT_EQ(filter.Export(), 1);
        filter.CloseFile();
    }
    EXPECT_EQ(saving.texts, (std::vector<std::string>{"File:", "Saving.. please wait", "Close"}));
    const std::vector<uint8_t> bytes = ReadFileBytes(dir.Path("a.csv"));
    // Each row is written out to the last used column, here the third, so empty cells leave empty
    // fields: two separators after abc and two before de.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc;;\r\n;;de\r\n");

    auto back = MakeSheet();
    CsvFilter filter(*back, separators);
    ASSERT_EQ(filter.OpenRead(dir.Path("a.csv")), 1);
    EXPECT_EQ(filter.Import(), 1);
    filter.CloseFile();
    EXPECT_EQ(back->GetCell(2, 1)->value.GetText(), String("de"));
}

// Reading and writing a long file pulse the status window as they go (so that a window can let
// its loop run): a pulse for every row or record of a text or table, one for every 256 cells a
// worksheet or document writes.
TEST(Filters, LongFilesPulseTheStatusWindowAsTheyGo)
{
    ScratchDir dir;
    auto sheet = MakeSheet();
    // 1000 rows of 3 cells make 3000 cells. The row filters should pulse 1000 times, the others
    // 3000 / 256 = 11 times, with no pulse for the 184 cells left over.
    for (int32_t row = 0; row < 1000; ++row)
        for (int32_t column = 0; column < 3; ++column)
            sheet->GetOrCreateCell(column, row)->SetNumber(row);
    struct Case
    {
        const char* name;
        std::function<void(SheetModel&, const String&, RecordingStatus&)> run;
        int pulses;
    };
    // The order matters: the second case reads the a.csv that the first one wrote. All cases share
    // one sheet, and the import falls on the same cells, so the later saves still write 3000.
    const Case cases[] = {
        {"a.csv",
         [](SheetModel& s, const String& path, RecordingStatus& status) {
             CsvFilter filter(s, CsvSeparators{';', '.', ','}, &status);
             // A failed ASSERT returns only from this lambda, which must therefore return void;
             // the loop below still compares the pulses and goes on to the next case.
             ASSERT_EQ(filter.OpenWrite(path), 1);
             EXPECT_EQ(filter.Export(), 1);
             filter.CloseFile();
         },
         1000},
        {"a.csv",
         [](SheetModel& s, const String& path, RecordingStatus& status) {
             CsvFilter filter(s, CsvSeparators{';', '.', ','}, &status);
             ASSERT_EQ(filter.OpenRead(path), 1);
             EXPECT_EQ(filter.Import(), 1);
             filter.CloseFile();
         },
         1000},
        {"a.tb",
         [](SheetModel& s, const String& path, RecordingStatus& status) {
             EXPECT_EQ(SaveDoc(path, s, &status), 1);
         },
         3000 / 256},
        {"a.wk1",
         [](SheetModel& s, const String& path, RecordingStatus& status) {
             WksFilter filter(s, &status);
             ASSERT_EQ(filter.OpenWrite(path), 1);
             EXPECT_EQ(filter.WriteAll(), 1);
             filter.CloseFile();
         },
         3000 / 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingStatus status;
        c.run(*sheet, dir.Path(c.name), status);
        EXPECT_EQ(status.pulses, c.pulses);
    }
}

TEST(CsvFilter, TakesTheSeparatorsFromTheSettings)
{
    International german = International::MakeGerman();
    // This has to be a copy, since the system settings are replaced on the next line and restored
    // from it.
    const International saved = International::GetSystem();
    International::SetSystem(german);
    auto sheet = MakeSheet();
    CsvFilter filter(*sheet);
    // The settings go back before the checks, so that other tests do not run with the German ones.
    // It also shows that the filter took its separators when it was constructed and does not look
    // them up later.
    International::SetSystem(saved);
    EXPECT_EQ(filter.GetSeparators().list, german.GetListSep());
    EXPECT_EQ(filter.GetSeparators().thousands, german.GetNumThousandSep());
    EXPECT_EQ(filter.GetSeparators().decimal, german.GetNumDecimalSep());
}

TEST(DbfFilter, ImportsAFile)
{
    ScratchDir dir;
    Bytes b;
    // The header gives one record, 65 bytes before the data (32 here, 32 for the one field, 1 for
    // the closing 0x0D) and 4 bytes a record (the deletion mark and 3 characters). Change these
    // numbers along with the fields.
    b.U8(3).U8(95).U8(1).U8(1).U32(1).U16(65).U16(4).Fill(20, 0);
    b.Raw("CODE").Fill(7, 0).U8('C').Fill(4, 0).U8(3).U8(0).Fill(14, 0).U8(0x0D);
    // The leading space marks the record as not deleted, and 0x1A ends the file.
    b.U8(' ').Raw("xyz").U8(0x1A);
    ASSERT_TRUE(WriteFileBytes(dir.Path("a.dbf"), b.Get()));
    auto sheet = MakeSheet();
    RecordingStatus status;
    DbfFilter filter(*sheet, &status);
    ASSERT_EQ(filter.OpenRead(dir.Path("a.dbf")), 1);
    EXPECT_EQ(filter.Import(), 1);
    filter.CloseFile();
    EXPECT_EQ(status.texts, (std::vector<std::string>{"File:", "Loading.. please wait", "Close"}));
    // The first record is expected in row 1, not in row 0.
    EXPECT_EQ(sheet->GetCell(0, 1)->value.GetText(), String("xyz"));
    EXPECT_EQ(sheet->GetColumnWidth(0), 18); // 3 characters of the status window's 6 pixels
    EXPECT_EQ(status.pulses, 1);             // one record
}
