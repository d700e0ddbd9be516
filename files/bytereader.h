#pragma once
// Buffered little-endian reading of a file's records.
#include "toolkit/tools/stream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

/// Reads a Stream through a buffer of its own, so that the codecs can take their fields one by
/// one without a virtual call per byte. Every read delivers exactly what it asks for or fails;
/// the first failure is sticky (GetError says why: SE_EOF when the data ran out, else the
/// stream's own error). The reader never reads past the end of the stream and never allocates
/// beyond its fixed buffer. It owns nothing but the buffer; the stream outlives it.
class ByteReader
{
public:
    explicit ByteReader(Stream& stream);
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;

    // Fields, little-endian; each false (output unchanged) when the data ends first
    [[nodiscard]] bool ReadU8(uint8_t& v)
    {
        if (m_pos < m_end) {
            v = m_buffer[m_pos++];
            return true;
        }
        return ReadBytes(&v, 1);
    }
    [[nodiscard]] bool ReadI8(int8_t& v) { return ReadLE(v); }
    [[nodiscard]] bool ReadU16(uint16_t& v) { return ReadLE(v); }
    [[nodiscard]] bool ReadI16(int16_t& v) { return ReadLE(v); }
    [[nodiscard]] bool ReadU32(uint32_t& v) { return ReadLE(v); }
    [[nodiscard]] bool ReadI32(int32_t& v) { return ReadLE(v); }
    [[nodiscard]] bool ReadDouble(double& v);
    /// Exactly size bytes into out (which must hold them); on failure out is unspecified.
    [[nodiscard]] bool ReadBytes(void* out, size_t size);
    /// Passes over size bytes.
    [[nodiscard]] bool Skip(size_t size);
    /// The bytes loaded from the current position on, for a caller that scans them in place
    /// and then passes over what it used with Advance: at least one byte, loading the next
    /// piece when none is left. False at the end of the data or on a failure (GetError).
    [[nodiscard]] bool GetBuffered(const uint8_t*& data, size_t& size)
    {
        if (m_pos == m_end && !Refill())
            return false;
        data = &m_buffer[m_pos];
        size = m_end - m_pos;
        return true;
    }
    /// Passes over size of the bytes GetBuffered gave.
    void Advance(size_t size) { m_pos += size; }
    /// Bytes up to a NUL, which is consumed but not stored. False when the data ends first
    /// (GetError is then set) or when no NUL comes within maxLen + 1 bytes (GetError stays
    /// SE_NONE; the reader then stands somewhere inside the text).
    [[nodiscard]] bool ReadCString(std::string& out, size_t maxLen);

    // State
    /// True when no byte is left (or the reader has failed).
    bool IsAtEnd();
    /// Offset in the stream of the next byte.
    uint64_t GetOffset() const { return m_base + m_pos; }
    StreamError GetError() const { return m_error; }
    bool IsOk() const { return m_error == SE_NONE; }

private:
    template <class T> bool ReadLE(T& v)
    {
        uint8_t bytes[sizeof(T)];
        if (m_end - m_pos >= sizeof(T)) {
            std::memcpy(bytes, &m_buffer[m_pos], sizeof(T));
            m_pos += sizeof(T);
        } else if (!ReadBytes(bytes, sizeof(T))) {
            return false;
        }
        using U = std::make_unsigned_t<T>;
        U u = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            u = static_cast<U>(u | (U(bytes[i]) << (8 * i)));
        v = static_cast<T>(u);
        return true;
    }
    /// Called with the buffer used up: loads the next piece of the stream. False at the end of
    /// the stream (SE_EOF) or when the stream fails.
    bool Refill();

    Stream& m_stream;
    // Not cleared: only the bytes before the fill mark are ever read.
    static constexpr size_t BUFFER_SIZE = 64 * 1024;
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_pos = 0;    // next byte in the buffer
    size_t m_end = 0;    // bytes loaded
    uint64_t m_base = 0; // stream offset of m_buffer[0]
    StreamError m_error = SE_NONE;
};
