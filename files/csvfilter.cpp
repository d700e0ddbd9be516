/*
 * Import and export each build a short-lived reader or writer on the stream m_frame opened, lend
 * it the frame's status window and copy its error back, so GetError still answers once that helper
 * is gone.
 */
#include "files/csvfilter.h"

#include "files/csvreader.h"
#include "files/csvwriter.h"
#include "resources/resourceids.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/resid.h"
#include "toolkit/tools/string.h"

CsvFilter::CsvFilter(SheetModel& sheet, FilterStatus* status)
    : CsvFilter(sheet, CsvSeparators::FromInternational(International()), status)
{
}

CsvFilter::CsvFilter(SheetModel& sheet, const CsvSeparators& separators, FilterStatus* status)
    : m_frame(status, String(ResId(STR_FILE))), m_sheet(sheet), m_separators(separators)
{
}

uint8_t CsvFilter::OpenRead(const String& path)
{
    return m_frame.OpenRead(path);
}

uint8_t CsvFilter::OpenWrite(const String& path)
{
    return m_frame.OpenWrite(path);
}

uint8_t CsvFilter::Import()
{
    if (!m_frame.IsReading())
        return 0;
    CsvReader reader(m_frame.GetReadStream(), m_sheet, m_separators);
    reader.SetStatus(&m_frame.GetStatus());
    const bool done = reader.Import();
    // Copied after a success too; a full sheet returns 0 with ERR_NONE, so the error code alone
    // does not reveal a stopped import.
    m_frame.SetError(reader.GetError());
    return done ? 1 : 0;
}

uint8_t CsvFilter::Export()
{
    if (!m_frame.IsWriting())
        return 0;
    CsvWriter writer(m_frame.GetWriteStream(), m_sheet, m_separators);
    writer.SetStatus(&m_frame.GetStatus());
    if (!writer.Export()) {
        m_frame.SetError(writer.GetError());
        m_frame.ShowFileError();
        return 0;
    }
    // Reached only once the writer's Finish succeeded; the old file is replaced here.
    return m_frame.Commit() ? 1 : 0;
}

void CsvFilter::CloseFile()
{
    m_frame.Close();
}
