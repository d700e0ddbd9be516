#include "files/dbfreader.h"

#include "core/dateserial.h"
#include "core/sheetmodel.h"
#include "files/evalstateguard.h"
#include "toolkit/tools/numconv.h"
#include "toolkit/tools/string.h"

#include <algorithm>
#include <cstring>

namespace {

const uint8_t FIELD_TERMINATOR = 0x0D;
const size_t DESCRIPTOR_SIZE = 32;
const size_t NAME_SIZE = 11;
const size_t TYPE_OFFSET = 11;
const size_t LENGTH_OFFSET = 16;
const size_t DECIMALS_OFFSET = 17;

// The integer of count characters of text from from on (leading blanks, sign, digits); the
// characters past the text's end count as absent.
int32_t PieceToInt(const char* text, size_t textLength, size_t from, size_t count)
{
    const size_t start = std::min(from, textLength);
    const size_t length = std::min(count, textLength - start);
    return String(text + start, uint16_t(length)).ToInt32();
}

// A date part for DateToSerial. A value that a 16-bit part cannot hold is out of range there
// anyway; 0xFFFF keeps it out of range instead of wrapping it into a valid date.
uint16_t DatePart(int32_t value)
{
    return value >= 0 && value <= 0xFFFF ? uint16_t(value) : uint16_t(0xFFFF);
}

} // namespace

// Text rarely passes: its bytes 2 and 3 would have to be control characters.
bool DbfReader::Probe(const uint8_t* head, size_t length)
{
    if (length < 12 || (head[0] & 0x07) != 3)
        return false;
    const uint8_t month = head[2], day = head[3];
    const uint16_t headerLength = uint16_t(head[8] | head[9] << 8);
    return month <= 12 && day <= 31 && headerLength >= 33; // a date of zeros is common
}

DbfReader::DbfReader(Stream& stream, SheetModel& sheet, int32_t charWidth)
    : m_in(stream), m_sheet(sheet), m_charWidth(std::max<int32_t>(charWidth, 0))
{
}

bool DbfReader::Import()
{
    EvalStateGuard evalState; // DateToSerial reports invalid dates to the evaluator
    if (!ReadHeader())
        return false;
    for (uint16_t record = 0; record < m_recordCount; ++record, m_pulse.Step()) {
        if (!ReadRecord(record))
            break; // the file ended: what was read stays
    }
    return true;
}

// Version, date, record count, header length, record length, reserved, then the descriptors
// up to the terminator.
bool DbfReader::ReadHeader()
{
    uint8_t version;
    uint8_t date[3];
    uint32_t recordCount;
    uint16_t headerLength;
    uint8_t reserved[20];
    if (!m_in.ReadU8(version))
        return Fail(ERR_FORMAT, "the file is empty");
    if ((version & 0x07) != 3)
        return Fail(ERR_FORMAT, "not a dBASE III table");
    if (!m_in.ReadBytes(date, sizeof(date)) || !m_in.ReadU32(recordCount) ||
        !m_in.ReadU16(headerLength) || !m_in.ReadU16(m_recordLength) ||
        !m_in.ReadBytes(reserved, sizeof(reserved)))
        return Fail(ERR_CORRUPT, "header cut short");
    m_recordCount = uint16_t(std::min<uint32_t>(recordCount, MAX_RECORDS));

    m_fieldCount = 0;
    uint8_t byte;
    if (!m_in.ReadU8(byte))
        return Fail(ERR_CORRUPT, "the file ends before the field terminator");
    while (byte != FIELD_TERMINATOR) {
        // Checked before anything of the descriptor is kept: there is no room for one more.
        if (m_fieldCount == MAX_FIELDS)
            return Fail(ERR_FORMAT, "more fields than a table may have here");
        if (!ReadDescriptor(byte))
            return false;
        if (!m_in.ReadU8(byte))
            return Fail(ERR_CORRUPT, "the file ends before the field terminator");
    }
    return true;
}

// One descriptor, its first byte read already: the name into row 0, type, length and decimals
// kept, the column as wide as the field.
bool DbfReader::ReadDescriptor(uint8_t firstByte)
{
    uint8_t descriptor[DESCRIPTOR_SIZE];
    descriptor[0] = firstByte;
    if (!m_in.ReadBytes(descriptor + 1, DESCRIPTOR_SIZE - 1))
        return Fail(ERR_CORRUPT, "field descriptor cut short");
    const void* nul = std::memchr(descriptor, 0, NAME_SIZE);
    const size_t nameLength =
        nul ? size_t(static_cast<const uint8_t*>(nul) - descriptor) : NAME_SIZE;
    Cell* cell = m_sheet.GetOrCreateCell(m_fieldCount, 0);
    if (!cell)
        return Fail(ERR_NOMEM, "no memory for a field name");
    cell->ReleaseCode();
    cell->SetText(String(reinterpret_cast<const char*>(descriptor), uint16_t(nameLength)));
    if (!cell->value.IsText()) // the value is ERROR when the text found no memory
        return Fail(ERR_NOMEM, "no memory for a field name");
    cell->horzAlign = HA_LEFT;
    m_fieldTypes[m_fieldCount] = descriptor[TYPE_OFFSET];
    m_fieldLengths[m_fieldCount] = descriptor[LENGTH_OFFSET];
    m_fieldDecimals[m_fieldCount] = descriptor[DECIMALS_OFFSET];
    m_sheet.SetColumnWidth(m_fieldCount, int32_t(descriptor[LENGTH_OFFSET]) * m_charWidth);
    ++m_fieldCount;
    return true;
}

// The deletion flag (deleted records are read like the others), then each field. False once
// the file has ended; a field cut short is dropped.
bool DbfReader::ReadRecord(uint16_t record)
{
    uint8_t deleted;
    if (!m_in.ReadU8(deleted))
        return false;
    for (uint16_t field = 0; field < m_fieldCount; ++field) {
        const uint8_t length = m_fieldLengths[field];
        if (!m_in.ReadBytes(m_fieldBuffer, length))
            return false;
        m_fieldBuffer[length] = '\0';
        StoreField(field, record);
    }
    return true;
}

void DbfReader::StoreField(uint16_t field, uint16_t record)
{
    const uint8_t type = m_fieldTypes[field];
    if (type != 'C' && type != 'N' && type != 'L' && type != 'D' && type != 'M')
        return;
    Cell* cell = m_sheet.GetOrCreateCell(field, record + 1);
    if (!cell)
        return; // skipped; the import goes on
    cell->ReleaseCode();
    switch (type) {
    case 'C':
        StoreChar(*cell);
        break;
    case 'N':
        StoreNumber(*cell, m_fieldDecimals[field]);
        break;
    case 'L': {
        const char c = m_fieldBuffer[0];
        cell->SetNumber(c == 'J' || c == 'j' || c == 'T' || c == 't' ? 1.0 : 0.0);
        cell->horzAlign = HA_LEFT;
        break;
    }
    case 'D':
        StoreDate(*cell);
        break;
    default: // 'M': the memo's block number is dropped
        cell->SetText(String("Memo"));
        cell->horzAlign = HA_LEFT;
        break;
    }
}

// The bytes up to a NUL, trailing blanks removed (leading blanks kept).
void DbfReader::StoreChar(Cell& cell)
{
    size_t textLength = std::strlen(m_fieldBuffer);
    while (textLength > 0 && m_fieldBuffer[textLength - 1] == ' ')
        --textLength;
    cell.SetText(String(m_fieldBuffer, uint16_t(textLength)));
    cell.horzAlign = HA_LEFT;
}

void DbfReader::StoreNumber(Cell& cell, uint8_t decimals)
{
    double number = 0.0;
    size_t consumed = 0;
    if (!ParseDouble(m_fieldBuffer, std::strlen(m_fieldBuffer), number, consumed))
        number = 0.0;
    cell.SetNumber(number);
    cell.format = FK_FIXED;
    cell.decimals = decimals;
    cell.horzAlign = HA_RIGHT;
}

// YYYYMMDD: the year less 1900, the month and the day as DateToSerial takes them; a blank or
// broken date gives what DateToSerial gives for it.
void DbfReader::StoreDate(Cell& cell)
{
    const size_t textLength = std::strlen(m_fieldBuffer);
    const int32_t year = PieceToInt(m_fieldBuffer, textLength, 0, 4);
    const int32_t month = PieceToInt(m_fieldBuffer, textLength, 4, 2);
    const int32_t day = PieceToInt(m_fieldBuffer, textLength, 6, 2);
    cell.SetNumber(DateToSerial(DatePart(year - 1900), DatePart(month), DatePart(day)));
    cell.format = FK_DATE;
    cell.horzAlign = HA_RIGHT;
}

bool DbfReader::Fail(ErrCode code, const char* why)
{
    m_error = ErrInfo{code, uint32_t(std::min<uint64_t>(m_in.GetOffset(), UINT32_MAX)), 0, why};
    return false;
}
