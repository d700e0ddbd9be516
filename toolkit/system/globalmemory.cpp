/*
 * Keeps global memory blocks in a map from handle to heap memory, size, flags and lock count.
 * Handle lookups go through Find, which also counts uses of dead handles, and both ways of freeing
 * end in FreeBlock. A lock count above zero pins a block: it is neither resized nor freed until
 * the last GlobalUnlock, which also carries out a postponed free.
 */
#include "toolkit/system/globalmemory.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

struct Block
{
    uint8_t* bytes = nullptr; // at least one byte, so that a 0-byte block has an address
    uint32_t size = 0;
    uint32_t locks = 0;
    uint16_t flags = 0;
    bool freeOnUnlock = false;
};

struct State
{
    std::unordered_map<HGLOBAL, Block> blocks;
    // Only ever counts up, which is what keeps a freed handle from naming a later block.
    HGLOBAL nextHandle = 0x10;
    uint64_t liveBytes = 0;
    uint32_t failCount = 0;
    uint32_t badUses = 0;
};

State& GetState()
{
    static State state;
    return state;
}

// The live block of a handle, or nullptr (counting a bad use unless the handle is 0).
Block* Find(HGLOBAL mem)
{
    State& s = GetState();
    const auto it = s.blocks.find(mem);
    if (it != s.blocks.end())
        return &it->second;
    if (mem != 0)
        ++s.badUses;
    return nullptr;
}

// The block reference points into the map, so it is dead after the erase; callers must not touch
// it again.
void FreeBlock(HGLOBAL mem, Block& block)
{
    State& s = GetState();
    s.liveBytes -= block.size;
    std::free(block.bytes);
    s.blocks.erase(mem);
}

// Uses up one injected failure per call, so call it only for an allocation that should count.
bool FaultDue()
{
    State& s = GetState();
    if (s.failCount == 0)
        return false;
    --s.failCount;
    return true;
}

} // namespace

HGLOBAL GlobalAlloc(uint16_t flags, uint32_t bytes)
{
    State& s = GetState();
    if (FaultDue())
        return 0;
    // calloc supplies the zeros for every block, whatever the flags say, so GMEM_ZEROINIT is not
    // stored.
    auto* memory = static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1));
    if (!memory)
        return 0;
    const HGLOBAL handle = s.nextHandle++;
    Block block;
    block.bytes = memory;
    block.size = bytes;
    block.flags = uint16_t(flags & ~GMEM_ZEROINIT);
    s.blocks.emplace(handle, block);
    s.liveBytes += bytes;
    return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, uint32_t bytes, uint16_t /*flags*/)
{
    Block* block = Find(mem);
    if (!block || block->locks > 0)
        return 0;
    // The size is compared first, so that shrinking does not use up an injected failure.
    if (bytes > block->size && FaultDue())
        return 0;
    auto* memory = static_cast<uint8_t*>(std::realloc(block->bytes, bytes ? bytes : 1));
    if (!memory)
        return 0;
    // realloc leaves added bytes undefined: growing from 10 to 16 clears bytes 10 to 15.
    if (bytes > block->size)
        std::memset(memory + block->size, 0, bytes - block->size);
    State& s = GetState();
    s.liveBytes = s.liveBytes - block->size + bytes;
    block->bytes = memory;
    block->size = bytes;
    return mem;
}

HGLOBAL GlobalFree(HGLOBAL mem)
{
    Block* block = Find(mem);
    if (!block || block->locks > 0)
        return mem;
    FreeBlock(mem, *block);
    return 0;
}

void GlobalFreeWhenUnlocked(HGLOBAL mem)
{
    Block* block = Find(mem);
    if (!block)
        return;
    if (block->locks == 0)
        FreeBlock(mem, *block);
    else
        block->freeOnUnlock = true;
}

void* GlobalLock(HGLOBAL mem)
{
    Block* block = Find(mem);
    if (!block)
        return nullptr;
    ++block->locks;
    return block->bytes;
}

bool GlobalUnlock(HGLOBAL mem)
{
    Block* block = Find(mem);
    if (!block || block->locks == 0)
        return false;
    --block->locks;
    if (block->locks > 0)
        return true;
    // Only the unlock that reaches zero gets here, so a postponed free happens once.
    if (block->freeOnUnlock)
        FreeBlock(mem, *block);
    return false;
}

uint32_t GlobalSize(HGLOBAL mem)
{
    const Block* block = Find(mem);
    return block ? block->size : 0;
}

uint16_t GlobalFlags(HGLOBAL mem)
{
    const Block* block = Find(mem);
    if (!block)
        return 0;
    // The count is capped to fit the low byte, which replaces the stored flags there: flags 0x2002
    // with 3 locks give 0x2003, with 300 locks 0x20FF.
    const uint32_t locks = block->locks < GMEM_LOCKCOUNT ? block->locks : GMEM_LOCKCOUNT;
    return uint16_t((block->flags & ~GMEM_LOCKCOUNT) | locks);
}

uint32_t GlobalMemory::GetLiveBlocks()
{
    return uint32_t(GetState().blocks.size());
}

uint64_t GlobalMemory::GetLiveBytes()
{
    return GetState().liveBytes;
}

void GlobalMemory::FailAllocations(uint32_t n)
{
    GetState().failCount = n;
}

uint32_t GlobalMemory::GetBadHandleUses()
{
    return GetState().badUses;
}

bool GlobalMemory::IsLive(HGLOBAL mem)
{
    return GetState().blocks.count(mem) != 0;
}

uint32_t GlobalMemory::GetLockCount(HGLOBAL mem)
{
    // Looks in the map directly, since Find would count a dead handle as a bad use.
    const auto it = GetState().blocks.find(mem);
    return it != GetState().blocks.end() ? it->second.locks : 0;
}
