#pragma once
// What tells one version of a file on disk from another.
#include <cstdint>

class String;

/// A file as stat(2) shows it at one moment: which file it is (device and inode) and which
/// version (size and modification time to the nanosecond). Two stamps of the same path that
/// differ mean the file was written or replaced in between. A plain value; a stamp of no file
/// has exists false.
struct FileStamp
{
    bool exists = false;
    bool isRegular = false; // a plain file, not a directory, FIFO, device or socket
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t mtimeSeconds = 0;
    int64_t mtimeNanoseconds = 0;
    uint32_t linkCount = 0; // names the file has (hard links)

    /// The file a path names, symbolic links followed.
    static FileStamp OfPath(const String& path);
    /// The open file of a descriptor.
    static FileStamp OfDescriptor(int fd);

    /// True when both name one existing file, whatever its version.
    bool IsSameFile(const FileStamp& other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
    /// The same file in the same version (the link count is no part of the version).
    friend bool operator==(const FileStamp& a, const FileStamp& b)
    {
        return a.exists == b.exists && a.device == b.device && a.inode == b.inode &&
               a.size == b.size && a.mtimeSeconds == b.mtimeSeconds &&
               a.mtimeNanoseconds == b.mtimeNanoseconds;
    }
    friend bool operator!=(const FileStamp& a, const FileStamp& b) { return !(a == b); }
};
