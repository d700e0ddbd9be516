/*
 * Moves bytes between callers and either a file or a memory buffer. ReadBytes and WriteBytes loop
 * over DoRead and DoWrite, which each kind of stream supplies, and the number and text calls build
 * on those loops. A recorded error makes later reads, writes and flushes fail at once, so a caller
 * may check after a whole run of calls. A FileStream is open for reading or for writing, not both,
 * and opening another file closes the current one first. The result of Close tells whether written
 * data got through.
 */
#include "toolkit/tools/stream.h"

#include "toolkit/tools/direntry.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Must run right after the failed call, before another library call can change errno. A full disk
// and an exhausted quota both count as SE_FULL.
StreamError WriteErrorFromErrno()
{
    return errno == ENOSPC || errno == EDQUOT ? SE_FULL : SE_WRITE;
}

} // namespace

// Stream

bool Stream::ReadBytes(void* buffer, size_t size)
{
    if (!IsOk())
        return false;
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < size) {
        StreamError error = SE_NONE;
        const size_t n = DoRead(out + done, size - done, error);
        if (error != SE_NONE) {
            SetError(error);
            return false;
        }
        // Zero bytes without an error means the end of the data. Bytes read before that stay in
        // the buffer although the call fails.
        if (n == 0) {
            SetError(SE_EOF);
            return false;
        }
        done += n;
    }
    return true;
}

bool Stream::WriteBytes(const void* data, size_t size)
{
    if (!IsOk())
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        StreamError error = SE_NONE;
        const size_t n = DoWrite(in + done, size - done, error);
        // A write that makes no progress counts as a failure even without an error code; otherwise
        // the loop would never end.
        if (error != SE_NONE || n == 0) {
            SetError(error != SE_NONE ? error : SE_WRITE);
            return false;
        }
        done += n;
    }
    return true;
}

bool Stream::ReadDouble(double& v)
{
    uint64_t bits;
    if (!ReadLE(bits))
        return false;
    std::memcpy(&v, &bits, sizeof(v));
    return true;
}

bool Stream::WriteDouble(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof(v));
    return WriteLE(bits);
}

bool Stream::ReadCString(String& s, uint16_t maxLen)
{
    std::string text;
    // Reading one byte at a time leaves the position just behind the terminator. s is assigned
    // only on success.
    for (;;) {
        char c;
        if (!ReadBytes(&c, 1))
            return false;
        if (c == '\0')
            break;
        // maxLen does not count the terminator: with 3, "abc" and its NUL are accepted, but a
        // fourth character fails. This also keeps the length within uint16_t for the cast below.
        if (text.size() >= maxLen) {
            SetError(SE_READ); // no terminator where one must be: the data is broken
            return false;
        }
        text += c;
    }
    s = String(text.data(), static_cast<uint16_t>(text.size()));
    return true;
}

bool Stream::WriteCString(const String& s)
{
    // The extra byte is the terminator ReadCString looks for.
    return WriteBytes(s.GetStr(), size_t(s.Len()) + 1);
}

bool Stream::Flush()
{
    if (!IsOk())
        return false;
    StreamError error = SE_NONE;
    if (DoFlush(error))
        return true;
    SetError(error != SE_NONE ? error : SE_WRITE);
    return false;
}

// FileStream

FileStream::~FileStream()
{
    // Failures here go unreported, and nothing is synced to disk; a writer that needs the outcome
    // calls Close first.
    if (m_file)
        std::fclose(m_file);
}

bool FileStream::OpenRead(const String& path)
{
    (void)Close();
    ResetError();
    // "rb" never creates or truncates.
    m_file = std::fopen(DirEntry(path).GetSystemPath().c_str(), "rb");
    struct stat st;
    // On Linux fopen can open a directory for reading, and only later reads would fail, so
    // directories are rejected here.
    if (m_file && (fstat(fileno(m_file), &st) != 0 || S_ISDIR(st.st_mode))) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_writing = false;
    if (!m_file)
        SetError(SE_OPEN);
    return m_file != nullptr;
}

bool FileStream::OpenWrite(const String& path)
{
    (void)Close();
    ResetError();
    m_file = std::fopen(DirEntry(path).GetSystemPath().c_str(), "wb");
    m_writing = m_file != nullptr;
    if (!m_file)
        SetError(SE_OPEN);
    return m_file != nullptr;
}

// Creates a file that must not exist yet and returns 0 or the errno value, unlike the bool of the
// other open calls. O_EXCL makes the existence check and the creation one step.
int FileStream::CreateNew(const String& path)
{
    (void)Close();
    ResetError();
    const int fd = open(DirEntry(path).GetSystemPath().c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        SetError(SE_OPEN);
        return error;
    }
    m_file = fdopen(fd, "wb");
    if (!m_file) {
        // Saved first because close and unlink may overwrite errno. The file removed is the empty
        // one this call has just created.
        const int error = errno;
        ::close(fd);
        (void)unlink(DirEntry(path).GetSystemPath().c_str());
        SetError(SE_OPEN);
        return error;
    }
    m_writing = true;
    return 0;
}

int FileStream::GetDescriptor() const
{
    return m_file ? fileno(m_file) : -1;
}

FileStamp FileStream::GetStamp() const
{
    if (m_file && m_writing)
        (void)std::fflush(m_file); // the size on disk includes what is still buffered
    return FileStamp::OfDescriptor(GetDescriptor());
}

// Writes out in order: fflush hands the buffer to the system, fsync pushes it to the device,
// fclose releases the file. EINVAL and EROFS from fsync are tolerated, as targets that cannot be
// synced report them.
bool FileStream::Close()
{
    if (!m_file)
        return true;
    bool ok = true;
    if (m_writing) {
        // Every failure of the last write-out must be seen: the caller replaces the old
        // file only when this succeeds.
        if (std::fflush(m_file) != 0 || std::ferror(m_file)) {
            SetError(WriteErrorFromErrno());
            ok = false;
        } else if (fsync(fileno(m_file)) != 0 && errno != EINVAL && errno != EROFS) {
            SetError(WriteErrorFromErrno());
            ok = false;
        }
    }
    if (std::fclose(m_file) != 0) {
        SetError(m_writing ? WriteErrorFromErrno() : SE_READ);
        ok = false;
    }
    // Cleared even after a failed fclose, since the FILE may not be used again either way.
    m_file = nullptr;
    // An error recorded by an earlier write also makes Close fail, even if the final flush went
    // well.
    if (m_writing && !IsOk())
        ok = false;
    m_writing = false;
    return ok;
}

size_t FileStream::DoRead(void* buffer, size_t size, StreamError& error)
{
    if (!m_file || m_writing) {
        error = SE_READ;
        return 0;
    }
    const size_t n = std::fread(buffer, 1, size, m_file);
    // A short count without ferror is the end of the file; the next call then returns 0, which
    // ReadBytes reports as SE_EOF.
    if (n < size && std::ferror(m_file))
        error = SE_READ;
    return n;
}

size_t FileStream::DoWrite(const void* data, size_t size, StreamError& error)
{
    if (!m_file || !m_writing) {
        error = SE_WRITE;
        return 0;
    }
    const size_t n = std::fwrite(data, 1, size, m_file);
    if (n < size)
        error = WriteErrorFromErrno();
    return n;
}

bool FileStream::DoSeek(uint64_t pos)
{
    // Larger positions would turn negative in a signed 64-bit offset.
    if (!m_file || pos > uint64_t(INT64_MAX))
        return false;
    return fseeko(m_file, static_cast<off_t>(pos), SEEK_SET) == 0;
}

uint64_t FileStream::DoTell() const
{
    if (!m_file)
        return 0;
    const off_t pos = ftello(m_file);
    return pos < 0 ? 0 : static_cast<uint64_t>(pos);
}

uint64_t FileStream::DoGetSize() const
{
    if (!m_file)
        return 0;
    // Bytes still in the write buffer count too; a failed flush here shows at Close.
    if (m_writing)
        std::fflush(m_file);
    struct stat st;
    if (fstat(fileno(m_file), &st) != 0)
        return 0;
    return std::max<uint64_t>(static_cast<uint64_t>(st.st_size), DoTell());
}

bool FileStream::DoFlush(StreamError& error)
{
    // Nothing is pending when the file is closed or open for reading, so that counts as success.
    if (!m_file || !m_writing)
        return true;
    if (std::fflush(m_file) == 0)
        return true;
    error = WriteErrorFromErrno();
    return false;
}

// MemoryStream

MemoryStream::MemoryStream(const void* data, size_t size)
    : m_data(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size)
{
}

std::vector<uint8_t> MemoryStream::TakeData()
{
    // The bytes are moved out, leaving the stream empty, so the position goes back to the start.
    m_pos = 0;
    return std::move(m_data);
}

size_t MemoryStream::DoRead(void* buffer, size_t size, StreamError&)
{
    if (m_pos >= m_data.size())
        return 0;
    const size_t n = std::min<uint64_t>(size, m_data.size() - m_pos);
    std::memcpy(buffer, m_data.data() + m_pos, n);
    m_pos += n;
    return n;
}

size_t MemoryStream::DoWrite(const void* data, size_t size, StreamError& error)
{
    // A position or an end beyond what a vector can hold is a write failure, not a crash.
    if (m_pos > m_data.max_size() || size > m_data.max_size() - m_pos) {
        error = SE_FULL;
        return 0;
    }
    const size_t pos = static_cast<size_t>(m_pos);
    // Writing inside the data overwrites it; writing past the end grows it, with zeros in any gap.
    // With 4 bytes held, 2 bytes written at position 6 give 8, and bytes 4 and 5 are zero.
    if (m_data.size() < pos + size)
        m_data.resize(pos + size);
    std::memcpy(m_data.data() + pos, data, size);
    m_pos += size;
    return size;
}

bool MemoryStream::DoSeek(uint64_t pos)
{
    // Any position is accepted: beyond the end, a read returns 0 bytes, and a write fills the gap
    // or fails with SE_FULL.
    m_pos = pos;
    return true;
}
