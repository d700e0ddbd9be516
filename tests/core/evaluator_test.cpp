// The evaluator's machinery: what the formula scripts cannot set up (code from files, flags
// left by other code, long chains, the stack's limits, the state word outside a pass).
#include "formulasheet.h"

#include "core/evalstate.h"
#include "core/evaluator.h"
#include "core/formulacode.h"
#include "core/functions.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::string CellName(int32_t column, int32_t row)
{
    std::string name;
    if (column >= 26)
        name += static_cast<char>('A' + column / 26 - 1);
    name += static_cast<char>('A' + column % 26);
    return name + std::to_string(row + 1);
}

// No cell keeps CF_COMPUTING after a pass, and every formula cell is computed.
void ExpectSettled(SheetModel& sheet)
{
    for (Cell* cell = sheet.FirstCell(); cell; cell = sheet.NextCell()) {
        SCOPED_TRACE(CellName(cell->column, cell->row));
        EXPECT_EQ(cell->flags & CF_COMPUTING, 0);
        EXPECT_NE(cell->flags & CF_COMPUTED, 0);
    }
    EXPECT_EQ(EvalStack::Count(), 0);
    EXPECT_EQ(GetEvalState(), ES_RUN);
}

TEST(Evaluator, ComputesLongChainsWithoutRecursion)
{
    // A1 = A2 + 1, A2 = A3 + 1, ...: the store reaches A1 first, so the whole column waits on
    // the list of pending cells at once; a recursive evaluator would need 8192 native frames.
    FormulaSheet sheet;
    for (int32_t row = 0; row + 1 < MAX_ROWS; ++row)
        ASSERT_EQ(sheet.SetFormula(CellName(0, row), CellName(0, row + 1) + "+1"), 0);
    sheet.SetNumber(CellName(0, MAX_ROWS - 1), 1);
    // The same down a second column through ranges.
    for (int32_t row = 0; row + 1 < MAX_ROWS; ++row) {
        const std::string next = CellName(1, row + 1);
        ASSERT_EQ(sheet.SetFormula(CellName(1, row), "SUM(" + next + ":" + next + ")+1"), 0);
    }
    sheet.SetNumber(CellName(1, MAX_ROWS - 1), 1);
    sheet.Recalc();
    EXPECT_EQ(sheet.Number("A1"), MAX_ROWS);
    EXPECT_EQ(sheet.Number("B1"), MAX_ROWS);
    EXPECT_FALSE(IsCircular());
    ExpectSettled(sheet.Model());
}

// Recalculation after recalculation, with every kind of change in between: the sheet keeps its
// list of formula cells and the flags of the last pass, and neither may hide a change. Also a
// file's leftover CF_COMPUTING and CF_COMPUTED flags count as clear.
TEST(Evaluator, EveryChangeBetweenRecalculationsIsSeen)
{
    FormulaSheet sheet;
    sheet.SetNumber("A1", 1);
    ASSERT_EQ(sheet.SetFormula("B1", "A1+1"), 0);
    ASSERT_EQ(sheet.SetFormula("C1", "B1*10"), 0);
    sheet.Recalc();
    EXPECT_EQ(sheet.Number("C1"), 20);
    ExpectSettled(sheet.Model());

    ASSERT_EQ(sheet.SetFormula("D40", "C1+1"), 0); // a new formula in a new block
    sheet.SetNumber("A1", 2);
    sheet.Recalc();
    EXPECT_EQ(sheet.Number("D40"), 31);

    sheet.SetNumber("B1", 7); // a formula becomes a constant
    sheet.Recalc();
    EXPECT_EQ(sheet.Number("D40"), 71);

    sheet.Model().RemoveCell(Pair(3, 39)); // the block of D40 goes
    ASSERT_EQ(sheet.SetFormula("E1", "C1/2"), 0);
    sheet.Recalc();
    EXPECT_EQ(sheet.Number("E1"), 35);
    EXPECT_EQ(sheet.Get("D40"), nullptr);

    // A formula moves (as inserting a line moves it): its own result follows it.
    Cell* c1 = sheet.Get("C1");
    Cell* c2 = sheet.Model().GetOrCreateCell(2, 1);
    c2->SwapContent(*c1);
    sheet.Model().RemoveCell(Pair(2, 0));
    ASSERT_EQ(sheet.SetFormula("F1", "C2+1"), 0);
    sheet.Recalc();
    EXPECT_EQ(sheet.Number("F1"), sheet.Number("C2") + 1);

    // Flags as a file may carry them: computing and computed, both stale.
    ASSERT_EQ(sheet.SetFormula("H1", "G1+1"), 0);
    ASSERT_EQ(sheet.SetFormula("G1", "A1*3"), 0);
    sheet.Recalc();
    EXPECT_EQ(sheet.Number("H1"), 7);
    for (const char* name : {"G1", "H1"})
        sheet.Get(name)->flags |= CF_COMPUTING | CF_COMPUTED;
    sheet.SetNumber("A1", 5);
    sheet.Recalc();
    EXPECT_EQ(sheet.Number("H1"), 16);
    EXPECT_FALSE(IsCircular());
    ExpectSettled(sheet.Model());
}

// The recalculation gives its pulse every RECALC_PULSE_CELLS formula cells, between two cells;
// a recalculation asked for from there computes nothing and leaves the running one whole.
TEST(Evaluator, PulsesBetweenCellsAndRefusesToNest)
{
    struct Probe
    {
        SheetModel* sheet = nullptr;
        int pulses = 0;
        long Hdl(void*)
        {
            ++pulses;
            EXPECT_EQ(EvalStack::Count(), 0); // no formula half run
            RecomputeSheet(*sheet);           // refused: one at a time
            return 0;
        }
    };
    FormulaSheet sheet;
    sheet.SetNumber("A1", 1);
    const int32_t cells = int32_t(RECALC_PULSE_CELLS) * 3 + 5;
    for (int32_t i = 0; i < cells; ++i)
        ASSERT_EQ(sheet.SetFormula(CellName(1 + i / MAX_ROWS, i % MAX_ROWS), "$A$1+1"), 0);
    Probe probe;
    probe.sheet = &sheet.Model();
    RecomputeSheet(sheet.Model(), Link(&probe, &Probe::Hdl));
    EXPECT_EQ(probe.pulses, 3);
    EXPECT_EQ(sheet.Number(CellName(1 + (cells - 1) / MAX_ROWS, (cells - 1) % MAX_ROWS)), 2);
    ExpectSettled(sheet.Model());
}

TEST(Evaluator, LeavesNoCellComputingAfterCircles)
{
    FormulaSheet sheet;
    ASSERT_EQ(sheet.SetFormula("A1", "B1+1"), 0);
    ASSERT_EQ(sheet.SetFormula("B1", "C1+1"), 0);
    ASSERT_EQ(sheet.SetFormula("C1", "A1+1"), 0);
    ASSERT_EQ(sheet.SetFormula("D1", "SUM(A1:D1)"), 0);
    sheet.Recalc();
    EXPECT_TRUE(IsCircular());
    ExpectSettled(sheet.Model());
    // The flag lasts until the next recalculation, which clears it when no circle is left.
    sheet.SetNumber("C1", 1);
    sheet.SetNumber("D1", 0);
    EXPECT_TRUE(IsCircular());
    sheet.Recalc();
    EXPECT_FALSE(IsCircular());
    EXPECT_EQ(sheet.Number("A1"), 3);
}

TEST(Evaluator, IgnoresAStateLeftByCodeOutsideARecalculation)
{
    FormulaSheet sheet;
    ASSERT_EQ(sheet.SetFormula("A1", "IF(1;2;3)"), 0);
    for (const bool notAvailable : {false, true}) {
        SCOPED_TRACE(notAvailable);
        // A chart or a file writer reads an ERROR or NA value through GetVal.
        CellValue value;
        if (notAvailable)
            value.SetNotAvailable();
        else
            value.SetError();
        (void)value.GetVal();
        ASSERT_NE(GetEvalState(), ES_RUN);
        sheet.Recalc();
        EXPECT_EQ(sheet.Number("A1"), 2);
        EXPECT_EQ(GetEvalState(), ES_RUN);
    }
}

TEST(Evaluator, TreatsACellWithoutCodeAsComputed)
{
    // A formula replaced by a number without its flags being set (a loaded sheet that was
    // never computed): the reference must read the value, not run code that is not there.
    FormulaSheet sheet;
    sheet.SetNumber("A1", 5);
    sheet.SetNumber("A2", 7);
    for (const char* name : {"A1", "A2"})
        sheet.Get(name)->flags &= static_cast<uint8_t>(~(CF_COMPUTED | CF_COMPUTING));
    ASSERT_EQ(sheet.SetFormula("B1", "A1+1"), 0);
    ASSERT_EQ(sheet.SetFormula("B2", "SUM(A1:A2)"), 0);
    ASSERT_EQ(sheet.SetFormula("B3", "VLOOK(6;A1:A2;0)"), 0);
    sheet.Recalc();
    EXPECT_EQ(sheet.Number("B1"), 6);
    EXPECT_EQ(sheet.Number("B2"), 12);
    EXPECT_EQ(sheet.Number("B3"), 5);
    EXPECT_FALSE(IsCircular());
}

TEST(Evaluator, NeverRunsCodeThatFailsValidation)
{
    struct BadCode
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<BadCode> cases = {
        {"a name", {OP_NAME, 'A', 0, OP_END}},
        {"a number cut short", {OP_NUMBER, 1, 2, 3, OP_END}},
        {"a string without its NUL", {OP_STRING, 'a', 'b', OP_END}},
        {"no end", {OP_INTEGER, 1, 0}},
        {"bytes after the end", {OP_INTEGER, 1, 0, OP_END, OP_ADD}},
        {"an operator without operands", {OP_ADD, OP_END}},
        {"an unused code on an empty stack", {91, OP_END}},
        {"a count beyond the stack", {OP_INTEGER, 1, 0, FN_SUM, 5, OP_END}},
        {"a count of 0", {OP_INTEGER, 1, 0, FN_SUM, 0, OP_END}},
        {"nothing left at the end", {OP_END}},
    };
    // 256 values on the stack at once.
    BadCode deep{"a stack deeper than 255", {}};
    for (int i = 0; i < STACK_DEPTH + 1; ++i)
        deep.bytes.insert(deep.bytes.end(), {OP_INTEGER, 1, 0});
    for (int i = 0; i < STACK_DEPTH; ++i)
        deep.bytes.push_back(OP_ADD);
    deep.bytes.push_back(OP_END);
    cases.push_back(deep);

    for (const BadCode& c : cases) {
        SCOPED_TRACE(c.what);
        FormulaSheet sheet;
        ASSERT_TRUE(sheet.SetCode("B2", c.bytes.data(), static_cast<uint16_t>(c.bytes.size())));
        ASSERT_EQ(sheet.SetFormula("C3", "B2+1"), 0);
        ASSERT_EQ(sheet.SetFormula("A1", "C3"), 0);
        sheet.Recalc();
        EXPECT_EQ(sheet.Kind("B2"), VK_ERROR);
        EXPECT_EQ(sheet.Kind("C3"), VK_ERROR);
        EXPECT_EQ(sheet.Kind("A1"), VK_ERROR);
        const Cell* cell = sheet.Get("B2");
        ASSERT_EQ(cell->GetCodeLength(), c.bytes.size());
        EXPECT_EQ(std::vector<uint8_t>(cell->code, cell->code + c.bytes.size()), c.bytes);
        ExpectSettled(sheet.Model());
    }
}

TEST(Evaluator, RunsForeignCodeThatValidationAccepts)
{
    struct GoodCode
    {
        const char* what;
        std::vector<uint8_t> bytes;
        uint8_t kind;
        double number;
    };
    std::vector<GoodCode> cases = {
        // Codes without meaning make the top ERROR without popping or skipping anything.
        {"a code without function", {OP_INTEGER, 1, 0, 91, OP_END}, VK_ERROR, 0},
        {"code 115", {OP_INTEGER, 1, 0, 115, OP_END}, VK_ERROR, 0},
        {"code 200", {OP_INTEGER, 1, 0, 200, OP_END}, VK_ERROR, 0},
        {"code 25", {OP_INTEGER, 1, 0, 25, OP_END}, VK_ERROR, 0},
        {"an error covered by a later value",
         {OP_INTEGER, 1, 0, 91, OP_INTEGER, 2, 0, OP_END},
         VK_NUMBER,
         2},
        {"two values left at the end", {OP_INTEGER, 1, 0, OP_INTEGER, 2, 0, OP_END}, VK_NUMBER, 2},
        {"a parenthesis item", {OP_INTEGER, 4, 0, OP_PAREN, OP_PLUS, OP_END}, VK_NUMBER, 4},
    };
    // Exactly 255 values on the stack: the deepest code the stack holds.
    GoodCode deep{"a stack of 255", {}, VK_NUMBER, STACK_DEPTH};
    for (int i = 0; i < STACK_DEPTH; ++i)
        deep.bytes.insert(deep.bytes.end(), {OP_INTEGER, 1, 0});
    for (int i = 0; i + 1 < STACK_DEPTH; ++i)
        deep.bytes.push_back(OP_ADD);
    deep.bytes.push_back(OP_END);
    cases.push_back(deep);

    for (const GoodCode& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(FormulaCode::Validate(c.bytes.data(), static_cast<uint16_t>(c.bytes.size())),
                  CODE_OK);
        FormulaSheet sheet;
        ASSERT_TRUE(sheet.SetCode("A1", c.bytes.data(), static_cast<uint16_t>(c.bytes.size())));
        sheet.Recalc();
        ASSERT_EQ(sheet.Kind("A1"), c.kind);
        if (c.kind == VK_NUMBER) {
            EXPECT_EQ(sheet.Number("A1"), c.number);
        }
        ExpectSettled(sheet.Model());
    }
}

TEST(Evaluator, RefusesACodePointerWithoutLength)
{
    FormulaSheet sheet;
    ASSERT_EQ(sheet.SetFormula("A1", "1+2"), 0);
    ASSERT_EQ(sheet.SetFormula("B1", "A1*2"), 0);
    sheet.Get("A1")->SetCodeLength(0);
    sheet.Recalc();
    EXPECT_EQ(sheet.Kind("A1"), VK_ERROR);
    EXPECT_EQ(sheet.Kind("B1"), VK_ERROR);
    ExpectSettled(sheet.Model());
}

TEST(Evaluator, KeepsRangeValuesIndependentOfTheCodeAndTheReader)
{
    // A cell whose formula ends with a range holds the range itself, in absolute form: every
    // reader sees the same cells, and the value outlives the code it came from.
    FormulaSheet sheet;
    sheet.SetNumber("B1", 1);
    sheet.SetNumber("B2", 2);
    ASSERT_EQ(sheet.SetFormula("A1", "B1:B2"), 0);
    ASSERT_EQ(sheet.SetFormula("C5", "SUM(A1)"), 0);
    ASSERT_EQ(sheet.SetFormula("H30", "SUM(A1)"), 0);
    sheet.Recalc();
    EXPECT_EQ(sheet.Kind("A1"), VK_RANGE);
    EXPECT_EQ(sheet.Number("C5"), 3);
    EXPECT_EQ(sheet.Number("H30"), 3);

    // A copy of the cell (the copy buffer keeps one) with the source's code gone.
    Cell copy;
    copy.Assign(*sheet.Get("A1"));
    sheet.SetNumber("A1", 0);
    ASSERT_TRUE(copy.value.IsRange());
    const uint8_t* refs = copy.value.GetRange();
    EXPECT_EQ(FormulaCode::DecodeColumn(FormulaCode::ReadWord(refs), 100), 1);
    EXPECT_EQ(FormulaCode::DecodeRow(FormulaCode::ReadWord(refs + 2), 100), 0);
    EXPECT_EQ(FormulaCode::DecodeColumn(FormulaCode::ReadWord(refs + 4), 100), 1);
    EXPECT_EQ(FormulaCode::DecodeRow(FormulaCode::ReadWord(refs + 6), 100), 1);
}

TEST(Evaluator, DetectsDivisionByZeroWithoutATrap)
{
    // With the division-by-zero trap armed, any unchecked division by zero would end the
    // test; every one of these must give ERROR through a check instead.
    const char* const formulas[] = {
        "1/0",
        "MOD(5;0)+1",
        "LOG(0)",
        "LN(0)",
        "0^-1",
        "PMT(1000;0;12)",
        "PV(1;0;1)",
        "FV(1;0;1)",
        "RATE(1;0;1)",
        "NOP(0;0.1;1)",
        "CPERIODS(0;2;1)",
        "DEPSL(1;0;0)",
        "DEPSY(1;0;0;1)",
        "DEPDEG(1;0;0;1)",
        "AVG(Z1:Z9)",
        "VAR(Z1:Z9)",
        "STD(Z1:Z9)",
        "IRR(0.1;Z1:Z9)",
        "NPV(-1;A9:A9)",
        "ATANTWO(1;0)",
    };
    FormulaSheet sheet;
    sheet.SetNumber("A9", 1);
    int row = 0;
    for (const char* text : formulas)
        ASSERT_EQ(sheet.SetFormula(CellName(2, row++), text), 0) << text;
    feclearexcept(FE_ALL_EXCEPT);
    ASSERT_EQ(feenableexcept(FE_DIVBYZERO), 0);
    sheet.Recalc();
    fedisableexcept(FE_DIVBYZERO);
    row = 0;
    for (const char* text : formulas) {
        SCOPED_TRACE(text);
        const uint8_t kind = sheet.Kind(CellName(2, row++));
        if (std::string(text) == "MOD(5;0)+1" || std::string(text) == "ATANTWO(1;0)")
            EXPECT_EQ(kind, VK_NUMBER);
        else
            EXPECT_EQ(kind, VK_ERROR);
    }
}

TEST(Evaluator, RestartedFormulasDiscardTheirEarlierWork)
{
    // A1 pushes texts before it meets B1, which is not computed yet; the restart must not
    // leave them behind (the stack is emptied) nor let them leak.
    FormulaSheet sheet;
    ASSERT_EQ(sheet.SetFormula("A1", "\"ab\"&\"cd\"&B1&C1"), 0);
    ASSERT_EQ(sheet.SetFormula("B1", "\"x\"&C1"), 0);
    ASSERT_EQ(sheet.SetFormula("C1", "\"y\""), 0);
    sheet.Recalc();
    EXPECT_EQ(sheet.Text("A1"), "abcdxyy");
    EXPECT_EQ(sheet.Text("B1"), "xy");
    ExpectSettled(sheet.Model());
}

TEST(Evaluator, RandomStaysInsideZeroToOne)
{
    ResetRandom();
    FormulaSheet sheet;
    ASSERT_EQ(sheet.SetFormula("A1", "RANDOM()"), 0);
    double low = 1;
    double high = 0;
    // The 15-bit generator reaches 32767 (so 1.0) after 38724 draws.
    for (int i = 0; i < 40000; ++i) {
        sheet.Recalc();
        const double r = sheet.Number("A1");
        low = std::min(low, r);
        high = std::max(high, r);
    }
    EXPECT_GE(low, 0.0);
    EXPECT_EQ(high, 1.0);
}

TEST(Evaluator, RangeToRectDecodesFromTheCurrentCell)
{
    // =COLUMNS and =ROWS of a relative range copied to another cell keep their size; a range
    // that wraps past column IV decodes modulo 256.
    FormulaSheet sheet;
    ASSERT_EQ(sheet.SetFormula("A1", "COLUMNS(B1:D1)"), 0);
    const Cell* source = sheet.Get("A1");
    const std::vector<uint8_t> code(source->code, source->code + source->GetCodeLength());
    ASSERT_TRUE(sheet.SetCode("IU100", code.data(), static_cast<uint16_t>(code.size())));
    sheet.Recalc();
    EXPECT_EQ(sheet.Number("A1"), 3);
    // From IU100 the range runs from IV100 to B100 (wrapped): -253 columns as written.
    EXPECT_EQ(sheet.Number("IU100"), 1 - 255 + 1);
}

} // namespace
