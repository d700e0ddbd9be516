#pragma once
// Buffered little-endian writing of a file's records.
#include "toolkit/tools/stream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

/// Writes a Stream through a buffer of its own. Writing never reports per field: the first
/// failure of the stream is sticky, every later write does nothing, and the writer checks
/// IsOk() once per section and Finish() at the end. The stream outlives the writer.
class ByteWriter
{
public:
    explicit ByteWriter(Stream& stream);
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    // Fields, little-endian
    void WriteU8(uint8_t v)
    {
        if (m_used < BUFFER_SIZE)
            m_buffer[m_used++] = v;
        else
            WriteBytes(&v, 1);
    }
    void WriteI8(int8_t v) { WriteLE(v); }
    void WriteU16(uint16_t v) { WriteLE(v); }
    void WriteI16(int16_t v) { WriteLE(v); }
    void WriteU32(uint32_t v) { WriteLE(v); }
    void WriteDouble(double v);
    void WriteBytes(const void* data, size_t size)
    {
        if (size <= BUFFER_SIZE - m_used && m_error == SE_NONE) {
            std::memcpy(&m_buffer[m_used], data, size);
            m_used += size;
            return;
        }
        WriteBytesThrough(data, size);
    }
    /// Room for size bytes in the buffer, to write in place and then pass over with Advance;
    /// nullptr once the stream has failed. size is at most a quarter of the buffer.
    uint8_t* GetRoom(size_t size)
    {
        if (size > BUFFER_SIZE - m_used)
            Drain();
        return m_error == SE_NONE ? &m_buffer[m_used] : nullptr;
    }
    /// Passes over size bytes written into GetRoom's room.
    void Advance(size_t size) { m_used += size; }
    /// The first len bytes of text followed by a NUL.
    void WriteCString(const char* text, size_t len);

    // State
    /// False once the stream has failed.
    bool IsOk() const { return m_error == SE_NONE; }
    StreamError GetError() const { return m_error; }
    /// Offset in the stream of the next byte written.
    uint64_t GetOffset() const { return m_base + m_used; }
    /// Hands every buffered byte to the stream and flushes it; false when any write failed.
    [[nodiscard]] bool Finish();

private:
    template <class T> void WriteLE(T v)
    {
        using U = std::make_unsigned_t<T>;
        const U u = static_cast<U>(v);
        uint8_t bytes[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = static_cast<uint8_t>(u >> (8 * i));
        if (BUFFER_SIZE - m_used >= sizeof(T)) {
            std::memcpy(&m_buffer[m_used], bytes, sizeof(T));
            m_used += sizeof(T);
        } else {
            WriteBytes(bytes, sizeof(T));
        }
    }
    void Drain();                                          // the buffer to the stream
    void WriteBytesThrough(const void* data, size_t size); // WriteBytes when the buffer fills

    Stream& m_stream;
    // Not cleared: only the bytes before the fill mark are ever read.
    static constexpr size_t BUFFER_SIZE = 64 * 1024;
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_used = 0;
    uint64_t m_base = 0; // stream offset of m_buffer[0]
    StreamError m_error = SE_NONE;
};
