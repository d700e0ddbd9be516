// Loading and saving documents through the File commands: every type opened, edited, saved
// and opened again; Save as; the modified flag; failed opens and failed writes.
#include "tests/app/commandfixture.h"

#include "app/commandids.h"
#include "app/filterstatuswindow.h"
#include "toolkit/win/menu.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

/// A dBASE III table with the fields NAME (C 8) and COUNT (N 4), and one record.
std::string SmallDbf()
{
    std::string header(32, '\0');
    header[0] = 3;
    header[4] = 1;                     // one record
    header[8] = char(32 + 2 * 32 + 1); // header length
    header[10] = char(1 + 8 + 4);      // record length
    auto field = [](const char* name, char type, uint8_t length) {
        std::string d(32, '\0');
        for (int i = 0; name[i]; ++i)
            d[size_t(i)] = name[i];
        d[11] = type;
        d[16] = char(length);
        return d;
    };
    return header + field("NAME", 'C', 8) + field("COUNT", 'N', 4) + "\x0D" + " Smith     42" +
           "\x1A";
}

std::string TextAtOf(SheetWindow& sheet, int32_t column, int32_t row)
{
    const Cell* cell = sheet.GetModel().GetCell(column, row);
    return cell ? std::string(cell->GetDisplayText().GetStr()) : std::string();
}

bool IsOptionChecked(uint16_t id)
{
    MenuBar* bar = GetpApp()->GetAppMenu();
    return bar && bar->GetPopupMenu(MENU_OPTIONS)->IsItemChecked(id);
}

class SheetFileTest : public CommandFixture
{
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        m_dir = fs::temp_directory_path() /
                ("tabrix_sheetfile_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        CommandFixture::TearDown();
        fs::remove_all(m_dir);
    }

    /// Opens a file through File Open with the filter of that name; the new sheet window.
    SheetWindow* Open(const fs::path& path, const char* filter)
    {
        const uint16_t before = GetSheetApp()->GetWindowCount();
        AnswerFileDialog(path.string(), filter);
        Run(CMD_OPEN);
        EXPECT_EQ(GetSheetApp()->GetWindowCount(), before + 1);
        return GetMainFrame()->GetActiveSheet();
    }

    fs::path m_dir;
};

} // namespace

TEST_F(SheetFileTest, EveryWritableTypeIsSavedAndOpenedAgain)
{
    struct Case
    {
        const char* saveFilter;
        const char* typed;    // the name typed in Save as
        const char* fileName; // the file written
        const char* openFilter;
        const char* typeAfterOpen;
        bool keepsFormulas;
    };
    const Case cases[] = {
        {"Tabrix", "book", "book.TB", "Tabrix", "Tabrix", true},
        {"WK1", "book", "book.WK1", "WK?", "WK1", true},
        {"WKS", "book", "book.WKS", "WK?", "WKS", true},
        {"CSV", "book", "book.CSV", "CSV", "CSV", false},
        {"CSV", "data.txt", "data.txt", "CSV", "CSV", false}, // an extension of its own stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        TestSeam::ClearModalLog();
        SheetWindow& sheet = *new SheetWindow();
        sheet.MDIActivate();
        Flush();
        sheet.CommitEntry(String("12.5"), Pair(0, 0));
        sheet.CommitEntry(String("text"), Pair(1, 0));
        sheet.CommitEntry(String("=A1*2"), Pair(0, 1));
        EXPECT_TRUE(sheet.GetModel().IsModified());

        // A new sheet's Save goes to Save as.
        AnswerFileDialog((m_dir / c.typed).string(), c.saveFilter);
        Run(CMD_SAVE);
        const fs::path file = m_dir / c.fileName;
        ASSERT_TRUE(fs::exists(file));
        EXPECT_STREQ(sheet.GetPath().GetStr(), file.string().c_str());
        EXPECT_STREQ(sheet.GetText().GetStr(), file.string().c_str());
        EXPECT_STREQ(sheet.GetFileType().GetStr(), c.saveFilter);
        EXPECT_FALSE(sheet.GetModel().IsModified());

        // The next Save writes at once.
        sheet.CommitEntry(String("7"), Pair(2, 2));
        Run(CMD_SAVE);
        EXPECT_EQ(RunsOf(MODAL_FILEDIALOG).size(), 1u);
        EXPECT_FALSE(sheet.GetModel().IsModified());
        EXPECT_TRUE(Messages().empty());

        delete &sheet; // a window that still holds the file would be activated instead
        SheetWindow* opened = Open(file, c.openFilter);
        ASSERT_NE(opened, nullptr);
        SheetModel& model = opened->GetModel();
        EXPECT_STREQ(opened->GetFileType().GetStr(), c.typeAfterOpen);
        EXPECT_STREQ(opened->GetPath().GetStr(), file.string().c_str());
        ASSERT_NE(model.GetCell(0, 0), nullptr);
        EXPECT_EQ(model.GetCell(0, 0)->value.GetVal(), 12.5);
        EXPECT_STREQ(model.GetCell(1, 0)->GetDisplayText().GetStr(), "text");
        EXPECT_EQ(model.GetCell(2, 2)->value.GetVal(), 7.0);
        ASSERT_NE(model.GetCell(0, 1), nullptr);
        EXPECT_EQ(model.GetCell(0, 1)->HasFormula(), c.keepsFormulas);
        EXPECT_EQ(model.GetCell(0, 1)->value.GetVal(), 25.0); // computed after the load
        EXPECT_FALSE(model.IsModified());
        EXPECT_TRUE(Messages().empty());

        // Saved again under its own name and type, without a dialog.
        opened->CommitEntry(String("8"), Pair(2, 2));
        Run(CMD_SAVE);
        EXPECT_EQ(RunsOf(MODAL_FILEDIALOG).size(), 2u);
        EXPECT_FALSE(model.IsModified());
        delete opened;
        SheetWindow* again = Open(file, c.openFilter);
        EXPECT_EQ(again->GetModel().GetCell(2, 2)->value.GetVal(), 8.0);
        CloseAllSheets();
    }
}

TEST_F(SheetFileTest, DbfIsReadAndSavedOnlyThroughSaveAs)
{
    const fs::path file = m_dir / "people.DBF";
    WriteFile(file, SmallDbf());
    SheetWindow* sheet = Open(file, "DBF");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(TextAtOf(*sheet, 0, 0), "NAME");
    EXPECT_EQ(TextAtOf(*sheet, 0, 1), "Smith");
    EXPECT_EQ(sheet->GetModel().GetCell(1, 1)->value.GetVal(), 42.0);
    EXPECT_STREQ(sheet->GetFileType().GetStr(), "DBF");

    ModalAnswer answer; // the Save as dialog offers no DBF: cancel it
    answer.result = 0;
    answer.action = [](const ModalRun& run) {
        ASSERT_EQ(run.kind, MODAL_FILEDIALOG);
        const FileDialog& dialog = *static_cast<FileDialog*>(run.object);
        ASSERT_EQ(dialog.GetFilterCount(), 4);
        for (uint16_t i = 0; i < 4; ++i)
            EXPECT_STRNE(dialog.GetFilterName(i).GetStr(), "DBF");
        EXPECT_STREQ(dialog.GetFilterName(0).GetStr(), "Tabrix");
    };
    TestSeam::PushModalAnswer(answer);
    Run(CMD_SAVE);
    EXPECT_EQ(RunsOf(MODAL_FILEDIALOG).size(), 2u);
    EXPECT_EQ(ReadFile(file), SmallDbf());
    EXPECT_STREQ(sheet->GetFileType().GetStr(), "DBF");

    AnswerFileDialog((m_dir / "people").string(), "Tabrix");
    Run(CMD_SAVE);
    EXPECT_TRUE(fs::exists(m_dir / "people.TB"));
    EXPECT_STREQ(sheet->GetFileType().GetStr(), "Tabrix");
}

// A window whose file could not be read must not overwrite it: it falls back to a new sheet's
// name, and Save asks for a name.
TEST_F(SheetFileTest, AFailedOpenTellsTheUserAndForgetsTheFile)
{
    struct Case
    {
        const char* name;
        const char* contents; // nullptr: no such file
        const char* filter;
        const char* message;
    };
    const Case cases[] = {
        {"missing.TB", nullptr, "Tabrix", "The file could not be opened."},
        {"notes.TB", "plain text, no document", "Tabrix", "The file could not be read completely."},
        {"notes.WK1", "plain text, no worksheet", "WK?", "The file could not be opened."},
        {"notes.CSV", nullptr, "CSV", "The file could not be opened."},
        {"notes.DBF", "plain text, no table", "DBF", "The file could not be read completely."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSeam::ClearModalLog();
        const fs::path file = m_dir / c.name;
        if (c.contents)
            WriteFile(file, c.contents);
        SheetWindow* sheet = Open(file, c.filter);
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], c.message);
        EXPECT_STREQ(RunsOf(MODAL_MESSBOX)[0].title.GetStr(), file.string().c_str());
        EXPECT_STREQ(sheet->GetPath().GetStr(), "NoName");
        EXPECT_STREQ(sheet->GetText().GetStr(), "NoName");
        EXPECT_STREQ(sheet->GetFileType().GetStr(), "");

        sheet->CommitEntry(String("1"), Pair(0, 0));
        Answer(0); // Save goes to Save as, which is cancelled
        Run(CMD_SAVE);
        EXPECT_EQ(RunsOf(MODAL_FILEDIALOG).size(), 2u);
        EXPECT_TRUE(sheet->GetModel().IsModified());
        if (c.contents) {
            EXPECT_EQ(ReadFile(file), c.contents);
        } else {
            EXPECT_FALSE(fs::exists(file));
        }
    }
}

TEST_F(SheetFileTest, AFailedSaveTellsTheUserAndKeepsTheModifiedFlag)
{
    Put(0, 0, "1");
    const fs::path target = m_dir / "missing" / "book.TB"; // no such directory
    AnswerFileDialog(target.string(), "Tabrix");
    Run(CMD_SAVE_AS);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "The file could not be saved.");
    EXPECT_TRUE(Model().IsModified());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_STREQ(Sheet().GetFileType().GetStr(), "Tabrix");

    // Saving over a file that cannot be replaced (here a directory) leaves it as it was.
    const fs::path directory = m_dir / "taken.TB";
    fs::create_directories(directory);
    AnswerFileDialog(directory.string(), "Tabrix");
    Run(CMD_SAVE_AS);
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_TRUE(fs::is_directory(directory));
    EXPECT_TRUE(Model().IsModified());

    // Closing asks again; Yes with a save that fails again keeps the window.
    Answer(RET_YES);
    Run(CMD_CLOSE);
    EXPECT_EQ(GetSheetApp()->GetWindowCount(), 1);
    EXPECT_EQ(Messages().size(), 4u); // "Save changes?" and the failure
}

TEST_F(SheetFileTest, LoadingRestoresTheDocumentsSettings)
{
    Put(0, 0, "3");
    Put(0, 1, "=A1+1");
    Run(CMD_GRID);
    Run(CMD_AUTO_RECALC);
    ASSERT_FALSE(Model().HasGridLines());
    const fs::path file = m_dir / "settings.TB";
    AnswerFileDialog(file.string(), "Tabrix");
    Run(CMD_SAVE);
    ASSERT_TRUE(fs::exists(file));

    // Another sheet with the usual settings is active before the open.
    CloseAllSheets();
    SheetWindow& plain = *new SheetWindow();
    plain.MDIActivate();
    Flush();
    EXPECT_TRUE(IsOptionChecked(CMD_GRID));

    SheetWindow* sheet = Open(file, "Tabrix");
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->GetModel().HasGridLines());
    EXPECT_FALSE(sheet->GetModel().IsAutoRecalc());
    EXPECT_FALSE(IsOptionChecked(CMD_GRID));
    EXPECT_FALSE(IsOptionChecked(CMD_AUTO_RECALC));
    EXPECT_STREQ(sheet->GetPositionBox().GetText().GetStr(), "A1");
    // Without automatic recalculation the formula waits for F9.
    EXPECT_TRUE(sheet->GetModel().GetCell(0, 1)->value.IsPending());
    EXPECT_FALSE(sheet->GetModel().IsModified());
}

// The filters take the width of "X" and the resolution for the sizes they store from the
// status window.
TEST_F(SheetFileTest, TheStatusWindowShowsTextsAndMeasuresOnTheScreen)
{
    FilterStatusWindow status(&Sheet());
    EXPECT_FALSE(status.IsVisible());
    status.SetText(String("Loading.. please wait"));
    status.Show();
    EXPECT_TRUE(status.IsVisible());
    EXPECT_STREQ(status.GetText().GetStr(), "Loading.. please wait");
    status.Hide();
    EXPECT_FALSE(status.IsVisible());

    EXPECT_EQ(status.GetResolution(), Size(96, 96));
    const Size own = status.GetTextSizeX(nullptr);
    const Font small(String("Courier"), Size(0, 12));
    const Font large(String("Courier"), Size(0, 36));
    const Size smallX = status.GetTextSizeX(&small);
    const Size largeX = status.GetTextSizeX(&large);
    EXPECT_GT(smallX.Width(), 0);
    EXPECT_GT(largeX.Width(), smallX.Width());
    EXPECT_GT(largeX.Height(), smallX.Height());
    EXPECT_EQ(status.GetTextSizeX(nullptr), own); // measuring leaves the window's font alone
}
