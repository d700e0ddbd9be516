/*
 * Checks the contract of the global memory functions: an allocation gives a handle, a lock turns
 * it into a pointer, and the lock count decides whether the block may be resized or freed. The
 * counts of live blocks, live bytes and bad handle uses outlast a single test, so the tests read
 * them first and compare with that reading. Injected failures are shared in the same way and have
 * to be cleared by the test that sets them.
 */
#include "toolkit/system/globalmemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

TEST(GlobalMemory, BlocksHaveExactSizesZerosAndHandlesThatAreNeverReused)
{
    const uint32_t blocks = GlobalMemory::GetLiveBlocks();
    const uint64_t bytes = GlobalMemory::GetLiveBytes();
    std::set<HGLOBAL> seen;
    // Size 0 must give a real handle and a pointer that is not null. Each block is freed before
    // the next is made, so a recycled handle would show up in the set.
    for (uint32_t size : {0u, 1u, 7u, 8192u, 100000u}) {
        const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        ASSERT_NE(h, 0u);
        EXPECT_TRUE(seen.insert(h).second) << "handle reused";
        EXPECT_EQ(GlobalSize(h), size);
        auto* p = static_cast<uint8_t*>(GlobalLock(h));
        ASSERT_NE(p, nullptr);
        for (uint32_t i = 0; i < size; ++i)
            ASSERT_EQ(p[i], 0) << "byte " << i << " of " << size;
        EXPECT_FALSE(GlobalUnlock(h));
        EXPECT_EQ(GlobalFree(h), 0u);
    }
    EXPECT_EQ(GlobalMemory::GetLiveBlocks(), blocks);
    EXPECT_EQ(GlobalMemory::GetLiveBytes(), bytes);
}

TEST(GlobalMemory, LocksCountAndRefuseReallocationAndFreeing)
{
    const HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, 4);
    ASSERT_NE(h, 0u);
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "abcd", 4);
    EXPECT_EQ(GlobalLock(h), p);
    // The lock count sits in the low bits of the flags, here 2.
    EXPECT_EQ(GlobalFlags(h), GMEM_DDESHARE | 2);
    EXPECT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE), 0u);
    // A refused free returns the handle, a successful one 0.
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalSize(h), 4u);
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h)); // not locked: nothing to count down
    EXPECT_EQ(GlobalFlags(h), GMEM_DDESHARE);

    // Unlocked: grows keeping its bytes, with zeros after them, and shrinks.
    ASSERT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalSize(h), 10u);
    p = static_cast<uint8_t*>(GlobalLock(h));
    // GMEM_ZEROINIT was not passed, yet the six added bytes must be zero.
    EXPECT_EQ(std::memcmp(p, "abcd\0\0\0\0\0\0", 10), 0);
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, 2, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalSize(h), 2u);
    EXPECT_EQ(GlobalFree(h), 0u);
}

TEST(GlobalMemory, DeadHandlesAreRefusedAndCounted)
{
    const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_EQ(GlobalFree(h), 0u);
    const uint32_t bad = GlobalMemory::GetBadHandleUses();
    EXPECT_FALSE(GlobalMemory::IsLive(h));
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalReAlloc(h, 4, GMEM_MOVEABLE), 0u);
    EXPECT_EQ(GlobalFree(h), h);
    // Lock, unlock, size, reallocation and free count once each; IsLive does not count.
    EXPECT_EQ(GlobalMemory::GetBadHandleUses(), bad + 5);
    EXPECT_EQ(GlobalSize(0), 0u); // the null handle is no misuse
    EXPECT_EQ(GlobalMemory::GetBadHandleUses(), bad + 5);
}

TEST(GlobalMemory, InjectedFailuresHitTheNextAllocations)
{
    const HGLOBAL kept = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_NE(kept, 0u);
    GlobalMemory::FailAllocations(2);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 8), 0u);
    // Growing from 8 to 9 bytes uses up the second failure and must leave the old block intact.
    EXPECT_EQ(GlobalReAlloc(kept, 9, GMEM_MOVEABLE), 0u);
    EXPECT_EQ(GlobalSize(kept), 8u);
    const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_NE(h, 0u);
    GlobalMemory::FailAllocations(1);
    EXPECT_EQ(GlobalReAlloc(kept, 4, GMEM_MOVEABLE), kept); // shrinking needs no memory
    // A failure still pending here would hit an allocation of a later test.
    GlobalMemory::FailAllocations(0);
    EXPECT_EQ(GlobalFree(h), 0u);
    EXPECT_EQ(GlobalFree(kept), 0u);
}

TEST(GlobalMemory, ABlockLetGoWhileLockedGoesAtItsLastUnlock)
{
    const uint32_t live = GlobalMemory::GetLiveBlocks();
    const uint32_t bad = GlobalMemory::GetBadHandleUses();
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    ASSERT_NE(GlobalLock(block), nullptr);
    ASSERT_NE(GlobalLock(block), nullptr);
    GlobalFreeWhenUnlocked(block);
    // Of two locks one is left, so the block outlives this unlock and goes at the next.
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_TRUE(GlobalMemory::IsLive(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalMemory::IsLive(block));
    const HGLOBAL unlocked = GlobalAlloc(GMEM_MOVEABLE, 4);
    GlobalFreeWhenUnlocked(unlocked);
    EXPECT_FALSE(GlobalMemory::IsLive(unlocked));
    EXPECT_EQ(GlobalMemory::GetLiveBlocks(), live);
    EXPECT_EQ(GlobalMemory::GetBadHandleUses(), bad);
}
