#pragma once
// Saving without putting the previous file at risk.
#include "toolkit/tools/direntry.h"
#include "toolkit/tools/filestamp.h"
#include "toolkit/tools/stream.h"
#include "toolkit/tools/string.h"

#include <cstdint>

/// Why a save could not begin or end.
enum SaveFileError : uint8_t
{
    SFE_NONE,
    SFE_NOT_REGULAR, // the target is a directory, a FIFO, a device or a socket
    SFE_READ_ONLY,   // the target exists and may not be written
    SFE_FOLDER,      // the target's folder takes no new file (not writable, read-only system)
    SFE_OPEN,        // no folder of that name, a loop of links, or another system error
    SFE_WRITE,       // a write, the sync or the close failed
    SFE_FULL,        // the disk or the quota is full
    SFE_RENAME       // the new file could not take the target's place
};

/// A new file written beside its target under a temporary name and moved over the target in
/// one step by Commit, once every byte was written, flushed and synced and the file closed.
/// Until then the old file stays as it was; a failed or abandoned save removes the temporary
/// file and leaves the old one untouched. Owns the temporary file; the destructor discards it
/// when it was not committed.
///
/// A symbolic link is followed: the file it points to is replaced and the link stays. The new
/// file gets the old one's permission bits, and its owner and group where the process may
/// set them. A target with further hard links is replaced under this name only; the other
/// names keep the old content (the caller asks the user first). The temporary file is
/// created exclusively, under a name no file has, so stale temporary files of an earlier,
/// killed save never stop a save.
class SaveFile
{
public:
    SaveFile() = default;
    ~SaveFile() { Discard(); }
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    /// Creates the temporary file in the directory of the file target names (links
    /// followed). False (GetError says why) when the target is no regular file or may not be
    /// written, or when the directory takes no new file; nothing is left behind then.
    [[nodiscard]] bool Open(const String& target);
    bool IsOpen() const { return m_stream.IsOpen(); }
    /// The stream to write the new content to.
    Stream& GetStream() { return m_stream; }
    /// Closes the temporary file (flushed and synced) and renames it to the target. False when
    /// a write, the close or the rename failed: the temporary file is removed and the target is
    /// as it was.
    [[nodiscard]] bool Commit();
    /// Removes the temporary file, if any; the target is not touched.
    void Discard();
    SaveFileError GetError() const { return m_error; }
    /// After Commit: the file as written, to tell later whether someone else changed it.
    const FileStamp& GetWrittenStamp() const { return m_written; }

    /// The name of the temporary file of the given attempt (0 first), in the target's
    /// directory; the first is the same for every save of this process.
    static String GetTempName(uint32_t attempt);

private:
    bool CreateTemp(const DirEntry& dir);
    void SetError(SaveFileError error);

    FileStream m_stream;
    DirEntry m_target;
    DirEntry m_temp;
    FileStamp m_written;
    SaveFileError m_error = SFE_NONE;
};
