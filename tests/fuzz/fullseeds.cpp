// Writes full-size inputs for the fuzz targets into <dir>/<target>/: the largest files the
// readers meet (a sheet's worth of rows, a table of 8192 records, a long clipboard text, the
// longest formulas), to measure the targets on them and to seed long runs. They are too big to
// keep in the tree.
#include "tests/files/dbftable.h"
#include "tests/fuzz/fuzzsheet.h"

#include "core/evaluator.h"
#include "core/formulacode.h"
#include "core/formulacompiler.h"
#include "files/csvseparators.h"
#include "files/csvwriter.h"
#include "toolkit/tools/stream.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Builds one big sheet and a set of long texts in memory and writes them as files under g_root,
// one directory per target. main sets g_root from its argument, then saves the sheet three ways,
// as document, worksheet and CSV text, so all three inputs hold the same cells. SaveTexts
// generates the rest with loops and runs its two formulas through the compiler, so that they serve
// both as text and as code. The contents depend on no clock or random number: a second run
// replaces the files under the same names.
const CsvSeparators US_SEPARATORS{',', ',', '.'};
std::filesystem::path g_root;

// Creates the target's directory when it is absent and replaces a file of the same name. Binary
// mode keeps CR LF pairs and zero bytes as they are in memory.
void Save(const char* target, const char* name, const void* data, size_t size)
{
    const std::filesystem::path dir = g_root / target;
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
}

// Passes the string's own size, so zero bytes inside it are written too; the clipboard text starts
// with two.
void Save(const char* target, const char* name, const std::string& text)
{
    Save(target, name, text.data(), text.size());
}

void Save(const char* target, const char* name, const std::vector<uint8_t>& bytes)
{
    Save(target, name, bytes.data(), bytes.size());
}

// A sheet of 8192 rows: numbers and texts in five columns, a formula in the sixth.
SheetModel& BuildSheet()
{
    SheetModel& sheet = fuzzsheet::FreshSheet(0);
    // Postfix order: two references push their values, OP_ADD joins them, OP_END closes the code.
    // The same bytes go into each row's formula cell.
    const uint8_t code[] = {OP_REF, 0xFB, 0xBF, 0x00, 0x80,   OP_REF,
                            0xFC,   0xBF, 0x00, 0x80, OP_ADD, OP_END};
    for (int32_t row = 0; row < MAX_ROWS; ++row) {
        for (int32_t column = 0; column < 5; ++column) {
            Cell* cell = sheet.GetOrCreateCell(column, row);
            // Column 2 holds the texts. The others hold quarters, which a double stores exactly:
            // row 6, column 1 gives 6 * 0.25 + 1 = 2.5.
            if (column == 2)
                cell->SetText(String("Name ") + String(std::to_string(row).c_str()));
            else
                cell->SetNumber(row * 0.25 + column);
            // Columns 1 and 4 get the fixed format, columns 0, 2 and 3 the general one.
            cell->format = uint16_t(column % 3 == 1 ? FK_FIXED : FK_GENERAL);
            cell->decimals = 2;
        }
        Cell* formula = sheet.GetOrCreateCell(5, row);
        if (!formula->SetCode(code, sizeof(code)))
            std::abort();
    }
    (void)RecomputeSheet(sheet);
    return sheet;
}

// Long texts for the text readers: near the limits of what each one reads.
void SaveTexts()
{
    std::string help = "# the program's help, grown to many topics\n";
    for (int topic = 1; topic <= 400; ++topic) {
        help += "@topic " + std::to_string(topic) + " Topic number " + std::to_string(topic) + "\n";
        for (int line = 0; line < 6; ++line)
            help += "A line of the topic's text, long enough to wrap in the window.\r\n";
    }
    Save("help_fuzz", "full-400-topics", help);

    std::string paste;
    // The size is tested before a row is added, and a row is far shorter than 200 bytes, so the
    // text ends below 0xFFFA. The sums restart every eight rows: row 13 gives =SUM(B9:B14), since
    // 13 / 8 * 8 + 1 is 9.
    for (int row = 0; paste.size() < 0xFFFA - 200; ++row)
        paste += "Item " + std::to_string(row) + "\t" + std::to_string(row * 1.5) + "\t" +
                 std::to_string(row % 7) + "\t=B" + std::to_string(row + 1) + "*C" +
                 std::to_string(row + 1) + "\t=SUM(B" + std::to_string(row / 8 * 8 + 1) + ":B" +
                 std::to_string(row + 1) + ")\r\n";
    Save("paste_fuzz", "full-clipboard", std::string(2, '\0') + paste);

    std::string regdb = "TABRIX-REGDB 1\n";
    for (int type = 0; type < 400; ++type) {
        const std::string key = "Type" + std::to_string(type);
        regdb += "V ." + std::to_string(type) + "\t" + key + "\n";
        // No printf runs over these strings, so %09 here and %251 below reach the file as those
        // very characters.
        regdb += "V " + key + "\tA document type%09number " + std::to_string(type) + "\n";
        regdb += "K " + key + "\\shell\n";
        regdb += "V " + key + "\\shell\\open\\command\t/usr/bin/tbx %25" + "1\n";
    }
    Save("regdb_fuzz", "full-400-types", regdb);

    std::string settings;
    for (int group = 0; group < 60; ++group) {
        settings += "[Group" + std::to_string(group) + "]\r\n; keys of a group\r\n";
        for (int key = 0; key < 30; ++key)
            settings +=
                "Key" + std::to_string(key) + " = value " + std::to_string(group * key) + "\r\n";
    }
    Save("config_fuzz", "full-60-groups", settings);

    // A formula near the longest code, and one nested near the deepest.
    std::string sum = "1";
    // Gives 1+A3*$B$4+A5+A6*$B$7 and so on, mixing relative and absolute references, with rows
    // kept within 1 to 50. It stops at the first term that brings the text to 1250 characters or
    // more.
    for (int i = 2; sum.size() < 1250; ++i)
        sum += (i % 3 ? "+A" : "*$B$") + std::to_string(i % 50 + 1);
    Save("formula_fuzz", "full-long", sum);
    std::string nested;
    // Plain parentheses and ABS calls alternate, 250 levels in all, which stays under the
    // compiler's limit of 255. The last loop must close as many as this one opens.
    for (int i = 0; i < 250; ++i)
        nested += i % 2 ? "ABS(" : "(";
    nested += "-1";
    for (int i = 0; i < 250; ++i)
        nested += ")";
    Save("formula_fuzz", "full-nested", nested);
    FormulaCompiler compiler;
    // The code is saved before the next Compile, because both formulas share one compiler. A
    // formula that does not compile gets no code file, while its text is already saved.
    for (const std::string* text : {&sum, &nested}) {
        if (compiler.Compile(String(text->c_str()), fuzzsheet::FORMULA_CELL) == CE_NONE)
            Save("formulacode_fuzz", text == &sum ? "full-long" : "full-nested", compiler.GetCode(),
                 compiler.GetCodeLength());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <dir>\n", argv[0]);
        return 2;
    }
    // Must come before the first Save, which builds its paths from it.
    g_root = argv[1];
    SheetModel& sheet = BuildSheet();
    Save("doc_fuzz", "full-sheet", fuzzsheet::WriteDoc(sheet));
    Save("wks_fuzz", "full-sheet", fuzzsheet::WriteWks(sheet));
    MemoryStream csv;
    CsvWriter writer(csv, sheet, US_SEPARATORS);
    if (!writer.Export())
        return 1;
    std::string lines(reinterpret_cast<const char*>(csv.GetData().data()), csv.GetData().size());
    // Eight lines more than the sheet has rows, so that the import also meets lines it has no row
    // for: 8192 + 8 = 8200.
    for (int i = 0; i < 8; ++i)
        lines += "past,the,last,row\r\n";
    Save("csv_fuzz", "full-8200-lines", lines);
    Save("dbf_fuzz", "full-8192-records", dbftable::BuildTable(8192));
    SaveTexts();
    return 0;
}
