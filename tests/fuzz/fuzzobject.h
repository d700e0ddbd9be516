#pragma once
// What the object-stream fuzz target and its corpus replay share: read one input as an
// embedded object's stream against a scripted server, draw what was read, and check that its
// saves are stable and that it leaves no memory block, metafile or library object behind.
#include "objects/oleobject.h"
#include "toolkit/system/globalmemory.h"
#include "toolkit/system/messagequeue.h"
#include "toolkit/system/metafile.h"
#include "toolkit/system/regdb.h"
#include "toolkit/system/test/scriptedserver.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/test/testseam.h"
#include "toolkit/win/virtualdevice.h"

#include <cstdlib>
#include <vector>

namespace fuzzobject {

inline ScriptedServer& Server()
{
    static ScriptedServer* server = [] {
        RegDb::SetFile(String());
        return new ScriptedServer("TestSrv", "Test Server");
    }();
    return *server;
}

// Reads an object from bytes; false when the stream failed.
inline bool Read(const std::vector<uint8_t>& bytes, OleObject& object)
{
    MemoryStream in(bytes);
    return ReadOleObject(in, object).IsOk();
}

inline std::vector<uint8_t> Write(const OleObject& object)
{
    MemoryStream out;
    if (!WriteOleObject(out, object).IsOk())
        std::abort();
    return out.GetData();
}

/// One input. A stream that reads is drawn and saved; the save read again must save to the
/// same bytes (the first save may differ: a picture of another kind becomes a metafile).
inline void RunObjectInput(const uint8_t* data, size_t size)
{
    Server().ClearCalls();
    const uint32_t blocks = GlobalMemory::GetLiveBlocks();
    const uint32_t metafiles = MetaFileHandles::GetLiveCount();
    {
        OleObject object;
        if (Read(std::vector<uint8_t>(data, data + size), object)) {
            VirtualDevice device;
            if (device.SetOutputSizePixel(Size(48, 32)))
                object.DrawAt(device, Point(0, 0));
            const std::vector<uint8_t> first = Write(object);
            OleObject second;
            if (!Read(first, second))
                std::abort();
            const std::vector<uint8_t> saved = Write(second);
            OleObject third;
            if (!Read(saved, third) || Write(third) != saved)
                std::abort();
        }
    }
    (void)MessageQueue::DispatchAll();
    TestSeam::ProcessEvents(); // the message loop's turns that the posted messages asked for
    if (GlobalMemory::GetLiveBlocks() != blocks || MetaFileHandles::GetLiveCount() != metafiles ||
        OleClientLibrary::GetObjectCount() != 0)
        std::abort();
}

} // namespace fuzzobject
