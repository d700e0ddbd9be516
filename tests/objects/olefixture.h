#pragma once
// Embedded objects against the scripted server: an in-memory registration database with the
// server's class, and the memory and metafile counters that every test ends back at.
#include "objects/memblockstream.h"
#include "objects/oleobject.h"
#include "toolkit/system/globalmemory.h"
#include "toolkit/system/messagequeue.h"
#include "toolkit/system/metafile.h"
#include "toolkit/system/regdb.h"
#include "toolkit/system/test/scriptedserver.h"
#include "toolkit/win/test/testseam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

/// An object that records, for each call of Changed, the item's error and flags.
class RecordingObject : public OleObject
{
public:
    struct Note
    {
        OleError error;
        bool open;
        bool empty;
        bool changed;
    };
    long Changed() override
    {
        const OleClientItem& item = GetItem();
        notes.push_back(Note{item.GetError(), item.IsOpen(), item.IsEmpty(), item.IsChanged()});
        return OleObject::Changed();
    }
    std::vector<OleError> Errors() const
    {
        std::vector<OleError> errors;
        for (const Note& note : notes)
            if (note.error != OE_NONE)
                errors.push_back(note.error);
        return errors;
    }
    std::vector<Note> notes;
};

/// The scripted server in an in-memory database, and the counters at the start.
class OleEnvironment
{
public:
    void Start()
    {
        RegDb::SetFile(String());
        server.Register();
        (void)MessageQueue::DispatchAll();
        TestSeam::ClearModalLog();
        m_blocks = GlobalMemory::GetLiveBlocks();
        m_metafiles = MetaFileHandles::GetLiveCount();
        m_badUses = GlobalMemory::GetBadHandleUses();
    }
    /// Everything made since Start is gone again.
    void Check()
    {
        (void)MessageQueue::DispatchAll();
        OleClientLibrary::SetCallerOwnsData(true);
        EXPECT_EQ(OleClientLibrary::GetObjectCount(), 0u);
        EXPECT_EQ(GlobalMemory::GetLiveBlocks(), m_blocks);
        EXPECT_EQ(MetaFileHandles::GetLiveCount(), m_metafiles);
        EXPECT_EQ(GlobalMemory::GetBadHandleUses(), m_badUses);
    }
    ScriptedServer server;

private:
    uint32_t m_blocks = 0;
    uint32_t m_metafiles = 0;
    uint32_t m_badUses = 0;
};

class OleFixture : public ::testing::Test
{
protected:
    void SetUp() override { m_env.Start(); }
    void TearDown() override { m_env.Check(); }
    static uint32_t Pump() { return MessageQueue::DispatchAll(); }
    /// A native block the item owns, as a document read gives it.
    static MemBlockStream* Native(const std::vector<uint8_t>& bytes)
    {
        auto* stream = new MemBlockStream;
        EXPECT_TRUE(stream->SetSize(int32_t(bytes.size())));
        std::memcpy(stream->GetData(), bytes.data(), bytes.size());
        return stream;
    }

    OleEnvironment m_env;
    ScriptedServer& server = m_env.server;
};
