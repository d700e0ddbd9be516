#include "files/filterframe.h"

#include "files/filterstatus.h"
#include "resources/resourceids.h"
#include "toolkit/tools/resid.h"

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
    SetStatusText(String(ResId(STR_LOADING)));
    return 1;
}

uint8_t FilterFrame::OpenWrite(const String& path)
{
    m_fileName = path;
    if (!m_saveFile.Open(path)) {
        m_error = ErrInfo{ERR_OPEN, 0, 0, "no new file can be made beside the target"};
        ShowFileError();
        return 0;
    }
    SetStatusText(String(ResId(STR_SAVING)));
    return 1;
}

bool FilterFrame::Commit()
{
    if (m_saveFile.Commit())
        return true;
    if (m_error.IsOk()) {
        const StreamError error = m_saveFile.GetError();
        m_error = ErrInfo{error == SE_NONE ? ERR_WRITE : WriteErrCode(error), 0, 0,
                          "the new file could not be completed or put in place"};
    }
    ShowFileError();
    return false;
}

void FilterFrame::Close()
{
    SetStatusText(String(ResId(STR_CLOSE)));
    (void)m_readStream.Close();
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
