/*
 * Keeps one global memory block locked for as long as it is held, and moves its contents to and
 * from a document. Blocks are allocated, resized and let go in SetSize, apart from one cleanup in
 * ReadFrom. SetPointers derives both access pointers from the base and the positions, so it has to
 * run after a change to either. The positions stay between 0 and the size, which the unsigned
 * subtraction in Read and Write depends on.
 */
#include "objects/memblockstream.h"

#include "toolkit/tools/stream.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr uint32_t PIECE = 8192;

} // namespace

MemBlockStream::MemBlockStream(HGLOBAL block, uint8_t owns) : m_owns(owns)
{
    auto* base = static_cast<uint8_t*>(GlobalLock(block));
    if (!base)
        return;
    // Set only after the lock succeeded, so a block that cannot be locked is not freed here even
    // when owns is set.
    m_block = block;
    m_base = base;
    m_size = int32_t(std::min<uint32_t>(GlobalSize(block), INT32_MAX));
    SetPointers();
}

MemBlockStream::~MemBlockStream()
{
    (void)SetSize(0);
}

void MemBlockStream::SetPointers()
{
    m_readPtr = m_base ? m_base + m_readPos : nullptr;
    m_writePtr = m_base ? m_base + m_writePos : nullptr;
}

bool MemBlockStream::SetSize(int32_t n)
{
    if (n < 0)
        return false;
    if (n == 0) {
        if (m_block) {
            GlobalUnlock(m_block);
            if (m_owns)
                (void)GlobalFree(m_block);
        }
        m_block = 0;
        m_base = nullptr;
        m_size = m_readPos = m_writePos = 0;
        SetPointers();
        return true;
    }
    if (m_block) {
        // Unlocked first, since a locked block cannot be moved to grow. Locking it again fetches
        // the possibly new address, and after a failed resize restores access to the old block.
        GlobalUnlock(m_block);
        const HGLOBAL resized = GlobalReAlloc(m_block, uint32_t(n), GMEM_MOVEABLE);
        m_base = static_cast<uint8_t*>(GlobalLock(m_block));
        if (!resized) {
            SetPointers();
            return false;
        }
        m_size = n;
        m_readPos = std::min(m_readPos, n);
        m_writePos = std::min(m_writePos, n);
        SetPointers();
        m_owns = 1;
        return true;
    }
    const HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, uint32_t(n));
    if (!block)
        return false;
    m_block = block;
    m_size = n;
    m_base = static_cast<uint8_t*>(GlobalLock(block));
    m_readPos = m_writePos = 0;
    SetPointers();
    return true;
}

uint32_t MemBlockStream::Read(void* buffer, uint32_t count)
{
    // With size 100 and position 90, a request for 20 copies 10, leaves the position at 100 and
    // sets the error flag.
    const uint32_t n = std::min<uint32_t>(count, uint32_t(m_size - m_readPos));
    if (n)
        std::memcpy(buffer, m_readPtr, n);
    m_readPos += int32_t(n);
    SetPointers();
    if (n < count)
        m_error = 1;
    return n;
}

uint32_t MemBlockStream::Write(const void* data, uint32_t count)
{
    const uint32_t n = std::min<uint32_t>(count, uint32_t(m_size - m_writePos));
    if (n)
        std::memcpy(m_writePtr, data, n);
    m_writePos += int32_t(n);
    SetPointers();
    if (n < count)
        m_error = 1;
    return n;
}

bool MemBlockStream::SeekRead(int32_t pos)
{
    return Seek(pos, m_readPos);
}

bool MemBlockStream::SeekWrite(int32_t pos)
{
    return Seek(pos, m_writePos);
}

bool MemBlockStream::Seek(int32_t pos, int32_t& position)
{
    if (pos < 0 || pos > m_size) {
        m_error = 1;
        return false;
    }
    position = pos;
    SetPointers();
    return true;
}

void MemBlockStream::ReadFrom(Stream& in)
{
    if (!in.IsOk())
        return;
    int32_t n = 0;
    if (!in.ReadI32(n))
        return;
    // Noted before SetSize, after which both cases look alike: a resized block is owned by then, a
    // newly allocated one need not be.
    const bool hadBlock = m_block != 0;
    // The length comes from the file: never trust it beyond what the file still holds.
    const uint64_t left = in.GetSize() > in.Tell() ? in.GetSize() - in.Tell() : 0;
    // Tested from left to right, so nothing is allocated for a refused length.
    if (n < 0 || uint64_t(n) > left || !SetSize(n)) {
        in.SetError(n < 0 || uint64_t(n) > left ? SE_FORMAT : SE_READ);
        (void)SetSize(0);
        return;
    }
    auto release = [&] {
        // A block allocated here for an empty stream is not the stream's to keep: free it.
        if (!hadBlock && !m_owns && m_block) {
            GlobalUnlock(m_block);
            (void)GlobalFree(m_block);
            // Cleared so that the SetSize(0) below does not unlock the freed handle again.
            m_block = 0;
            m_base = nullptr;
        }
        (void)SetSize(0);
    };
    for (uint32_t done = 0; done < uint32_t(n);) {
        // 20000 bytes go in pieces of 8192, 8192 and 3616.
        const uint32_t piece = std::min(PIECE, uint32_t(n) - done);
        if (!in.ReadBytes(m_base + done, piece)) {
            release();
            return;
        }
        done += piece;
    }
    if (!in.IsOk())
        release();
}

void MemBlockStream::WriteTo(Stream& out) const
{
    if (!out.WriteI32(m_size) || m_size == 0)
        return;
    for (uint32_t done = 0; done < uint32_t(m_size);) {
        const uint32_t piece = std::min(PIECE, uint32_t(m_size) - done);
        if (!out.WriteBytes(m_base + done, piece))
            return;
        done += piece;
    }
}
