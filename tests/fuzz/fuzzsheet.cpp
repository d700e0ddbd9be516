/*
 * Builds sheets in static slots, passes them through the document and worksheet writers and
 * readers in memory, and compares two sheets down to single cells. A typical round trip takes
 * FreshSheet(0), reads the input into it, writes it out, reads the bytes into another slot and
 * hands both sheets to RequireSameSheet. The comparison helpers return false at the first mismatch
 * and leave its place in a Difference, which Fail prints before aborting. Slots and the replay
 * flag are plain globals without locking, so one thread must run the inputs.
 */
#include "tests/fuzz/fuzzsheet.h"

#include "core/evaluator.h"
#include "core/formulacode.h"
#include "core/functions.h"
#include "files/docreader.h"
#include "files/docwriter.h"
#include "files/wksreader.h"
#include "files/wkswriter.h"
#include "resources/resources.h"
#include "toolkit/tools/clock.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/font.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace fuzzsheet {

namespace {

// The storage is static and the sheets in it come and go: a reference from FreshSheet ends with
// the next FreshSheet of that slot or with an InputScope's destructor.
std::optional<SheetModel> g_sheets[SHEET_SLOTS];
bool g_replaying = false;

[[noreturn]] void Fail(const char* what, const char* detail, int32_t column, int32_t row)
{
    std::fprintf(stderr, "round trip broken: %s: %s at column %d, row %d\n", what, detail,
                 int(column), int(row));
    std::abort();
}

// Comparing bits tells 0.0 from -0.0, which == would not; two NaNs match whatever their payload
// bits.
bool SameNumber(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b) ||
           (std::isnan(a) && std::isnan(b));
}

String Cut(const String& text, size_t limit)
{
    // The cast narrows only when limit is below the text's length, so SIZE_MAX, meaning no cut,
    // never reaches it.
    return text.Len() > limit ? text.Copy(0, uint16_t(limit)) : text;
}

// Both cells agree in what mask names; else the first difference.
const char* CellDifference(const Cell& a, const Cell& b, uint32_t mask, size_t textLimit)
{
    // The kinds are compared first, so the getters chosen by a's kind below also suit b.
    if (mask & CMP_VALUE) {
        if (a.value.GetKind() != b.value.GetKind())
            return "value kind";
        if (a.value.IsNumber() && !SameNumber(a.value.GetVal(), b.value.GetVal()))
            return "number";
        if (a.value.IsText() &&
            Cut(a.value.GetText(), textLimit) != Cut(b.value.GetText(), textLimit))
            return "text";
        if (a.value.GetKind() == VK_RANGE &&
            std::memcmp(a.value.GetRange(), b.value.GetRange(), RANGE_BYTES) != 0)
            return "range value";
    }
    if (mask & CMP_CODE) {
        // Equal lengths are settled here, before memcmp reads that many bytes from both codes.
        if (a.HasFormula() != b.HasFormula() || a.GetCodeLength() != b.GetCodeLength())
            return "formula or its length";
        if (a.HasFormula() && std::memcmp(a.code, b.code, a.GetCodeLength()) != 0)
            return "formula code";
    }
    if (mask & CMP_ATTRIBUTES) {
        if (a.format != b.format || a.decimals != b.decimals)
            return "number format";
        if (a.horzAlign != b.horzAlign || a.vertAlign != b.vertAlign)
            return "alignment";
        if (a.frame != b.frame || a.font != b.font || a.GetBackground() != b.GetBackground())
            return "frame, font or background";
    }
    return nullptr;
}

// The first difference of a comparison: what, and where (-1 for a sheet's own field).
struct Difference
{
    const char* detail = nullptr;
    int32_t column = -1;
    int32_t row = -1;

    // Returns false so that a comparison can record the mismatch and fail in one return statement.
    bool Set(const char* what, int32_t atColumn, int32_t atRow)
    {
        detail = what;
        column = atColumn;
        row = atRow;
        return false;
    }
};

bool CompareCell(const Cell& a, const Cell* b, uint32_t mask, size_t textLimit, Difference& d)
{
    if (!b)
        return d.Set("a cell is missing", a.column, a.row);
    if (const char* difference = CellDifference(a, *b, mask, textLimit))
        return d.Set(difference, a.column, a.row);
    return true;
}

// Pairs the records by index, so both tables must list the same keys in the same order. A
// differing key is reported in the column field, for row defaults too.
bool CompareDefaults(Table<Cell>& a, Table<Cell>& b, uint32_t mask, Difference& d)
{
    if (a.Count() != b.Count())
        return d.Set("number of default records", -1, -1);
    for (uint32_t i = 0; i < a.Count(); ++i) {
        if (a.GetKey(i) != b.GetKey(i))
            return d.Set("default record position", int32_t(a.GetKey(i)), -1);
        if (!CompareCell(*a.GetObject(i), b.GetObject(i), mask, SIZE_MAX, d))
            return false;
    }
    return true;
}

bool CompareSheetFields(SheetModel& a, SheetModel& b, uint32_t mask, Difference& d)
{
    if (!CompareDefaults(a.GetColumnDefaults(), b.GetColumnDefaults(), mask, d) ||
        !CompareDefaults(a.GetRowDefaults(), b.GetRowDefaults(), mask, d) ||
        !CompareCell(a.GetSheetDefault(), &b.GetSheetDefault(), mask, SIZE_MAX, d))
        return false;
    for (int32_t column = 0; column < MAX_COLUMNS; ++column)
        if (a.GetColumnWidth(column) != b.GetColumnWidth(column))
            return d.Set("column width", column, -1);
    if (a.GetSizedRowCount() != b.GetSizedRowCount())
        return d.Set("rows of their own height", -1, -1);
    // Counts down a's rows that differ from the default height, so the walk can end early: with
    // two such rows, 3 and 10, it stops after row 10. A row counted as sized but of default height
    // is never subtracted, and the walk then runs to MAX_ROWS.
    uint32_t sized = a.GetSizedRowCount();
    for (int32_t row = 0; sized > 0 && row < MAX_ROWS; ++row) {
        if (a.GetRowHeight(row) != b.GetRowHeight(row))
            return d.Set("row height", -1, row);
        sized -= a.GetRowHeight(row) != a.GetDefaultCellSize().B() ? 1 : 0;
    }
    if (a.GetFontCount() != b.GetFontCount())
        return d.Set("number of fonts", -1, -1);
    // Fonts must match position by position, not just as a set; the index of a differing font is
    // reported as the column.
    for (uint32_t i = 0; i < a.GetFontCount(); ++i)
        if (!FontsEqual(*a.GetFontAt(uint16_t(i)), *b.GetFontAt(uint16_t(i))))
            return d.Set("font", int32_t(i), -1);
    if (a.HasGridLines() != b.HasGridLines() || a.IsAutoRecalc() != b.IsAutoRecalc())
        return d.Set("grid lines or automatic recalculation", -1, -1);
    if (a.GetUsedArea() != b.GetUsedArea())
        return d.Set("used area", -1, -1);
    return true;
}

bool CompareSheets(SheetModel& a, SheetModel& b, uint32_t mask, size_t textLimit, Difference& d)
{
    // Both stores walk in the same order of positions when they hold the same positions.
    Cell* y = b.FirstCell();
    // NextCell takes no position, so each sheet keeps its own place in the walk and a and b must
    // be two different sheets. If a has rows 0 and 2 of a column and b has 0, 1 and 2, the second
    // step pairs row 2 with row 1 and reports row 2 as missing: the place named is where the walks
    // part.
    for (Cell* x = a.FirstCell(); x; x = a.NextCell(), y = b.NextCell()) {
        const bool samePlace = y && y->column == x->column && y->row == x->row;
        if (!CompareCell(*x, samePlace ? y : nullptr, mask, textLimit, d))
            return false;
    }
    if (y)
        return d.Set("the second sheet has more cells", y->column, y->row);
    // Sheet fields come last, after all cells agree. The remaining mask bits decide how closely
    // the default cells are compared; with CMP_SHEET alone only their number and keys count.
    return (mask & CMP_SHEET) == 0 || CompareSheetFields(a, b, mask & ~CMP_SHEET, d);
}

} // namespace

void Setup()
{
    // The static's initializer runs on the first call only, so FreshSheet can call Setup for each
    // sheet at no real cost.
    static const bool done = [] {
        InstallResources(); // the texts the readers and the core show, as the program has them
        if (!InitEvaluator())
            std::abort();
        const ClockValue moment{1994, 5, 12, 10, 30, 15, 0};
        SetFixedClock(&moment);
        return true;
    }();
    (void)done;
}

SheetModel& FreshSheet(int slot)
{
    Setup();
    std::optional<SheetModel>& sheet = g_sheets[slot];
    // Destroys the slot's old sheet before constructing the new one. The slot number is not
    // checked here; it must be within SHEET_SLOTS.
    sheet.emplace(); // in the same storage as the sheet of the previous input
    sheet->Reset(10, 18, Pair(401, 301), Font(String("Courier"), Size(0, 12)));
    return *sheet;
}

bool IsSampled(const uint8_t* data, size_t size, uint32_t every)
{
    // The choice depends on the bytes alone, so an input that failed a sampled check is sampled
    // again when rerun with the same rate. An empty input keeps this odd start value and is
    // skipped when every is 2. The rate must not be 0, since the hash is divided by it.
    uint32_t hash = 2166136261u; // FNV-1a
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return g_replaying || hash % every == 0;
}

void SetReplaying()
{
    g_replaying = true;
}

InputScope::~InputScope()
{
    for (std::optional<SheetModel>& sheet : g_sheets)
        sheet.reset();
}

std::vector<uint8_t> WriteDoc(SheetModel& sheet, DocObjectHandler* objects)
{
    MemoryStream out;
    DocWriter writer(out, sheet, LengthScale(), objects);
    Require(writer.WriteAll(), "writing a document to memory");
    return out.GetData();
}

// A failed read is an ordinary outcome for arbitrary bytes, so the result is dropped and the
// caller goes on with whatever the sheet holds.
void ReadDoc(const uint8_t* data, size_t size, SheetModel& sheet, DocObjectHandler* objects)
{
    MemoryStream in(data, size);
    DocReader reader(in, sheet, LengthScale(), objects);
    (void)reader.ReadAll();
}

std::vector<uint8_t> WriteWks(SheetModel& sheet)
{
    MemoryStream out;
    WksWriter writer(out, sheet, true, 8);
    Require(writer.WriteAll(), "writing a worksheet to memory");
    return out.GetData();
}

void ReadWks(const uint8_t* data, size_t size, SheetModel& sheet)
{
    MemoryStream in(data, size);
    WksReader reader(in, sheet, 8, 2);
    (void)reader.ReadAll();
}

void Recalculate(SheetModel& sheet)
{
    // Must come before the recompute: otherwise a second sheet would continue the random sequence
    // where the first one left it.
    ResetRandom();
    (void)RecomputeSheet(sheet);
}

SheetModel& FormulaSheet(int slot)
{
    SheetModel& sheet = FreshSheet(slot);
    // These fill A1 to A5. The last one overflows to infinity when a formula squares it.
    const double numbers[] = {1.0, 2.5, -3.0, 0.0, 1e300};
    for (int32_t i = 0; i < 5; ++i)
        sheet.GetOrCreateCell(0, i)->SetNumber(numbers[i]);
    sheet.GetOrCreateCell(1, 0)->SetText(String("abc"));
    sheet.GetOrCreateCell(1, 1)->SetText(String("10"));
    // B4 holds an empty text while B3 is skipped and gets no cell, so formulas can meet both
    // cases.
    sheet.GetOrCreateCell(1, 3)->SetText(String());
    const uint8_t twice[] = {OP_REF, 0x00, 0x00, 0x00, 0x00, OP_INTEGER, 2, 0, OP_MUL, OP_END};
    Cell* formula = sheet.GetOrCreateCell(3, 0); // D1: =$A$1*2
    Require(formula->SetCode(twice, sizeof(twice)), "a formula for the sheet");
    // Marks the formula as not yet computed. Nothing is computed here; D1 becomes 1.0 * 2 = 2 once
    // the sheet is recalculated.
    formula->value.SetPending();
    formula->flags = uint8_t(formula->flags & ~CF_COMPUTED);
    return sheet;
}

// Recomputes the whole sheet, not just this cell, so formulas it refers to, such as D1 of
// FormulaSheet, have their values too. Code that SetCode refuses aborts the run, so callers must
// pass code it accepts.
CellValue RunCode(SheetModel& sheet, const uint8_t* code, uint16_t length, const Pair& pos)
{
    Cell* cell = sheet.GetOrCreateCell(pos.A(), pos.B());
    Require(cell != nullptr && cell->SetCode(code, length), "a cell for the formula");
    cell->value.SetPending();
    cell->flags = uint8_t(cell->flags & ~CF_COMPUTED);
    Recalculate(sheet);
    return cell->value;
}

bool SameValue(const CellValue& a, const CellValue& b)
{
    if (a.GetKind() != b.GetKind())
        return false;
    // Looser than SameNumber: 0.0 equals -0.0 here.
    if (a.IsNumber())
        return a.GetVal() == b.GetVal() || (std::isnan(a.GetVal()) && std::isnan(b.GetVal()));
    if (a.GetKind() == VK_RANGE)
        return std::memcmp(a.GetRange(), b.GetRange(), RANGE_BYTES) == 0;
    return a.IsEqual(b);
}

bool IsSameSheet(SheetModel& a, SheetModel& b, uint32_t mask, size_t textLimit)
{
    Difference difference;
    return CompareSheets(a, b, mask, textLimit, difference);
}

void RequireSameSheet(SheetModel& a, SheetModel& b, uint32_t mask, const char* what,
                      size_t textLimit)
{
    Difference difference;
    if (!CompareSheets(a, b, mask, textLimit, difference))
        Fail(what, difference.detail, difference.column, difference.row);
}

void Require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

void Require(bool ok, const char* what, const String& detail)
{
    // The detail goes out first, on its own line, because the call below does not return on
    // failure. The precision keeps printing within the string's length.
    if (!ok)
        std::fprintf(stderr, "with \"%.*s\"\n", int(detail.Len()), detail.GetStr());
    Require(ok, what);
}

void RequireSameBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                      const char* what)
{
    Require(a == b, what);
}

} // namespace fuzzsheet
