#include "files/wksreader.h"

#include "core/formulacode.h"
#include "core/sheetmodel.h"
#include "files/evalstateguard.h"
#include "files/wksrecordtype.h"
#include "toolkit/tools/string.h"

#include <algorithm>
#include <cstring>

namespace {

const size_t MAX_BODY = 0xFFFF;

// Lotus format types (bits 4..6) and the special formats of type 7 (bits 0..3).
enum LotusFormatType : uint8_t
{
    LFT_FIXED = 0,
    LFT_SCIENTIFIC = 1,
    LFT_CURRENCY = 2,
    LFT_PERCENT = 3,
    LFT_SPECIAL = 7
};
enum LotusSpecial : uint8_t
{
    LSP_DAY_MONTH_YEAR = 2,
    LSP_DAY_MONTH = 3,
    LSP_MONTH_YEAR = 4
};

// The alignment a label's prefix character asks for.
uint8_t AlignFromPrefix(uint8_t prefix)
{
    switch (prefix) {
    case '"':
        return HA_RIGHT;
    case '^':
        return HA_CENTER;
    case '\\':
        return HA_FILL;
    default:
        return HA_LEFT;
    }
}

bool IsReadVersion(uint16_t version)
{
    return version == WKS_VERSION_WKS || version == WKS_VERSION_SYMPHONY ||
           version == WKS_VERSION_WK1;
}

} // namespace

bool WksReader::Probe(const uint8_t* head, size_t length)
{
    const auto word = [head](size_t at) { return uint16_t(head[at] | head[at + 1] << 8); };
    return length >= 6 && word(0) == WKS_BOF && word(2) == 2 && IsReadVersion(word(4));
}

WksReader::WksReader(Stream& stream, SheetModel& sheet, int32_t columnUnitWidth,
                     uint8_t currencyDigits)
    : m_in(stream), m_sheet(sheet), m_body(std::make_unique_for_overwrite<uint8_t[]>(MAX_BODY)),
      m_columnUnit(std::max<int32_t>(columnUnitWidth, 1)), m_currencyDigits(currencyDigits)
{
}

bool WksReader::ReadAll()
{
    if (!ReadBof())
        return false;
    while (ReadRecord()) {
    }
    return m_reachedEnd;
}

bool WksReader::ReadBof()
{
    uint16_t type, length;
    if (!ReadRecordHeader(type, length) || type != WKS_BOF || length != 2)
        return Fail(ERR_FORMAT, "the file does not begin with a worksheet BOF record");
    const uint16_t version = BodyWord(0);
    if (!IsReadVersion(version))
        return Fail(ERR_FORMAT, "a worksheet version this program does not read");
    m_wk1 = version == WKS_VERSION_WK1;
    return true;
}

bool WksReader::ReadRecord()
{
    if (m_reachedEnd || !m_error.IsOk())
        return false;
    EvalStateGuard evalState;
    uint16_t type, length;
    if (!ReadRecordHeader(type, length))
        return false;
    if (type == WKS_EOF) {
        m_reachedEnd = true;
        return false;
    }
    return ApplyRecord(type, length);
}

// Type u16, length u16, then the body into m_body. False (with m_error) when the file ends or
// fails first: the header then counts as EOF, and a body cut short is dropped.
bool WksReader::ReadRecordHeader(uint16_t& type, uint16_t& length)
{
    type = WKS_EOF;
    length = 0;
    m_recordOffset = m_in.GetOffset();
    m_recordType = 0;
    if (m_in.IsAtEnd()) {
        if (!m_in.IsOk())
            return Fail(ERR_READ, "the file cannot be read");
        return Fail(ERR_CORRUPT, "the file ends before its EOF record");
    }
    uint16_t readType, readLength;
    if (!m_in.ReadU16(readType) || !m_in.ReadU16(readLength))
        return Fail(ReadErrCode(m_in.GetError()), "record header cut short");
    m_recordType = readType;
    if (!m_in.ReadBytes(m_body.get(), readLength))
        return Fail(ReadErrCode(m_in.GetError()), "record body cut short");
    type = readType;
    length = readLength;
    return true;
}

uint16_t WksReader::BodyWord(uint16_t offset) const
{
    return uint16_t(m_body[offset] | (m_body[offset + 1] << 8));
}

bool WksReader::ApplyRecord(uint16_t type, uint16_t length)
{
    switch (type) {
    case WKS_COLW1:
        return ApplyColumnWidth(length);
    case WKS_BLANK:
    case WKS_INTEGER:
    case WKS_NUMBER:
    case WKS_LABEL:
    case WKS_FORMULA:
        return ApplyCell(type, length);
    default:
        return true; // read and skipped
    }
}

// COLW1: u16 column, u8 width in characters.
bool WksReader::ApplyColumnWidth(uint16_t length)
{
    if (length < 3)
        return true;
    const uint16_t column = BodyWord(0);
    if (column < MAX_COLUMNS)
        m_sheet.SetColumnWidth(column, int32_t(m_body[2]) * m_columnUnit);
    return true;
}

// The cell records: u8 format, u16 column, u16 row, then the value by type. A record too
// short for its value, or for a cell outside the sheet, is skipped (Lotus never writes one;
// the model would take such a position for a whole line's default).
bool WksReader::ApplyCell(uint16_t type, uint16_t length)
{
    static const uint16_t MIN_LENGTH[] = {WKS_CELL_HEAD, WKS_CELL_HEAD + 2, WKS_CELL_HEAD + 8,
                                          WKS_CELL_HEAD, WKS_FORMULA_HEAD};
    if (length < MIN_LENGTH[type - WKS_BLANK])
        return true;
    const uint8_t format = m_body[0];
    const uint16_t column = BodyWord(1);
    const uint16_t row = BodyWord(3);
    if (!IsCellPosition(column, row))
        return true;
    Cell* cell = m_sheet.GetOrCreateCell(column, row);
    if (!cell)
        return Fail(ERR_NOMEM, "no memory for a cell");

    if (type == WKS_FORMULA)
        return ApplyFormula(*cell, length);
    cell->ReleaseCode(); // a formula read before for this cell is dropped with its code
    if (type == WKS_LABEL) {
        // The prefix, then the text up to its NUL or the end of the body.
        const uint8_t prefix = length > WKS_CELL_HEAD ? m_body[WKS_CELL_HEAD] : '\'';
        const char* text = reinterpret_cast<const char*>(&m_body[WKS_CELL_HEAD + 1]);
        const size_t room = length > WKS_CELL_HEAD ? length - WKS_CELL_HEAD - 1u : 0u;
        const void* nul = std::memchr(text, 0, room);
        const size_t textLength = nul ? size_t(static_cast<const char*>(nul) - text) : room;
        cell->horzAlign = AlignFromPrefix(prefix);
        cell->SetText(String(text, uint16_t(textLength)));
        if (!cell->value.IsText()) // the value is ERROR when the text found no memory
            return Fail(ERR_NOMEM, "no memory for a text");
        return true;
    }
    if (type == WKS_BLANK) {
        cell->value.SetEmpty();
    } else if (type == WKS_INTEGER) {
        cell->SetNumber(double(int16_t(BodyWord(WKS_CELL_HEAD))));
    } else {
        cell->SetNumber(FormulaCode::ReadNumber(&m_body[WKS_CELL_HEAD]));
    }
    FormatFromLotus(format, m_currencyDigits, *cell);
    return true;
}

// FORMULA: f64 value at 5 (not used: the sheet recomputes), u16 code length n at 13, the code
// at 15. A length that does not fit the body, or a code that fails the validator, gives ERROR.
bool WksReader::ApplyFormula(Cell& cell, uint16_t length)
{
    const uint16_t codeLength = BodyWord(13);
    const uint8_t* code = &m_body[WKS_FORMULA_HEAD];
    const bool fits = codeLength <= length - WKS_FORMULA_HEAD;
    // Code that fails the validator is kept byte for byte (the evaluator never runs it, and a
    // save writes it back unchanged); only a length that does not fit is replaced by ERROR().
    // Equal codes share one block, checked once when it was made.
    const bool keepable = fits && codeLength >= 1 && codeLength <= MAX_CODE_LENGTH;
    const bool stored = keepable
                            ? m_codes.SetCode(cell, code, codeLength)
                            : m_codes.SetCode(cell, ERROR_FORMULA_CODE, sizeof(ERROR_FORMULA_CODE));
    if (!stored)
        return Fail(ERR_NOMEM, "no memory for formula code");
    if (keepable && cell.IsCodeSound())
        cell.value.SetPending();
    else
        cell.value.SetError();
    cell.flags = uint8_t((cell.flags | CF_PRESENT) & ~CF_COMPUTED);
    FormatFromLotus(m_body[0], m_currencyDigits, cell);
    return true;
}

void WksReader::FormatFromLotus(uint8_t format, uint8_t currencyDigits, Cell& cell)
{
    const uint8_t type = (format >> 4) & 0x07;
    const uint8_t detail = format & 0x0F;
    switch (type) {
    case LFT_FIXED:
        cell.format = FK_FIXED;
        cell.decimals = detail;
        break;
    case LFT_CURRENCY:
        cell.format = FK_CURRENCY;
        cell.decimals = currencyDigits;
        break;
    case LFT_PERCENT:
        cell.format = FK_PERCENT;
        cell.decimals = currencyDigits;
        break;
    case LFT_SPECIAL:
        if (detail == LSP_DAY_MONTH_YEAR)
            cell.format = FK_DATE;
        else if (detail == LSP_DAY_MONTH || detail == LSP_MONTH_YEAR)
            cell.format = FK_DATE_SHORTYEAR;
        else
            cell.format = FK_GENERAL;
        break;
    default: // scientific, comma and the rest have no counterpart here
        cell.format = FK_GENERAL;
        break;
    }
    cell.horzAlign = HA_RIGHT;
}

// Every stop other than EOF passes here.
bool WksReader::Fail(ErrCode code, const char* why)
{
    m_error =
        ErrInfo{code, uint32_t(std::min<uint64_t>(m_recordOffset, UINT32_MAX)), m_recordType, why};
    return false;
}
