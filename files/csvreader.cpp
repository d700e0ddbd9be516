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

// The fields are scanned in the reader's buffer and stored from there; only a field that holds
// a carriage return or a NUL (both dropped), or that runs past the end of the buffer, is
// gathered in m_field. (m_column, m_row) is where the next field will stand; m_column may be one
// past the last column (the line went on after its 256th field) and m_row one past the last row
// (the file went on after its 8192nd line): the field wraps to the next row, or the sheet is
// full, only when a field is really stored there.
bool CsvReader::Import()
{
    EvalStateGuard evalState;
    m_field.clear();
    // What each byte is to the scan.
    enum : uint8_t
    {
        PLAIN,
        SEPARATOR,
        LINE_END,
        DROPPED
    };
    uint8_t kinds[256] = {};
    kinds[uint8_t(CR)] = DROPPED;
    kinds[0] = DROPPED;
    kinds[uint8_t(m_separators.list)] = SEPARATOR;
    kinds[uint8_t(LF)] = LINE_END;
    bool gathering = false; // the field so far is in m_field
    const uint8_t* data = nullptr;
    size_t size = 0;
    while (m_in.GetBuffered(data, size)) {
        const uint8_t* const end = data + size;
        const uint8_t* start = data; // the field's characters not yet gathered
        for (const uint8_t* p = data; p < end; ++p) {
            const uint8_t kind = kinds[*p];
            if (kind == PLAIN)
                continue;
            if (kind == DROPPED) {
                Gather(start, p);
                gathering = true;
                start = p + 1;
                continue;
            }
            // The field ends here.
            bool stored = true;
            if (gathering) {
                Gather(start, p);
                if (!m_field.empty())
                    stored = StoreField(m_field.data(), m_field.size());
                else if (kind == SEPARATOR)
                    SkipEmptyFields(1);
                m_field.clear();
                gathering = false;
            } else if (p > start) {
                stored = StoreField(reinterpret_cast<const char*>(start), size_t(p - start));
            } else if (kind == SEPARATOR) {
                // A run of empty fields (a sparse sheet's export is mostly these) at once.
                const uint8_t* last = p;
                while (last + 1 < end && last[1] == uint8_t(m_separators.list))
                    ++last;
                SkipEmptyFields(size_t(last - p) + 1);
                p = last;
            }
            if (!stored) {
                m_in.Advance(size_t(p - data));
                return false;
            }
            if (kind == LINE_END)
                NextRow();
            start = p + 1;
        }
        // A field that goes on in the next piece of the file.
        Gather(start, end);
        gathering = gathering || start < end;
        m_in.Advance(size);
    }
    if (m_in.GetError() != SE_EOF) {
        m_error = ErrInfo{ERR_READ, uint32_t(std::min<uint64_t>(m_in.GetOffset(), UINT32_MAX)), 0,
                          "the file cannot be read"};
        return false;
    }
    return m_field.empty() || StoreField(m_field.data(), m_field.size());
}

// The characters of [from, to) join the field; a cell's text holds at most STRING_MAXLEN
// characters, the rest of such a field is dropped.
void CsvReader::Gather(const uint8_t* from, const uint8_t* to)
{
    const size_t room = STRING_MAXLEN - std::min<size_t>(m_field.size(), STRING_MAXLEN);
    m_field.append(reinterpret_cast<const char*>(from), std::min(size_t(to - from), room));
}

// A line longer than the sheet is wide goes on in column 0 of the next row.
void CsvReader::PlaceField()
{
    if (m_column < MAX_COLUMNS)
        return;
    m_column = 0;
    m_row = std::min(m_row + 1, MAX_ROWS);
}

void CsvReader::SkipEmptyFields(size_t count)
{
    while (count > 0) {
        PlaceField();
        const size_t step = std::min(count, size_t(MAX_COLUMNS - m_column));
        m_column += int32_t(step);
        count -= step;
    }
}

void CsvReader::NextRow()
{
    m_pulse.Step();
    m_column = 0;
    m_row = std::min(m_row + 1, MAX_ROWS);
}

bool CsvReader::StoreField(const char* field, size_t length)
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
    length = std::min<size_t>(length, STRING_MAXLEN);
    double number;
    if (ParseNumber(field, length, m_separators, number))
        cell->SetNumber(number);
    else
        cell->SetText(String(field, uint16_t(length)));
    ++m_column;
    if (cell->value.IsNumber() || cell->value.IsText())
        return true;
    // SetText leaves ERROR when the text found no memory.
    m_error = ErrInfo{ERR_NOMEM, uint32_t(std::min<uint64_t>(m_in.GetOffset(), UINT32_MAX)), 0,
                      "no memory for a text"};
    return false;
}

namespace {

// Powers of ten that doubles hold exactly.
constexpr double POW10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t EXACT_LIMIT = uint64_t(1) << 53; // whole numbers up to here are doubles

// The number test and conversion by the rules, in two passes over the field: every character
// may stand in a number; then the number text (no blanks, no thousands separators, the first
// comma a decimal point) read as far as it reads as a number.
bool ParseNumberByTheRules(const char* field, size_t length, const CsvSeparators& separators,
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

} // namespace

// One pass for the common field, digits with at most one decimal point and maybe a sign in
// front, as the number text the rules make of it: the whole digits and the power of ten are
// exact doubles (at most 2^53 and 22 decimals), so their one division is the correctly rounded
// number, which the library's conversion gives as well. Any other field that may be a number
// goes by the rules.
bool CsvReader::ParseNumber(const char* field, size_t length, const CsvSeparators& separators,
                            double& number)
{
    const char thousands = separators.thousands;
    const char decimal = separators.decimal;
    uint64_t digits = 0;
    size_t count = 0;
    int decimals = -1; // no point yet
    bool negative = false;
    bool plain = true;
    bool commaSeen = false;
    size_t used = 0; // characters of the number text so far
    for (size_t i = 0; i < length; ++i) {
        const char c = field[i];
        if (c >= '0' && c <= '9') {
            ++used;
            if (!plain)
                continue;
            if (digits > EXACT_LIMIT / 10) {
                plain = false;
                continue;
            }
            digits = digits * 10 + uint64_t(c - '0');
            ++count;
            if (decimals >= 0)
                ++decimals;
            continue;
        }
        const bool grouping = c == ' ' || (thousands != '\0' && c == thousands);
        if (!grouping && c != '-' && c != '+' && c != decimal)
            return false; // a text
        if (grouping)
            continue; // not part of the number text
        char n = c;
        if (c == ',' && !commaSeen) {
            n = '.';
            commaSeen = true;
        }
        if (plain) {
            if ((n == '-' || n == '+') && used == 0)
                negative = n == '-';
            else if (n == '.' && decimals < 0)
                decimals = 0;
            else
                plain = false;
        }
        ++used;
    }
    if (!plain || count == 0 || digits > EXACT_LIMIT || decimals > 22)
        return ParseNumberByTheRules(field, length, separators, number);
    const double value = decimals > 0 ? double(digits) / POW10[decimals] : double(digits);
    number = negative ? -value : value;
    return true;
}
