#pragma once
// Byte streams over files and memory, with little-endian number encoding on every host.
#include "toolkit/tools/filestamp.h"
#include "toolkit/tools/string.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <utility>
#include <vector>

/// Why a stream stopped. EOF: a read wanted more bytes than were left; READ / WRITE: the
/// system reported an error; OPEN: the file could not be opened; FULL: the disk is full;
/// FORMAT: a reader found bytes that do not make sense (or a writer had nothing to write).
enum StreamError : uint8_t
{
    SE_NONE,
    SE_EOF,
    SE_READ,
    SE_WRITE,
    SE_OPEN,
    SE_FULL,
    SE_FORMAT
};

/// A byte stream with a position and a sticky error state: after the first failure every
/// read and write fails (returns false, transfers nothing) until ResetError. A read that
/// finds too few bytes sets SE_EOF and leaves its output unchanged (ReadBytes: the buffer
/// contents are then unspecified). Numbers are little-endian; doubles are IEEE 754 binary64.
class Stream
{
public:
    virtual ~Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Error state
    StreamError GetError() const { return m_error; }
    bool IsOk() const { return m_error == SE_NONE; }
    bool IsEof() const { return m_error == SE_EOF; }
    void ResetError() { m_error = SE_NONE; }
    /// Fails the stream (a reader that met damaged data, say); the first error is kept.
    void SetError(StreamError error)
    {
        if (m_error == SE_NONE)
            m_error = error;
    }

    // Reading
    [[nodiscard]] bool ReadU8(uint8_t& v) { return ReadLE(v); }
    [[nodiscard]] bool ReadI8(int8_t& v) { return ReadLE(v); }
    [[nodiscard]] bool ReadU16(uint16_t& v) { return ReadLE(v); }
    [[nodiscard]] bool ReadI16(int16_t& v) { return ReadLE(v); }
    [[nodiscard]] bool ReadU32(uint32_t& v) { return ReadLE(v); }
    [[nodiscard]] bool ReadI32(int32_t& v) { return ReadLE(v); }
    [[nodiscard]] bool ReadU64(uint64_t& v) { return ReadLE(v); }
    [[nodiscard]] bool ReadDouble(double& v);
    /// Exactly size bytes, or false.
    [[nodiscard]] bool ReadBytes(void* buffer, size_t size);
    /// Bytes up to and including a NUL; the text without it. False (s unchanged) when no NUL
    /// comes within maxLen + 1 bytes (the error is SE_READ, or SE_EOF at the end).
    [[nodiscard]] bool ReadCString(String& s, uint16_t maxLen);

    // Writing
    [[nodiscard]] bool WriteU8(uint8_t v) { return WriteLE(v); }
    [[nodiscard]] bool WriteI8(int8_t v) { return WriteLE(v); }
    [[nodiscard]] bool WriteU16(uint16_t v) { return WriteLE(v); }
    [[nodiscard]] bool WriteI16(int16_t v) { return WriteLE(v); }
    [[nodiscard]] bool WriteU32(uint32_t v) { return WriteLE(v); }
    [[nodiscard]] bool WriteI32(int32_t v) { return WriteLE(v); }
    [[nodiscard]] bool WriteU64(uint64_t v) { return WriteLE(v); }
    [[nodiscard]] bool WriteDouble(double v);
    [[nodiscard]] bool WriteBytes(const void* data, size_t size);
    /// The text and a NUL.
    [[nodiscard]] bool WriteCString(const String& s);

    // Position
    /// Moves to pos (bytes from the start); past the end is allowed (reads then hit EOF).
    /// False when the stream cannot seek; the error state is not changed by a seek.
    bool Seek(uint64_t pos) { return DoSeek(pos); }
    uint64_t Tell() const { return DoTell(); }
    uint64_t GetSize() const { return DoGetSize(); }
    /// Hands buffered bytes to the medium; false (and the error set) when that failed.
    [[nodiscard]] bool Flush();

protected:
    Stream() = default;
    /// Reads up to size bytes; returns the count, 0 at the end. On a failure sets error.
    virtual size_t DoRead(void* buffer, size_t size, StreamError& error) = 0;
    /// Writes up to size bytes; returns the count. A short count must set error.
    virtual size_t DoWrite(const void* data, size_t size, StreamError& error) = 0;
    virtual bool DoSeek(uint64_t pos) = 0;
    virtual uint64_t DoTell() const = 0;
    virtual uint64_t DoGetSize() const = 0;
    virtual bool DoFlush(StreamError& /*error*/) { return true; }

private:
    template <class T> bool ReadLE(T& v)
    {
        uint8_t bytes[sizeof(T)];
        if (!ReadBytes(bytes, sizeof(T)))
            return false;
        using U = std::make_unsigned_t<T>;
        U u = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            u = static_cast<U>(u | (U(bytes[i]) << (8 * i)));
        v = static_cast<T>(u);
        return true;
    }
    template <class T> bool WriteLE(T v)
    {
        using U = std::make_unsigned_t<T>;
        const U u = static_cast<U>(v);
        uint8_t bytes[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = static_cast<uint8_t>(u >> (8 * i));
        return WriteBytes(bytes, sizeof(T));
    }

    StreamError m_error = SE_NONE;
};

/// A file opened for reading or for writing (not both). Owns the open file; the destructor
/// closes it (ignoring a failure: call Close to learn about one).
class FileStream : public Stream
{
public:
    FileStream() = default;
    ~FileStream() override;

    /// Opens an existing file for reading; never creates or changes it. False and SE_OPEN
    /// when it cannot be opened (or is a directory).
    [[nodiscard]] bool OpenRead(const String& path);
    /// Creates the file or truncates it, for writing. False and SE_OPEN on failure.
    [[nodiscard]] bool OpenWrite(const String& path);
    /// Creates a new file for writing, never opening one that exists (a symbolic link
    /// included), with the mode 0666 less the process's umask. 0 when it was created, else the
    /// system's error number (EEXIST: the name is taken) and SE_OPEN.
    [[nodiscard]] int CreateNew(const String& path);
    /// Flushes, syncs to the disk and closes; false when a final write or the close failed
    /// (the error is set) and, for a file written, also when an earlier write had failed.
    /// Closing a stream that is not open returns true. Opening closes a file still open.
    [[nodiscard]] bool Close();
    bool IsOpen() const { return m_file != nullptr; }
    /// The open file's descriptor, -1 when none is open.
    int GetDescriptor() const;
    /// The open file as it is now (exists false when none is open).
    FileStamp GetStamp() const;

protected:
    size_t DoRead(void* buffer, size_t size, StreamError& error) override;
    size_t DoWrite(const void* data, size_t size, StreamError& error) override;
    bool DoSeek(uint64_t pos) override;
    uint64_t DoTell() const override;
    uint64_t DoGetSize() const override;
    bool DoFlush(StreamError& error) override;

private:
    std::FILE* m_file = nullptr;
    bool m_writing = false;
};

/// A stream over a byte vector that it owns: empty for writing, or given bytes for reading
/// (and overwriting). Writing past the end grows it; a seek past the end and a write there
/// fill the gap with zeros.
class MemoryStream : public Stream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : m_data(std::move(bytes)) {}
    MemoryStream(const void* data, size_t size);

    const std::vector<uint8_t>& GetData() const { return m_data; }
    /// Takes the bytes out, leaving the stream empty at position 0.
    std::vector<uint8_t> TakeData();

protected:
    size_t DoRead(void* buffer, size_t size, StreamError& error) override;
    size_t DoWrite(const void* data, size_t size, StreamError& error) override;
    bool DoSeek(uint64_t pos) override;
    uint64_t DoTell() const override { return m_pos; }
    uint64_t DoGetSize() const override { return m_data.size(); }

private:
    std::vector<uint8_t> m_data;
    uint64_t m_pos = 0;
};
