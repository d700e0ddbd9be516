// W1: a Lotus WK1 worksheet of 8192 rows, each with 5 numbers and 12 formulas (sums,
// averages, conditions, extremes, rounding, roots, remainders, powers, texts), loaded,
// recalculated and exported as CSV; and the recalculation alone. Beside each runs a minimal
// program that does only the necessary work (walks the records into an array, interprets the
// opcodes the file uses, formats the numbers shortest-first into one buffer), so that the
// program's overhead shows as a ratio. The file is generated once at start from fixed data;
// the CSV text of the program and of the minimal program must agree.
#include "bench/lotusworkload.h"
#include "core/cell.h"
#include "core/evaluator.h"
#include "core/formulacode.h"
#include "core/sheetmodel.h"
#include "files/csvseparators.h"
#include "files/csvwriter.h"
#include "files/wksreader.h"
#include "files/wksrecordtype.h"
#include "toolkit/tools/stream.h"
#include "toolkit/tools/string.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace lotusworkload;

// The worksheet file, built once.
const std::vector<uint8_t>& GetFile()
{
    // The settings are made before the worksheet, whose formulas are compiled from text. The bytes
    // stay alive to the end of the program, which the minimal program relies on: its cells point
    // into them.
    static const std::vector<uint8_t> file = [] {
        UseUsSettings();
        return BuildWorksheet();
    }();
    return file;
}

// Fixed separators, because the minimal export writes its comma and decimal point as literals and
// the two texts are compared byte by byte.
const CsvSeparators& Separators()
{
    static const CsvSeparators separators{',', ',', '.'};
    return separators;
}

// The bytes malloc has handed out in the whole process, so only the difference between two
// readings says something about a sheet.
size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// ---- The program: the worksheet reader, the recalculation and the CSV writer

std::unique_ptr<SheetModel> LoadSheet(const std::vector<uint8_t>& file)
{
    auto sheet = MakeBenchSheet();
    MemoryStream in(file);
    WksReader reader(in, *sheet, 8, 2);
    if (!reader.ReadAll())
        return nullptr;
    return sheet;
}

// The output is replaced only when the export succeeds; after a failure it still holds its former
// bytes.
bool ExportSheet(SheetModel& sheet, std::vector<uint8_t>& csv)
{
    MemoryStream out;
    CsvWriter writer(out, sheet, Separators());
    if (!writer.Export())
        return false;
    csv = out.GetData();
    return true;
}

// ---- The minimal program

// Without member initialisers: the stack of a formula is not cleared for every formula.
struct MinValue
{
    // The kind decides which fields count: the number for 1, the text and length for 2. The
    // corners of a range (4) lie outside the value, in an array of MinCompute.
    uint8_t kind; // 0 empty, 1 number, 2 text, 3 error, 4 range
    double number;
    const char* text; // texts are literals of the code
    uint16_t length;
};

struct MinCell
{
    MinValue value;
    // Null for a number or an empty cell. Otherwise it points into the file's bytes, which must
    // outlive the sheet.
    const uint8_t* code = nullptr;
    // MinRead starts a computation only from 0. A formula that leads back to a cell in state 1
    // therefore reads that cell's present value instead of recursing without end.
    uint8_t state = 0; // formulas: 0 to compute, 1 computing, 2 computed
};

struct MinSheet
{
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<MinCell> cells;

    // The cells lie row after row. Only the upper bounds are tested, so the indices must not be
    // negative; before the range record is read both sizes are 0 and every such cell gives null.
    MinCell* At(int32_t column, int32_t row)
    {
        return column < columns && row < rows ? &cells[size_t(row) * columns + column] : nullptr;
    }
};

// Reads the low byte first: 0x34 0x12 gives 0x1234. Going byte by byte also works at odd
// addresses, where most fields of a cell record lie.
uint16_t Word(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

// Walks the records, each a type word, a length word and a body. Cells can be stored only after
// the range record has sized the array; a cell outside it, or a body running past the end, fails
// the load.
bool MinLoad(const std::vector<uint8_t>& file, MinSheet& sheet)
{
    const uint8_t* p = file.data();
    const uint8_t* end = p + file.size();
    while (end - p >= 4) {
        const uint16_t type = Word(p);
        const uint16_t length = Word(p + 2);
        const uint8_t* body = p + 4;
        // The step to the next record is taken before the type is looked at, so that each continue
        // below simply skips the record.
        p = body + length;
        if (p > end)
            return false;
        if (type == WKS_RANGE) {
            // The body ends with the last column and row, counted from 0: 16 and 8191 give 17 by
            // 8192 cells. The start of the range is not used, so the array always begins at A1.
            sheet.columns = Word(body + 4) + 1;
            sheet.rows = Word(body + 6) + 1;
            // MinCell() also zeroes the value, which has no initialisers of its own, so cells
            // without a record are empty with the number 0.
            sheet.cells.assign(size_t(sheet.columns) * sheet.rows, MinCell());
            continue;
        }
        if (type != WKS_NUMBER && type != WKS_FORMULA)
            continue;
        MinCell* cell = sheet.At(Word(body + 1), Word(body + 3));
        if (!cell)
            return false;
        if (type == WKS_NUMBER) {
            cell->value.kind = 1;
            // Copied as bytes because the number starts at an odd offset of the body and need not
            // be aligned.
            std::memcpy(&cell->value.number, body + 5, 8);
        } else {
            // Skips the format byte, column, row, stored result (8 bytes) and code size: 1 + 2 + 2
            // + 8 + 2 = 15. The size is not needed since OP_END closes the code, and the result is
            // computed afresh.
            cell->code = body + 15;
        }
    }
    return true;
}

// The formula's own column is needed because a relative reference holds a distance and not a
// position.
int32_t RefColumn(const uint8_t* p, int32_t own)
{
    return FormulaCode::DecodeColumn(Word(p), own);
}

int32_t RefRow(const uint8_t* p, int32_t own)
{
    return FormulaCode::DecodeRow(Word(p), own);
}

// Declared ahead because MinRead and MinCompute call each other.
void MinCompute(MinSheet& sheet, MinCell& cell, int32_t column, int32_t row);

// Computes a formula cell on demand, so a formula may refer to cells that come later in the sheet.
// The reference returned stays valid because the cell array does not change size during a
// recalculation.
const MinValue& MinRead(MinSheet& sheet, int32_t column, int32_t row)
{
    // A reference outside the loaded range reads as the number 0.
    static const MinValue zero{1, 0.0, nullptr, 0};
    MinCell* cell = sheet.At(column, row);
    if (!cell)
        return zero;
    if (cell->code && cell->state == 0)
        MinCompute(sheet, *cell, column, row);
    return cell->value;
}

// Runs the opcodes this file uses on a stack of values; a range is kept as its corners.
void MinCompute(MinSheet& sheet, MinCell& cell, int32_t column, int32_t row)
{
    // Set before any operand is read, since reading one may lead back to this cell.
    cell.state = 1;
    // Each call has its own stack, so a nested computation leaves the operands here alone. A
    // formula must not hold more than 16 values at once.
    MinValue stack[16];
    // Uses the same index as the stack: row i is meaningful only while stack[i] has kind 4.
    int32_t corners[16][4];
    int top = -1;
    // Whatever is not a number counts as 0 in arithmetic.
    auto number = [&](int i) { return stack[i].kind == 1 ? stack[i].number : 0.0; };
    // Infinity and NaN become an error here, so division by zero and the root of a negative number
    // need no tests of their own.
    auto setNumber = [&](int i, double x) {
        stack[i] = std::isfinite(x) ? MinValue{1, x, nullptr, 0} : MinValue{3, 0.0, nullptr, 0};
    };
    // The loop steps over the opcode itself; each case adds only the length of its operands.
    for (const uint8_t* ip = cell.code; *ip != OP_END; ++ip) {
        switch (*ip) {
        case OP_REF:
            stack[++top] = MinRead(sheet, RefColumn(ip + 1, column), RefRow(ip + 3, row));
            ip += 4;
            break;
        case OP_RANGE:
            // Only the corners are noted, as column, row, column, row; the cells are read when a
            // function takes the range.
            ++top;
            stack[top].kind = 4;
            corners[top][0] = RefColumn(ip + 1, column);
            corners[top][1] = RefRow(ip + 3, row);
            corners[top][2] = RefColumn(ip + 5, column);
            corners[top][3] = RefRow(ip + 7, row);
            ip += 8;
            break;
        case OP_INTEGER:
            // The cast brings back the sign: 0xFFFF is -1.
            setNumber(++top, int16_t(Word(ip + 1)));
            ip += 2;
            break;
        case OP_STRING: {
            const char* text = reinterpret_cast<const char*>(ip + 1);
            const size_t length = std::strlen(text);
            stack[++top] = MinValue{2, 0.0, text, uint16_t(length)};
            // Skips the text and its closing zero: for R the pointer moves 2 bytes to the zero,
            // and the loop moves it on to the next opcode.
            ip += length + 1;
            break;
        }
        // The value is already on the stack, and the order of the opcodes already carries the
        // grouping.
        case OP_PAREN:
            break;
        case OP_ADD:
            // In this and the other operators with two operands, the left one is at the new top
            // and the right one just above it, still intact.
            --top;
            setNumber(top, number(top) + number(top + 1));
            break;
        case OP_SUB:
            --top;
            setNumber(top, number(top) - number(top + 1));
            break;
        case OP_MUL:
            --top;
            setNumber(top, number(top) * number(top + 1));
            break;
        case OP_DIV:
            --top;
            setNumber(top, number(top) / number(top + 1));
            break;
        case OP_POW:
            --top;
            setNumber(top, std::pow(number(top), number(top + 1)));
            break;
        case OP_GT:
            --top;
            setNumber(top, number(top) > number(top + 1) ? 1.0 : 0.0);
            break;
        case OP_CONCAT:
            --top;
            // The result is one of the operands and never a newly built text. With a text on the
            // left the right side adds nothing, so "R"&A1 with a number in A1 gives R.
            if (stack[top].kind != 2)
                stack[top] =
                    stack[top + 1].kind == 2 ? stack[top + 1] : MinValue{2, 0.0, nullptr, 0};
            break;
        case FN_ABS:
            setNumber(top, std::fabs(number(top)));
            break;
        case FN_SQRT:
            setNumber(top, number(top) < 0.0 ? NAN : std::sqrt(number(top)));
            break;
        case FN_INT:
            setNumber(top, std::floor(number(top)));
            break;
        case FN_MOD:
            --top;
            setNumber(top, std::fmod(number(top), number(top + 1)));
            break;
        case FN_ROUND: {
            --top;
            const double n = number(top + 1);
            // Rounds the scaled magnitude and then restores the sign, an exact half going toward
            // zero: 0.125 with 2 digits gives 12.5, then 12, then 0.12, and -0.125 gives -0.12.
            const double g = number(top) * std::pow(10.0, std::floor(n));
            const double magnitude = std::fabs(g);
            const double fraction = magnitude - std::trunc(magnitude);
            double whole = fraction > 0.5 ? std::ceil(magnitude) : std::floor(magnitude);
            whole = g < 0.0 ? -whole : whole;
            setNumber(top, whole * std::pow(10.0, std::floor(-n)));
            break;
        }
        case FN_IF:
            // Condition and both branches have all been computed by now. For IF(A1>B1;A1-B1;B1-A1)
            // with 3 and 5 the stack holds 0, -2 and 2, and the last one is taken.
            top -= 2;
            stack[top] = number(top) != 0.0 ? stack[top + 1] : stack[top + 2];
            break;
        case FN_SUM:
        case FN_AVG:
        case FN_MIN:
        case FN_MAX: {
            const uint8_t function = *ip;
            // A byte after the opcode gives the number of arguments. The top then moves to the
            // first of them, where the result goes; with one argument it stays.
            const int count = *++ip;
            top -= count - 1;
            double total = 0.0;
            // Starts at the far end of the range of a double, so that the first value taken
            // replaces it.
            double extreme = function == FN_MIN ? 1.7976931348623157e308 : -1.7976931348623157e308;
            int counted = 0;
            auto take = [&](double x) {
                total += x;
                // Counts cells and not arguments: AVG(A1:E1) has one argument but divides by 5.
                ++counted;
                extreme = function == FN_MIN ? std::min(extreme, x) : std::max(extreme, x);
            };
            for (int i = top; i < top + count; ++i) {
                if (stack[i].kind != 4) {
                    take(number(i));
                    continue;
                }
                // Inside a range the number field is taken whatever the kind. It is 0 in empty,
                // text and error cells, and these still count for an average.
                for (int32_t r = corners[i][1]; r <= corners[i][3]; ++r)
                    for (int32_t c = corners[i][0]; c <= corners[i][2]; ++c)
                        take(MinRead(sheet, c, r).number);
            }
            setNumber(top, function == FN_SUM   ? total
                           : function == FN_AVG ? total / counted
                                                : extreme);
            break;
        }
        default:
            stack[top] = MinValue{3, 0.0, nullptr, 0};
            break;
        }
    }
    cell.value = stack[top];
    // Set last, when the value is in place; from here on MinRead returns it without computing.
    cell.state = 2;
}

void MinRecalc(MinSheet& sheet)
{
    // All states are reset before anything is computed. In a single loop, a cell already computed
    // ahead through a reference would be reset and computed a second time.
    for (MinCell& cell : sheet.cells)
        if (cell.code)
            cell.state = 0;
    for (int32_t row = 0; row < sheet.rows; ++row)
        for (int32_t column = 0; column < sheet.columns; ++column) {
            MinCell& cell = *sheet.At(column, row);
            if (cell.code && cell.state == 0)
                MinCompute(sheet, cell, column, row);
        }
}

// The general form with 11 significant digits ("%.11g") from the shortest digits, rounded to
// 11 digits when there are more; only an exact half in the dropped digits (which the shortest
// digits cannot decide) and numbers too small to be normal go through the rounding conversion.
char* MinFormat(double x, char* out)
{
    // Catches negative zero too, which would otherwise get a minus sign.
    if (x == 0.0) {
        *out = '0';
        return out + 1;
    }
    char buffer[32];
    // The text has no closing zero, so its end must be kept for reading the exponent. 1234.5
    // becomes 1.2345e+03, that is the digits 12345 and the exponent 3.
    const char* end =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific).ptr;
    char digits[20];
    int count = 0;
    const char* p = buffer;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits[count++] = *p;
    int exponent = 0;
    // from_chars accepts a minus sign but no plus sign, so a plus is stepped over.
    std::from_chars(p[1] == '+' ? p + 2 : p + 1, end, exponent);
    if (count > 11) {
        // An example is 1.00000000005, whose twelfth and last digit is 5: the stored binary value
        // may lie on either side of that half.
        if ((digits[11] == '5' && count == 12) || std::fabs(x) < 2.2250738585072014e-308)
            return std::to_chars(out, out + 40, x, std::chars_format::general, 11).ptr;
        const bool up = digits[11] >= '5';
        count = 11;
        if (up) {
            // Nines at the end would turn into zeros, so they are dropped and the digit before
            // them goes up: 123456789996 is cut to 12345678999 and becomes 12345679.
            int i = 10;
            while (i >= 0 && digits[i] == '9')
                --i;
            // All eleven digits were nines: 9.99999999996 becomes the digit 1 with exponent 1,
            // which prints as 10.
            if (i < 0) {
                digits[0] = '1';
                count = 1;
                ++exponent;
            } else {
                ++digits[i];
                count = i + 1;
            }
        }
        // A cut without rounding up can leave zeros at the end, which the general form does not
        // print. The first digit is never 0, so the loop stops.
        while (digits[count - 1] == '0')
            --count;
    }
    // Tested after the rounding, which may have raised the exponent. Outside -4 to 10 the general
    // form needs an exponent, and the conversion starts again from the full value.
    if (exponent < -4 || exponent >= 11)
        return std::to_chars(out, out + 40, x, std::chars_format::general, 11).ptr;
    if (x < 0)
        *out++ = '-';
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        // Digits 123 with exponent -3 get two zeros after the point: 0.00123.
        for (int i = -1; i > exponent; --i)
            *out++ = '0';
        std::memcpy(out, digits, size_t(count));
        return out + count;
    }
    // Fills up with zeros when there are fewer digits than places: 12 with exponent 3 gives 1200.
    for (int i = 0; i <= exponent; ++i)
        *out++ = i < count ? digits[i] : '0';
    if (count > exponent + 1) {
        *out++ = '.';
        std::memcpy(out, digits + exponent + 1, size_t(count - exponent - 1));
        out += count - exponent - 1;
    }
    return out;
}

void MinExport(MinSheet& sheet, std::vector<uint8_t>& csv)
{
    // Room for the longest result, cut down at the end: 24 bytes a cell cover a number of at most
    // 18 characters, its comma and the line end. The 64 more leave MinFormat its 40 bytes at the
    // last cell. A text must fit its cell's share.
    csv.resize(size_t(sheet.rows) * sheet.columns * 24 + 64);
    char* out = reinterpret_cast<char*>(csv.data());
    for (int32_t row = 0; row < sheet.rows; ++row) {
        for (int32_t column = 0; column < sheet.columns; ++column) {
            const MinValue& value = sheet.At(column, row)->value;
            // An empty cell matches none of the kinds and leaves just its comma.
            if (value.kind == 1) {
                out = MinFormat(value.number, out);
            } else if (value.kind == 2) {
                std::memcpy(out, value.text, value.length);
                out += value.length;
            } else if (value.kind == 3) {
                std::memcpy(out, "!ERROR!", 7);
                out += 7;
            }
            if (column + 1 < sheet.columns)
                *out++ = ',';
        }
        *out++ = '\r';
        *out++ = '\n';
    }
    csv.resize(size_t(out - reinterpret_cast<char*>(csv.data())));
}

// ---- The benchmarks

void BM_LotusLoadRecalcExport(benchmark::State& state)
{
    // Fetched before the loop, so that building the worksheet is not timed.
    const std::vector<uint8_t>& file = GetFile();
    std::vector<uint8_t> csv;
    size_t sheetHeap = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        std::unique_ptr<SheetModel> sheet = LoadSheet(file);
        if (!sheet) {
            state.SkipWithError("load failed");
            return;
        }
        // Read after the load and before the recalculation: the stream is gone by then, and what
        // remains is the sheet.
        sheetHeap = HeapInUse() - before;
        RecomputeSheet(*sheet);
        if (!ExportSheet(*sheet, csv)) {
            state.SkipWithError("export failed");
            return;
        }
        state.PauseTiming(); // releasing the sheet is not part of the work
        sheet.reset();
        state.ResumeTiming();
    }
    // The minimal program runs once here, untimed, to supply the text that the last export must
    // equal byte for byte.
    MinSheet minimal;
    std::vector<uint8_t> expected;
    if (!MinLoad(file, minimal))
        state.SkipWithError("minimal load failed");
    MinRecalc(minimal);
    MinExport(minimal, expected);
    if (csv != expected)
        state.SkipWithError("the CSV texts differ");
    // Counts cells: 8192 x 12 formulas and 8192 x 5 numbers, 139,264 in all.
    state.SetItemsProcessed(state.iterations() * (FORMULA_COUNT + ROWS * NUMBER_COLUMNS));
    state.counters["sheet_heap_bytes"] = double(sheetHeap);
    state.counters["file_bytes"] = double(file.size());
    state.counters["csv_bytes"] = double(csv.size());
}
BENCHMARK(BM_LotusLoadRecalcExport)->Unit(benchmark::kMillisecond);

void BM_LotusLoadRecalcExportMinimal(benchmark::State& state)
{
    const std::vector<uint8_t>& file = GetFile();
    std::vector<uint8_t> csv;
    for (auto _ : state) {
        MinSheet sheet;
        if (!MinLoad(file, sheet)) {
            state.SkipWithError("load failed");
            return;
        }
        MinRecalc(sheet);
        MinExport(sheet, csv);
        benchmark::DoNotOptimize(csv.data());
        state.PauseTiming();
        // Frees the cells while the clock stands; otherwise the destructor at the end of the
        // iteration would be timed.
        sheet = MinSheet();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (FORMULA_COUNT + ROWS * NUMBER_COLUMNS));
    state.counters["csv_bytes"] = double(csv.size());
}
BENCHMARK(BM_LotusLoadRecalcExportMinimal)->Unit(benchmark::kMillisecond);

void BM_LotusRecalc(benchmark::State& state)
{
    // Loaded once: each pass recomputes the same sheet, so the time holds no reading or allocation
    // of cells.
    std::unique_ptr<SheetModel> sheet = LoadSheet(GetFile());
    if (!sheet || !InitEvaluator()) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        RecomputeSheet(*sheet);
        // Makes the compiler treat the results in memory as used, so that it cannot drop the work.
        benchmark::ClobberMemory();
    }
    if (!IsRecalculated(*sheet) || IsCircular())
        state.SkipWithError("wrong result");
    // The code the formula cells hold: the bytes of every distinct code block, shared or not.
    std::set<const uint8_t*> blocks;
    // Cells that share a block count it once, so the bytes per row fall when formulas share their
    // code.
    size_t codeBytes = 0;
    for (Cell* cell = sheet->FirstFormulaCell(); cell; cell = sheet->NextFormulaCell())
        if (blocks.insert(cell->code).second)
            codeBytes += cell->GetCodeLength();
    state.SetItemsProcessed(state.iterations() * FORMULA_COUNT);
    state.counters["code_blocks"] = double(blocks.size());
    state.counters["code_bytes_per_row"] = double(codeBytes) / ROWS;
}
BENCHMARK(BM_LotusRecalc)->Unit(benchmark::kMillisecond);

void BM_LotusRecalcMinimal(benchmark::State& state)
{
    // One sheet serves all passes, because MinRecalc resets every formula and so does the full
    // work each time.
    MinSheet sheet;
    if (!MinLoad(GetFile(), sheet)) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        MinRecalc(sheet);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * FORMULA_COUNT);
}
BENCHMARK(BM_LotusRecalcMinimal)->Unit(benchmark::kMillisecond);

} // namespace
