#include "files/csvwriter.h"

#include "core/numberformat.h"
#include "core/sheetmodel.h"
#include "files/evalstateguard.h"
#include "toolkit/tools/string.h"

#include <algorithm>

CsvWriter::CsvWriter(Stream& stream, SheetModel& sheet, const CsvSeparators& separators)
    : m_out(stream), m_sheet(sheet), m_separators(separators)
{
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
            for (int32_t column = 0; column <= right; ++column) {
                const Cell* cell = m_sheet.GetCell(column, row);
                uint8_t* room = cell ? m_out.GetRoom(NUMBER_TEXT_CAPACITY) : nullptr;
                if (room) {
                    char* buffer = reinterpret_cast<char*>(room);
                    const char* text = nullptr;
                    const size_t length = cell->GetDisplayText(buffer, text);
                    if (text == buffer)
                        m_out.Advance(length);
                    else
                        m_out.WriteBytes(text, length);
                }
                if (column < right)
                    m_out.WriteU8(uint8_t(m_separators.list));
            }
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
