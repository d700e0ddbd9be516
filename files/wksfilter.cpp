/*
 * Joins the frame, which supplies streams and status window, to a reader or writer on one sheet.
 * The reader made by OpenRead persists for the ReadRecord calls, while the writer lives only
 * within WriteAll. Reader errors therefore stay in the reader, but writer errors are copied to the
 * frame.
 */
#include "files/wksfilter.h"

#include "core/sheetmodel.h"
#include "files/filterstatus.h"
#include "files/wkswriter.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/string.h"

#include <algorithm>

// m_columnUnit is measured through m_frame, which must stay declared before it. Narrowing without
// the cap would turn 256 digits into 0.
WksFilter::WksFilter(SheetModel& sheet, FilterStatus* status)
    : m_frame(status, String("WKS Filter")), m_sheet(sheet),
      m_columnUnit(m_frame.GetStatus().GetTextSizeX(&sheet.GetDefaultFont()).Width()),
      m_currencyDigits(uint8_t(std::min<uint16_t>(International().GetCurrDigits(), 255)))
{
    m_frame.GetStatus().Show();
}

WksFilter::~WksFilter() = default;

uint8_t WksFilter::OpenRead(const String& path)
{
    // The stream must outlive its reader, so the old reader goes before another file is opened.
    m_reader.reset();
    m_wk1 = 0;
    if (!m_frame.OpenRead(path))
        return 0;
    m_reader = std::make_unique<WksReader>(m_frame.GetReadStream(), m_sheet, m_columnUnit,
                                           m_currencyDigits);
    if (!m_reader->ReadBof()) {
        m_frame.ShowFileError();
        return 0;
    }
    m_wk1 = m_reader->IsWk1() ? 1 : 0;
    return 1;
}

uint8_t WksFilter::OpenWrite(const String& path)
{
    return m_frame.OpenWrite(path);
}

uint8_t WksFilter::ReadRecord()
{
    if (!m_reader || !m_frame.IsReading() || !m_reader->GetError().IsOk())
        return 0;
    return m_reader->ReadRecord() ? 1 : 0;
}

uint8_t WksFilter::WriteAll()
{
    if (!m_frame.IsWriting())
        return 0;
    WksWriter writer(m_frame.GetWriteStream(), m_sheet, WksWriter::IsWk1Name(m_frame.GetFileName()),
                     m_columnUnit);
    writer.SetStatus(&m_frame.GetStatus());
    if (!writer.WriteAll()) {
        m_frame.SetError(writer.GetError());
        m_frame.ShowFileError();
        return 0;
    }
    // Reached only after the writer succeeded, so partial output is not committed.
    return m_frame.Commit() ? 1 : 0;
}

void WksFilter::CloseFile()
{
    m_frame.Close();
}

const ErrInfo& WksFilter::GetError() const
{
    // A frame error takes precedence over the reader's.
    if (m_reader && m_frame.GetError().IsOk())
        return m_reader->GetError();
    return m_frame.GetError();
}
