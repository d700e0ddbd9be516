#pragma once
// Global memory blocks as the desktop's kernel hands them out: a block is known by a handle,
// locked to get its address and unlocked again. Embedded objects pass their data to and from
// the embedding library in such blocks, and metafile bits travel in them.
#include <cstdint>

/// A global memory handle: a non-zero number that is never reused within a run, so a handle
/// kept after GlobalFree is recognised as dead instead of reaching another block.
using HGLOBAL = uint32_t;

// Allocation flags. All blocks behave alike here (every block may move while it is unlocked
// and is filled with zeros); the flags are kept and reported by GlobalFlags.
constexpr uint16_t GMEM_FIXED = 0x0000;
constexpr uint16_t GMEM_MOVEABLE = 0x0002;
constexpr uint16_t GMEM_ZEROINIT = 0x0040;
constexpr uint16_t GMEM_DDESHARE = 0x2000;
/// GlobalFlags: the lock count is in the low byte (255 when it is higher).
constexpr uint16_t GMEM_LOCKCOUNT = 0x00FF;

/// A new block of exactly bytes bytes (0 is allowed), filled with zeros; 0 when memory runs
/// out or an injected failure is due (GlobalMemory::FailAllocations).
HGLOBAL GlobalAlloc(uint16_t flags, uint32_t bytes);
/// Resizes an unlocked block to exactly bytes bytes, keeping its first bytes and filling new
/// ones with zeros; the handle stays the same and is returned. 0 (and the block unchanged)
/// for a dead handle, a locked block, or when memory runs out. The flags are not changed.
HGLOBAL GlobalReAlloc(HGLOBAL mem, uint32_t bytes, uint16_t flags);
/// Frees an unlocked block: 0 on success. A locked block or a dead handle is not freed and the
/// handle is returned.
HGLOBAL GlobalFree(HGLOBAL mem);
/// Frees the block now when it is unlocked, else at its last unlock: for a block whose owner
/// lets it go while someone it lent the block to still has it locked (the embedding library's
/// blocks that the program reads in place).
void GlobalFreeWhenUnlocked(HGLOBAL mem);
/// The block's address, counting one more lock; nullptr for a dead handle. The address stays
/// valid until the last unlock.
void* GlobalLock(HGLOBAL mem);
/// Counts one lock less; true while the block is still locked afterwards, false when it is
/// unlocked now (or was not locked, or the handle is dead).
bool GlobalUnlock(HGLOBAL mem);
/// The size given at allocation (or reallocation) in bytes; 0 for a dead handle.
uint32_t GlobalSize(HGLOBAL mem);
/// The block's sharing flag (GMEM_DDESHARE) and its lock count (GMEM_LOCKCOUNT); 0 for a dead
/// handle.
uint16_t GlobalFlags(HGLOBAL mem);

/// Counters and failure injection for tests.
class GlobalMemory
{
public:
    /// Blocks allocated and not yet freed, and their bytes.
    static uint32_t GetLiveBlocks();
    static uint64_t GetLiveBytes();
    /// The next n allocations (GlobalAlloc, and GlobalReAlloc to a larger size) fail; 0 ends
    /// a pending injection.
    static void FailAllocations(uint32_t n);
    /// Calls made with a dead or never issued handle (other than 0) since the start of the
    /// run; a test compares it before and after to catch a use after free.
    static uint32_t GetBadHandleUses();
    /// True while the handle names a live block.
    static bool IsLive(HGLOBAL mem);
    /// The current lock count of a live block (0 otherwise).
    static uint32_t GetLockCount(HGLOBAL mem);
};
