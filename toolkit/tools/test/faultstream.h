#pragma once
// A stream that fails where a test asks it to. Part of the tools' test library, which only
// test programs link.
#include "toolkit/tools/stream.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

/// A MemoryStream that fails on purpose, for tests of the code that writes and reads files.
/// Offsets count bytes from the start of the stream.
class FaultStream : public Stream
{
public:
    static constexpr uint64_t NEVER = UINT64_MAX;
    struct Options
    {
        uint64_t failWriteAt = NEVER; // writing the byte at this offset fails with SE_WRITE
        uint64_t fullAt = NEVER;      // writing the byte at this offset fails with SE_FULL
        uint64_t failReadAt = NEVER;  // reading the byte at this offset fails with SE_READ
        size_t readChunk = 0;         // when > 0: each read delivers at most this many bytes
        bool failFlush = false;       // Flush fails with SE_WRITE
    };

    explicit FaultStream(const Options& options) : m_options(options) {}
    FaultStream(std::vector<uint8_t> bytes, const Options& options)
        : m_inner(std::move(bytes)), m_options(options)
    {
    }

    /// The bytes written so far (those before the fault).
    const std::vector<uint8_t>& GetData() const { return m_inner.GetData(); }

protected:
    size_t DoRead(void* buffer, size_t size, StreamError& error) override;
    size_t DoWrite(const void* data, size_t size, StreamError& error) override;
    bool DoSeek(uint64_t pos) override { return m_inner.Seek(pos); }
    uint64_t DoTell() const override { return m_inner.Tell(); }
    uint64_t DoGetSize() const override { return m_inner.GetSize(); }
    bool DoFlush(StreamError& error) override;

private:
    MemoryStream m_inner;
    Options m_options;
};
