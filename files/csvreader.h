#pragma once
// Reading comma-separated text into a sheet.
#include "files/bytereader.h"
#include "files/csvseparators.h"
#include "files/errinfo.h"
#include "files/filterpulse.h"

#include <cstdint>
#include <string>

class SheetModel;
class Stream;

/// Reads a whole text file into a sheet from cell (0, 0) on: a field ends at the list
/// separator or a line feed, a line feed also ends the row, carriage returns are dropped
/// wherever they stand; there is no quoting. An empty field makes no cell but keeps its column.
/// A field is stored as a number when, without blanks, separators and signs, it is digits only
/// (nothing left counts as digits), else as text; nothing else of the cell changes. A 257th
/// field of a line goes on in the next row, so a line of 256 fields is one row; a field after
/// row 8191 ends the import, while a file of exactly 8192 lines is read whole. The stream and
/// sheet outlive the reader.
class CsvReader
{
public:
    CsvReader(Stream& stream, SheetModel& sheet, const CsvSeparators& separators);

    /// True when the end of the file was reached; false when the import stopped: a field past
    /// the last row (ERR_NONE: the sheet is full, the rest is not read), no memory for a cell
    /// (ERR_NOMEM) or a read failure (ERR_READ). The cells stored so far stay.
    [[nodiscard]] bool Import();
    const ErrInfo& GetError() const { return m_error; }
    /// True when the sheet ran out of rows.
    bool IsSheetFull() const { return m_sheetFull; }

    /// The number test and conversion of one field: true and the number when it counts as a
    /// number (the leading part that reads as a number, 0 when none does), false for a text.
    static bool ParseNumber(const char* field, size_t length, const CsvSeparators& separators,
                            double& number);

    /// The status window whose Pulse runs now and then while the work goes on (none: nothing).
    void SetStatus(FilterStatus* status) { m_pulse.SetStatus(status); }

private:
    /// Stores the field at (m_column, m_row) and moves to the next column.
    bool StoreField(const char* field, size_t length);
    /// Adds the characters to m_field, up to the longest text.
    void Gather(const uint8_t* from, const uint8_t* to);
    void PlaceField();
    /// Moves past count empty fields.
    void SkipEmptyFields(size_t count);
    void NextRow();

    ByteReader m_in;
    SheetModel& m_sheet;
    CsvSeparators m_separators;
    std::string m_field; // a field gathered from pieces, without its dropped characters
    int32_t m_column = 0;
    int32_t m_row = 0;
    bool m_sheetFull = false;
    FilterPulse m_pulse{PULSE_ROWS};
    ErrInfo m_error;
};
