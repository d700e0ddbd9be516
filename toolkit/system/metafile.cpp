/*
 * Maps 16-bit metafile handles to the global memory blocks that hold their bytes. A block enters
 * the map only through SetMetaFileBits, after CheckedSize has accepted its header, and from then
 * on the map owns it. DeleteMetaFile frees it, while GetMetaFileBits hands it back to the caller.
 * The other functions lock the block just for the length of the call, because GlobalFree refuses a
 * locked one.
 */
#include "toolkit/system/metafile.h"

#include "toolkit/system/wmfplayer.h"
#include "toolkit/system/wmfrecords.h"
#include "toolkit/win/outputdevice.h"

#include <cstring>
#include <unordered_map>

namespace {

struct State
{
    std::unordered_map<HMETAFILE, HGLOBAL> blocks; // each unlocked between calls
    HMETAFILE last = 0;
};

State& GetState()
{
    static State state;
    return state;
}

uint16_t Get16(const uint8_t* p)
{
    // Puts the low byte first: bytes 0x09 0x00 give 9.
    return uint16_t(p[0] | p[1] << 8);
}

// The metafile's size in bytes when the bytes begin with a sound header, else 0.
uint32_t CheckedSize(const uint8_t* bytes, uint32_t size)
{
    if (!bytes || size < wmf::HEADER_BYTES)
        return 0;
    const uint16_t type = Get16(bytes);
    const uint16_t headerWords = Get16(bytes + 2);
    const uint16_t version = Get16(bytes + 4);
    const uint32_t words = uint32_t(Get16(bytes + 6)) | uint32_t(Get16(bytes + 8)) << 16;
    // The size is compared in 64 bits because doubling could wrap: 0x80000009 words would come out
    // as 18 bytes and pass. What gets through also fits the 32-bit result.
    if ((type != wmf::TYPE_MEMORY && type != wmf::TYPE_DISK) || headerWords != wmf::HEADER_WORDS ||
        (version != wmf::VERSION_300 && version != wmf::VERSION_100) || words < wmf::HEADER_WORDS ||
        uint64_t(words) * 2 > size)
        return 0;
    return words * 2;
}

HMETAFILE Issue(HGLOBAL mem)
{
    State& s = GetState();
    // With all 65535 numbers live, the search below would never end.
    if (s.blocks.size() >= 0xFFFF)
        return 0;
    HMETAFILE h = s.last;
    // Starts after the last number issued, so a freed handle is not reused at once. After 65535
    // the count wraps to 0, which is skipped because it means no handle.
    do
        h = HMETAFILE(h + 1);
    while (h == 0 || s.blocks.count(h));
    s.last = h;
    s.blocks.emplace(h, mem);
    return h;
}

HGLOBAL Find(HMETAFILE mf)
{
    const auto it = GetState().blocks.find(mf);
    return it != GetState().blocks.end() ? it->second : 0;
}

} // namespace

HMETAFILE CopyMetaFile(HMETAFILE mf)
{
    std::vector<uint8_t> bytes;
    if (!GetMetaFileBytes(mf, bytes))
        return 0;
    return CreateMetaFileFromBytes(bytes.data(), uint32_t(bytes.size()));
}

bool DeleteMetaFile(HMETAFILE mf)
{
    const HGLOBAL mem = Find(mf);
    if (!mem)
        return false;
    // The entry goes before the block is freed, so the map never names a dead block.
    GetState().blocks.erase(mf);
    (void)GlobalFree(mem);
    return true;
}

HGLOBAL GetMetaFileBits(HMETAFILE mf)
{
    const HGLOBAL mem = Find(mf);
    GetState().blocks.erase(mf);
    return mem;
}

HMETAFILE SetMetaFileBits(HGLOBAL mem)
{
    // A dead block gives size 0 and a null address, which CheckedSize turns down, so it needs no
    // test of its own.
    const uint32_t size = GlobalSize(mem);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(mem));
    const bool sound = CheckedSize(bytes, size) != 0;
    if (bytes)
        GlobalUnlock(mem);
    // Ownership passes only when a handle is issued; on 0 the caller must still free the block.
    return sound ? Issue(mem) : 0;
}

bool GetMetaFileBytes(HMETAFILE mf, std::vector<uint8_t>& bytes)
{
    const HGLOBAL mem = Find(mf);
    if (!mem)
        return false;
    const auto* p = static_cast<const uint8_t*>(GlobalLock(mem));
    const uint32_t size = CheckedSize(p, GlobalSize(mem)); // checked when it was set
    bytes.assign(p, p + size);
    GlobalUnlock(mem);
    return true;
}

HMETAFILE CreateMetaFileFromBytes(const uint8_t* bytes, uint32_t size)
{
    // Only the size stated in the header is copied: 100 bytes whose header says 40 words give a
    // block of 80.
    const uint32_t used = CheckedSize(bytes, size);
    if (!used)
        return 0;
    const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, used);
    if (!mem)
        return 0;
    std::memcpy(GlobalLock(mem), bytes, used);
    GlobalUnlock(mem);
    const HMETAFILE mf = SetMetaFileBits(mem);
    // The block was not taken over, so it is freed here or it would leak.
    if (!mf)
        (void)GlobalFree(mem);
    return mf;
}

bool PlayMetaFile(OutputDevice& device, HMETAFILE mf, const Point& pos, const Size& size,
                  const Size& defaultWindow)
{
    const HGLOBAL mem = Find(mf);
    if (!mem)
        return false;
    // The lock lasts until Play has returned, which keeps the address valid while the records are
    // read.
    const auto* p = static_cast<const uint8_t*>(GlobalLock(mem));
    const uint32_t bytes = CheckedSize(p, GlobalSize(mem));
    WmfPlayer::Play(p, bytes, device, pos, size, defaultWindow);
    GlobalUnlock(mem);
    return true;
}

uint32_t MetaFileHandles::GetLiveCount()
{
    return uint32_t(GetState().blocks.size());
}

bool MetaFileHandles::IsLive(HMETAFILE mf)
{
    return GetState().blocks.count(mf) != 0;
}
