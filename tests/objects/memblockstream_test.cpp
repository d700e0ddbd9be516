/*
 * Checks a stream that lies on one global memory block: its stored form, its ownership rule, its
 * resizing and its failure paths. ReadFrom takes a length and that many bytes into a new block,
 * WriteTo gives the same form back, and the owner flag decides whether the block goes with the
 * stream. The fixture compares the counts of live blocks and of bad handle uses before and after,
 * so each test must free its blocks or leave them to an owning stream.
 */
#include "objects/memblockstream.h"

#include "toolkit/tools/stream.h"
#include "toolkit/tools/test/faultstream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Builds the stored form without the stream's own writer: n as four little-endian bytes, then the
// data. The length is not checked against the data, so that damaged input can be made: Native(10,
// {1, 2, 3, 4}) announces ten bytes and holds four.
std::vector<uint8_t> Native(int32_t n, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> v(4 + bytes.size());
    for (int i = 0; i < 4; ++i)
        v[size_t(i)] = uint8_t(n >> (8 * i));
    std::copy(bytes.begin(), bytes.end(), v.begin() + 4);
    return v;
}

class MemBlockStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_blocks = GlobalMemory::GetLiveBlocks();
        m_bad = GlobalMemory::GetBadHandleUses();
    }
    void TearDown() override
    {
        // Comes first so that a test that ended early cannot leave a failure waiting for the next
        // one.
        GlobalMemory::FailAllocations(0);
        EXPECT_EQ(GlobalMemory::GetLiveBlocks(), m_blocks) << "a block leaked";
        EXPECT_EQ(GlobalMemory::GetBadHandleUses(), m_bad) << "a dead handle was used";
    }
    uint32_t m_blocks = 0;
    uint32_t m_bad = 0;
};

} // namespace

TEST_F(MemBlockStreamTest, WritesAndReadsLengthAndBytes)
{
    MemBlockStream empty;
    MemoryStream out;
    empty.WriteTo(out);
    EXPECT_EQ(out.GetData(), Native(0, {}));

    // 100 000 bytes: more than 64 KB and several pieces, in one block.
    std::vector<uint8_t> data(100000);
    // Multiples of 7 run through all 256 byte values before they repeat, so a piece copied to a
    // wrong place shows unless it is off by a multiple of 256.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7);
    MemoryStream in(Native(int32_t(data.size()), data));
    MemBlockStream native;
    native.ReadFrom(in);
    ASSERT_TRUE(in.IsOk());
    ASSERT_NE(native.GetBlock(), 0u);
    EXPECT_EQ(native.GetSize(), 100000);
    EXPECT_EQ(GlobalSize(native.GetBlock()), 100000u);
    EXPECT_EQ(std::memcmp(native.GetData(), data.data(), data.size()), 0);
    EXPECT_FALSE(native.IsOwner()); // for the library to take over
    MemoryStream again;
    native.WriteTo(again);
    EXPECT_EQ(again.GetData(), in.GetData());
    native.ChangeOwner(true); // standing in for the library, which would free it

    // A length of 0 leaves no block.
    MemoryStream zero(Native(0, {}));
    MemBlockStream none;
    none.ReadFrom(zero);
    EXPECT_TRUE(zero.IsOk());
    EXPECT_EQ(none.GetBlock(), 0u);
}

TEST_F(MemBlockStreamTest, DamagedLengthsFailTheInputAndLeaveNoBlock)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The negative length is followed by five bytes, so a reader that dropped the sign would
    // succeed and be caught. The last case holds two of the four length bytes.
    const Case cases[] = {
        {"longer than the data", Native(10, {1, 2, 3, 4})},
        {"negative", Native(-5, {1, 2, 3, 4, 5})},
        {"huge", Native(INT32_MAX, {1})},
        {"length cut short", {10, 0}},
    };
    for (const Case& c : cases) {
        MemoryStream in(c.bytes);
        MemBlockStream native;
        native.ReadFrom(in);
        EXPECT_FALSE(in.IsOk()) << c.what;
        EXPECT_EQ(native.GetBlock(), 0u) << c.what;
    }
    // A read that fails part-way (the medium reports an error) frees what it allocated.
    std::vector<uint8_t> data(20000, 0x5A);
    FaultStream::Options o;
    // The four length bytes pass and the error falls 9000 bytes into the data.
    o.failReadAt = 4 + 9000;
    FaultStream faulty(Native(int32_t(data.size()), data), o);
    MemBlockStream native;
    native.ReadFrom(faulty);
    EXPECT_FALSE(faulty.IsOk());
    EXPECT_EQ(native.GetBlock(), 0u);
    // No memory: the input fails.
    MemoryStream in(Native(3, {1, 2, 3}));
    // Length and data agree here, so only the refused allocation can fail the input.
    GlobalMemory::FailAllocations(1);
    native.ReadFrom(in);
    EXPECT_FALSE(in.IsOk());
    EXPECT_EQ(native.GetBlock(), 0u);
    // An input that has failed already is left alone.
    native.ReadFrom(in);
    EXPECT_EQ(native.GetBlock(), 0u);
}

TEST_F(MemBlockStreamTest, OwnershipDecidesWhoFreesTheBlock)
{
    for (uint8_t owns : {0, 1}) {
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
        {
            MemBlockStream native(block, owns);
            EXPECT_EQ(native.GetSize(), 16);
            // The stream holds one lock on the block as long as it lives, and its end must release
            // it even where the block is not its own.
            EXPECT_EQ(GlobalMemory::GetLockCount(block), 1u);
        }
        EXPECT_EQ(GlobalMemory::IsLive(block), owns == 0) << int(owns);
        if (owns == 0) {
            EXPECT_EQ(GlobalMemory::GetLockCount(block), 0u);
            // GlobalFree returns 0 on success.
            EXPECT_EQ(GlobalFree(block), 0u);
        }
    }
    // A block the stream allocated for an empty stream is not its own ...
    HGLOBAL allocated = 0;
    {
        MemBlockStream native;
        ASSERT_TRUE(native.SetSize(8));
        EXPECT_FALSE(native.IsOwner());
        allocated = native.GetBlock();
    }
    EXPECT_TRUE(GlobalMemory::IsLive(allocated));
    EXPECT_EQ(GlobalFree(allocated), 0u);
    // ... but a block it resized is.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    {
        MemBlockStream native(block, 0);
        ASSERT_TRUE(native.SetSize(6));
        // Resizing turns ownership on although the stream was built with 0, so the caller must no
        // longer free the handle it passed in.
        EXPECT_TRUE(native.IsOwner());
    }
    EXPECT_FALSE(GlobalMemory::IsLive(block));
}

TEST_F(MemBlockStreamTest, ResizingKeepsTheFirstBytesAndClampsThePositions)
{
    MemBlockStream native;
    ASSERT_TRUE(native.SetSize(10));
    // The first SetSize allocated the block without owning it, so ownership is taken by hand.
    native.ChangeOwner(true);
    EXPECT_EQ(native.Write("abcdefghij", 10), 10u);
    ASSERT_TRUE(native.SeekRead(9));
    ASSERT_TRUE(native.SetSize(20));
    // The ten bytes added by growing read as zeros.
    EXPECT_EQ(std::memcmp(native.GetData(), "abcdefghij\0\0\0\0\0\0\0\0\0\0", 20), 0);
    ASSERT_TRUE(native.SetSize(4));
    // The positions stood at 9 for reading and 10 for writing; both are pulled back to the new
    // end, so the next read gets nothing and sets the error.
    EXPECT_EQ(native.GetReadPos(), 4);
    EXPECT_EQ(native.GetWritePos(), 4);
    EXPECT_EQ(std::memcmp(native.GetData(), "abcd", 4), 0);
    char c = 0;
    EXPECT_EQ(native.Read(&c, 1), 0u);
    EXPECT_TRUE(native.GetError());
    EXPECT_FALSE(native.SetSize(-1));
    EXPECT_EQ(native.GetSize(), 4);
    // Out of memory: the old block stays, locked again.
    GlobalMemory::FailAllocations(1);
    EXPECT_FALSE(native.SetSize(100));
    EXPECT_EQ(native.GetSize(), 4);
    EXPECT_EQ(GlobalMemory::GetLockCount(native.GetBlock()), 1u);
    EXPECT_EQ(std::memcmp(native.GetData(), "abcd", 4), 0);
}
