/*
 * Joins a frame that opens, commits and closes the file with a reader kept between calls and a
 * writer made for one save. Loading passes each ReadRecord call to that reader. Saving runs the
 * writer to its end and commits only if it succeeded.
 */
#include "files/docfilter.h"

#include "files/docwriter.h"
#include "files/filterstatus.h"
#include "toolkit/tools/string.h"

// m_scale takes its resolution from m_frame, so m_frame must stay declared before it.
DocFilter::DocFilter(SheetModel& sheet, FilterStatus* status, DocObjectHandler* objects)
    : m_frame(status, String("Datei:")), m_sheet(sheet), m_objects(objects),
      m_scale(m_frame.GetStatus().GetResolution())
{
}

DocFilter::~DocFilter() = default;

uint8_t DocFilter::OpenRead(const String& path)
{
    m_reader.reset();
    if (!m_frame.OpenRead(path))
        return 0;
    m_reader = std::make_unique<DocReader>(m_frame.GetReadStream(), m_sheet, m_scale, m_objects);
    return 1;
}

uint8_t DocFilter::OpenWrite(const String& path)
{
    return m_frame.OpenWrite(path);
}

uint8_t DocFilter::ReadRecord()
{
    // CloseFile keeps the reader for GetError, so a reader alone does not prove the file is open.
    if (!m_reader || !m_frame.IsReading())
        return 0;
    return m_reader->ReadRecord() ? 1 : 0;
}

uint8_t DocFilter::WriteAll()
{
    if (!m_frame.IsWriting())
        return 0;
    DocWriter writer(m_frame.GetWriteStream(), m_sheet, m_scale, m_objects);
    writer.SetStatus(&m_frame.GetStatus());
    if (!writer.WriteAll()) {
        m_frame.SetError(writer.GetError());
        m_frame.ShowFileError();
        return 0;
    }
    return m_frame.Commit() ? 1 : 0;
}

void DocFilter::CloseFile()
{
    m_frame.Close();
}

const ErrInfo& DocFilter::GetError() const
{
    // A frame error takes precedence over the reader's.
    if (m_reader && m_frame.GetError().IsOk())
        return m_reader->GetError();
    return m_frame.GetError();
}
