// Feeds arbitrary text to the CSV import under American or German settings (the first byte
// chooses) and reads its export back. Text carries only what the cells show: a text comes
// back as the same text, a number as the number its shown text reads as (or as that text when
// it does not read as one), and the second export is the first one. The round trip costs
// twice the import (a sparse sheet's export is far longer than its file), so the fuzzer makes
// it for one input in two (the replay of the corpus for every one).
#include "tests/fuzz/fuzzsheet.h"

#include "files/csvreader.h"
#include "files/csvwriter.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/stream.h"

#include <string_view>
#include <vector>

using namespace fuzzsheet;

namespace {

void Import(const uint8_t* data, size_t size, SheetModel& sheet, const CsvSeparators& separators)
{
    MemoryStream in(data, size);
    CsvReader reader(in, sheet, separators);
    (void)reader.Import();
}

std::vector<uint8_t> Export(SheetModel& sheet, const CsvSeparators& separators)
{
    MemoryStream out;
    CsvWriter writer(out, sheet, separators);
    Require(writer.Export(), "exporting to memory");
    return out.GetData();
}

// The settings the program would have: the export shows numbers with the same separators the
// import looks past.
const CsvSeparators& UseSettings(bool german)
{
    static const International US = International::MakeUS();
    static const International GERMAN = International::MakeGerman();
    static const CsvSeparators US_CSV = CsvSeparators::FromInternational(US);
    static const CsvSeparators GERMAN_CSV = CsvSeparators::FromInternational(GERMAN);
    static int shown = -1;
    if (shown != int(german)) {
        Cell::ResetDisplayFormat(german ? GERMAN : US);
        shown = int(german);
    }
    return german ? GERMAN_CSV : US_CSV;
}

// The export's lines (without CR LF) and field column of line row: what the cell there shows.
// A line's fields are found when it is first asked for: most lines of a sparse sheet's export
// hold only separators and no cell asks for them.
class ExportFields
{
public:
    ExportFields(const std::vector<uint8_t>& text, char separator)
        : m_text(reinterpret_cast<const char*>(text.data()), text.size()), m_separator(separator)
    {
        for (size_t start = 0; start < m_text.size();) {
            const size_t lf = m_text.find('\n', start);
            if (lf == std::string_view::npos)
                break;
            const size_t end = lf > start && m_text[lf - 1] == '\r' ? lf - 1 : lf;
            m_lines.push_back(Line{uint32_t(start), uint32_t(end)});
            start = lf + 1;
        }
    }
    std::string_view Get(int32_t column, int32_t row)
    {
        if (row < 0 || size_t(row) >= m_lines.size() || column < 0)
            return std::string_view();
        Line& line = m_lines[size_t(row)];
        if (line.fieldCount == 0)
            FindFields(line);
        if (uint32_t(column) >= line.fieldCount)
            return std::string_view();
        const uint32_t field = line.firstField + uint32_t(column);
        const uint32_t start = m_fieldStarts[field];
        const uint32_t end =
            uint32_t(column) + 1 < line.fieldCount ? m_fieldStarts[field + 1] - 1 : line.end;
        return m_text.substr(start, end - start);
    }

private:
    struct Line
    {
        uint32_t start;
        uint32_t end;            // where its CR LF (or LF) starts
        uint32_t firstField = 0; // its fields' starts in m_fieldStarts
        uint32_t fieldCount = 0; // 0 until they are found (a line has at least one)
    };
    void FindFields(Line& line)
    {
        line.firstField = uint32_t(m_fieldStarts.size());
        const std::string_view text = m_text.substr(line.start, line.end - line.start);
        for (size_t at = 0;;) {
            m_fieldStarts.push_back(uint32_t(line.start + at));
            const size_t next = text.find(m_separator, at);
            if (next == std::string_view::npos)
                break;
            at = next + 1;
        }
        line.fieldCount = uint32_t(m_fieldStarts.size()) - line.firstField;
    }

    std::string_view m_text;
    char m_separator;
    std::vector<Line> m_lines;
    std::vector<uint32_t> m_fieldStarts;
};

const String& TextOf(const CellValue& value)
{
    static const String none;
    const String* text = value.GetTextPtr();
    return text ? *text : none;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InputScope scope;
    Setup();
    const CsvSeparators& separators = UseSettings(size > 0 && (data[0] & 1));
    SheetModel& sheet = FreshSheet(0);
    Import(data, size, sheet, separators);
    if (!IsSampled(data, size, 2))
        return 0;
    const std::vector<uint8_t> text = Export(sheet, separators);
    SheetModel& again = FreshSheet(1);
    Import(text.data(), text.size(), again, separators);
    ExportFields fields(text, separators.list);
    // Both sheets walk their cells in the same order of positions.
    Cell* back = again.FirstCell();
    for (Cell* cell = sheet.FirstCell(); cell; cell = sheet.NextCell(), back = again.NextCell()) {
        Require(back != nullptr && back->column == cell->column && back->row == cell->row,
                "a cell of the export reads back");
        if (cell->value.IsText()) {
            Require(back->value.IsText() && TextOf(back->value) == TextOf(cell->value),
                    "a text reads back as the same text");
            continue;
        }
        Require(cell->value.IsNumber(), "the import makes numbers and texts only");
        const std::string_view field = fields.Get(cell->column, cell->row);
        double number = 0.0;
        if (CsvReader::ParseNumber(field.data(), field.size(), separators, number))
            Require(back->value.IsNumber() && back->value.GetVal() == number,
                    "a number reads back as its shown text's number");
        else
            Require(back->value.IsText() &&
                        TextOf(back->value) == String(field.data(), uint16_t(field.size())),
                    "a number shown as text reads back as that text");
    }
    Require(back == nullptr, "the export reads back to as many cells");
    if (IsSampled(data, size, 3)) // the export's fixed point, at a third of the cost
        RequireSameBytes(Export(again, separators), text, "the second export");
    return 0;
}
