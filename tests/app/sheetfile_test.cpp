// Loading and saving documents through the File commands: every type opened, edited, saved
// and opened again; Save as; the modified flag; failed opens and failed writes.
#include "tests/app/commandfixture.h"

#include "app/filterstatuswindow.h"
#include "app/sheetaccess.h"
#include "resources/commandids.h"
#include "resources/resourceids.h"
#include "tests/files/diskfiles.h"
#include "toolkit/tools/direntry.h"
#include "toolkit/tools/resid.h"
#include "toolkit/win/menu.h"
#include "toolkit/win/timer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace fs = std::filesystem;
using namespace filetest;

namespace {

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
    WriteDiskFile(file, SmallDbf());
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
    EXPECT_EQ(ReadDiskFile(file), SmallDbf());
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
            WriteDiskFile(file, c.contents);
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
            EXPECT_EQ(ReadDiskFile(file), c.contents);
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

namespace {

/// Another process appends to the file, as another program would.
void AppendFromAnotherProcess(const fs::path& file, const std::string& bytes)
{
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(file.c_str(), O_WRONLY | O_APPEND);
        _exit(fd >= 0 && write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

uint16_t LastBoxId()
{
    const std::vector<ModalRun>& log = TestSeam::GetModalLog();
    return log.empty() || log.back().kind != MODAL_MESSBOX ? 0 : log.back().resId;
}

} // namespace

// Another program, or a second copy of this one, wrote the file since this window read or
// saved it: Save and Save as ask before they replace that file.
TEST_F(SheetFileTest, AsksBeforeReplacingAFileChangedOnDisk)
{
    const fs::path file = m_dir / "shared.TB";
    SheetWindow& mine = Sheet();
    Put(0, 0, "1");
    AnswerFileDialog(file.string(), "Tabrix");
    Run(CMD_SAVE);
    AppendFromAnotherProcess(file, "theirs");
    const std::string theirs = ReadDiskFile(file);

    Put(0, 0, "2");
    TestSeam::ClearModalLog();
    Answer(RET_NO);
    Run(CMD_SAVE);
    EXPECT_EQ(LastBoxId(), 5013);
    AnswerFileDialog(file.string(), "Tabrix"); // Save as under the same name
    Answer(RET_NO);
    Run(CMD_SAVE_AS);
    EXPECT_EQ(LastBoxId(), 5013);
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_EQ(ReadDiskFile(file), theirs);
    EXPECT_TRUE(Model().IsModified());

    Answer(RET_YES);
    Run(CMD_SAVE);
    EXPECT_FALSE(Model().IsModified());
    EXPECT_NE(ReadDiskFile(file), theirs);
    Put(0, 0, "3");
    Run(CMD_SAVE); // its own version: no question
    EXPECT_EQ(Messages().size(), 3u);

    // A second window on the file, as a second copy of the program holds it: each window
    // knows only the version it read or wrote itself.
    SheetWindow* second = CreateSheetFromFile(String(file.c_str()), String("Tabrix"));
    second->MDIActivate();
    second->CommitEntry(String("4"), Pair(0, 0));
    Run(CMD_SAVE);
    EXPECT_EQ(Messages().size(), 3u);
    mine.MDIActivate();
    Put(0, 0, "5");
    Answer(RET_NO);
    Run(CMD_SAVE);
    EXPECT_EQ(LastBoxId(), 5013);
    EXPECT_EQ(ReadDiskFile(file).find('5'), std::string::npos);
}

// A save replaces the file under this name only (its other names keep the old content), so it
// asks first.
TEST_F(SheetFileTest, AsksBeforeASavePartsAFileFromItsOtherNames)
{
    const fs::path file = m_dir / "a.TB";
    Put(0, 0, "1");
    AnswerFileDialog(file.string(), "Tabrix");
    Run(CMD_SAVE);
    fs::create_hard_link(file, m_dir / "b.TB");
    const std::string old = ReadDiskFile(file);
    Put(0, 0, "2");
    Answer(RET_NO);
    Run(CMD_SAVE);
    EXPECT_EQ(LastBoxId(), 5015);
    EXPECT_EQ(ReadDiskFile(file), old);
    EXPECT_TRUE(Model().IsModified());
    Answer(RET_YES);
    Run(CMD_SAVE);
    EXPECT_FALSE(Model().IsModified());
    EXPECT_NE(ReadDiskFile(file), old);
    EXPECT_EQ(ReadDiskFile(m_dir / "b.TB"), old);
    TestSeam::ClearModalLog();
    Put(0, 0, "3");
    Run(CMD_SAVE); // one name now: no question
    EXPECT_TRUE(Messages().empty());
}

// What stops a save before it begins is told as it is, and nothing changes on disk: a folder
// that takes no new file (the way out offered: Save as elsewhere), a name that is no file.
TEST_F(SheetFileTest, TellsWhyASaveCouldNotBegin)
{
    const fs::path locked = m_dir / "locked";
    const fs::path elsewhere = m_dir / "elsewhere";
    fs::create_directories(locked);
    fs::create_directories(elsewhere);
    fs::permissions(m_dir, fs::perms(0755));
    fs::permissions(elsewhere, fs::perms(0777));
    const fs::path file = locked / "book.TB";
    Put(0, 0, "1");
    AnswerFileDialog(file.string(), "Tabrix");
    Run(CMD_SAVE);
    const std::string old = ReadDiskFile(file);
    fs::permissions(file, fs::perms(0666));
    fs::permissions(locked, fs::perms(0555));
    Put(0, 0, "2");
    {
        OrdinaryUser user;
        Answer(RET_NO);
        Run(CMD_SAVE);
        EXPECT_EQ(LastBoxId(), 5014);
        EXPECT_TRUE(Model().IsModified());
        Answer(RET_YES);
        AnswerFileDialog((elsewhere / "book").string(), "Tabrix");
        Run(CMD_SAVE);
    }
    EXPECT_FALSE(Model().IsModified());
    EXPECT_STREQ(Sheet().GetPath().GetStr(), (elsewhere / "book.TB").c_str());
    EXPECT_TRUE(fs::exists(elsewhere / "book.TB"));
    EXPECT_EQ(ReadDiskFile(file), old);
    EXPECT_EQ(NamesIn(locked), std::vector<std::string>{"book.TB"});
    fs::permissions(locked, fs::perms(0755));

    ASSERT_EQ(mkfifo((m_dir / "pipe.TB").c_str(), 0644), 0);
    Put(0, 0, "3");
    TestSeam::ClearModalLog();
    AnswerFileDialog((m_dir / "pipe.TB").string(), "Tabrix");
    Run(CMD_SAVE_AS);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], String(ResId(6134)).GetStr());
    EXPECT_EQ(fs::status(m_dir / "pipe.TB").type(), fs::file_type::fifo);
    EXPECT_TRUE(Model().IsModified());
}

TEST_F(SheetFileTest, OpeningAFileThatIsOpenActivatesItsWindow)
{
    const fs::path file = m_dir / "book.TB";
    Put(0, 0, "1");
    AnswerFileDialog(file.string(), "Tabrix");
    Run(CMD_SAVE);
    fs::create_directories(m_dir / "sub");
    fs::create_symlink("book.TB", m_dir / "link.TB");
    fs::create_hard_link(file, m_dir / "hard.TB");
    SheetWindow& other = *new SheetWindow();
    const uint16_t count = GetSheetApp()->GetWindowCount();
    for (const fs::path& name :
         {file, m_dir / "link.TB", m_dir / "hard.TB", m_dir / "sub/../book.TB"}) {
        SCOPED_TRACE(name.string());
        other.MDIActivate();
        Flush();
        AnswerFileDialog(name.string(), "Tabrix");
        Run(CMD_OPEN);
        EXPECT_EQ(GetSheetApp()->GetWindowCount(), count);
        EXPECT_EQ(GetMainFrame()->GetActiveSheet(), &Sheet());
    }
}

// Save as with a typed name that gets its extension added: when the name so completed exists,
// the user is asked (No shows the dialog again) before it is replaced.
TEST_F(SheetFileTest, SaveAsAsksBeforeReplacingTheNameItCompletes)
{
    const fs::path file = m_dir / "book.CSV";
    WriteDiskFile(file, "old");
    Put(0, 0, "1");
    AnswerFileDialog((m_dir / "book").string(), "CSV");
    Answer(RET_NO);
    Answer(0); // the dialog shown again is cancelled
    Run(CMD_SAVE_AS);
    EXPECT_EQ(RunsOf(MODAL_FILEDIALOG).size(), 2u);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "This file already exists.\nDo you want to replace it?");
    EXPECT_STREQ(RunsOf(MODAL_MESSBOX)[0].title.GetStr(), file.c_str());
    EXPECT_EQ(ReadDiskFile(file), "old");
    EXPECT_TRUE(Model().IsModified());

    AnswerFileDialog((m_dir / "book").string(), "CSV");
    Answer(RET_YES);
    Run(CMD_SAVE_AS);
    EXPECT_EQ(ReadDiskFile(file), "1\r\n");
    EXPECT_STREQ(Sheet().GetPath().GetStr(), file.c_str());
    EXPECT_FALSE(Model().IsModified());
}

// Names are the system's bytes from the file dialog to the disk and back, and the title shows
// them as they read. The dialog answers in UTF-8; a byte that is no UTF-8 it shows (and
// answers) as U+FFFD, and the file is found again by its real name.
TEST_F(SheetFileTest, NamesKeepTheirBytesFromTheDialogToTheDisk)
{
    const char* names[] = {
        "M\xC3\xBC"
        "ller.TB",                               // a letter of Windows-1252
        "\xE6\x97\xA5\xE6\x9C\xAC.TB",           // two that it lacks
        "\xE4\xB8\xAD\xE5\x9B\xBD.TB",           // ... and two more: a file of its own
        "a b \xE2\x82\xAC \xF0\x9F\x93\x88.CSV", // blanks, a euro sign, a chart
    };
    int n = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        SheetWindow& sheet = *new SheetWindow();
        sheet.MDIActivate();
        sheet.CommitEntry(String(std::to_string(++n).c_str()), Pair(0, 0));
        const fs::path file = m_dir / name;
        AnswerFileDialog(file.string(),
                         DirEntry(String(name)).GetExtension() == "CSV" ? "CSV" : "Tabrix");
        Run(CMD_SAVE);
        ASSERT_TRUE(fs::exists(file));
        EXPECT_STREQ(sheet.GetPath().GetStr(), file.c_str());
        EXPECT_EQ(TestSeam::GetShownTitle(sheet), file.string());
        delete &sheet;
        SheetWindow* opened =
            Open(file, DirEntry(String(name)).GetExtension() == "CSV" ? "CSV" : "Tabrix");
        EXPECT_EQ(opened->GetModel().GetCell(0, 0)->value.GetVal(), double(n));
        delete opened;
    }
    EXPECT_EQ(NamesIn(m_dir).size(), 4u);

    // Files whose names are no UTF-8: Qt's dialog answers with U+FFFD for such bytes.
    struct Case
    {
        const char* onDisk;
        const char* answered;
    };
    const Case cases[] = {
        {"M\xFCller.CSV", "M\xEF\xBF\xBDller.CSV"},
        {"caf\xE9.CSV", "caf\xEF\xBF\xBD.CSV"},
        {"\xFF\xFE.CSV", "\xEF\xBF\xBD\xEF\xBF\xBD.CSV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onDisk);
        WriteDiskFile(m_dir / c.onDisk, "7\r\n");
        SheetWindow* sheet = Open(m_dir / c.answered, "CSV");
        ASSERT_NE(sheet, nullptr);
        EXPECT_STREQ(sheet->GetPath().GetStr(), (m_dir / c.onDisk).c_str());
        EXPECT_EQ(TestSeam::GetShownTitle(*sheet), (m_dir / c.answered).string());
        EXPECT_EQ(sheet->GetModel().GetCell(0, 0)->value.GetVal(), 7.0);
        sheet->CommitEntry(String("8"), Pair(0, 0));
        Run(CMD_SAVE);
        EXPECT_EQ(ReadDiskFile(m_dir / c.onDisk), "8\r\n");
        // Save as, keeping the name the dialog shows: the same file, which the dialog could
        // not tell exists, so the question comes from here.
        sheet->CommitEntry(String("9"), Pair(0, 0));
        TestSeam::ClearModalLog();
        AnswerFileDialog((m_dir / c.answered).string(), "CSV");
        Answer(RET_YES);
        Run(CMD_SAVE_AS);
        EXPECT_EQ(Messages(), std::vector<std::string>{
                                  "This file already exists.\nDo you want to replace it?"});
        EXPECT_EQ(ReadDiskFile(m_dir / c.onDisk), "9\r\n");
        EXPECT_FALSE(fs::exists(m_dir / c.answered));
    }

    // Two names that read alike: neither is taken for the other.
    WriteDiskFile(m_dir / "x\xFE.CSV", "1\r\n");
    WriteDiskFile(m_dir / "x\xFD.CSV", "2\r\n");
    TestSeam::ClearModalLog();
    SheetWindow* sheet = Open(m_dir / "x\xEF\xBF\xBD.CSV", "CSV");
    EXPECT_EQ(Messages(), std::vector<std::string>{"The file could not be opened."});
    EXPECT_STREQ(sheet->GetPath().GetStr(), "NoName");
    EXPECT_EQ(ReadDiskFile(m_dir / "x\xFE.CSV"), "1\r\n");
    EXPECT_EQ(ReadDiskFile(m_dir / "x\xFD.CSV"), "2\r\n");
}

// The command line names a file by its bytes (blanks, UTF-8 or not, relative to the current
// directory) and opens it with the reader its content or, for text, its extension chooses.
TEST_F(SheetFileTest, TheCommandLineOpensEveryTypeByContentOrName)
{
    Put(0, 0, "42");
    const std::pair<const char*, const char*> saved[] = {
        {"Tabrix", "src.TB"}, {"WK1", "src.WK1"}, {"WKS", "src.WKS"}, {"CSV", "src.CSV"}};
    for (const auto& [filter, name] : saved) {
        AnswerFileDialog((m_dir / name).string(), filter);
        Run(CMD_SAVE_AS);
    }
    WriteDiskFile(m_dir / "src.DBF", SmallDbf());
    struct Case
    {
        const char* source;
        const char* word; // as the command line gives it, relative to m_dir
        const char* type;
    };
    const Case cases[] = {
        {"src.TB", "own.TB", "Tabrix"},
        {"src.TB", "own.csv", "Tabrix"}, // the content wins over a misleading extension
        {"src.WK1", "sheet.wk1", "WK1"},
        {"src.WKS", "sheet", "WKS"},
        {"src.DBF", "people.dbf", "DBF"},
        {"src.CSV", "data.csv", "CSV"},
        {"src.CSV", "data.TXT", "CSV"},
        {"src.CSV",
         "M\xC3\xBC"
         "ller und S\xF6hne 2024.csv",
         "CSV"},
    };
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir(m_dir.c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        fs::copy_file(m_dir / c.source, m_dir / c.word, fs::copy_options::overwrite_existing);
        TestSeam::ClearModalLog();
        SheetApplication::OpenCommandLineDocument(c.word);
        SheetWindow* sheet = GetMainFrame()->GetActiveSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(Messages().empty());
        EXPECT_STREQ(sheet->GetPath().GetStr(), (m_dir / c.word).c_str());
        EXPECT_STREQ(sheet->GetFileType().GetStr(), c.type);
        EXPECT_EQ(TextAtOf(*sheet, 0, 0), std::string(c.type) == "DBF" ? "NAME" : "42");
        if (std::string(c.type) != "DBF") { // which only Save as writes
            sheet->CommitEntry(String("43"), Pair(1, 1));
            Run(CMD_SAVE);
            EXPECT_FALSE(sheet->GetModel().IsModified());
            EXPECT_TRUE(Messages().empty());
        }
        delete sheet;
    }
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(NamesIn(m_dir).size(), 5u + std::size(cases));
}

// A sheet as wide and as high as it goes, saved as CSV, reads back row for row: a complete
// read, the window keeps its path.
TEST_F(SheetFileTest, AFullSheetSavedAsCsvReadsBackWhole)
{
    Put(0, 0, "1");
    Put(255, 0, "2");
    Put(0, 8191, "3");
    Put(255, 8191, "4");
    const fs::path file = m_dir / "full.CSV";
    AnswerFileDialog(file.string(), "CSV");
    Run(CMD_SAVE);
    delete &Sheet();
    TestSeam::ClearModalLog();
    SheetWindow* sheet = Open(file, "CSV");
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(Messages().empty());
    EXPECT_STREQ(sheet->GetPath().GetStr(), file.c_str());
    SheetModel& model = sheet->GetModel();
    EXPECT_EQ(model.GetCell(255, 0)->value.GetVal(), 2.0);
    EXPECT_EQ(model.GetCell(0, 8191)->value.GetVal(), 3.0);
    EXPECT_EQ(model.GetCell(255, 8191)->value.GetVal(), 4.0);
    EXPECT_EQ(model.GetUsedArea(), Rectangle(0, 0, 255, 8191));
}

namespace {

// Accepts the system's file dialog once it runs for real, or cancels it should that fail.
struct DialogCloser
{
    Timer accept;
    Timer safety;
    long Accept(Timer*)
    {
        (void)TestSeam::EndSystemDialog(true);
        return 0;
    }
    long Safety(Timer*)
    {
        (void)TestSeam::EndSystemDialog(false);
        return 0;
    }
    void Start()
    {
        accept.ChangeTimeout(50);
        accept.ChangeTimeoutHdl(Link(this, &DialogCloser::Accept));
        accept.Start();
        safety.ChangeTimeout(3000);
        safety.ChangeTimeoutHdl(Link(this, &DialogCloser::Safety));
        safety.Start();
    }
};

} // namespace

// The system's own file dialog, run for real: Save as starts from the document's name and
// type, shown as the name reads; accepted unchanged, it is the same file again.
TEST_F(SheetFileTest, TheFileDialogGivesBackANameThatIsNoUtf8)
{
    const fs::path file = m_dir / "caf\xE9 r\xC3\xA9sum\xC3\xA9.CSV";
    WriteDiskFile(file, "7\r\n");
    SheetApplication::OpenCommandLineDocument(file.c_str());
    SheetWindow* sheet = GetMainFrame()->GetActiveSheet();
    ASSERT_STREQ(sheet->GetPath().GetStr(), file.c_str());
    sheet->CommitEntry(String("9"), Pair(0, 0));
    TestSeam::ClearModalLog();
    DialogCloser closer;
    ModalAnswer dialog;
    dialog.show = true;
    dialog.action = [&closer](const ModalRun&) { closer.Start(); };
    TestSeam::PushModalAnswer(dialog);
    Answer(RET_YES); // the file exists: replace it
    Run(CMD_SAVE_AS);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"This file already exists.\nDo you want to replace it?"});
    EXPECT_STREQ(sheet->GetPath().GetStr(), file.c_str());
    EXPECT_STREQ(sheet->GetFileType().GetStr(), "CSV");
    EXPECT_EQ(ReadDiskFile(file), "9\r\n");
    EXPECT_EQ(NamesIn(m_dir).size(), 1u);
}
