#include "files/savefile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int MAX_LINK_HOPS = 40; // as the system's own limit on a chain of links

// The file path names once symbolic links are followed, the last part included. A link that
// points nowhere yet gives the name it points to, so that the save creates that file and the
// link stays. False for a loop of links or a link that cannot be read.
bool ResolveLinks(const std::string& path, std::string& resolved)
{
    std::string current = path;
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = current;
            return true;
        }
        std::string target(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || size_t(n) >= target.size())
            return false;
        target.resize(size_t(n));
        if (target[0] != '/') {
            const size_t slash = current.rfind('/');
            target = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) +
                     target;
        }
        current = target;
    }
    return false;
}

// Tried without changing the file: a target this process may not write must not be replaced
// behind the user's back, as writing it in place would have failed.
bool MayWrite(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The new file takes the old one's owner and group where the process may set them (a user
// may give a file of its own any group it belongs to), then its permission bits; the set-user
// and set-group bits only when the owner and group are the old ones.
bool CopyOwnerAndMode(int fd, const struct stat& old)
{
    bool sameOwner = fchown(fd, old.st_uid, old.st_gid) == 0;
    if (!sameOwner) {
        struct stat now;
        sameOwner = fchown(fd, uid_t(-1), old.st_gid) == 0 && fstat(fd, &now) == 0 &&
                    now.st_uid == old.st_uid;
    }
    return fchmod(fd, old.st_mode & (sameOwner ? 07777 : 01777)) == 0;
}

SaveFileError CreateErrorFromErrno(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return SFE_FOLDER;
    case ENOSPC:
    case EDQUOT:
        return SFE_FULL;
    default:
        return SFE_OPEN;
    }
}

// Makes the rename itself durable; a failure only means the system syncs it later.
void SyncDirectory(const DirEntry& dir)
{
    const int fd = open(dir.GetSystemPath().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)fsync(fd);
    ::close(fd);
}

} // namespace

String SaveFile::GetTempName(uint32_t attempt)
{
    // Short, so that a long document name cannot push it past the file system's limit.
    String name = String(".tabrix-save-") + String(int32_t(getpid()));
    if (attempt > 0) {
        static std::mt19937_64 random{std::random_device{}()};
        static const char HEX[] = "0123456789abcdef";
        uint64_t bits = random();
        name += "-";
        for (int i = 0; i < 16; ++i, bits >>= 4)
            name += String(HEX[bits & 15]);
    }
    return name + ".tmp";
}

bool SaveFile::Open(const String& target)
{
    Discard();
    m_error = SFE_NONE;
    m_written = FileStamp();
    std::string resolved;
    if (target.IsEmpty() || !ResolveLinks(DirEntry(target).GetSystemPath(), resolved)) {
        SetError(SFE_OPEN);
        return false;
    }
    m_target = DirEntry::FromSystemPath(resolved);
    struct stat old;
    const bool exists = lstat(resolved.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        SetError(SFE_NOT_REGULAR);
        return false;
    }
    if (exists && !MayWrite(resolved)) {
        SetError(SFE_READ_ONLY);
        return false;
    }
    if (!CreateTemp(m_target.GetPath()))
        return false;
    if (exists && !CopyOwnerAndMode(m_stream.GetDescriptor(), old)) {
        Discard();
        SetError(SFE_OPEN);
        return false;
    }
    return true;
}

// Names are tried until one is free: a name taken by any file (a stale temporary file, or a
// link planted there) is never opened.
bool SaveFile::CreateTemp(const DirEntry& dir)
{
    for (uint32_t attempt = 0;; ++attempt) {
        const DirEntry temp = dir.Join(GetTempName(attempt));
        const int error = m_stream.CreateNew(temp.GetFull());
        if (error == 0) {
            m_temp = temp;
            return true;
        }
        if (error != EEXIST) {
            SetError(CreateErrorFromErrno(error));
            return false;
        }
    }
}

bool SaveFile::Commit()
{
    if (!m_stream.IsOpen())
        return false;
    const bool closed = m_stream.Close();
    if (!closed || !m_stream.IsOk()) {
        SetError(m_stream.GetError() == SE_FULL ? SFE_FULL : SFE_WRITE);
        Discard();
        return false;
    }
    // Taken before the rename, which changes neither inode, size nor modification time.
    const FileStamp written = FileStamp::OfPath(m_temp.GetFull());
    if (!m_temp.MoveTo(m_target)) {
        SetError(SFE_RENAME);
        Discard();
        return false;
    }
    m_temp = DirEntry();
    m_written = written;
    SyncDirectory(m_target.GetPath());
    return true;
}

void SaveFile::Discard()
{
    if (m_stream.IsOpen())
        (void)m_stream.Close();
    if (!m_temp.GetFull().IsEmpty()) {
        (void)m_temp.Kill();
        m_temp = DirEntry();
    }
}

void SaveFile::SetError(SaveFileError error)
{
    if (m_error == SFE_NONE)
        m_error = error;
}
