#include "core/functions.h"

#include "core/cell.h"
#include "core/cellvalue.h"
#include "core/evalstate.h"
#include "core/evaluator.h"
#include "core/rangewalk.h"
#include "core/sheetmodel.h"

#include <cfloat>
#include <cmath>

// The functions over cell ranges. A range argument is a range value; its rectangle comes
// from RangeToRect. The aggregates, NPV and IRR visit the present cells of the range (ordered,
// limited to the used area, row by row); the lookups look at computed positions with the
// corners as written.
//
// Visit rule: a computed cell (or one without code) is used; a cell being computed sets the
// circular flag and is skipped or used as each function says; a formula not computed yet is
// switched to: the function pushes one slot when it had popped its arguments and returns, and
// its formula starts again once that cell is computed.

namespace {

SheetModel& Sheet()
{
    return *GetEvalSheet();
}

// The slot a function that popped all its arguments pushes before returning after a switch;
// its content does not matter (the stack is emptied).
void PushAfterSwitch()
{
    EvalStack::Push();
}

// What the range aggregates need to know of a visited cell.
enum VisitResult : uint8_t
{
    VR_USE,
    VR_SKIP,
    VR_SWITCHED
};

// The visit rule for a cell of an aggregate; useComputing: a cell being computed is used
// (MIN, MAX, VAR, NPV, IRR) rather than skipped (SUM, AVG).
VisitResult Visit(Cell* cell, bool useComputing)
{
    switch (VisitCell(cell)) {
    case CV_USE:
        return VR_USE;
    case CV_COMPUTING:
        return useComputing ? VR_USE : VR_SKIP;
    case CV_SWITCHED:
        break;
    }
    return VR_SWITCHED;
}

// A running MIN or MAX value.
template <bool IsMin> bool Replaces(const CellValue& candidate, const CellValue& running)
{
    return IsMin ? candidate.IsLess(running) : candidate.IsGreater(running);
}

template <bool IsMin> void MinOrMax()
{
    const int count = StepToCountByte();
    CellValue running(IsMin ? DBL_MAX : -DBL_MAX);
    for (int i = 0; i < count; ++i) {
        const CellValue& arg = EvalStack::Pop();
        if (!arg.IsRange()) {
            if (Replaces<IsMin>(arg, running))
                running.Assign(arg);
            continue;
        }
        const bool done = ForEachRangeCell(Sheet(), RangeToRect(arg), [&running](Cell* cell) {
            if (Visit(cell, true) == VR_SWITCHED)
                return false;
            if (!cell->value.IsEmpty() && Replaces<IsMin>(cell->value, running))
                running.Assign(cell->value);
            return true;
        });
        if (!done) {
            PushAfterSwitch();
            return;
        }
    }
    EvalStack::Push().Assign(running);
}

// Total and count of the arguments of VAR read in place (first pass), or the sum of the
// squared distances from mean, popping them (second pass). False after a switch.
bool VarPass(int count, bool second, double mean, double& sum, int& counted)
{
    for (int i = 0; i < count; ++i) {
        const CellValue& arg = second ? EvalStack::Pop() : EvalStack::Peek(i);
        if (!arg.IsRange()) {
            const double d = second ? mean - arg.GetVal() : arg.GetVal();
            sum += second ? d * d : d;
            ++counted;
            continue;
        }
        const bool done = ForEachRangeCell(Sheet(), RangeToRect(arg), [&](Cell* cell) {
            if (Visit(cell, true) == VR_SWITCHED)
                return false;
            if (cell->value.IsEmpty())
                return true;
            // The square is a plain product: a tiny distance gives a tiny variance, not the
            // underflow error of the library's power function.
            const double d = second ? mean - cell->value.GetVal() : cell->value.GetVal();
            sum += second ? d * d : d;
            ++counted;
            return true;
        });
        if (!done)
            return false;
    }
    return true;
}

// The population variance of the arguments pushed as the result; false after a switch.
bool PushVariance(double& variance)
{
    const int count = StepToCountByte();
    double total = 0.0;
    int counted = 0;
    if (!VarPass(count, false, 0.0, total, counted))
        return false; // nothing popped yet: the arguments hold the stack up
    const double mean = CheckedDivide(total, counted);
    double squares = 0.0;
    int unused = 0;
    if (!VarPass(count, true, mean, squares, unused)) {
        PushAfterSwitch();
        return false;
    }
    variance = CheckedDivide(squares, counted);
    return true;
}

// The corners of a lookup's range and the cell at a position of it, by the visit rule that
// uses a cell being computed. VR_SKIP: no cell there.
VisitResult LookAt(int32_t column, int32_t row, const CellValue*& value)
{
    Cell* cell = Sheet().GetCell(column, row);
    if (!cell)
        return VR_SKIP;
    const VisitResult visit = Visit(cell, true);
    value = &cell->value;
    return visit;
}

// The lines a VLOOK (vertical) or HLOOK scans: along the range's first column (row) from its
// first to its last row (column) as written, with the result in line resultLine.
struct LookupLines
{
    bool vertical;
    int32_t keyLine; // the range's left column (top row)
    int32_t from;    // the first and last row (column) scanned
    int32_t to;
    int32_t resultLine; // -1: left of (above) the sheet, where no cell is
};

// The result is the value in the result line of the last scanned line whose key cell is not
// greater than key; result stays as it is when no line qualifies. An empty value found
// becomes 0. A cell not computed yet makes the result ERROR and ends the scan.
void ScanLookup(const LookupLines& lines, const CellValue& key, CellValue& result)
{
    for (int32_t line = lines.from; line <= lines.to; ++line) {
        CellValue empty;
        const CellValue* keyValue = &empty; // no key cell: an empty value
        const int32_t keyColumn = lines.vertical ? lines.keyLine : line;
        const int32_t keyRow = lines.vertical ? line : lines.keyLine;
        if (LookAt(keyColumn, keyRow, keyValue) == VR_SWITCHED) {
            result.SetError(); // the formula starts again once that cell is computed
            return;
        }
        if (!keyValue->IsLessOrEqual(key))
            continue; // the scan does not stop at the first greater key
        const CellValue* found = nullptr;
        const int32_t column = lines.vertical ? lines.resultLine : line;
        const int32_t row = lines.vertical ? line : lines.resultLine;
        const VisitResult visit = LookAt(column, row, found);
        if (visit == VR_SWITCHED) {
            result.SetError();
            return;
        }
        if (visit == VR_SKIP)
            continue; // no cell: the result stays as it is
        result.Assign(*found);
        if (result.IsEmpty())
            result.SetNumber(0.0);
    }
}

// VLOOK (vertical) and HLOOK: key, range and offset on the stack; the key's slot takes the
// result, ERROR unless a line qualifies.
void Lookup(bool vertical)
{
    CellValue* a = EvalStack::TakeArgs(3);
    const CellValue key(a[0]);
    a[0].SetError();
    if (!a[1].IsRange())
        return;
    const Rectangle rect = RangeToRect(a[1]);
    const int32_t first = vertical ? rect.Left() : rect.Top();
    const int32_t last = vertical ? rect.Right() : rect.Bottom();
    const double target = WholeNumber(a[2].GetVal() + first);
    if (!(target <= last))
        return; // beyond the range (or not a number): ERROR
    // No lower limit: a line before the range's first one is read, and outside the sheet
    // there are no cells.
    const int32_t resultLine = target < 0.0 ? -1 : static_cast<int32_t>(target);
    const LookupLines lines{vertical, first, vertical ? rect.Top() : rect.Left(),
                            vertical ? rect.Bottom() : rect.Right(), resultLine};
    ScanLookup(lines, key, a[0]);
}

// IRR's F(x) = c0 + c1 x^-1 + c2 x^-2 + ..., with c0, c1, ... the numbers of the values of the
// cells of the range scratch in the visiting order (cells being computed are used). False when
// a switch or an error state ended it.
bool IrrFunction(double x, double& y)
{
    y = 0.0;
    RangeWalk walk(Sheet(), GetRangeScratch());
    int k = 0;
    while (Cell* cell = walk.Next()) {
        if (Visit(cell, true) == VR_SWITCHED)
            return false;
        const double c = cell->value.GetVal();
        y += k == 0 ? c : c * CheckedPow(x, -k);
        ++k;
        if (GetEvalState() != ES_RUN)
            return false;
    }
    return true;
}

} // namespace

// SUM         stack: a1 ... ac -> the total of the numbers; count byte c
// Range cells: computed ones add their number, cells being computed are skipped (and set the
// circular flag). Texts and empty values add 0; ERROR and NA make the result ERROR or NA.
void FnSum()
{
    const int count = StepToCountByte();
    double total = 0.0;
    for (int i = 0; i < count; ++i) {
        const CellValue& arg = EvalStack::Pop();
        if (!arg.IsRange()) {
            total += arg.GetVal();
            continue;
        }
        const bool done = ForEachRangeCell(Sheet(), RangeToRect(arg), [&total](Cell* cell) {
            const VisitResult visit = Visit(cell, false);
            if (visit == VR_USE)
                total += cell->value.GetVal();
            return visit != VR_SWITCHED;
        });
        if (!done) {
            PushAfterSwitch();
            return;
        }
    }
    EvalStack::Push().SetNumber(total);
}

// AVG         stack: a1 ... ac -> total / count; ERROR when nothing counts
// As SUM; a computed range cell counts when its value is not empty, a non-range argument
// always counts (a text counts as 0).
void FnAvg()
{
    const int count = StepToCountByte();
    double total = 0.0;
    int counted = 0;
    for (int i = 0; i < count; ++i) {
        const CellValue& arg = EvalStack::Pop();
        if (!arg.IsRange()) {
            total += arg.GetVal();
            ++counted;
            continue;
        }
        const bool done = ForEachRangeCell(Sheet(), RangeToRect(arg), [&](Cell* cell) {
            const VisitResult visit = Visit(cell, false);
            if (visit == VR_USE) {
                total += cell->value.GetVal();
                if (!cell->value.IsEmpty())
                    ++counted;
            }
            return visit != VR_SWITCHED;
        });
        if (!done) {
            PushAfterSwitch();
            return;
        }
    }
    CellValue& result = EvalStack::Push();
    if (counted == 0)
        result.SetError();
    else
        result.SetNumber(total / counted);
}

// COUNT       stack: a1 ... ac -> the number of present range cells with a value that is not
// empty (whatever their flags: nothing is computed for COUNT) plus 1 per non-range argument.
void FnCount()
{
    const int count = StepToCountByte();
    int counted = 0;
    for (int i = 0; i < count; ++i) {
        const CellValue& arg = EvalStack::Pop();
        if (!arg.IsRange()) {
            ++counted;
            continue;
        }
        ForEachRangeCell(Sheet(), RangeToRect(arg), [&counted](Cell* cell) {
            if (!cell->value.IsEmpty())
                ++counted;
            return true;
        });
    }
    EvalStack::Push().SetNumber(counted);
}

// MIN         stack: a1 ... ac -> a copy of the smallest value by the order of values
// Starts at the largest double; range cells with a value that is not empty (cells being
// computed included) and every non-range argument take part. So ERROR or NA wins over
// everything, a text over numbers.
void FnMin()
{
    MinOrMax<true>();
}

// MAX         stack: a1 ... ac -> a copy of the largest value; starts at the most negative
// double, so only numbers can replace it.
void FnMax()
{
    MinOrMax<false>();
}

// VAR         stack: a1 ... ac -> the population variance (two passes over the same values)
// STD         stack: a1 ... ac -> its square root
// Range cells with a value that is not empty count, cells being computed included; every
// non-range argument counts. Without values the divisions by zero give ERROR.
void FnVar()
{
    double variance = 0.0;
    if (PushVariance(variance))
        EvalStack::Push().SetNumber(variance);
}

void FnStd()
{
    double variance = 0.0;
    if (PushVariance(variance))
        EvalStack::Push().SetNumber(std::sqrt(variance));
}

// VLOOK       stack: key range offset -> the value in column (left + offset) of the last row
// whose key cell (in the range's left column) is not greater than the key; ERROR when no row
// qualifies or the column lies right of the range. An empty value found becomes 0.
void FnVLook()
{
    Lookup(true);
}

// HLOOK       stack: key range offset -> VLOOK with rows and columns exchanged
void FnHLook()
{
    Lookup(false);
}

// TABLE       stack: range column-offset row-offset -> the value at (left + whole number of
// a2, top + whole number of a3); ERROR when a1 is not a range or the position lies outside it.
// No cell there gives 0; an empty value stays empty.
void FnTable()
{
    CellValue* a = EvalStack::TakeArgs(3);
    if (!a[0].IsRange()) {
        a[0].SetError();
        return;
    }
    const Rectangle rect = RangeToRect(a[0]);
    const double column = WholeNumber(a[1].GetVal()) + rect.Left();
    const double row = WholeNumber(a[2].GetVal()) + rect.Top();
    // The range lies inside the sheet, so a position inside it fits an int32.
    const Rectangle ordered = Rectangle(rect).Justify();
    if (!(column >= ordered.Left() && column <= ordered.Right() && row >= ordered.Top() &&
          row <= ordered.Bottom())) {
        a[0].SetError();
        return;
    }
    const CellValue* value = nullptr;
    switch (LookAt(static_cast<int32_t>(column), static_cast<int32_t>(row), value)) {
    case VR_SKIP:
        a[0].SetNumber(0.0);
        break;
    case VR_USE:
        a[0].Assign(*value);
        break;
    case VR_SWITCHED:
        break;
    }
}

// COLUMNS     stack: range -> right - left + 1 of the corners as written (C1:A1 gives -1)
void FnColumns()
{
    CellValue* a = EvalStack::TakeArgs(1);
    if (!a[0].IsRange()) {
        a[0].SetError();
        return;
    }
    const Rectangle rect = RangeToRect(a[0]);
    a[0].SetNumber(rect.Right() - rect.Left() + 1);
}

// ROWS        stack: range -> bottom - top + 1 of the corners as written
void FnRows()
{
    CellValue* a = EvalStack::TakeArgs(1);
    if (!a[0].IsRange()) {
        a[0].SetError();
        return;
    }
    const Rectangle rect = RangeToRect(a[0]);
    a[0].SetNumber(rect.Bottom() - rect.Top() + 1);
}

// NPV         stack: rate range -> the sum of c_k / (1 + rate)^k over the present cells of the
// range, numbered k = 1, 2, ... in the visiting order (a gap is not a period); cells being
// computed are used. ERROR when a2 is not a range.
void FnNpv()
{
    CellValue* a = EvalStack::TakeArgs(2);
    const double rate = a[0].GetVal();
    if (!a[1].IsRange()) {
        a[0].SetError();
        return;
    }
    GetRangeScratch() = RangeToRect(a[1]);
    RangeWalk walk(Sheet(), GetRangeScratch());
    double total = 0.0;
    int k = 0;
    while (Cell* cell = walk.Next()) {
        if (Visit(cell, true) == VR_SWITCHED)
            return;
        ++k;
        total += CheckedDivide(cell->value.GetVal(), CheckedPow(1.0 + rate, k));
    }
    a[0].SetNumber(total);
}

// IRR         stack: guess range -> the internal rate of return of the range's values by the
// secant method: r = the guess (0 means 0.1); at most 19 steps of r1 = r + y1 / (y1 - y2) *
// r / 2 with y1 = F(1 + r), y2 = F(1 + r + r / 2), until |r - r1| < 0.000001. ERROR when a2 is
// not a range (state ES_NO_RANGE), when a step failed or when the steps do not converge.
void FnIrr()
{
    CellValue* a = EvalStack::TakeArgs(2);
    double r = a[0].GetVal();
    if (r == 0.0)
        r = 0.1;
    a[0].SetError();
    if (!a[1].IsRange()) {
        SetEvalState(ES_NO_RANGE);
        return;
    }
    GetRangeScratch() = RangeToRect(a[1]);
    for (int step = 0; step < 19; ++step) {
        double y1 = 0.0;
        double y2 = 0.0;
        if (!IrrFunction(1.0 + r, y1) || !IrrFunction(1.0 + r + r / 2.0, y2))
            return;
        const double r1 = r + CheckedDivide(y1, y1 - y2) * (r / 2.0);
        if (GetEvalState() != ES_RUN)
            return;
        if (std::fabs(r - r1) < 0.000001) {
            a[0].SetNumber(r1);
            return;
        }
        r = r1;
    }
}
