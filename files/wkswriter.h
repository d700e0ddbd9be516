#pragma once
// Writing Lotus 1-2-3 worksheet files, WKS and WK1 (records in files/wksrecordtype.h).
#include "files/bytewriter.h"
#include "files/errinfo.h"
#include "files/filterpulse.h"

#include <cstdint>

struct Cell;
class SheetModel;
class Stream;
class String;

/// Writes a sheet as a worksheet: the header records (BOF, RANGE, CALCMODE, CALCCOUNT,
/// PROTEC, HEADER, FOOTER, SPLIT, SYNC, WINDOW1, HIDVEC1, CURSORW12), a COLW1 for each column
/// whose width differs from the default, a cell record for every present cell in the store's
/// order (formula code unchanged) and EOF. WK1 and WKS differ in the BOF version and one byte
/// of WINDOW1. The stream and sheet outlive the writer.
class WksWriter
{
public:
    /// columnUnitWidth: pixels per character of a COLW1 width (below 1 counts as 1).
    WksWriter(Stream& stream, SheetModel& sheet, bool wk1, int32_t columnUnitWidth);

    /// True when every byte reached the stream; false (ERR_WRITE or ERR_DISKFULL) when the
    /// stream failed.
    [[nodiscard]] bool WriteAll();
    const ErrInfo& GetError() const { return m_error; }

    /// The Lotus format byte (protection bit set) for a FormatKind and decimals.
    static uint8_t FormatToLotus(uint16_t format, uint8_t decimals);
    /// True when a file of this name is written as WK1: its last character is '1'.
    static bool IsWk1Name(const String& fileName);
    /// The number a formula record carries as its last value: the value itself for a number,
    /// Lotus's ERR and NA for ERROR and NA, 0 for everything else.
    static double FormulaValue(const Cell& cell);

    /// The status window whose Pulse runs now and then while the work goes on (none: nothing).
    void SetStatus(FilterStatus* status) { m_pulse.SetStatus(status); }

private:
    void WriteHeader();
    void WriteColumnWidths();
    void WriteCells();
    void WriteCell(const Cell& cell);
    void WriteRecordHead(uint16_t type, uint16_t length);
    bool Check(const char* why);

    ByteWriter m_out;
    SheetModel& m_sheet;
    bool m_wk1;
    int32_t m_columnUnit;
    ErrInfo m_error;
    FilterPulse m_pulse{PULSE_CELLS};
};
