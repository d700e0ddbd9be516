/*
 * Runs an embedded object's window against a scripted server, so that each test decides what the
 * server sends and when it arrives. The fixture starts the object environment and a manual clock;
 * its helper then inserts an object, lets the server send a picture and returns the window over
 * it. Tests act through mouse input, server messages or posted errors, and read the outcome from
 * the server's call log, the modal log, the pane and host, or a screenshot. Nothing arrives by
 * itself: queued messages need DispatchAll, and timers need AdvanceClock followed by
 * RunPendingTimers.
 */
#include "objects/embeddedobject.h"

#include "objectfixture.h"
#include "objects/insertobjectdialog.h"
#include "olefixture.h"
#include "resources/commandids.h"
#include "toolkit/win/test/testinput.h"

namespace {

class EmbeddedObjectTest : public ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        m_env.Start();
        Timer::UseManualClock(true);
    }
    // Runs after the test body's locals are destroyed, so windows a test made are already gone
    // when the environment is checked.
    void TearDown() override
    {
        ObjectFixture::TearDown();
        m_env.Check();
    }
    // A window over a new object of the scripted server, which has sent a red picture.
    std::unique_ptr<EmbeddedObject> MakeObject()
    {
        // A raw pointer, because the window takes the object over and frees it when destroyed.
        auto* object = new NewOleObject;
        (void)object->SetObjectName(String("Object"));
        (void)object->SetClassName(String("TestSrv"));
        // The insert leaves the object open at the server; a test that needs it closed has to call
        // SendClosed first.
        object->Insert(String("New Object"));
        auto window =
            std::make_unique<EmbeddedObject>(frame.get(), &pane, Rectangle(0, 0, 1, 1),
                                             Rectangle(Point(10, 10), Size(100, 100)), object);
        server.SendChanged({1, 2}, ScriptedServer::RedPicture(), 2646, 2646);
        MessageQueue::DispatchAll();
        TestSeam::ProcessEvents();
        return window;
    }
    // Texts of all logged modal runs, oldest first, whatever their kind.
    std::vector<String> BoxTexts() const
    {
        std::vector<String> texts;
        for (const ModalRun& run : TestSeam::GetModalLog())
            texts.push_back(run.text);
        return texts;
    }

    // Must stay declared before server, which is a reference into it.
    OleEnvironment m_env;
    ScriptedServer& server = m_env.server;
};

TEST_F(EmbeddedObjectTest, ShowsTheServersPictureAtTheObjectsSize)
{
    auto window = MakeObject();
    OleObject& object = window->GetObject();
    EXPECT_EQ(window->GetType(), OT_OBJECT);
    EXPECT_EQ(window->GetText(), String("TestSrv"));
    EXPECT_EQ(object.GetSize(), Size(2646, 2646)); // 100 x 100 pixels at 96 dpi
    const Screenshot shot = TestSeam::TakeScreenshot(*window);
    EXPECT_EQ(shot.GetPixel(Point(50, 50)), Color(COL_LIGHTRED));
    EXPECT_TRUE(BoxTexts().empty());

    // The size follows in hundredths of a millimetre: 50 * 2540 / 96 = 1322.9, so 1323, and 20 *
    // 2540 / 96 = 529.2, so 529.
    window->ChangeSizePixel(Size(50, 20));
    TestSeam::ProcessEvents();
    EXPECT_EQ(object.GetSize(), Size(1323, 529));
}

TEST_F(EmbeddedObjectTest, WithoutPictureItPaintsWhite)
{
    // Never inserted, so no server has sent it a picture.
    auto* object = new NewOleObject;
    EmbeddedObject window(frame.get(), &pane, Rectangle(0, 0, 1, 1),
                          Rectangle(Point(0, 0), Size(40, 30)), object);
    TestSeam::ProcessEvents();
    EXPECT_EQ(TestSeam::TakeScreenshot(window).GetPixel(Point(20, 15)), Color(COL_WHITE));
}

TEST_F(EmbeddedObjectTest, ADoubleClickOpensTheServerAndAnOpenObjectSaysSo)
{
    auto window = MakeObject();
    TestInput::DoubleClick(*window, Point(20, 20));
    MessageQueue::DispatchAll();
    // Still open from the insert.
    EXPECT_EQ(BoxTexts(), std::vector<String>{String("Object allready activated!")});
    server.SendClosed();
    MessageQueue::DispatchAll();
    // Drops the calls made so far, so that what is found below comes from the second double click.
    server.ClearCalls();
    TestInput::DoubleClick(*window, Point(20, 20));
    MessageQueue::DispatchAll();
    ASSERT_FALSE(server.GetCalls().empty());
    EXPECT_EQ(server.GetCallTypes().back(), ORQ_DOVERB);
    EXPECT_EQ(server.GetCalls().back().request.verb, 0);
    EXPECT_EQ(pane.selected, nullptr);
}

TEST_F(EmbeddedObjectTest, AClickMovesOnlyWhenTheButtonIsStillDownAtTheTimer)
{
    auto window = MakeObject();
    // A right button an earlier test left pressed would hold the releases elsewhere.
    TestInput::MouseUp(*window, Point(40, 40), MOUSE_RIGHT);
    // Presses far apart, so that none makes a double click with the one before.
    TestInput::MouseDown(*window, Point(70, 70));
    // Released before the clock moves: the timer then finds the button up and no move starts.
    TestInput::MouseUp(*window, Point(70, 70));
    Timer::AdvanceClock(5);
    TestSeam::RunPendingTimers();
    TestInput::MouseDown(*window, Point(40, 40), MOUSE_RIGHT);
    TestInput::MouseUp(*window, Point(40, 40), MOUSE_RIGHT);
    Timer::AdvanceClock(5);
    TestSeam::RunPendingTimers();
    EXPECT_TRUE(host.commands.empty());
    // Held this time, so one millisecond is enough; the pressed point becomes the grab point.
    TestInput::MouseDown(*window, Point(5, 6));
    Timer::AdvanceClock(1);
    TestSeam::RunPendingTimers();
    EXPECT_EQ(pane.selected, window.get());
    EXPECT_EQ(pane.grab, Point(5, 6));
    EXPECT_EQ(host.commands, std::vector<uint16_t>{CMD_OBJECT_SELECT});
    TestInput::MouseUp(*window, Point(5, 6));
}

TEST_F(EmbeddedObjectTest, ErrorsShowTheirTextsAndLeaveThePicture)
{
    auto window = MakeObject();
    OleClientItem& item = window->GetObject().GetItem();
    for (const OleError error : {OE_EXISTS, OE_LAUNCH, OE_CREATE, OE_ABORT, OleError(9)})
        item.PostError(error);
    MessageQueue::DispatchAll();
    // The boxes come in the order of posting, and OleError(9) gets the general text. The escape
    // \xB4 ends before the t only because t is no hex digit.
    EXPECT_EQ(BoxTexts(), (std::vector<String>{String("object allready created!\r\n"),
                                               String("Can\xB4t activate object server!"),
                                               String("can\xB4t create object!\r\n"),
                                               String("Abort!"), String("Some Error in Object!")}));
    EXPECT_EQ(TestSeam::GetModalLog()[0].boxKind, 2u);
    EXPECT_NE(item.GetPicture(), nullptr);
}

TEST_F(EmbeddedObjectTest, TheWindowFreesItsObjectAndServerSession)
{
    auto window = MakeObject();
    EXPECT_EQ(OleClientLibrary::GetObjectCount(), 1u);
    // Posted before the window goes and dispatched after it, so the pending error must not reach
    // the destroyed object.
    window->GetObject().GetItem().PostError(OE_VERB); // queued, never shown
    window.reset();
    MessageQueue::DispatchAll();
    EXPECT_EQ(OleClientLibrary::GetObjectCount(), 0u);
    EXPECT_EQ(server.GetCallTypes().back(), ORQ_DELETE);
    EXPECT_TRUE(BoxTexts().empty());
}

} // namespace
