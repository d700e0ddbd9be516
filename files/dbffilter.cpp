/*
 * Import runs a DbfReader on the stream m_frame opened and keeps its error in m_frame, which
 * outlives the reader.
 */
#include "files/dbffilter.h"

#include "files/dbfreader.h"
#include "files/filterstatus.h"
#include "resources/resourceids.h"
#include "toolkit/tools/resid.h"
#include "toolkit/tools/string.h"

DbfFilter::DbfFilter(SheetModel& sheet, FilterStatus* status)
    : m_frame(status, String(ResId(STR_FILE))), m_sheet(sheet)
{
}

uint8_t DbfFilter::OpenRead(const String& path)
{
    return m_frame.OpenRead(path);
}

uint8_t DbfFilter::Import()
{
    if (!m_frame.IsReading())
        return 0;
    // A field of 10 characters with an X 8 wide gives a column of 80.
    DbfReader reader(m_frame.GetReadStream(), m_sheet,
                     m_frame.GetStatus().GetTextSizeX(nullptr).Width());
    reader.SetStatus(&m_frame.GetStatus());
    const bool done = reader.Import();
    m_frame.SetError(reader.GetError());
    // Records cut short still give 1.
    return done ? 1 : 0;
}

void DbfFilter::CloseFile()
{
    m_frame.Close();
}
