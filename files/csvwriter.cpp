#include "files/csvwriter.h"

#include "core/numberformat.h"
#include "core/sheetmodel.h"
#include "files/evalstateguard.h"
#include "toolkit/tools/string.h"

#include <algorithm>
#include <cstring>

CsvWriter::CsvWriter(Stream& stream, SheetModel& sheet, const CsvSeparators& separators)
    : m_out(stream), m_sheet(sheet), m_separators(separators)
{
}

void CsvWriter::WriteSeparators(int32_t count)
{
    char run[64];
    std::memset(run, m_separators.list, sizeof(run));
    for (; count > 0; count -= int32_t(sizeof(run)))
        m_out.WriteBytes(run, std::min<size_t>(size_t(count), sizeof(run)));
}

// A number straight into the writer's buffer, a text from the cell's own characters.
void CsvWriter::WriteCell(const Cell& cell)
{
    uint8_t* room = m_out.GetRoom(NUMBER_TEXT_CAPACITY);
    if (!room)
        return; // the stream failed; Finish reports it
    char* buffer = reinterpret_cast<char*>(room);
    const char* text = nullptr;
    const size_t length = cell.GetDisplayText(buffer, text);
    if (text == buffer)
        m_out.Advance(length);
    else
        m_out.WriteBytes(text, length);
}

bool CsvWriter::Export()
{
    EvalStateGuard evalState;
    const Rectangle used = m_sheet.GetUsedArea();
    if (!used.IsEmpty()) {
        const int32_t right = std::min<int32_t>(used.Right(), MAX_COLUMNS - 1);
        const int32_t bottom = std::min<int32_t>(used.Bottom(), MAX_ROWS - 1);
        // From (0, 0), so that the first field of the file is always cell A1. A number is
        // written straight into the writer's buffer, a text from the cell's own characters;
        // nothing is allocated.
        for (int32_t row = 0; row <= bottom && m_out.IsOk(); ++row) {
            // The separators written so far in this row: one before each column after the
            // first, so the column of the last field written.
            int32_t written = 0;
            ForEachRangeCell(m_sheet, Rectangle(0, row, right, row), [&](const Cell* cell) {
                WriteSeparators(cell->column - written);
                written = cell->column;
                WriteCell(*cell);
                return true;
            });
            WriteSeparators(right - written); // none after the last column
            m_out.WriteU8('\r');
            m_out.WriteU8('\n');
            m_pulse.Step();
        }
    }
    if (m_out.Finish())
        return true;
    m_error =
        ErrInfo{WriteErrCode(m_out.GetError()),
                uint32_t(std::min<uint64_t>(m_out.GetOffset(), UINT32_MAX)), 0, "writing the rows"};
    return false;
}
