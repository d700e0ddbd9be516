#include "files/csvreader.h"

#include "core/sheetmodel.h"
#include "files/evalstateguard.h"
#include "toolkit/tools/numconv.h"
#include "toolkit/tools/string.h"

#include <algorithm>

namespace {

const char LF = '\n';
const char CR = '\r';

} // namespace

CsvReader::CsvReader(Stream& stream, SheetModel& sheet, const CsvSeparators& separators)
    : m_in(stream), m_sheet(sheet), m_separators(separators)
{
}

// Character by character to the end of the file. At the top of the loop m_field holds the
// characters of the current field, and (m_column, m_row) is where it will stand; m_column may
// be one past the last column (the line went on after its 256th field) and m_row one past the
// last row (the file went on after its 8192nd line): the field wraps to the next row, or the
// sheet is full, only when a field is really stored there.
bool CsvReader::Import()
{
    EvalStateGuard evalState;
    m_field.clear();
    uint8_t byte;
    while (m_in.ReadU8(byte)) {
        const char c = char(byte);
        if (c == m_separators.list || c == LF) {
            if (!m_field.empty()) {
                if (!StoreField())
                    return false;
            } else if (c != LF) {
                SkipEmptyField();
            }
            if (c == LF)
                NextRow();
        } else if (c != CR && c != '\0' && m_field.size() < STRING_MAXLEN) {
            // A cell's text holds no NUL and at most STRING_MAXLEN characters; the rest of
            // such a field is dropped.
            m_field += c;
        }
    }
    if (m_in.GetError() != SE_EOF) {
        m_error = ErrInfo{ERR_READ, uint32_t(std::min<uint64_t>(m_in.GetOffset(), UINT32_MAX)), 0,
                          "the file cannot be read"};
        return false;
    }
    return m_field.empty() || StoreField();
}

// A line longer than the sheet is wide goes on in column 0 of the next row.
void CsvReader::PlaceField()
{
    if (m_column < MAX_COLUMNS)
        return;
    m_column = 0;
    m_row = std::min(m_row + 1, MAX_ROWS);
}

void CsvReader::SkipEmptyField()
{
    PlaceField();
    ++m_column;
}

void CsvReader::NextRow()
{
    m_column = 0;
    m_row = std::min(m_row + 1, MAX_ROWS);
}

bool CsvReader::StoreField()
{
    PlaceField();
    if (m_row >= MAX_ROWS) {
        m_sheetFull = true;
        return false;
    }
    Cell* cell = m_sheet.GetOrCreateCell(m_column, m_row);
    if (!cell) {
        m_error = ErrInfo{ERR_NOMEM, uint32_t(std::min<uint64_t>(m_in.GetOffset(), UINT32_MAX)), 0,
                          "no memory for a cell"};
        return false;
    }
    cell->ReleaseCode(); // a constant now; code left in the cell would overwrite it
    double number;
    if (ParseNumber(m_field.data(), m_field.size(), m_separators, number))
        cell->SetNumber(number);
    else
        cell->SetText(String(m_field.data(), uint16_t(m_field.size())));
    m_field.clear();
    ++m_column;
    if (cell->value.IsNumber() || cell->value.IsText())
        return true;
    // SetText leaves ERROR when the text found no memory.
    m_error = ErrInfo{ERR_NOMEM, uint32_t(std::min<uint64_t>(m_in.GetOffset(), UINT32_MAX)), 0,
                      "no memory for a text"};
    return false;
}

bool CsvReader::ParseNumber(const char* field, size_t length, const CsvSeparators& separators,
                            double& number)
{
    const char thousands = separators.thousands;
    auto isSkipped = [&](char c) {
        return c == ' ' || c == '-' || c == '+' || c == separators.decimal ||
               (thousands != '\0' && c == thousands);
    };
    for (size_t i = 0; i < length; ++i) {
        if (!isSkipped(field[i]) && !String::IsDigitChar(field[i]))
            return false;
    }
    // The number text: no blanks, no thousands separators, the first comma a decimal point.
    std::string text;
    text.reserve(length);
    bool commaSeen = false;
    for (size_t i = 0; i < length; ++i) {
        char c = field[i];
        if (c == ' ' || (thousands != '\0' && c == thousands))
            continue;
        if (c == ',' && !commaSeen) {
            c = '.';
            commaSeen = true;
        }
        text += c;
    }
    size_t consumed = 0;
    number = 0.0;
    if (!ParseDouble(text.data(), text.size(), number, consumed))
        number = 0.0;
    return true;
}
