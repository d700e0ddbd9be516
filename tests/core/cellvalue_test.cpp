/*
 * Checks the arithmetic, comparison, copying and storage of CellValue across its kinds, together
 * with the evaluator state that some operations set. Arithmetic is driven by tables: RunTable
 * builds a left and a right operand for each pair of kinds, applies one operation in place, and
 * compares state and result with the letters of the row. The evaluator state is global and
 * outlives a test, so the fixture sets it to ES_RUN on both sides, and tests reset it before an
 * operation whose effect they read. The other tests cover ownership of texts and range bytes,
 * including self-assignment and a failed allocation.
 */
#include "core/cellvalue.h"

#include "core/evalstate.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Operand kinds of the tables, one letter each:
//   e empty, n number (a = 5, b = 2), t text, x ERROR, a NA, p pending, r range, 3 and 9 kind
//   bytes that no operation produces.
const char OPERANDS[] = "entxapr39";

const uint8_t RANGE_REFS[RANGE_BYTES] = {1, 0, 2, 0, 3, 0, 4, 0};

// Fills v in place: a copy would turn the kind bytes 3 and 9 into ERROR.
void MakeValue(char code, double number, CellValue& v)
{
    // Letter e does nothing and relies on v being freshly constructed. A letter without a case
    // would also pass as empty, so a new one in OPERANDS needs its case here.
    switch (code) {
    case 'e':
        break;
    case 'n':
        v.SetNumber(number);
        break;
    case 't':
        v.SetText("abc");
        break;
    case 'x':
        v.SetError();
        break;
    case 'a':
        v.SetNotAvailable();
        break;
    case 'p':
        v.SetPending();
        break;
    case 'r':
        v.SetRange(RANGE_REFS);
        break;
    case '3':
        v.SetKindByte(3);
        break;
    case '9':
        v.SetKindByte(9);
        break;
    }
}

// Expected results, one letter per right operand in the order of OPERANDS:
//   a the left number unchanged (5), b the right number (2), - its negation, s the arithmetic
//   result of 5 and 2, 0 the number 0, E ERROR, N NA, P pending.
struct ArithRow
{
    // Position i in both strings belongs to OPERANDS[i], so each needs nine characters. In the
    // first row of ADD, "asaENEEEE" means 5 + empty = 5, 5 + 2 = 7, 5 + text = 5, then ERROR, NA
    // and four times ERROR.
    char left;
    const char* results;
    const char* states; // the evaluator state after the operation, per right operand
};

// The table is not symmetric. A pending left side stays pending even against ERROR, while 5 +
// pending is ERROR and empty + pending is 0. NA on the left gives way only to ERROR on the right.
// Empty and text on the left count as 0, so adding 2 gives 2.
const ArithRow ADD[] = {
    {'n', "asaENEEEE", "000000000"}, {'e', "0b0EN0000", "000000000"},
    {'t', "0b0EN0000", "000000000"}, {'x', "EEEEEEEEE", "000000000"},
    {'a', "NNNENNNNN", "000000000"}, {'p', "PPPPPPPPP", "000000000"},
    {'r', "EEEENPEEE", "000000000"}, {'3', "EEEENPEEE", "000000000"},
    {'9', "EEEENPEEE", "000000000"},
};

// Unlike in ADD, pending on the left is not kept: it becomes ERROR, or NA when the right side is
// NA. Empty minus 2 gives -2.
const ArithRow SUBTRACT[] = {
    {'n', "asaENEEEE", "000000000"}, {'e', "0-0EN0000", "000000000"},
    {'t', "0-0EN0000", "000000000"}, {'x', "EEEEEEEEE", "000000000"},
    {'a', "NNNENNNNN", "000000000"}, {'p', "EEEENEEEE", "000000000"},
    {'r', "EEEENEEEE", "000000000"}, {'3', "EEEENEEEE", "000000000"},
    {'9', "EEEENEEEE", "000000000"},
};

const ArithRow MULTIPLY[] = {
    {'n', "0s0ENEEEE", "000000000"}, {'e', "000EN0000", "000000000"},
    {'t', "000EN0000", "000000000"}, {'x', "EEEEEEEEE", "000000000"},
    {'a', "NNNENNNNN", "000000000"}, {'p', "EEEENEEEE", "000000000"},
    {'r', "EEEENEEEE", "000000000"}, {'3', "EEEENEEEE", "000000000"},
    {'9', "EEEENEEEE", "000000000"},
};

// Division reads the divisor through GetVal: ERROR and NA divide by 1.0 and set state 3 or 2;
// a divisor of 0 (empty, text, pending, range, ...) is a floating-point fault: ERROR, state 1.
const ArithRow DIVIDE[] = {
    {'n', "EsEaaEEEE", "101321111"}, {'e', "E0E0NEEEE", "101301111"},
    {'t', "E0E0NEEEE", "101301111"}, {'x', "EEEEEEEEE", "000000000"},
    {'a', "NNNNNNNNN", "000000000"}, {'p', "E0E0NEEEE", "101301111"},
    {'r', "E0E0NEEEE", "101301111"}, {'3', "E0E0NEEEE", "101301111"},
    {'9', "E0E0NEEEE", "101301111"},
};

void CheckResult(const CellValue& v, char expected, double sum)
{
    switch (expected) {
    case 'E':
        EXPECT_EQ(v.GetKind(), VK_ERROR);
        return;
    case 'N':
        EXPECT_EQ(v.GetKind(), VK_NA);
        return;
    case 'P':
        EXPECT_EQ(v.GetKind(), VK_PENDING);
        return;
    }
    ASSERT_EQ(v.GetKind(), VK_NUMBER);
    EXPECT_EQ(v.GetTextPtr(), nullptr);
    const double number = expected == 'a'   ? 5.0
                          : expected == 'b' ? 2.0
                          : expected == '-' ? -2.0
                          : expected == 's' ? sum
                                            : 0.0;
    // RunTable has already checked the state, so it may be cleared here. The expected numbers are
    // exact in binary, which allows comparing doubles with EXPECT_EQ.
    SetEvalState(ES_RUN);
    EXPECT_EQ(v.GetVal(), number);
}

template <size_t N>
void RunTable(const ArithRow (&table)[N], CellValue& (CellValue::*op)(const CellValue&), double sum)
{
    for (const ArithRow& row : table) {
        for (size_t i = 0; OPERANDS[i]; ++i) {
            SCOPED_TRACE(std::string(1, row.left) + " op " + OPERANDS[i]);
            CellValue a, b, bBefore;
            MakeValue(row.left, 5.0, a);
            MakeValue(OPERANDS[i], 2.0, b);
            MakeValue(OPERANDS[i], 2.0, bBefore);
            SetEvalState(ES_RUN);
            CellValue& result = (a.*op)(b);
            EXPECT_EQ(&result, &a);
            // Must come before CheckResult, which resets the state for number results.
            EXPECT_EQ(GetEvalState(), row.states[i] - '0');
            CheckResult(a, row.results[i], sum);
            EXPECT_EQ(b.GetKind(), bBefore.GetKind()); // b is left alone
            EXPECT_TRUE(b.IsEqual(bBefore));
        }
    }
}

class CellValueTest : public ::testing::Test
{
protected:
    void SetUp() override { SetEvalState(ES_RUN); }
    void TearDown() override { SetEvalState(ES_RUN); }
};

TEST_F(CellValueTest, AddFollowsItsTable)
{
    RunTable(ADD, &CellValue::Add, 7.0);
}
TEST_F(CellValueTest, SubtractFollowsItsTable)
{
    RunTable(SUBTRACT, &CellValue::Subtract, 3.0);
}
TEST_F(CellValueTest, MultiplyFollowsItsTable)
{
    RunTable(MULTIPLY, &CellValue::Multiply, 10.0);
}
TEST_F(CellValueTest, DivideFollowsItsTable)
{
    // 5 / 2 gives the 2.5. Of the other cells in the first row, 5 / ERROR stays 5 with state 3 and
    // 5 / NA stays 5 with state 2, because the divisor reads as 1.0. With an empty dividend the NA
    // column differs: the result is NA and the state stays 0. An ERROR or NA dividend keeps its
    // kind and sets no state, even over an empty divisor.
    RunTable(DIVIDE, &CellValue::Divide, 2.5);
}

TEST_F(CellValueTest, DivisionFaultsAreDetectedWithoutTraps)
{
    struct Case
    {
        double a, b;
    };
    // Each quotient is infinite or NaN: 1e308 / 1e-308 overflows, 0 / 0 has no value, and the last
    // two pass on a NaN or an infinity. The 1e-600 further down merely underflows and stays a
    // number.
    const Case cases[] = {{5.0, 0.0},      {0.0, 0.0},          {-5.0, -0.0},
                          {1e308, 1e-308}, {5.0, std::nan("")}, {HUGE_VAL, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        CellValue a(c.a);
        SetEvalState(ES_RUN);
        a.Divide(CellValue(c.b));
        EXPECT_TRUE(a.IsError());
        EXPECT_EQ(GetEvalState(), ES_FLOAT_SIGNAL);
    }
    CellValue tiny(1e-300);
    SetEvalState(ES_RUN);
    tiny.Divide(CellValue(1e300)); // underflow is no fault
    EXPECT_TRUE(tiny.IsNumber());
    EXPECT_EQ(GetEvalState(), ES_RUN);
}

// Values in increasing order where an order exists: e, 1, 2, "a", "b", x, a, p, r.
TEST_F(CellValueTest, ComparisonsFollowTheOrderOfClasses)
{
    CellValue v[9];
    v[1].SetNumber(1.0);
    v[2].SetNumber(2.0);
    v[3].SetText("a");
    v[4].SetText("b");
    v[5].SetError();
    v[6].SetNotAvailable();
    v[7].SetPending();
    v[8].SetRange(RANGE_REFS);
    // Row i, column j is 1 where v[i] is less than v[j]. Row 3, "011010000", puts the text "a"
    // below 1, 2 and "b", so texts sort before numbers. Empty, ERROR and NA lie below numbers,
    // texts, pending and ranges but have no order among themselves. For such a pair all the
    // ordering tests are false, so "not less" does not imply "greater or equal".
    const char* less[9] = {"011110011", "001000000", "000000000", "011010000", "011000000",
                           "011110011", "011110011", "000000000", "000000000"};
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 9; ++j) {
            SCOPED_TRACE(testing::Message() << i << " vs " << j);
            const bool isLess = less[i][j] == '1';
            EXPECT_EQ(v[i].IsLess(v[j]), isLess);
            EXPECT_EQ(v[i].IsEqual(v[j]), i == j);
            EXPECT_EQ(v[i].Differs(v[j]), i != j);
            EXPECT_EQ(v[j].IsGreater(v[i]), isLess);
            EXPECT_EQ(v[i].IsLessOrEqual(v[j]), isLess || i == j);
            EXPECT_EQ(v[j].IsGreaterOrEqual(v[i]), isLess || i == j);
        }
    }
    // Comparing ERROR and NA leaves the state alone, whereas reading them through GetVal would set
    // it.
    EXPECT_EQ(GetEvalState(), ES_RUN);
}

TEST_F(CellValueTest, EqualityOfKinds)
{
    CellValue zero(0.0), empty, error, error2, na, na2;
    error.SetError();
    error2.SetError();
    na.SetNotAvailable();
    na2.SetNotAvailable();
    // Empty counts as 0 in arithmetic but is not equal to 0 in a comparison.
    EXPECT_FALSE(empty.IsEqual(zero));
    EXPECT_TRUE(error.IsEqual(error2));
    EXPECT_TRUE(na.IsEqual(na2));
    EXPECT_FALSE(empty.IsLessOrEqual(error)); // the low class is unordered within itself
    CellValue text;
    text.SetText("1");
    EXPECT_TRUE(text.Differs(CellValue(1.0)));
    const uint8_t other[RANGE_BYTES] = {9, 9, 9, 9, 9, 9, 9, 9};
    CellValue r1, r2;
    r1.SetRange(RANGE_REFS);
    r2.SetRange(other);
    EXPECT_TRUE(r1.IsEqual(r2)); // any two ranges are equal
}

TEST_F(CellValueTest, AssignKeepsTextsIndependent)
{
    CellValue a, b;
    a.SetText("first");
    b.SetText("second");
    b.Assign(a);
    ASSERT_TRUE(b.IsText());
    EXPECT_NE(a.GetTextPtr(), b.GetTextPtr());
    a.SetText("changed");
    EXPECT_EQ(b.GetText(), String("first"));

    b.Assign(CellValue(3.0)); // number over text
    EXPECT_TRUE(b.IsNumber());
    EXPECT_EQ(b.GetTextPtr(), nullptr);
    EXPECT_EQ(b.GetVal(), 3.0);

    b.Assign(a); // text over number
    EXPECT_EQ(b.GetText(), String("changed"));

    CellValue copy(a);
    CellValue assigned;
    assigned = a;
    EXPECT_EQ(copy.GetText(), String("changed"));
    EXPECT_EQ(assigned.GetText(), String("changed"));
    EXPECT_NE(copy.GetTextPtr(), a.GetTextPtr());
}

TEST_F(CellValueTest, SelfAssignmentKeepsTheText)
{
    CellValue a;
    a.SetText("self");
    a.Assign(a);
    EXPECT_EQ(a.GetText(), String("self"));
    // The argument is the value's own String, and two lines on its own characters. SetText has to
    // copy before it releases the old storage, or it would read freed memory.
    a.SetText(*a.GetTextPtr());
    EXPECT_EQ(a.GetText(), String("self"));
    a.SetText(a.GetTextPtr()->GetStr());
    EXPECT_EQ(a.GetText(), String("self"));
    CellValue& same = a;
    a = same;
    EXPECT_EQ(a.GetText(), String("self"));
}

TEST_F(CellValueTest, AssignTurnsUnknownKindsIntoError)
{
    for (uint8_t kind : {uint8_t(3), uint8_t(8), uint8_t(200), uint8_t(VK_ERROR)}) {
        SCOPED_TRACE(kind);
        CellValue odd;
        odd.SetKindByte(kind);
        CellValue target;
        target.SetText("old");
        target.Assign(odd);
        EXPECT_TRUE(target.IsError());
        EXPECT_EQ(target.GetTextPtr(), nullptr);
        // Self-assignment is not a plain early return: an unknown kind byte still has to turn into
        // ERROR, while a text must survive.
        odd.Assign(odd);
        EXPECT_TRUE(odd.IsError());
    }
    CellValue pending, target(4.0);
    pending.SetPending();
    target.Assign(pending);
    EXPECT_TRUE(target.IsPending());
}

// A range value carries its own copy of the references: copying it out of a formula's code
// and then freeing the code leaves the value intact.
TEST_F(CellValueTest, RangeOwnsItsReferenceBytes)
{
    uint8_t* code = new uint8_t[RANGE_BYTES];
    std::memcpy(code, RANGE_REFS, RANGE_BYTES);
    CellValue range;
    range.SetRange(code);
    CellValue copy;
    copy.Assign(range);
    // Overwriting the bytes before freeing them exposes a value that still points into the code,
    // even if the freed memory stayed readable.
    std::memset(code, 0xEE, RANGE_BYTES);
    delete[] code;
    ASSERT_NE(range.GetRange(), nullptr);
    EXPECT_EQ(std::memcmp(range.GetRange(), RANGE_REFS, RANGE_BYTES), 0);
    EXPECT_EQ(std::memcmp(copy.GetRange(), RANGE_REFS, RANGE_BYTES), 0);
    EXPECT_NE(copy.GetRange(), range.GetRange());
    range.SetRange(range.GetRange()); // from its own bytes
    EXPECT_EQ(std::memcmp(range.GetRange(), RANGE_REFS, RANGE_BYTES), 0);
    EXPECT_EQ(CellValue(1.0).GetRange(), nullptr);
}

// A text reads as 0.0 without being parsed, even "12". ERROR and NA read as 1.0, so a caller
// cannot tell them from a real 1.0 by the number alone and has to look at the evaluator state.
TEST_F(CellValueTest, GetValReportsErrorsOnly)
{
    CellValue text, error, na, empty;
    text.SetText("12");
    error.SetError();
    na.SetNotAvailable();
    EXPECT_EQ(text.GetVal(), 0.0);
    EXPECT_EQ(empty.GetVal(), 0.0);
    EXPECT_EQ(GetEvalState(), ES_RUN);
    EXPECT_EQ(error.GetVal(), 1.0);
    EXPECT_EQ(GetEvalState(), ES_MATH_ERROR);
    SetEvalState(ES_RUN);
    EXPECT_EQ(na.GetVal(), 1.0);
    EXPECT_EQ(GetEvalState(), ES_NOT_AVAILABLE);
    EXPECT_TRUE(CellValue(7.0).GetText().IsEmpty());
    EXPECT_EQ(text.GetText(), String("12"));
}

TEST_F(CellValueTest, SettersReleaseTheText)
{
    CellValue v;
    v.SetText("x");
    v.SetNotAvailable();
    EXPECT_TRUE(v.IsNotAvailable());
    EXPECT_EQ(v.GetTextPtr(), nullptr);
    v.SetText("y");
    v.SetEmpty();
    EXPECT_TRUE(v.IsEmpty());
    v.SetText("z");
    v.SetError();
    EXPECT_TRUE(v.IsError());
    v.SetText("w");
    // Setting the kind byte to VK_TEXT leaves a text without its former characters, and GetText
    // must answer with an empty String.
    v.SetKindByte(VK_TEXT);
    EXPECT_TRUE(v.GetText().IsEmpty());
    v.SetText("v");
    v.SetRange(RANGE_REFS);
    EXPECT_TRUE(v.IsRange());
    v.SetText("u");
    v.Add(CellValue(1.0)); // text becomes 0 first
    EXPECT_EQ(v.GetVal(), 1.0);
}

// A text that cannot get its String becomes ERROR rather than a text without storage.
TEST_F(CellValueTest, TextWithoutMemoryBecomesError)
{
    CellValue v(1.0);
    {
        // The inner scope ends the fault injection, so the later SetText can allocate again and
        // shows that ERROR is not a lasting condition.
        AllocFaults faults(1);
        v.SetText("no room");
        EXPECT_EQ(faults.GetInjected(), 1);
    }
    EXPECT_TRUE(v.IsError());
    v.SetText("room");
    EXPECT_EQ(v.GetText(), String("room"));
}

TEST(CellValueEvalState, MathErrorTypes)
{
    struct Case
    {
        int type;
        int16_t state;
    };
    const Case cases[] = {{0, ES_RUN},   {1, ES_MATH_ERROR},      {7, ES_MATH_ERROR}, {8, ES_RUN},
                          {254, ES_RUN}, {255, ES_NOT_AVAILABLE}, {-1, ES_RUN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Ignored types leave the state as it is; without this reset, type 8 would still show the
        // ES_MATH_ERROR of type 7. Types 1 and 7 map to that state, their neighbours 0 and 8 do
        // not.
        SetEvalState(ES_RUN);
        EXPECT_EQ(OnMathError(c.type, "test", 0.0, 0.0), 1);
        EXPECT_EQ(GetEvalState(), c.state);
    }
    OnFloatSignal();
    EXPECT_EQ(GetEvalState(), ES_FLOAT_SIGNAL);
    SetEvalState(ES_RUN);
}

} // namespace
