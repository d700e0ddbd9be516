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
            // The separators owed before the next field that has text; a block that is not
            // there has eight empty fields in this row.
            int32_t owed = 0;
            for (int32_t column = 0; column <= right;) {
                const int32_t blockEnd =
                    std::min(right, (column / BLOCK_COLUMNS + 1) * BLOCK_COLUMNS - 1);
                const CellBlock* block = m_sheet.GetBlock(column, row);
                if (!block) {
                    owed += blockEnd - column + 1;
                    column = blockEnd + 1;
                    continue;
                }
                // The row's slots of a block lie side by side.
                const Cell* slot = &block->cells[GetBlockSlot(column, row)];
                for (; column <= blockEnd; ++column, ++owed, ++slot) {
                    if (slot->IsPresent()) {
                        WriteSeparators(owed);
                        owed = 0;
                        WriteCell(*slot);
                    }
                }
            }
            WriteSeparators(owed - 1); // none after the last column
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
