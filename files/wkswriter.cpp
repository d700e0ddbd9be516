#include "files/wkswriter.h"

#include "core/sheetmodel.h"
#include "files/evalstateguard.h"
#include "files/wksrecordtype.h"
#include "toolkit/tools/string.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

const uint8_t LOTUS_PROTECTED = 0x80;
const uint8_t LOTUS_DEFAULT_FORMAT = 0xFF; // special 15: the sheet's default format
// 1-2-3 keeps column widths of 1 to 240 characters.
const int32_t MIN_LOTUS_WIDTH = 1;
const int32_t MAX_LOTUS_WIDTH = 240;
// The largest label that fits a record: the body length is 16 bits and holds the cell head,
// the prefix and the NUL besides the text.
const size_t MAX_LABEL_TEXT = 0xFFFF - WKS_CELL_HEAD - 2;
// The values 1-2-3 stores for ERR and NA: the two infinities.
const uint64_t LOTUS_ERR_BITS = 0x7FF0000000000000ull;
const uint64_t LOTUS_NA_BITS = 0xFFF0000000000000ull;

// The WINDOW1 body after the cursor: format, reserved, column width 11, 8 columns and 20
// rows on screen, left column and top row 0, no titles, border widths 4 and 4, window width
// 72, reserved. WK1 adds one more reserved byte.
const uint8_t WINDOW1_BODY[] = {
    0x00, 0x00, 0x00, 0x00,              // cursor column, cursor row
    0xF1, 0x00,                          // format, reserved
    11,   0,    8,    0,    20, 0,       // column width, columns and rows on screen
    0,    0,    0,    0,                 // left column, top row
    0,    0,    0,    0,    0,  0, 0, 0, // title columns and rows, left title column, top title row
    4,    0,    4,    0,                 // border widths
    72,   0,                             // window width
    0x00, 0x00                           // reserved (the last byte in WK1 only)
};
const uint16_t WINDOW1_LENGTH_WKS = 31;
const uint16_t WINDOW1_LENGTH_WK1 = 32;
static_assert(sizeof(WINDOW1_BODY) == WINDOW1_LENGTH_WK1);

const uint8_t HEADER_BODY[] = {0x7C, 0x26, 0x4E, 0x00};                         // "|&N"
const uint8_t FOOTER_BODY[] = {0x7C, 0x53, 0x65, 0x69, 0x74, 0x65, 0x3A, 0x00}; // "|Seite:"
const uint16_t HIDVEC1_LENGTH = 32;

size_t StoredLength(const String& text)
{
    const void* nul = std::memchr(text.GetStr(), 0, text.Len());
    return nul ? size_t(static_cast<const char*>(nul) - text.GetStr()) : text.Len();
}

} // namespace

WksWriter::WksWriter(Stream& stream, SheetModel& sheet, bool wk1, int32_t columnUnitWidth)
    : m_out(stream), m_sheet(sheet), m_wk1(wk1), m_columnUnit(std::max<int32_t>(columnUnitWidth, 1))
{
}

bool WksWriter::IsWk1Name(const String& fileName)
{
    return !fileName.IsEmpty() && fileName.GetChar(uint16_t(fileName.Len() - 1)) == '1';
}

bool WksWriter::WriteAll()
{
    EvalStateGuard evalState;
    WriteHeader();
    WriteColumnWidths();
    if (!Check("writing the header"))
        return false;
    WriteCells();
    if (!Check("writing the cells"))
        return false;
    WriteRecordHead(WKS_EOF, 0);
    if (!m_out.Finish())
        return Check("finishing the file");
    return true;
}

void WksWriter::WriteRecordHead(uint16_t type, uint16_t length)
{
    m_out.WriteU16(type);
    m_out.WriteU16(length);
}

void WksWriter::WriteHeader()
{
    WriteRecordHead(WKS_BOF, 2);
    m_out.WriteU16(m_wk1 ? WKS_VERSION_WK1 : WKS_VERSION_WKS);
    // RANGE: 0, 0 and the used area's right column and bottom row (0x8001 each when empty).
    const Rectangle& used = m_sheet.GetUsedArea();
    WriteRecordHead(WKS_RANGE, 8);
    m_out.WriteU16(0);
    m_out.WriteU16(0);
    m_out.WriteU16(uint16_t(used.Right()));
    m_out.WriteU16(uint16_t(used.Bottom()));
    WriteRecordHead(WKS_CALCMODE, 1);
    m_out.WriteU8(0xFF); // automatic
    WriteRecordHead(WKS_CALCCOUNT, 1);
    m_out.WriteU8(0x32);
    WriteRecordHead(WKS_PROTEC, 1);
    m_out.WriteU8(0);
    WriteRecordHead(WKS_HEADER, sizeof(HEADER_BODY));
    m_out.WriteBytes(HEADER_BODY, sizeof(HEADER_BODY));
    WriteRecordHead(WKS_FOOTER, sizeof(FOOTER_BODY));
    m_out.WriteBytes(FOOTER_BODY, sizeof(FOOTER_BODY));
    WriteRecordHead(WKS_SPLIT, 1);
    m_out.WriteU8(0);
    WriteRecordHead(WKS_SYNC, 1);
    m_out.WriteU8(0);
    const uint16_t windowLength = m_wk1 ? WINDOW1_LENGTH_WK1 : WINDOW1_LENGTH_WKS;
    WriteRecordHead(WKS_WINDOW1, windowLength);
    m_out.WriteBytes(WINDOW1_BODY, windowLength);
    WriteRecordHead(WKS_HIDVEC1, HIDVEC1_LENGTH);
    for (uint16_t i = 0; i < HIDVEC1_LENGTH; ++i)
        m_out.WriteU8(0);
    WriteRecordHead(WKS_CURSORW12, 1);
    m_out.WriteU8(1);
}

// COLW1 for each column whose width differs from the default, in whole characters of the
// column unit (the remainder is dropped), within the widths 1-2-3 accepts.
void WksWriter::WriteColumnWidths()
{
    const int32_t standard = m_sheet.GetDefaultCellSize().A();
    for (int32_t column = 0; column < MAX_COLUMNS; ++column) {
        const int32_t width = m_sheet.GetColumnWidth(column);
        if (width == standard)
            continue;
        const int32_t characters =
            std::clamp(width / m_columnUnit, MIN_LOTUS_WIDTH, MAX_LOTUS_WIDTH);
        WriteRecordHead(WKS_COLW1, 3);
        m_out.WriteU16(uint16_t(column));
        m_out.WriteU8(uint8_t(characters));
    }
}

void WksWriter::WriteCells()
{
    for (Cell* cell = m_sheet.FirstCell(); cell; cell = m_sheet.NextCell(), m_pulse.Step())
        WriteCell(*cell);
}

// FORMULA for code, BLANK for an empty value, NUMBER for a number, LABEL (with the prefix ')
// for anything else.
void WksWriter::WriteCell(const Cell& cell)
{
    const uint8_t format = FormatToLotus(cell.format, cell.decimals);
    const uint16_t column = uint16_t(cell.column);
    const uint16_t row = uint16_t(cell.row);
    if (cell.HasFormula()) {
        const uint16_t codeLength = cell.GetCodeLength();
        WriteRecordHead(WKS_FORMULA, uint16_t(WKS_FORMULA_HEAD + codeLength));
        m_out.WriteU8(format);
        m_out.WriteU16(column);
        m_out.WriteU16(row);
        m_out.WriteDouble(FormulaValue(cell));
        m_out.WriteU16(codeLength);
        m_out.WriteBytes(cell.code, codeLength);
        return;
    }
    if (cell.value.IsEmpty()) {
        WriteRecordHead(WKS_BLANK, WKS_CELL_HEAD);
    } else if (cell.value.IsNumber()) {
        WriteRecordHead(WKS_NUMBER, WKS_CELL_HEAD + 8);
    } else {
        const String* text = cell.value.GetTextPtr();
        const size_t length = text ? std::min(StoredLength(*text), MAX_LABEL_TEXT) : 0;
        WriteRecordHead(WKS_LABEL, uint16_t(WKS_CELL_HEAD + 2 + length));
        m_out.WriteU8(format);
        m_out.WriteU16(column);
        m_out.WriteU16(row);
        m_out.WriteU8('\'');
        m_out.WriteCString(text ? text->GetStr() : "", length);
        return;
    }
    m_out.WriteU8(format);
    m_out.WriteU16(column);
    m_out.WriteU16(row);
    if (cell.value.IsNumber())
        m_out.WriteDouble(cell.value.GetVal());
}

double WksWriter::FormulaValue(const Cell& cell)
{
    // Read without GetVal: that would report ERROR and NA to the evaluator.
    if (cell.value.IsNumber())
        return cell.value.GetVal();
    if (cell.value.IsError())
        return std::bit_cast<double>(LOTUS_ERR_BITS);
    if (cell.value.IsNotAvailable())
        return std::bit_cast<double>(LOTUS_NA_BITS);
    return 0.0;
}

uint8_t WksWriter::FormatToLotus(uint16_t format, uint8_t decimals)
{
    const uint8_t digits = decimals & 0x0F;
    switch (format) {
    case FK_GENERAL:
        return LOTUS_DEFAULT_FORMAT;
    case FK_FIXED:
        return uint8_t(LOTUS_PROTECTED | digits);
    case FK_DATE:
    case FK_DATETIME:
        return 0xF2; // special 2: day-month-year
    case FK_LONGDATE:
        return 0xF3; // special 3: day-month
    case FK_DATE_SHORTYEAR:
        return 0xF4; // special 4: month-year
    case FK_TIME:
    case FK_TIME_SECONDS:
        return 0xF8; // special 8: hours and minutes
    case FK_CURRENCY:
        return 0xA2; // currency with 2 decimals, whatever the cell's decimals
    case FK_PERCENT:
        return uint8_t(0xB0 | digits);
    default:
        return uint8_t(0xF0 | digits);
    }
}

bool WksWriter::Check(const char* why)
{
    if (m_out.IsOk())
        return true;
    m_error = ErrInfo{WriteErrCode(m_out.GetError()),
                      uint32_t(std::min<uint64_t>(m_out.GetOffset(), UINT32_MAX)), 0, why};
    return false;
}
