/*
 * Carries one file operation from opening to closing and keeps the status line and the error in
 * step with it. Reading works on the file itself, while writing goes to a temporary file that
 * takes the target's place at Commit. A save therefore runs OpenWrite, the writing, Commit, Close;
 * leaving out Commit drops the new file.
 */
#include "files/filterframe.h"

#include "files/filterstatus.h"
#include "resources/resourceids.h"
#include "toolkit/tools/resid.h"

namespace {

// Offset and record are 0 because nothing has been written yet.
ErrInfo OpenWriteError(SaveFileError error)
{
    switch (error) {
    case SFE_NOT_REGULAR:
        return ErrInfo{ERR_NOT_REGULAR, 0, 0, "the target is no regular file"};
    case SFE_FOLDER:
        return ErrInfo{ERR_FOLDER, 0, 0, "the target's folder takes no new file"};
    case SFE_FULL:
        return ErrInfo{ERR_DISKFULL, 0, 0, "no room for a new file beside the target"};
    case SFE_READ_ONLY:
        return ErrInfo{ERR_OPEN, 0, 0, "the target may not be written"};
    default:
        return ErrInfo{ERR_OPEN, 0, 0, "no new file can be made beside the target"};
    }
}

} // namespace

FilterFrame::FilterFrame(FilterStatus* status, const String& firstText)
    : m_status(status ? status : &FilterStatus::GetHidden())
{
    m_status->SetText(firstText);
}

uint8_t FilterFrame::OpenRead(const String& path)
{
    m_fileName = path;
    if (!m_readStream.OpenRead(path)) {
        m_error = ErrInfo{ERR_OPEN, 0, 0, "the file cannot be opened for reading"};
        ShowFileError();
        return 0;
    }
    // Taken at opening, so that a later change by another program shows up against it.
    m_stamp = m_readStream.GetStamp();
    SetStatusText(String(ResId(STR_LOADING)));
    return 1;
}

uint8_t FilterFrame::OpenWrite(const String& path)
{
    m_fileName = path;
    if (!m_saveFile.Open(path)) {
        m_error = OpenWriteError(m_saveFile.GetError());
        ShowFileError();
        return 0;
    }
    SetStatusText(String(ResId(STR_SAVING)));
    return 1;
}

bool FilterFrame::Commit()
{
    if (m_saveFile.Commit()) {
        m_stamp = m_saveFile.GetWrittenStamp();
        return true;
    }
    // An error already set, for instance by SetError, is kept as the likelier cause.
    if (m_error.IsOk())
        m_error = ErrInfo{m_saveFile.GetError() == SFE_FULL ? ERR_DISKFULL : ERR_WRITE, 0, 0,
                          "the new file could not be completed or put in place"};
    ShowFileError();
    return false;
}

void FilterFrame::Close()
{
    SetStatusText(String(ResId(STR_CLOSE)));
    (void)m_readStream.Close();
    // After a successful Commit there is no temporary file left, so this removes nothing.
    m_saveFile.Discard();
    m_status->Hide();
}

void FilterFrame::SetStatusText(const String& text)
{
    m_status->SetText(text);
}

void FilterFrame::ShowFileError()
{
    SetStatusText(String(ResId(STR_FILE_ERROR)));
}
