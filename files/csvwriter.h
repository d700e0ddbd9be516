#pragma once
// Writing a sheet as comma-separated text.
#include "files/bytewriter.h"
#include "files/csvseparators.h"
#include "files/errinfo.h"
#include "files/filterpulse.h"

class SheetModel;
class Stream;
struct Cell;

/// Writes rows 0 to the bottom of the sheet's used area, each with columns 0 to its right
/// edge, as the texts the cells show (Cell::GetDisplayText): the list separator between
/// columns, CR LF after every row, no quoting. An empty used area writes nothing. The stream
/// and sheet outlive the writer.
class CsvWriter
{
public:
    CsvWriter(Stream& stream, SheetModel& sheet, const CsvSeparators& separators);

    /// True when every byte reached the stream; false (ERR_WRITE or ERR_DISKFULL) when the
    /// stream failed.
    [[nodiscard]] bool Export();
    const ErrInfo& GetError() const { return m_error; }

    /// The status window whose Pulse runs now and then while the work goes on (none: nothing).
    void SetStatus(FilterStatus* status) { m_pulse.SetStatus(status); }

private:
    void WriteSeparators(int32_t count);
    void WriteCell(const Cell& cell);

    ByteWriter m_out;
    SheetModel& m_sheet;
    CsvSeparators m_separators;
    ErrInfo m_error;
    FilterPulse m_pulse{PULSE_ROWS};
};
