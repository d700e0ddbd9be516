#pragma once
// Reading Lotus 1-2-3 worksheet files, WKS and WK1 (records in files/wksrecordtype.h).
#include "core/codeshare.h"
#include "files/bytereader.h"
#include "files/errinfo.h"

#include <cstdint>
#include <memory>

struct Cell;
class SheetModel;
class Stream;

/// Reads a worksheet record by record into a sheet. Every record the 16-bit length field
/// allows is read (up to 65535 bytes of body); the cell records BLANK, INTEGER, NUMBER, LABEL
/// and FORMULA and the column widths COLW1 are applied, every other record is skipped. Fields
/// are checked before use: a record too short for its fields, or for a cell or column outside
/// the sheet, is skipped; formula code must pass FormulaCode::Validate (a code that fails makes
/// the cell the formula ERROR() with the value ERROR, and the reading goes on). The reading
/// ends at EOF, at the end of the file and when memory runs out; the sheet keeps what was
/// read. The stream and sheet outlive the reader.
class WksReader
{
public:
    /// columnUnitWidth: pixels per character of a COLW1 width (the width of "X" in the sheet's
    /// font 0; below 1 counts as 1). currencyDigits: the decimals that currency and percent
    /// cells get (the international settings' currency digits).
    WksReader(Stream& stream, SheetModel& sheet, int32_t columnUnitWidth, uint8_t currencyDigits);

    /// True when the first bytes of a file (length of them) are a BOF that ReadBof accepts.
    static bool Probe(const uint8_t* head, size_t length);

    /// Reads the first record; true when it is a BOF of length 2 with version 0x0404 or 0x0405
    /// (WKS) or 0x0406 (WK1). False (ERR_FORMAT) for anything else; nothing is read then.
    [[nodiscard]] bool ReadBof();
    /// After ReadBof: true for a WK1 file.
    bool IsWk1() const { return m_wk1; }
    /// Reads and applies one record. True while more may follow; false at EOF (GetError is
    /// then ERR_NONE), at the end of the data or when memory runs out.
    [[nodiscard]] bool ReadRecord();
    /// ReadBof, then every record; true when the file was a worksheet that ended with EOF.
    bool ReadAll();
    const ErrInfo& GetError() const { return m_error; }

    /// Applies a Lotus format byte to a cell: FormatKind and decimals by the format type, and
    /// the alignment right.
    static void FormatFromLotus(uint8_t format, uint8_t currencyDigits, Cell& cell);

private:
    bool ReadRecordHeader(uint16_t& type, uint16_t& length);
    bool ApplyRecord(uint16_t type, uint16_t length);
    bool ApplyColumnWidth(uint16_t length);
    bool ApplyCell(uint16_t type, uint16_t length);
    bool ApplyFormula(Cell& cell, uint16_t length);
    uint16_t BodyWord(uint16_t offset) const;
    bool Fail(ErrCode code, const char* why);

    ByteReader m_in;
    SheetModel& m_sheet;
    // The body of the record just read; room for any length. Not cleared: only the bytes of
    // the record's own length are read.
    std::unique_ptr<uint8_t[]> m_body;
    int32_t m_columnUnit;
    uint8_t m_currencyDigits;
    bool m_wk1 = false;
    bool m_reachedEnd = false;
    ErrInfo m_error;
    uint64_t m_recordOffset = 0;
    uint16_t m_recordType = 0;
    CodeShare m_codes; // equal codes of the worksheet share one block
};
