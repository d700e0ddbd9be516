/*
 * Drives the OLE client calls against a scripted server and checks the status codes,
 * notifications, data handles and recorded requests that result. An operation that answers
 * OLE_WAIT_FOR_RELEASE is over only when RecordNote has stored OLE_RELEASE, so the cases wait with
 * WaitForRelease before they start the next one on the same object. The fixture compares the
 * counts of live memory blocks and metafiles before and after each case, which turns a leaked
 * handle into a test failure. The last test needs no server: it feeds OleFrameReader with encoded
 * and with damaged bytes.
 */
#include "toolkit/system/olecli.h"

#include "toolkit/system/messagequeue.h"
#include "toolkit/system/oleframe.h"
#include "toolkit/system/regdb.h"
#include "toolkit/system/test/scriptedserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

struct TestClient
{
    // Has to stay the first member: the library passes back the OLECLIENT pointer, and RecordNote
    // casts that same address to TestClient.
    OLECLIENT base;
    std::vector<int16_t> notes;
};

int RecordNote(OLECLIENT* client, int16_t notification, OLEOBJECT*)
{
    reinterpret_cast<TestClient*>(client)->notes.push_back(notification);
    // The two queries are answered with 1, everything else with 0. The CallClient check in the
    // first test relies on this 1.
    return notification == OLE_QUERY_PAINT || notification == OLE_QUERY_RETRY ? 1 : 0;
}

OLECLIENTVTBL g_table = {RecordNote};

class OleClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegDb::SetFile(String());
        m_server.Register();
        (void)MessageQueue::DispatchAll();
        // The baseline is taken after the server is registered and the queue is drained, so blocks
        // that belong to the setup are not counted as leaks of the case.
        m_blocks = GlobalMemory::GetLiveBlocks();
        m_metafiles = MetaFileHandles::GetLiveCount();
        m_client.base.lpvtbl = &g_table;
        ASSERT_EQ(OleRegisterClientDoc("TestSrv", "OleObjectApp", 0, &m_doc), OLE_OK);
    }
    // The order matters: the revoke and the messages still queued can release memory, so both come
    // before the counts are compared.
    void TearDown() override
    {
        (void)OleRevokeClientDoc(m_doc);
        (void)MessageQueue::DispatchAll();
        // These two settings are static and outlive the fixture. A case that changed them would
        // otherwise pass its mode or its short timeout on to the next one.
        OleClientLibrary::SetCallerOwnsData(true);
        OleClientLibrary::SetReplyTimeout(10000);
        EXPECT_EQ(GlobalMemory::GetLiveBlocks(), m_blocks);
        EXPECT_EQ(MetaFileHandles::GetLiveCount(), m_metafiles);
        EXPECT_EQ(OleClientLibrary::GetObjectCount(), 0u);
    }
    // Returns the status instead of asserting it, so that cases can also expect a refusal.
    OLESTATUS Create(OLEOBJECT** object, const char* className = "TestSrv")
    {
        return OleCreate("StdFileEditing", &m_client.base, className, m_doc, "OleObject", object,
                         OLE_RENDER_DRAW, 0);
    }
    // The client's wait: the release notification, polled as the program does.
    bool WaitForRelease(uint32_t limitMs = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        // Only notes that arrive after this point count, so the release of an earlier operation
        // cannot end the wait. For the same reason nothing may dispatch the awaited release before
        // this method is entered; it would then run into the time limit.
        const size_t before = m_client.notes.size();
        while (std::chrono::steady_clock::now() < end) {
            MSG msg;
            // Messages outside 992 to 1002 stay in the queue. PeekMessage does not block, so the
            // loop keeps polling until the deadline.
            if (PeekMessage(&msg, 0, 992, 1002, PM_REMOVE))
                (void)DispatchMessage(&msg);
            // One dispatched message may add several notes, so the whole new part is searched and
            // not just the last entry.
            for (size_t i = before; i < m_client.notes.size(); ++i)
                if (m_client.notes[i] == OLE_RELEASE)
                    return true;
        }
        return false;
    }

    ScriptedServer m_server;
    TestClient m_client;
    LHCLIENTDOC m_doc = 0;
    uint32_t m_blocks = 0;
    uint32_t m_metafiles = 0;
};

TEST_F(OleClientTest, CreateReturnsTheObjectAtOnceAndReleasesFromTheQueue)
{
    OLEOBJECT* object = nullptr;
    ASSERT_EQ(Create(&object), OLE_WAIT_FOR_RELEASE);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(m_client.notes.empty()); // never from inside the call
    ASSERT_TRUE(WaitForRelease());
    EXPECT_EQ(OleQueryReleaseError(object), OLE_OK);
    ASSERT_EQ(m_server.GetCalls().size(), 1u);
    EXPECT_EQ(m_server.GetCalls()[0].request.type, ORQ_CREATE);
    EXPECT_TRUE(m_server.GetCalls()[0].request.visible);
    EXPECT_EQ(m_server.GetCalls()[0].request.objectName, "OleObject");

    // One pending operation per object: a second call is busy.
    ASSERT_EQ(OleSetHostNames(object, "OleObjectApp", "Object"), OLE_WAIT_FOR_RELEASE);
    // The null rectangle is refused as an error of its own although an operation is pending, so
    // the argument is checked before the busy state. The valid rectangle below gets as far as
    // OLE_BUSY.
    EXPECT_EQ(OleSetBounds(object, nullptr), OLE_ERROR_GENERIC);
    OLERECT bounds{0, 0, 100, -50};
    EXPECT_EQ(OleSetBounds(object, &bounds), OLE_BUSY);
    ASSERT_TRUE(WaitForRelease());
    // The call goes through g_table and hands back what RecordNote returned.
    EXPECT_EQ(OleClientLibrary::CallClient(object, OLE_QUERY_RETRY), 1);
    ASSERT_EQ(OleDelete(object), OLE_WAIT_FOR_RELEASE);
    ASSERT_TRUE(WaitForRelease());
    EXPECT_EQ(OleQueryReleaseError(object), OLE_OK); // still there until the revoke
    EXPECT_EQ(m_server.GetCallTypes().back(), ORQ_DELETE);
}

TEST_F(OleClientTest, CreatingWithoutAServerGivesNoObject)
{
    // One way for creation to fail: an unknown class, a launch that fails, or a server that starts
    // but refuses the request.
    struct Case
    {
        const char* className;
        bool failLaunch;
        ScriptedAnswer answer;
        OLESTATUS status;
    };
    ScriptedAnswer refused;
    // A refusal set in sync comes back as the return value of OleCreate, not through a later
    // release.
    refused.sync = OLE_ERROR_LAUNCH;
    const Case cases[] = {
        {"NoSuchClass", false, ScriptedAnswer(), OLE_ERROR_CLASS},
        {"TestSrv", true, ScriptedAnswer(), OLE_ERROR_LAUNCH},
        {"TestSrv", false, refused, OLE_ERROR_LAUNCH},
    };
    for (const Case& c : cases) {
        m_server.FailLaunch(c.failLaunch);
        m_server.SetDefault(c.answer);
        // Starts as a non-null marker that is never dereferenced, so the check for nullptr proves
        // that the failing call wrote to the output.
        OLEOBJECT* object = reinterpret_cast<OLEOBJECT*>(1);
        EXPECT_EQ(Create(&object, c.className), c.status) << c.className;
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(OleClientLibrary::GetObjectCount(), 0u);
        // Both switches go back to neutral, so that each row fails only for its own reason.
        m_server.FailLaunch(false);
        m_server.SetDefault(ScriptedAnswer());
    }
    (void)MessageQueue::DispatchAll();
    // Even after the queue is drained there is no note: a creation that fails at once is reported
    // by its return value alone.
    EXPECT_TRUE(m_client.notes.empty());
}

TEST_F(OleClientTest, DataIsHandedOverOrKeptAsTheOwnershipModeSays)
{
    const uint16_t nativeFormat = RegisterClipboardFormat("Native");
    // The same steps run in both modes. What differs is the status of OleGetData and who frees the
    // handles.
    for (const bool callerOwns : {true, false}) {
        OleClientLibrary::SetCallerOwnsData(callerOwns);
        OLEOBJECT* object = nullptr;
        ASSERT_EQ(Create(&object), OLE_WAIT_FOR_RELEASE);
        ASSERT_TRUE(WaitForRelease());
        HGLOBAL data = 0;
        // Until the server has sent something, there is no picture to hand out.
        EXPECT_EQ(OleGetData(object, CF_METAFILEPICT, &data), OLE_ERROR_BLANK);
        m_server.SendChanged({1, 2, 3}, ScriptedServer::RedPicture(), 4000, 2500);
        (void)MessageQueue::DispatchAll();
        ASSERT_FALSE(m_client.notes.empty());
        EXPECT_EQ(m_client.notes.back(), OLE_CHANGED);

        OLERECT bounds;
        ASSERT_EQ(OleQueryBounds(object, &bounds), OLE_OK);
        // The height changes its sign in the bounds: the 2500 sent becomes a bottom of -2500,
        // while yExt in the METAFILEPICT below stays 2500.
        EXPECT_EQ(bounds.right, 4000);
        EXPECT_EQ(bounds.bottom, -2500);

        // The warning is a success that tells the caller to free the handle. With OLE_OK the
        // library keeps it, and freeing it here would be a double free.
        const OLESTATUS owned = callerOwns ? OLE_WARN_DELETE_DATA : OLE_OK;
        ASSERT_EQ(OleGetData(object, CF_METAFILEPICT, &data), owned);
        const auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(data));
        ASSERT_NE(pict, nullptr);
        EXPECT_EQ(pict->mm, MM_ANISOTROPIC);
        EXPECT_EQ(pict->xExt, 4000);
        EXPECT_EQ(pict->yExt, 2500);
        EXPECT_TRUE(MetaFileHandles::IsLive(pict->hMF));
        // Copied while the block is locked, because pict must not be used after the unlock.
        const HMETAFILE mf = pict->hMF;
        (void)GlobalUnlock(data);
        if (callerOwns) {
            // The metafile is a resource of its own; freeing the block that names it would not
            // delete it.
            EXPECT_TRUE(DeleteMetaFile(mf));
            EXPECT_EQ(GlobalFree(data), 0u);
        }

        HGLOBAL native = 0;
        ASSERT_EQ(OleGetData(object, nativeFormat, &native), owned);
        ASSERT_EQ(GlobalSize(native), 3u);
        const auto* bytes = static_cast<const uint8_t*>(GlobalLock(native));
        EXPECT_EQ(bytes[2], 3);
        (void)GlobalUnlock(native);
        if (callerOwns) {
            EXPECT_EQ(GlobalFree(native), 0u);
        }

        HGLOBAL link = 0;
        ASSERT_EQ(OleGetData(object, RegisterClipboardFormat("OwnerLink"), &link), owned);
        const char* text = static_cast<const char*>(GlobalLock(link));
        EXPECT_STREQ(text, "TestSrv");
        // Three texts, each with its NUL, lie one after the other: "TestSrv" takes 7 + 1 = 8
        // bytes, "OleObjectApp" 12 + 1 = 13, so the third starts at 8 + 13 = 21.
        EXPECT_STREQ(text + 8, "OleObjectApp");
        EXPECT_STREQ(text + 21, "OleObject");
        (void)GlobalUnlock(link);
        if (callerOwns) {
            EXPECT_EQ(GlobalFree(link), 0u);
        }

        ASSERT_EQ(OleDelete(object), OLE_WAIT_FOR_RELEASE);
        ASSERT_TRUE(WaitForRelease());
        (void)OleRevokeClientDoc(m_doc);
        // Checked inside the loop, so that a leak is tied to the mode printed with it. The
        // document is then registered again, because the next pass and TearDown both need a valid
        // m_doc.
        EXPECT_EQ(GlobalMemory::GetLiveBlocks(), m_blocks) << callerOwns;
        EXPECT_EQ(MetaFileHandles::GetLiveCount(), m_metafiles) << callerOwns;
        ASSERT_EQ(OleRegisterClientDoc("TestSrv", "OleObjectApp", 0, &m_doc), OLE_OK);
    }
}

TEST_F(OleClientTest, ASilentServerEndsTheWaitWithAFailure)
{
    // Far below the 3000 ms the test waits, so the library's timeout ends the operation and not
    // the limit of WaitForRelease.
    OleClientLibrary::SetReplyTimeout(50);
    ScriptedAnswer silent;
    silent.silent = true;
    // Only the create request is left unanswered; the delete at the end still gets its reply,
    // which shows that the object remains usable after the failure.
    m_server.Script(ORQ_CREATE, silent);
    OLEOBJECT* object = nullptr;
    ASSERT_EQ(Create(&object), OLE_WAIT_FOR_RELEASE);
    ASSERT_TRUE(WaitForRelease(3000));
    EXPECT_EQ(OleQueryReleaseError(object), OLE_ERROR_NO_ANSWER);
    EXPECT_EQ(OleDelete(object), OLE_WAIT_FOR_RELEASE);
    ASSERT_TRUE(WaitForRelease());
}

TEST_F(OleClientTest, AnInvisibleObjectKeepsItsDataAndTheServerGetsItAtActivation)
{
    const uint16_t nativeFormat = RegisterClipboardFormat("Native");
    OLEOBJECT* object = nullptr;
    ASSERT_EQ(OleCreateInvisible("StdFileEditing", &m_client.base, "TestSrv", m_doc, "GridlyObject",
                                 &object, OLE_RENDER_DRAW, 0, false),
              OLE_WAIT_FOR_RELEASE);
    ASSERT_TRUE(WaitForRelease());
    const HGLOBAL native = GlobalAlloc(GMEM_MOVEABLE, 3);
    // The lock is deliberately not released before OleSetData, so that the block is handed over
    // while it is still in use.
    std::memcpy(GlobalLock(native), "\x01\x02\x03", 3);
    ASSERT_EQ(OleSetData(object, nativeFormat, native), OLE_WAIT_FOR_RELEASE);
    ASSERT_TRUE(WaitForRelease());
    // The library owns the block now, but the client still has it locked and reads it.
    EXPECT_TRUE(GlobalMemory::IsLive(native));
    (void)GlobalUnlock(native);
    // Both requests have arrived before OleActivate is called: the creation, marked as not
    // visible, and the data. The format travels by its name, not by its registered number.
    ASSERT_EQ(m_server.GetCalls().size(), 2u);
    EXPECT_FALSE(m_server.GetCalls()[0].request.visible);
    EXPECT_EQ(m_server.GetCalls()[1].request.format, "Native");
    EXPECT_EQ(m_server.GetCalls()[1].request.data, (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_EQ(OleActivate(object, 0, true, true, 0, nullptr), OLE_WAIT_FOR_RELEASE);
    ASSERT_TRUE(WaitForRelease());
    EXPECT_EQ(m_server.GetCalls().back().request.type, ORQ_DOVERB);
    ASSERT_EQ(OleDelete(object), OLE_WAIT_FOR_RELEASE);
    ASSERT_TRUE(WaitForRelease());
}

TEST(OleFrame, RoundTripsAndRejectsDamage)
{
    OleFrame frame;
    frame.type = OFT_UPDATE;
    frame.seq = 77;
    frame.numbers = {1, -2500, 4000};
    // The first text holds a NUL as its first byte. The explicit length 3 keeps it whole, and the
    // comparison below fails if the frame treats texts as NUL-terminated.
    frame.texts = {std::string("\0\1\2", 3), "wmf"};
    std::vector<uint8_t> bytes;
    frame.Encode(bytes);
    // Encode appends, so bytes now holds two equal frames back to back and the reader has to find
    // the border between them.
    frame.Encode(bytes);
    OleFrameReader reader;
    // Byte by byte: a frame comes out only when it is complete.
    OleFrame out;
    int frames = 0;
    for (uint8_t b : bytes) {
        reader.Add(&b, 1);
        while (reader.Next(out)) {
            ++frames;
            EXPECT_EQ(out.seq, 77u);
            EXPECT_EQ(out.numbers, frame.numbers);
            EXPECT_EQ(out.texts, frame.texts);
        }
    }
    EXPECT_EQ(frames, 2);
    EXPECT_FALSE(reader.IsDamaged());

    const uint8_t tooLong[] = {0xFF, 0xFF, 0xFF, 0x7F, 1, 0};
    OleFrameReader damaged;
    damaged.Add(tooLong, sizeof tooLong);
    // Next also returns false for a frame that is merely incomplete; IsDamaged is what tells the
    // two apart.
    EXPECT_FALSE(damaged.Next(out));
    EXPECT_TRUE(damaged.IsDamaged());
    // A text longer than its frame.
    const uint8_t overrun[] = {12, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0, 0, 0};
    OleFrameReader overrunReader;
    overrunReader.Add(overrun, sizeof overrun);
    EXPECT_FALSE(overrunReader.Next(out));
    EXPECT_TRUE(overrunReader.IsDamaged());
}

} // namespace
