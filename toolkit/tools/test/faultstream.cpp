/*
 * Forwards reads and writes to an inner memory stream, and cuts short those that reach the offset
 * of a set fault.
 */
#include "toolkit/tools/test/faultstream.h"

#include <algorithm>

size_t FaultStream::DoRead(void* buffer, size_t size, StreamError& error)
{
    const uint64_t pos = m_inner.Tell();
    if (pos >= m_options.failReadAt) {
        error = SE_READ;
        return 0;
    }
    const uint64_t end = m_inner.GetSize();
    if (pos >= end)
        return 0;
    uint64_t n = std::min<uint64_t>(size, end - pos);
    // Bytes before the fault still arrive: with failReadAt 10, a read of 4 at offset 8 delivers 2,
    // and the next read fails.
    n = std::min<uint64_t>(n, m_options.failReadAt - pos);
    if (m_options.readChunk > 0)
        n = std::min<uint64_t>(n, m_options.readChunk);
    if (!m_inner.ReadBytes(buffer, static_cast<size_t>(n))) {
        error = SE_READ;
        return 0;
    }
    return static_cast<size_t>(n);
}

size_t FaultStream::DoWrite(const void* data, size_t size, StreamError& error)
{
    const uint64_t pos = m_inner.Tell();
    const uint64_t limit = std::min(m_options.failWriteAt, m_options.fullAt);
    size_t n = size;
    if (pos >= limit)
        n = 0;
    else if (size > limit - pos)
        n = static_cast<size_t>(limit - pos);
    if (n > 0 && !m_inner.WriteBytes(data, n)) {
        error = SE_WRITE;
        return 0;
    }
    // A shortened write reports its error at once, together with the count stored. When both
    // faults share an offset, SE_FULL wins.
    if (n < size)
        error = m_options.fullAt <= m_options.failWriteAt ? SE_FULL : SE_WRITE;
    return n;
}

bool FaultStream::DoFlush(StreamError& error)
{
    if (!m_options.failFlush)
        return true;
    error = SE_WRITE;
    return false;
}
