/*
 * Gathers small writes in a fixed buffer and hands them to the stream through Drain when room runs
 * out. Whatever is still buffered at the end reaches the stream only through Finish, as destroying
 * the writer does not drain it.
 */
#include "files/bytewriter.h"

#include <algorithm>

ByteWriter::ByteWriter(Stream& stream)
    : m_stream(stream), m_buffer(std::make_unique_for_overwrite<uint8_t[]>(BUFFER_SIZE))
{
    m_base = stream.Tell();
    if (!stream.IsOk())
        m_error = stream.GetError();
}

void ByteWriter::Drain()
{
    if (m_used == 0)
        return;
    if (m_error == SE_NONE && !m_stream.WriteBytes(m_buffer.get(), m_used))
        m_error = m_stream.GetError() != SE_NONE ? m_stream.GetError() : SE_WRITE;
    // Done after a failure too: the bytes are dropped, and inline writes that do not check the
    // error still find room.
    m_base += m_used;
    m_used = 0;
}

void ByteWriter::WriteBytesThrough(const void* data, size_t size)
{
    if (m_error != SE_NONE)
        return;
    const auto* src = static_cast<const uint8_t*>(data);
    while (size > 0) {
        if (m_used == BUFFER_SIZE) {
            Drain();
            if (m_error != SE_NONE)
                return;
        }
        // With 65530 bytes used and 10 to write, 6 fill the buffer and 4 follow after the drain.
        const size_t take = std::min(size, BUFFER_SIZE - m_used);
        std::memcpy(&m_buffer[m_used], src, take);
        m_used += take;
        src += take;
        size -= take;
    }
}

void ByteWriter::WriteDouble(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof(v));
    WriteLE(bits);
}

void ByteWriter::WriteCString(const char* text, size_t len)
{
    WriteBytes(text, len);
    WriteU8(0);
}

bool ByteWriter::Finish()
{
    Drain();
    if (m_error == SE_NONE && !m_stream.Flush())
        m_error = m_stream.GetError() != SE_NONE ? m_stream.GetError() : SE_WRITE;
    return m_error == SE_NONE;
}
