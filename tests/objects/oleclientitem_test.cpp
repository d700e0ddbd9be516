/*
 * Drives embedded items against a scripted server and checks the requests they send, the data they
 * keep and the errors their owner hears. Server messages and posted errors wait in the message
 * queue until Pump, or a wait inside another request, dispatches them; the owner's Changed then
 * records a note. A test therefore pumps before it looks at the notes, unless it checks such a
 * wait. Queue, client library and server are shared by the objects of a test, and the fixture
 * compares its counters once those objects are gone.
 */
#include "objects/oleclientitem.h"

#include "objects/insertobjectdialog.h"
#include "olefixture.h"
#include "toolkit/system/sysdepen.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/mapmode.h"

namespace {

class OleClientItemTest : public OleFixture
{
protected:
    // The class name given here keeps the dialog away; an empty one brings it up, as in the
    // cancelled case below.
    void Insert(RecordingObject& object)
    {
        object.GetItem().Insert(String("New Object"), String("TestSrv"), OleObject::GetAppName(),
                                String("Object"));
        Pump();
    }
    // An open object whose server has sent its first data.
    void InsertAndUpdate(RecordingObject& object)
    {
        Insert(object);
        server.SendChanged({1, 2, 3}, ScriptedServer::RedPicture(), 4000, 2500);
        Pump();
    }
};

TEST_F(OleClientItemTest, InsertOpensTheObjectWithTheHostNames)
{
    RecordingObject object;
    Insert(object);
    const OleClientItem& item = object.GetItem();
    EXPECT_TRUE(item.IsOpen());
    EXPECT_FALSE(item.IsEmpty());
    EXPECT_EQ(item.GetError(), OE_NONE);
    // A successful insert tells the owner nothing; the first note comes with the server's first
    // data.
    EXPECT_TRUE(object.notes.empty());
    const std::vector<ScriptedCall>& calls = server.GetCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].request.type, ORQ_CREATE);
    EXPECT_EQ(calls[0].request.objectName, "OleObject");
    EXPECT_EQ(calls[1].request.type, ORQ_SETHOSTNAMES);
    EXPECT_EQ(calls[1].request.clientName, "OleObjectApp");
    EXPECT_EQ(calls[1].request.hostObjectName, "Object");
    // Both queries are answered without a client: 1 tells the library to go on painting or
    // retrying.
    EXPECT_EQ(MYOLECLIENT::CALL(nullptr, OLE_QUERY_PAINT, nullptr), 1);
    EXPECT_EQ(MYOLECLIENT::CALL(nullptr, OLE_QUERY_RETRY, nullptr), 1);
}

TEST_F(OleClientItemTest, FailedInsertsPostTheirErrorsInOrder)
{
    struct Case
    {
        const char* name;
        OLESTATUS createStatus; // 1: cancel the dialog instead
        std::vector<OleError> errors;
    };
    // A failure at the server is heard three times, as its own error twice and then as OE_CREATE,
    // while a cancelled dialog gives a single OE_ABORT. Each note reads the item's error when its
    // message is dispatched, so every message has to bring its own error; if the item only kept
    // the last one, all three notes would say OE_CREATE.
    const Case cases[] = {
        {"launch", OLE_ERROR_LAUNCH, {OE_LAUNCH, OE_LAUNCH, OE_CREATE}},
        {"refused", OLE_ERROR_GENERIC, {OE_COMM, OE_COMM, OE_CREATE}},
        {"cancelled", OLE_WAIT_FOR_RELEASE, {OE_ABORT}},
    };
    for (const Case& c : cases) {
        RecordingObject object;
        String className("TestSrv");
        if (c.createStatus == OLE_WAIT_FOR_RELEASE) {
            className = String();
            // Answers the dialog with 0, which counts as a cancel.
            TestSeam::PushModalAnswer(0);
        } else {
            ScriptedAnswer answer;
            answer.sync = c.createStatus;
            server.Script(ORQ_CREATE, answer);
        }
        object.GetItem().Insert(String("New Object"), className, OleObject::GetAppName(),
                                String("Object"));
        Pump();
        EXPECT_EQ(object.Errors(), c.errors) << c.name;
        EXPECT_TRUE(object.GetItem().IsEmpty()) << c.name;
        EXPECT_FALSE(object.GetItem().IsOpen()) << c.name;
    }
}

TEST_F(OleClientItemTest, ChangesWhileOpenAreFetchedAndWhileClosedIgnored)
{
    RecordingObject object;
    InsertAndUpdate(object);
    OleClientItem& item = object.GetItem();
    ASSERT_EQ(object.notes.size(), 1u);
    EXPECT_TRUE(object.notes[0].changed);
    EXPECT_EQ(item.GetSize(), Size(4000, 2500));
    ASSERT_NE(item.GetPicture(), nullptr);
    EXPECT_TRUE(Sysdepen::IsSysMetaFile(*item.GetPicture()));
    EXPECT_EQ(item.GetPicture()->GetPrefSize(), Size(4000, 2500));
    EXPECT_EQ(item.GetPicture()->GetPrefMapMode().GetMapUnit(), MAP_100TH_MM);
    ASSERT_NE(item.GetNativeData(), nullptr);
    EXPECT_EQ(item.GetNativeData()->GetSize(), 3);

    // Closed with the change not yet taken: the size is asked again.
    (void)item.SetSize(Size(10, 10));
    server.SendClosed();
    Pump();
    ASSERT_EQ(object.notes.size(), 2u);
    EXPECT_FALSE(item.IsOpen());
    // The server's size has replaced the 10 x 10 set by hand.
    EXPECT_EQ(item.GetSize(), Size(4000, 2500));
    EXPECT_TRUE(item.TakeChanged());

    // Closed: a change is not fetched and the owner hears nothing.
    server.SendChanged({9}, ScriptedServer::RedPicture(), 100, 100);
    Pump();
    EXPECT_EQ(object.notes.size(), 2u);
    // Still the three bytes of the first fetch, not the single 9 sent after closing.
    EXPECT_EQ(item.GetNativeData()->GetSize(), 3);
    // Delete drops the stored picture and native data along with the server's object.
    item.Delete();
    EXPECT_EQ(item.GetPicture(), nullptr);
    EXPECT_EQ(item.GetNativeData(), nullptr);
    EXPECT_TRUE(item.IsEmpty());
}

TEST_F(OleClientItemTest, DeleteWaitsDeletesWaitsAndRevokes)
{
    RecordingObject object;
    InsertAndUpdate(object);
    ScriptedAnswer deleting;
    uint32_t objectsWhileDeleting = 0;
    // Runs while the delete request is at the server. The count starts at 0, so the 1 expected
    // below proves both that this ran and that the object was still registered during the wait.
    deleting.before = [&](const OleRequest&) {
        objectsWhileDeleting = OleClientLibrary::GetObjectCount();
    };
    server.Script(ORQ_DELETE, deleting);
    object.GetItem().Delete();
    EXPECT_EQ(server.GetCallTypes().back(), ORQ_DELETE);
    EXPECT_EQ(objectsWhileDeleting, 1u);
    EXPECT_EQ(OleClientLibrary::GetObjectCount(), 0u); // revoked after the wait
    EXPECT_TRUE(object.GetItem().IsEmpty());
    EXPECT_EQ(object.GetItem().GetObject(), nullptr);
}

TEST_F(OleClientItemTest, BothOwnershipModesLeaveNoBlockBehind)
{
    for (const bool callerOwns : {true, false}) {
        // Switches who has to free the fetched data blocks. A block freed twice or not at all
        // shows in the fixture's counters at the end of the test, where the switch is also set
        // back to true.
        OleClientLibrary::SetCallerOwnsData(callerOwns);
        RecordingObject object;
        InsertAndUpdate(object);
        object.Insert(String("New Object")); // refused: the object is open
        Pump();
        EXPECT_EQ(object.Errors(), std::vector<OleError>{OE_ACTIVE}) << callerOwns;
        // A second fetch replaces the blocks of the first.
        server.SendChanged({4, 5}, ScriptedServer::RedPicture(), 300, 200);
        Pump();
        ASSERT_NE(object.GetItem().GetNativeData(), nullptr);
        // Index 1 tells the fetches apart: the first data had 2 there, the second has 5.
        EXPECT_EQ(object.GetItem().GetNativeData()->GetData()[1], 5);
    }
}

TEST_F(OleClientItemTest, AnAlreadyActivatedErrorKeepsTheObjectOpenSoEditsArrive)
{
    RecordingObject object;
    object.SetClassName(String("TestSrv"));
    InsertAndUpdate(object);
    object.DoVerb(0); // open: "already activated"
    Pump();
    // The owner hears the error, but the item must stay open: a closed item ignores what the
    // server sends, and the save that follows would be lost.
    EXPECT_EQ(object.Errors(), std::vector<OleError>{OE_ACTIVE});
    EXPECT_TRUE(object.GetItem().IsOpen());
    server.SendSaved({7, 7, 7, 7}, ScriptedServer::RedPicture(), 4000, 2500);
    Pump();
    ASSERT_NE(object.GetItem().GetNativeData(), nullptr);
    EXPECT_EQ(object.GetItem().GetNativeData()->GetSize(), 4);

    // Any other error closes it.
    object.GetItem().PostError(OE_VERB);
    Pump();
    EXPECT_FALSE(object.GetItem().IsOpen());
}

TEST_F(OleClientItemTest, ReCreationMutesNotificationsButNotTheRelease)
{
    RecordingObject object;
    OleClientItem& item = object.GetItem();
    item.SetNativeData(Native({1, 2, 3}));
    // Never deleted here, since SetPicture hands it to the item.
    auto* picture = new GDIMetaFile;
    Sysdepen::SethMetaFile(*picture,
                           CreateMetaFileFromBytes(ScriptedServer::RedPicture().data(),
                                                   uint32_t(ScriptedServer::RedPicture().size())));
    picture->ChangePrefMapMode(MapMode(MAP_1000TH_INCH));
    // 1000 thousandths of an inch are 25.4 mm, or 2540 hundredths of a mm; 500 give 1270.
    picture->ChangePrefSize(Size(1000, 500));
    item.SetPicture(picture);
    ScriptedAnswer noisy;
    // Sends a change in the middle of the re-creation. Without muting, the owner would get a note
    // and the data just read from a document would count as edited.
    noisy.before = [this](const OleRequest&) {
        server.SendChanged({9}, ScriptedServer::RedPicture(), 10, 10);
    };
    server.Script(ORQ_SETDATA, noisy);
    ASSERT_TRUE(item.CreateFromData(String("TestSrv"), OleObject::GetAppName(), String("Obj")));
    // Muting is a state of the class, not of one item, so it has to be off again on return or
    // other items would stay silent too.
    EXPECT_FALSE(OleClientItem::IsMuted());
    Pump();
    EXPECT_TRUE(object.notes.empty());
    EXPECT_FALSE(item.IsEmpty());
    EXPECT_FALSE(item.IsOpen());
    // The picture's size in thousandths of an inch sizes the object in hundredths of a mm.
    EXPECT_EQ(item.GetSize(), Size(2540, 1270));
    const std::vector<ScriptedCall>& calls = server.GetCalls();
    // Three requests in fixed order: create the object unseen, give it the native data, give it
    // the picture.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_FALSE(calls[0].request.visible);
    EXPECT_EQ(calls[1].request.data, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(calls[2].request.format, "METAFILEPICT");
    item.Delete();
}

TEST_F(OleClientItemTest, ReCreationSurvivesAFailingPictureAndAMissingServer)
{
    {
        RecordingObject object;
        OleClientItem& item = object.GetItem();
        item.SetNativeData(Native({1}));
        auto* picture = new GDIMetaFile;
        picture->ChangePrefSize(Size(300, 200));
        item.SetPicture(picture);
        ScriptedAnswer fails;
        fails.sync = OLE_ERROR_GENERIC;
        // Scripted answers are used up in order: the native data is accepted, then the picture is
        // refused. The refusal costs only the picture, and the object remains.
        server.Script(ORQ_SETDATA, ScriptedAnswer());
        server.Script(ORQ_SETDATA, fails);
        EXPECT_TRUE(item.CreateFromData(String("TestSrv"), OleObject::GetAppName(), String("O")));
        EXPECT_FALSE(item.IsEmpty());
    }
    server.Unregister();
    RecordingObject object;
    OleClientItem& item = object.GetItem();
    item.SetNativeData(Native({1}));
    item.SetPicture(new GDIMetaFile);
    (void)item.SetSize(Size(123, 456));
    // A missing server is no failure of the call either: the item stays empty but keeps its
    // picture.
    EXPECT_TRUE(item.CreateFromData(String("TestSrv"), OleObject::GetAppName(), String("O")));
    EXPECT_TRUE(item.IsEmpty());
    EXPECT_NE(item.GetPicture(), nullptr);
    // Activating an empty item does nothing.
    item.Activate(String("TestSrv"), OleObject::GetAppName(), String("O"), 0);
    EXPECT_FALSE(item.IsOpen());
    Pump();
    // The one error comes from the re-creation; activating the empty item added none.
    EXPECT_EQ(object.Errors(), std::vector<OleError>{OE_COMM});
    server.Register();
}

TEST_F(OleClientItemTest, AWaitDispatchesOtherObjectsNotifications)
{
    RecordingObject first;
    RecordingObject second;
    InsertAndUpdate(first);
    // Taken before the second insert, after which the last object would be the second one.
    const uint32_t firstId = server.GetLastObjectId();
    Insert(second);
    first.notes.clear();
    ScriptedAnswer meanwhile;
    meanwhile.before = [&](const OleRequest&) {
        server.SendChanged({5}, ScriptedServer::RedPicture(), 200, 100, firstId);
    };
    server.Script(ORQ_SETBOUNDS, meanwhile);
    // No Pump follows, so a note in the first object can only come from the wait inside this call.
    second.GetItem().Activate(String("TestSrv"), OleObject::GetAppName(), String("Object"), 0);
    // The first object heard of its change inside the second one's wait.
    ASSERT_EQ(first.notes.size(), 1u);
    ASSERT_NE(first.GetItem().GetNativeData(), nullptr);
    EXPECT_EQ(first.GetItem().GetNativeData()->GetData()[0], 5);
    EXPECT_EQ(second.GetItem().GetError(), OE_NONE);
}

TEST_F(OleClientItemTest, ADestroyedItemsQueuedMessagesAreNeverDispatched)
{
    auto object = std::make_unique<RecordingObject>();
    Insert(*object);
    object->GetItem().PostError(OE_VERB);
    server.SendChanged({1}, ScriptedServer::RedPicture(), 10, 10);
    // Counted while the object lives. Its destruction must remove one window, and with it the
    // error and the change still queued for the item.
    const uint32_t windows = MessageQueue::GetWindowCount();
    object.reset();
    EXPECT_EQ(MessageQueue::GetWindowCount(), windows - 1);
    Pump(); // would reach the deleted item
}

} // namespace
