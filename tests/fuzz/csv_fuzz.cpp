// Feeds arbitrary text to the CSV import under American or German settings (the first byte
// chooses) and reads its export back. Text carries only what the cells show: a text comes
// back as the same text, a number as the number its shown text reads as (or as that text when
// it does not read as one), and the second export is the first one.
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
class ExportFields
{
public:
    ExportFields(const std::vector<uint8_t>& text, char separator) : m_separator(separator)
    {
        size_t start = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                const size_t end = i > start && text[i - 1] == '\r' ? i - 1 : i;
                m_lines.emplace_back(reinterpret_cast<const char*>(text.data()) + start,
                                     end - start);
                start = i + 1;
            }
        }
    }
    std::string_view Get(int32_t column, int32_t row) const
    {
        if (row < 0 || size_t(row) >= m_lines.size())
            return std::string_view();
        std::string_view line = m_lines[size_t(row)];
        for (int32_t c = 0; c < column; ++c) {
            const size_t next = line.find(m_separator);
            if (next == std::string_view::npos)
                return std::string_view();
            line.remove_prefix(next + 1);
        }
        return line.substr(0, line.find(m_separator));
    }

private:
    char m_separator;
    std::vector<std::string_view> m_lines;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InputScope scope;
    Setup();
    const CsvSeparators& separators = UseSettings(size > 0 && (data[0] & 1));
    SheetModel& sheet = FreshSheet(0);
    Import(data, size, sheet, separators);
    const std::vector<uint8_t> text = Export(sheet, separators);
    SheetModel& again = FreshSheet(1);
    Import(text.data(), text.size(), again, separators);
    const ExportFields fields(text, separators.list);
    uint32_t cells = 0;
    for (Cell* cell = sheet.FirstCell(); cell; cell = sheet.NextCell(), ++cells) {
        const Cell* back = again.GetCell(cell->column, cell->row);
        Require(back != nullptr, "a cell of the export reads back");
        if (cell->value.IsText()) {
            Require(back->value.IsText() && back->value.GetText() == cell->value.GetText(),
                    "a text reads back as the same text");
            continue;
        }
        Require(cell->value.IsNumber(), "the import makes numbers and texts only");
        const std::string_view field = fields.Get(cell->column, cell->row);
        const String shown(field.data(), uint16_t(field.size()));
        double number = 0.0;
        if (CsvReader::ParseNumber(field.data(), field.size(), separators, number))
            Require(back->value.IsNumber() && back->value.GetVal() == number,
                    "a number reads back as its shown text's number");
        else
            Require(back->value.IsText() && back->value.GetText() == shown,
                    "a number shown as text reads back as that text");
    }
    for (Cell* cell = again.FirstCell(); cell; cell = again.NextCell())
        --cells;
    Require(cells == 0, "the export reads back to as many cells");
    if (IsSampled(data, size, 3)) // the export's fixed point, at a third of the cost
        RequireSameBytes(Export(again, separators), text, "the second export");
    return 0;
}
