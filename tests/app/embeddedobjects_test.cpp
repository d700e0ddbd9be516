// Embedded objects on the sheet: Create Object with the scripted server, the picture in the
// object window, the object record in the document (saved, opened in a new window, opened with
// the class gone), and the note editor as a real server program.
#include "tests/app/commandfixture.h"

#include "app/sizehandle.h"
#include "objects/embeddedobject.h"
#include "objects/insertobjectdialog.h"
#include "objects/memblockstream.h"
#include "objects/oleobject.h"
#include "resources/commandids.h"
#include "toolkit/system/messagequeue.h"
#include "toolkit/system/oleserverprocess.h"
#include "toolkit/system/regdb.h"
#include "toolkit/system/test/scriptedserver.h"
#include "toolkit/win/config.h"
#include "toolkit/win/test/testinput.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// Reads in binary mode, so that two documents can be compared byte for byte. A file that cannot be
// opened gives an empty vector.
std::vector<char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Runs a command fixture with a scripted object server beside it. The server is there before the
// sheet window and is taken down after it, and the files a test names are removed at the end.
class EmbeddedObjectsTest : public CommandFixture
{
protected:
    void SetUp() override
    {
        RegDb::SetFile(String());
        // The server is made before the base class sets up, so it is in place for whatever the
        // fixture starts.
        m_server = std::make_unique<ScriptedServer>("TestSrv", "Test Server");
        CommandFixture::SetUp();
    }
    void TearDown() override
    {
        // The order matters: the sheet goes first, then the messages still queued are dispatched,
        // and only then must the count of client objects be zero. The server goes last, because
        // objects may talk to it until then.
        CommandFixture::TearDown();
        MessageQueue::DispatchAll();
        EXPECT_EQ(OleClientLibrary::GetObjectCount(), 0u);
        m_server.reset();
        // The note editor test raises the timeout, so the usual 10000 is put back for the tests
        // that follow.
        OleClientLibrary::SetReplyTimeout(10000);
        for (const std::string& path : m_files)
            std::remove(path.c_str());
    }
    // The insert-object dialog's answer: the entry with that description.
    static void ChooseClass(const char* description)
    {
        // The answer is queued and used by the next modal dialog, so this has to be called before
        // the command that opens it.
        ModalAnswer answer;
        answer.result = 1;
        answer.action = [description](const ModalRun& run) {
            auto& dialog = *static_cast<InsertObjectDialog*>(static_cast<ModalDialog*>(run.object));
            for (uint16_t i = 0; i < dialog.GetEntryCount(); ++i)
                if (dialog.GetEntry(i) == String(description))
                    dialog.SelectEntryPos(i);
            (void)dialog.SelectHdl(nullptr);
        };
        TestSeam::PushModalAnswer(answer);
    }
    EmbeddedObject* LastObject(SheetWindow& sheet)
    {
        CellWindow& pane = sheet.GetCellWindow();
        if (pane.GetObjectCount() == 0)
            return nullptr;
        // The last object in the pane's list is taken as the newest. A pane without objects, or
        // one whose last object is of another type, gives null, so tests assert on the result
        // before they use it.
        SheetObject* object = pane.GetObject(pane.GetObjectCount() - 1);
        // The type is checked before the cast, because static_cast itself would accept a chart as
        // well.
        return object->GetType() == OT_OBJECT ? static_cast<EmbeddedObject*>(object) : nullptr;
    }
    std::string TempPath(const char* name)
    {
        // The process id keeps test processes that run side by side from writing to the same file.
        const std::string path = std::string(Config::GetDirectory().GetStr()) + "/" + name + "-" +
                                 std::to_string(getpid()) + ".TB";
        m_files.push_back(path);
        return path;
    }
    void SaveAs(const std::string& path)
    {
        // The dialog's answer is queued before the command runs, since the command opens the
        // dialog.
        AnswerFileDialog(path, "Tabrix");
        Run(CMD_SAVE_AS);
    }
    // Opens a copy (opening the file a window holds only activates that window).
    SheetWindow* OpenCopy(const std::string& path)
    {
        // The copy's name is built on the original, so "object-12.TB" becomes
        // "object-12.TB.copy.TB", and it is listed for removal too.
        const std::string copy = path + ".copy.TB";
        m_files.push_back(copy);
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
        AnswerFileDialog(copy, "Tabrix");
        Run(CMD_OPEN);
        Flush();
        // If nothing was opened, this is still the sheet that was active before, which is why
        // tests compare the result with m_sheet.
        return GetMainFrame()->GetActiveSheet();
    }
    static bool IsRed(const Window& window, const Point& at)
    {
        // The pixel must match the colour exactly; the point counts in the window's own pixels.
        return TestSeam::TakeScreenshot(window).GetPixel(at) == Color(COL_LIGHTRED);
    }

    std::unique_ptr<ScriptedServer> m_server;
    // TearDown removes these files, whether or not the test got as far as writing them.
    std::vector<std::string> m_files;
};

TEST_F(EmbeddedObjectsTest, ACreatedObjectShowsItsPictureAndComesBackFromTheFile)
{
    Mark(2, 3, 4, 5);
    ChooseClass("Test Server");
    Run(CMD_CREATE_OBJECT);
    EmbeddedObject* object = LastObject(Sheet());
    ASSERT_NE(object, nullptr);
    // Only the first cell of the mark counts. The anchor begins at (2, 3) and ends one column and
    // one row further, at (3, 4), not at the mark's far corner (4, 5).
    EXPECT_EQ(object->GetAnchor(), Rectangle(2, 3, 3, 4));
    EXPECT_TRUE(Model().IsModified());
    EXPECT_TRUE(object->GetObject().GetItem().IsOpen());
    EXPECT_EQ(object->GetObject().GetClassName(), String("TestSrv"));
    // Creating the object makes two calls to the server. The number is asserted because the next
    // line reads the second one.
    ASSERT_EQ(m_server->GetCalls().size(), 2u);
    EXPECT_EQ(m_server->GetCalls()[1].request.hostObjectName, "Object");

    // The server plays its part in order: changed, saved, closed. A side of 2646 units comes out
    // as 100 pixels, 26.46 units to the pixel, which is the size checked after reloading.
    m_server->SendChanged({'r', 'e', 'd'}, ScriptedServer::RedPicture(2646, 2646), 2646, 2646);
    m_server->SendSaved({'r', 'e', 'd'}, ScriptedServer::RedPicture(2646, 2646), 2646, 2646);
    m_server->SendClosed();
    Flush();
    ASSERT_TRUE(object->IsVisible());
    EXPECT_TRUE(IsRed(*object, Point(50, 50)));
    EXPECT_TRUE(Messages().empty());

    const std::string path = TempPath("object");
    SaveAs(path);
    SheetWindow* opened = OpenCopy(path);
    ASSERT_NE(opened, m_sheet);
    EmbeddedObject* back = LastObject(*opened);
    ASSERT_NE(back, nullptr);
    // The first window is still open, so the loaded object can be compared with the live one.
    EXPECT_EQ(back->GetAnchor(), object->GetAnchor());
    EXPECT_EQ(back->GetSizePixel(), Size(100, 100));
    ASSERT_TRUE(back->IsVisible());
    EXPECT_TRUE(IsRed(*back, Point(50, 50)));
    EXPECT_FALSE(back->GetObject().GetItem().IsEmpty());
    // On loading, the server must be handed the bytes it saved earlier. The search goes through
    // the calls made so far, because the position of that one is not fixed.
    bool nativeGiven = false;
    for (const ScriptedCall& call : m_server->GetCalls())
        nativeGiven |= call.request.format == "Native" &&
                       call.request.data == std::vector<uint8_t>{'r', 'e', 'd'};
    EXPECT_TRUE(nativeGiven);

    // The calls made while loading are dropped, so that the last call seen below comes from the
    // double click.
    m_server->ClearCalls();
    TestInput::DoubleClick(*back, Point(30, 30));
    Flush();
    ASSERT_FALSE(m_server->GetCalls().empty());
    EXPECT_EQ(m_server->GetCallTypes().back(), ORQ_DOVERB);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(EmbeddedObjectsTest, WithoutItsServerAnObjectStillDrawsAndSavesTheSameBytes)
{
    ChooseClass("Test Server");
    Run(CMD_CREATE_OBJECT);
    EmbeddedObject* object = LastObject(Sheet());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetAnchor(), Rectangle(0, 0, 1, 1)); // A1 without a mark
    m_server->SendSaved({1, 2, 3}, ScriptedServer::RedPicture(2646, 2646), 2646, 2646);
    m_server->SendClosed();
    Flush();
    const std::string first = TempPath("first");
    SaveAs(first);
    // The second file is written by a sheet that was itself loaded. The third comes from a loaded
    // sheet too, so the two can be compared byte for byte.
    SheetWindow* reopened = OpenCopy(first);
    const std::string second = TempPath("second");
    SaveAs(second);
    ASSERT_NE(reopened, nullptr);

    m_server->Unregister();
    // The messages so far are dropped, because the number of error boxes is counted from here.
    TestSeam::ClearModalLog();
    SheetWindow* opened = OpenCopy(second);
    ASSERT_NE(opened, nullptr);
    EmbeddedObject* back = LastObject(*opened);
    ASSERT_NE(back, nullptr);
    // Without the server the item stays empty, yet the window draws the picture that came with the
    // file.
    EXPECT_TRUE(back->GetObject().GetItem().IsEmpty());
    EXPECT_TRUE(IsRed(*back, Point(50, 50)));
    // The re-creation reports the missing server once.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error in communication!"});
    TestInput::DoubleClick(*back, Point(30, 30));
    Flush();
    // The double click must not add a second error box.
    EXPECT_EQ(Messages().size(), 1u);
    const std::string third = TempPath("third");
    SaveAs(third);
    // Equal bytes mean that the object's data went through a load and a save although no server
    // could take it.
    EXPECT_EQ(ReadFile(third), ReadFile(second));
    // The server is registered again before the fixture takes it down.
    m_server->Register();
}

TEST_F(EmbeddedObjectsTest, ACancelledInsertLeavesAnEmptyObjectThatLoadsWithTheRecordsAfterIt)
{
    // The answer 0 cancels the dialog. The object is kept all the same and is written to the file
    // as an empty record.
    Answer(0);
    Run(CMD_CREATE_OBJECT);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Abort!"});
    ASSERT_NE(LastObject(Sheet()), nullptr);
    Mark(1, 1, 1, 1);
    ChooseClass("Test Server");
    Run(CMD_CREATE_OBJECT);
    m_server->SendSaved({4}, ScriptedServer::RedPicture(2646, 2646), 2646, 2646);
    m_server->SendClosed();
    Flush();
    const std::string path = TempPath("cancelled");
    SaveAs(path);
    TestSeam::ClearModalLog();
    SheetWindow* opened = OpenCopy(path);
    ASSERT_NE(opened, m_sheet);
    // Both records must come back. If the reader took too much or too little of the empty one, the
    // second object would not have its picture.
    ASSERT_EQ(opened->GetCellWindow().GetObjectCount(), 2u);
    EmbeddedObject* second = LastObject(*opened);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(IsRed(*second, Point(50, 50)));
    EXPECT_TRUE(Messages().empty());
}

// The pane's handles and drags serve objects as they serve charts; a resize gives the object
// its new size, which the object stream keeps.
TEST_F(EmbeddedObjectsTest, AnObjectMovesAndResizesLikeAChart)
{
    Mark(1, 1, 1, 1);
    ChooseClass("Test Server");
    Run(CMD_CREATE_OBJECT);
    EmbeddedObject* object = LastObject(Sheet());
    ASSERT_NE(object, nullptr);
    Flush();
    // With the clock set by hand, the timer that follows the press runs when the test says so and
    // not by real time.
    Timer::UseManualClock(true);
    TestInput::MouseDown(*object, Point(10, 10));
    Timer::AdvanceClock(1);
    TestSeam::RunPendingTimers();
    Flush();
    EXPECT_EQ(Grid().GetSelectedObject(), object);
    EXPECT_EQ(Grid().GetDragState(), DS_MOVE);
    const Pair cell = Model().GetCellPos(3, 3);
    // The object was gripped at (10, 10), so the pointer goes to the target plus (10, 10) and the
    // object's corner lands on the target, 5 and 4 pixels inside cell (3, 3).
    const Point target = Point(cell.A(), cell.B()) + Point(5, 4);
    // The press went to the object, but the moves go to the grid and count in its pixels.
    TestInput::MouseMove(Grid(), target + Point(10, 10), MOUSE_LEFT);
    TestInput::MouseUp(Grid(), target + Point(10, 10));
    Flush();
    EXPECT_EQ(object->GetAnchor().Left(), 3);
    EXPECT_EQ(object->GetPixelOffset(), Point(5, 4));

    SizeHandle& corner = Grid().GetHandle(7);
    TestInput::MouseDown(corner, Point(2, 2));
    // The pixel under the pointer belongs to the object, so an end at 199 and 49 gives 200 by 50
    // pixels. At 26.46 units to the pixel that is 5292 by 1323.
    const Point end = target + Point(199, 49);
    TestInput::MouseMove(Grid(), end, MOUSE_LEFT);
    TestInput::MouseUp(Grid(), end);
    Flush();
    EXPECT_EQ(object->GetSizePixel(), Size(200, 50));
    EXPECT_EQ(object->GetObject().GetSize(), Size(5292, 1323));
}

// The note editor beside the program: launched for a new object, its typed text arrives as
// the object's data; killed, it ends the object's wait with an error box instead of a hang.
TEST_F(EmbeddedObjectsTest, TheNoteEditorServesAnObjectAndItsDeathEndsTheWait)
{
    const std::string program = OleResolveServerProgram("../tbxnote");
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;
    // The length 11 is that of "Tabrix Note" without a closing zero.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "TabrixNote", REG_SZ, "Tabrix Note", 11), REG_SUCCESS);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "TabrixNote\\protocol\\StdFileEditing\\server", REG_SZ,
                          program.c_str(), uint32_t(program.size())),
              REG_SUCCESS);
    // A real program has to start first, so the wait is longer than usual; TearDown sets it back.
    OleClientLibrary::SetReplyTimeout(30000);
    // A child process gets its environment when it is launched, so the text is set before the
    // command and removed right after it.
    setenv("TBXNOTE_TEST_TEXT", "Hello", 1);
    ChooseClass("Tabrix Note");
    Run(CMD_CREATE_OBJECT);
    unsetenv("TBXNOTE_TEST_TEXT");
    EmbeddedObject* object = LastObject(Sheet());
    ASSERT_NE(object, nullptr);
    OleClientItem& item = object->GetObject().GetItem();
    // The data comes from another process by way of events, so the loop keeps handling them. The
    // deadline turns an answer that never comes into a failed test instead of a hang.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!item.GetNativeData() && std::chrono::steady_clock::now() < end)
        TestSeam::ProcessEvents();
    ASSERT_NE(item.GetNativeData(), nullptr);
    // The string is built from pointer and size, because the data need not end in a zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item.GetNativeData()->GetData()),
                          size_t(item.GetNativeData()->GetSize())),
              "Hello");
    ASSERT_NE(item.GetPicture(), nullptr);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(object->GetObject().GetClassName(), String("TabrixNote"));

    const int pid = OleClientLibrary::GetServerProcessId(item.GetObject());
    // The id must be positive before it goes to kill, which would take 0 as the whole process
    // group and -1 as every process it may signal.
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    // Gives the system a moment to end the process before it is called on.
    usleep(100000);
    const auto start = std::chrono::steady_clock::now();
    item.Activate(String("TabrixNote"), OleObject::GetAppName(), String("Object"), 0);
    Flush();
    // The limit lies well under the reply timeout of 30 seconds, so passing it shows that the
    // death of the process ended the wait and not the timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages()[0], "Error in communication!");
    EXPECT_FALSE(item.IsOpen());
    EXPECT_NE(item.GetNativeData(), nullptr); // what it had stays
}

} // namespace
