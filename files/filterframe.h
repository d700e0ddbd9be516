#pragma once
// What the four file filters share: the file of one operation and its status texts.
#include "files/errinfo.h"
#include "files/savefile.h"
#include "toolkit/tools/stream.h"
#include "toolkit/tools/string.h"

#include <cstdint>

class FilterStatus;

/// The file of one filter operation with the status line that follows it. Reading goes
/// straight to the file; writing goes to a SaveFile, so the previous file is replaced only
/// by Commit. Each filter holds one as a member (the filters have no common base class).
/// Owns the streams; the status window is the caller's.
class FilterFrame
{
public:
    /// Sets the status line to firstText. status may be nullptr: a window that is never seen.
    FilterFrame(FilterStatus* status, const String& firstText);
    FilterFrame(const FilterFrame&) = delete;
    FilterFrame& operator=(const FilterFrame&) = delete;

    // Opening; each returns 1 (status "Loading.. please wait" or "Saving.. please wait") or
    // 0 (status "File error!", error ERR_OPEN; for writing also ERR_NOT_REGULAR, ERR_FOLDER or
    // ERR_DISKFULL)
    /// An existing file for reading; nothing is created or changed.
    uint8_t OpenRead(const String& path);
    /// A new file beside path, which takes path's place on Commit.
    uint8_t OpenWrite(const String& path);

    // The open file
    Stream& GetReadStream() { return m_readStream; }
    Stream& GetWriteStream() { return m_saveFile.GetStream(); }
    bool IsReading() const { return m_readStream.IsOpen(); }
    bool IsWriting() const { return m_saveFile.IsOpen(); }
    /// Puts the written file in place of the old one. False (error ERR_WRITE or
    /// ERR_DISKFULL, status "File error!") when that failed; the old file is then unchanged.
    [[nodiscard]] bool Commit();
    /// Status "Close", the file closed (a file written but not committed is discarded), the
    /// status window hidden.
    void Close();

    // Status and error
    const String& GetFileName() const { return m_fileName; }
    FilterStatus& GetStatus() { return *m_status; }
    void SetStatusText(const String& text);
    /// Status "File error!".
    void ShowFileError();
    const ErrInfo& GetError() const { return m_error; }
    void SetError(const ErrInfo& error) { m_error = error; }
    /// The file as it was opened for reading or, after Commit, as it was written: what later
    /// tells whether another program changed it.
    const FileStamp& GetFileStamp() const { return m_stamp; }

private:
    FilterStatus* m_status;
    String m_fileName;
    FileStream m_readStream;
    SaveFile m_saveFile;
    FileStamp m_stamp;
    ErrInfo m_error;
};
