#pragma once
// Saving without putting the previous file at risk.
#include "toolkit/tools/direntry.h"
#include "toolkit/tools/stream.h"
#include "toolkit/tools/string.h"

/// A new file written beside its target under a temporary name and moved over the target in
/// one step by Commit, once every byte was written, flushed and the file closed. Until then the
/// old file stays as it was; a failed or abandoned save removes the temporary file and leaves
/// the old one untouched. Owns the temporary file; the destructor discards it when it was not
/// committed.
class SaveFile
{
public:
    SaveFile() = default;
    ~SaveFile() { Discard(); }
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    /// Creates the temporary file in the target's directory. False when the target is a
    /// directory or an existing file that may not be written, or when the directory takes no
    /// new file; nothing is left behind then.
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
    /// What stopped the stream (SE_NONE after a failed rename).
    StreamError GetError() const { return m_error; }

private:
    FileStream m_stream;
    DirEntry m_target;
    DirEntry m_temp;
    StreamError m_error = SE_NONE;
};
