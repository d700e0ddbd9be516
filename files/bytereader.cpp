/*
 * Serves reads of any size from a fixed buffer, which Refill reloads from the stream once its
 * bytes are used up. The reading loops take what is buffered and then ask for more, so a value or
 * text may span two loads. An error in m_error stops further loading; IsAtEnd alone takes one
 * back, the end-of-data error its own probe caused.
 */
#include "files/bytereader.h"

#include <algorithm>

ByteReader::ByteReader(Stream& stream)
    : m_stream(stream), m_buffer(std::make_unique_for_overwrite<uint8_t[]>(BUFFER_SIZE))
{
    // Offsets count from the start of the stream, even when reading begins in its middle.
    m_base = stream.Tell();
    if (!stream.IsOk())
        m_error = stream.GetError();
}

bool ByteReader::Refill()
{
    if (m_error != SE_NONE)
        return false;
    // Must come before m_end is cleared. With base 0 and 65536 bytes used up, the base becomes
    // 65536 and the position 0, so GetOffset gives the same value before and after.
    m_base += m_end;
    m_pos = 0;
    m_end = 0;
    const uint64_t size = m_stream.GetSize();
    const uint64_t tell = m_stream.Tell();
    // Asking the stream only for bytes it holds keeps a short last piece from failing as a
    // whole: the bytes before the end are still delivered.
    const uint64_t remaining = size > tell ? size - tell : 0;
    if (remaining == 0) {
        m_error = SE_EOF;
        return false;
    }
    const size_t count = size_t(std::min<uint64_t>(remaining, BUFFER_SIZE));
    if (!m_stream.ReadBytes(m_buffer.get(), count)) {
        // A stream may fail without naming an error; SE_READ then keeps the failure sticky.
        m_error = m_stream.GetError() != SE_NONE ? m_stream.GetError() : SE_READ;
        return false;
    }
    m_end = count;
    return true;
}

bool ByteReader::ReadBytes(void* out, size_t size)
{
    if (m_error != SE_NONE)
        return false;
    auto* dest = static_cast<uint8_t*>(out);
    while (size > 0) {
        if (m_pos == m_end && !Refill())
            return false;
        // With 4 bytes left and 10 wanted, this takes 4, reloads and takes the other 6.
        const size_t take = std::min(size, m_end - m_pos);
        std::memcpy(dest, &m_buffer[m_pos], take);
        m_pos += take;
        dest += take;
        size -= take;
    }
    return true;
}

bool ByteReader::Skip(size_t size)
{
    if (m_error != SE_NONE)
        return false;
    while (size > 0) {
        if (m_pos == m_end && !Refill())
            return false;
        const size_t take = std::min(size, m_end - m_pos);
        m_pos += take;
        size -= take;
    }
    return true;
}

bool ByteReader::ReadDouble(double& v)
{
    uint64_t bits;
    if (!ReadLE(bits))
        return false;
    std::memcpy(&v, &bits, sizeof(v));
    return true;
}

bool ByteReader::ReadCString(std::string& out, size_t maxLen)
{
    out.clear();
    if (m_error != SE_NONE)
        return false;
    for (;;) {
        if (m_pos == m_end && !Refill())
            return false;
        const uint8_t* start = &m_buffer[m_pos];
        const size_t avail = m_end - m_pos;
        const void* nul = std::memchr(start, 0, avail);
        const size_t take = nul ? size_t(static_cast<const uint8_t*>(nul) - start) : avail;
        // The stored text never exceeds maxLen, so the subtraction cannot wrap. With maxLen 5 and
        // 3 bytes stored, 2 more fit; a NUL right after them is still accepted.
        if (take > maxLen - out.size()) {
            m_pos += maxLen - out.size();
            return false;
        }
        out.append(reinterpret_cast<const char*>(start), take);
        m_pos += take;
        if (nul) {
            ++m_pos;
            return true;
        }
    }
}

bool ByteReader::IsAtEnd()
{
    if (m_pos < m_end)
        return false;
    if (m_error != SE_NONE)
        return true;
    // The probe may load the next piece, which stays buffered for the following read.
    if (Refill())
        return false;
    // Running out here is no failure of a read; only a real stream error stays.
    if (m_error == SE_EOF)
        m_error = SE_NONE;
    return true;
}
