#pragma once
// Reading dBASE III tables into a sheet.
#include "files/bytereader.h"
#include "files/errinfo.h"
#include "files/filterpulse.h"

#include <cstdint>

struct Cell;
class SheetModel;
class Stream;

/// Reads a dBASE III table (version byte with the low three bits 3) into a sheet: the field
/// names into row 0, each record into one of the rows 1 to 8191, each field into one column,
/// by its type (C text, N fixed number, L 1 or 0, D date, M the word "Memo"; other types are
/// read and dropped). At most MAX_FIELDS fields and MAX_RECORDS records are read. The records
/// are taken to follow the field terminator directly; the deletion flag is read and ignored.
/// The stream and sheet outlive the reader.
///
/// Layout: 0 u8 version; 1 3 bytes date; 4 u32 record count; 8 u16 header length; 10 u16 record
/// length; 12 20 bytes reserved; 32 field descriptors of 32 bytes until the byte 0x0D: 0 name
/// (11 bytes, NUL-padded), 11 type, 12 4 bytes address, 16 u8 length, 17 u8 decimals, 18 14
/// bytes reserved. Then the records: a deletion flag byte and the fields, each its length.
class DbfReader
{
public:
    static constexpr uint16_t MAX_FIELDS = 128;
    static constexpr uint16_t MAX_RECORDS = 8191;

    /// charWidth: the pixel width of a character; a column gets the field's length in them.
    DbfReader(Stream& stream, SheetModel& sheet, int32_t charWidth);

    /// True when the first bytes of a file (length of them) are a dBASE III header: the
    /// version, a date with month and day in range (or zero), a header long enough for its
    /// terminator.
    static bool Probe(const uint8_t* head, size_t length);

    /// The header and the descriptors, then every record. True when done (also when the file
    /// ends before its record count); false for a version that is not dBASE III (ERR_FORMAT,
    /// the sheet untouched), more than MAX_FIELDS fields (ERR_FORMAT, the names read so far
    /// stay), descriptors cut short (ERR_CORRUPT) or no memory for a name cell (ERR_NOMEM).
    [[nodiscard]] bool Import();
    /// The header and the field descriptors alone; as Import.
    [[nodiscard]] bool ReadHeader();
    const ErrInfo& GetError() const { return m_error; }
    uint16_t GetFieldCount() const { return m_fieldCount; }
    uint16_t GetRecordCount() const { return m_recordCount; }

    /// The status window whose Pulse runs now and then while the work goes on (none: nothing).
    void SetStatus(FilterStatus* status) { m_pulse.SetStatus(status); }

private:
    bool ReadDescriptor(uint8_t firstByte);
    bool ReadRecord(uint16_t record);
    void StoreField(uint16_t field, uint16_t record); // from m_fieldBuffer
    void StoreChar(Cell& cell);
    void StoreNumber(Cell& cell, uint8_t decimals);
    void StoreDate(Cell& cell);
    bool Fail(ErrCode code, const char* why);

    ByteReader m_in;
    SheetModel& m_sheet;
    int32_t m_charWidth;
    uint16_t m_fieldCount = 0;
    uint16_t m_recordCount = 0;
    uint16_t m_recordLength = 0;
    uint8_t m_fieldTypes[MAX_FIELDS] = {};
    uint8_t m_fieldLengths[MAX_FIELDS] = {};
    uint8_t m_fieldDecimals[MAX_FIELDS] = {};
    char m_fieldBuffer[256] = {}; // the longest field and a NUL
    ErrInfo m_error;
    FilterPulse m_pulse{PULSE_ROWS};
};
