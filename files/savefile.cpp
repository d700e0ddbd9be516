#include "files/savefile.h"

#include <cstdio>

namespace {

const int32_t MAX_TEMP_TRIES = 100;

// An existing file that may not be written must not be replaced behind the user's back: a
// save in place would have failed on it, so the save through a new file fails as well.
bool IsWritableOrMissing(const DirEntry& target)
{
    if (!target.Exists())
        return true;
    std::FILE* file = std::fopen(target.GetSystemPath().c_str(), "r+b");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

} // namespace

bool SaveFile::Open(const String& target)
{
    Discard();
    m_error = SE_NONE;
    m_target = DirEntry(target);
    if (target.IsEmpty() || m_target.IsDirectory() || !IsWritableOrMissing(m_target)) {
        m_error = SE_OPEN;
        return false;
    }
    const DirEntry dir = m_target.GetPath();
    for (int32_t n = 1; n <= MAX_TEMP_TRIES; ++n) {
        // Short, so that a long document name cannot push it past the file system's limit.
        const DirEntry temp = dir.Join(String(".tabrix-save-") + String(n) + ".tmp");
        if (temp.Exists())
            continue;
        if (!m_stream.OpenWrite(temp.GetFull()))
            break;
        m_temp = temp;
        return true;
    }
    m_error = SE_OPEN;
    return false;
}

bool SaveFile::Commit()
{
    if (!m_stream.IsOpen())
        return false;
    const bool closed = m_stream.Close();
    if (!closed || !m_stream.IsOk()) {
        m_error = m_stream.GetError() != SE_NONE ? m_stream.GetError() : SE_WRITE;
        Discard();
        return false;
    }
    if (!m_temp.MoveTo(m_target)) {
        Discard();
        return false;
    }
    m_temp = DirEntry();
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
