// Shifting the references of formula code for inserted and removed rows and columns.
#include "core/referenceshift.h"

#include "core/cell.h"
#include "core/formulacode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Reference words as seen from a formula cell.
uint16_t Rel(int32_t target, int32_t own)
{
    return FormulaCode::EncodeReference(target, own, false);
}
uint16_t Abs(int32_t target)
{
    return FormulaCode::EncodeReference(target, 0, true);
}

// Builds formula code item by item; End() appends OP_END.
class Code
{
public:
    Code& Ref(uint16_t column, uint16_t row)
    {
        m_bytes.push_back(OP_REF);
        Word(column);
        Word(row);
        return *this;
    }
    Code& Range(uint16_t c1, uint16_t r1, uint16_t c2, uint16_t r2)
    {
        m_bytes.push_back(OP_RANGE);
        Word(c1);
        Word(r1);
        Word(c2);
        Word(r2);
        return *this;
    }
    Code& Op(uint8_t opcode)
    {
        m_bytes.push_back(opcode);
        return *this;
    }
    Code& Function(uint8_t code, uint8_t count)
    {
        m_bytes.push_back(code);
        m_bytes.push_back(count);
        return *this;
    }
    Code& Text(uint8_t opcode, const std::vector<uint8_t>& text)
    {
        m_bytes.push_back(opcode);
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        m_bytes.push_back(0);
        return *this;
    }
    Code& Number(double value)
    {
        m_bytes.push_back(OP_NUMBER);
        uint8_t raw[8];
        FormulaCode::WriteNumber(raw, value);
        m_bytes.insert(m_bytes.end(), raw, raw + 8);
        return *this;
    }
    /// A number item given by its eight bytes.
    Code& NumberBytes(const std::vector<uint8_t>& raw)
    {
        m_bytes.push_back(OP_NUMBER);
        m_bytes.insert(m_bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    std::vector<uint8_t> End()
    {
        m_bytes.push_back(OP_END);
        return m_bytes;
    }

private:
    void Word(uint16_t word)
    {
        m_bytes.push_back(uint8_t(word & 0xFF));
        m_bytes.push_back(uint8_t(word >> 8));
    }
    std::vector<uint8_t> m_bytes;
};

using Walker = bool (ReferenceShift::*)(uint8_t*, uint16_t, const Pair&);

struct ShiftCase
{
    const char* what;
    Walker walker;
    Pair point;
    Pair formulaCell; // before the move
    std::vector<uint8_t> code;
    std::vector<uint8_t> expected;
};

TEST(ReferenceShift, ReferencesFollowTheCellsTheyLedTo)
{
    const ShiftCase cases[] = {
        {"B5 =A3+$A$3, row inserted at 2: B6 =A4+$A$4", &ReferenceShift::RowInsertedCellMoved,
         Pair(0, 1), Pair(1, 4),
         Code().Ref(Rel(0, 1), Rel(2, 4)).Ref(Abs(0), Abs(2)).Op(OP_ADD).End(),
         Code().Ref(Rel(0, 1), Rel(3, 5)).Ref(Abs(0), Abs(3)).Op(OP_ADD).End()},
        {"A1 =A3+$A$3+A4, row 3 removed: =A2+$A$2+A3", &ReferenceShift::RowDeleted, Pair(0, 2),
         Pair(0, 0),
         Code()
             .Ref(Rel(0, 0), Rel(2, 0))
             .Ref(Abs(0), Abs(2))
             .Op(OP_ADD)
             .Ref(Rel(0, 0), Rel(3, 0))
             .Op(OP_ADD)
             .End(),
         Code()
             .Ref(Rel(0, 0), Rel(1, 0))
             .Ref(Abs(0), Abs(1))
             .Op(OP_ADD)
             .Ref(Rel(0, 0), Rel(2, 0))
             .Op(OP_ADD)
             .End()},
        {"A10 =SUM(A2:A6), row 4 removed: A9 =SUM(A2:A5)", &ReferenceShift::RowDeletedCellMoved,
         Pair(0, 3), Pair(0, 9),
         Code().Range(Rel(0, 0), Rel(1, 9), Rel(0, 0), Rel(5, 9)).Function(FN_SUM, 1).End(),
         Code().Range(Rel(0, 0), Rel(1, 8), Rel(0, 0), Rel(4, 8)).Function(FN_SUM, 1).End()},
        {"A5 =A1+$A$1, row 1 removed: A4 =A8192+$A$8192", &ReferenceShift::RowDeletedCellMoved,
         Pair(0, 0), Pair(0, 4),
         Code().Ref(Rel(0, 0), Rel(0, 4)).Ref(Abs(0), Abs(0)).Op(OP_ADD).End(),
         Code().Ref(Rel(0, 0), Rel(8191, 3 + 8192)).Ref(Abs(0), Abs(8191)).Op(OP_ADD).End()},
        {"$A$8192 above an inserted row becomes $A$1", &ReferenceShift::RowInserted, Pair(0, 5),
         Pair(0, 0), Code().Ref(Abs(0), Abs(8191)).End(), Code().Ref(Abs(0), Abs(0)).End()},
        {"$IV$1 left of an inserted column becomes $A$1", &ReferenceShift::ColumnInserted,
         Pair(3, 0), Pair(0, 0), Code().Ref(Abs(255), Abs(0)).End(),
         Code().Ref(Abs(0), Abs(0)).End()},
        {"C1 =A1+D1, column B removed: B1 =A1+C1", &ReferenceShift::ColumnDeletedCellMoved,
         Pair(1, 0), Pair(2, 0),
         Code().Ref(Rel(0, 2), Rel(0, 0)).Ref(Rel(3, 2), Rel(0, 0)).Op(OP_ADD).End(),
         Code().Ref(Rel(0, 1), Rel(0, 0)).Ref(Rel(2, 1), Rel(0, 0)).Op(OP_ADD).End()},
        {"A1 =$B$1+C1, column B removed: =$A$1+B1", &ReferenceShift::ColumnDeleted, Pair(1, 0),
         Pair(0, 0), Code().Ref(Abs(1), Abs(0)).Ref(Rel(2, 0), Rel(0, 0)).Op(OP_ADD).End(),
         Code().Ref(Abs(0), Abs(0)).Ref(Rel(1, 0), Rel(0, 0)).Op(OP_ADD).End()},
        {"D1 =A1+$E$1, column inserted at B: E1 =A1+$F$1", &ReferenceShift::ColumnInsertedCellMoved,
         Pair(1, 0), Pair(3, 0),
         Code().Ref(Rel(0, 3), Rel(0, 0)).Ref(Abs(4), Abs(0)).Op(OP_ADD).End(),
         Code().Ref(Rel(0, 4), Rel(0, 0)).Ref(Abs(5), Abs(0)).Op(OP_ADD).End()},
        {"column insertion leaves row words, also absolute ones", &ReferenceShift::ColumnInserted,
         Pair(0, 0), Pair(0, 0), Code().Ref(Abs(2), Abs(7)).Ref(Rel(1, 0), Rel(9, 0)).End(),
         Code().Ref(Abs(3), Abs(7)).Ref(Rel(2, 0), Rel(9, 0)).End()},
        {"row insertion leaves column words, also absolute ones", &ReferenceShift::RowInserted,
         Pair(0, 0), Pair(0, 0), Code().Ref(Abs(2), Abs(7)).End(),
         Code().Ref(Abs(2), Abs(8)).End()},
    };
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> code = c.code;
        ReferenceShift shift(c.point);
        EXPECT_TRUE((shift.*c.walker)(code.data(), uint16_t(code.size()), c.formulaCell));
        EXPECT_EQ(code, c.expected);
    }
}

TEST(ReferenceShift, ARelativeReferenceAcrossTheEdgeKeepsItsTarget)
{
    // A1 refers to IV1 by the offset -1; t is the plain sum -1, before every point.
    for (int16_t point = 1; point <= 255; ++point) {
        std::vector<uint8_t> code = Code().Ref(Rel(-1, 0), Rel(0, 0)).End();
        const std::vector<uint8_t> before = code;
        ReferenceShift shift(Pair(point, 0));
        ASSERT_TRUE(shift.ColumnInserted(code.data(), uint16_t(code.size()), Pair(0, 0)));
        ASSERT_EQ(code, before) << point;
    }
}

TEST(ReferenceShift, OnlyRealReferencesChange)
{
    // Bytes 1 and 2 inside a number, a string, a name and a count byte are no references.
    const std::vector<uint8_t> fake = {OP_REF, OP_RANGE, OP_REF, OP_REF, OP_RANGE};
    std::vector<uint8_t> code = Code()
                                    .NumberBytes({1, 2, 1, 2, 1, 2, 1, 2})
                                    .Text(OP_STRING, fake)
                                    .Text(OP_NAME, fake)
                                    .Ref(Abs(0), Abs(4))
                                    .Ref(Abs(0), Abs(5))
                                    .Function(FN_SUM, 2)
                                    .Function(FN_CHOOSE, 1)
                                    .Op(OP_CONCAT)
                                    .End();
    std::vector<uint8_t> expected = code;
    // The two row words are the only bytes that may change.
    const size_t firstRef = 1 + 8 + (1 + fake.size() + 1) * 2;
    FormulaCode::WriteWord(expected.data() + firstRef + 3, Abs(5));
    FormulaCode::WriteWord(expected.data() + firstRef + 5 + 3, Abs(6));
    ReferenceShift shift(Pair(0, 2));
    ASSERT_TRUE(shift.RowInserted(code.data(), uint16_t(code.size()), Pair(0, 0)));
    EXPECT_EQ(code, expected);

    std::vector<uint8_t> plain = Code().Number(1.0).Op(OP_INTEGER).Op(1).Op(0).Op(OP_ADD).End();
    const std::vector<uint8_t> plainBefore = plain;
    const Walker walkers[] = {&ReferenceShift::RowInserted, &ReferenceShift::ColumnDeleted,
                              &ReferenceShift::RowDeletedCellMoved};
    for (Walker walker : walkers) {
        ASSERT_TRUE((shift.*walker)(plain.data(), uint16_t(plain.size()), Pair(3, 3)));
        EXPECT_EQ(plain, plainBefore);
    }
}

TEST(ReferenceShift, MalformedCodeIsLeftAloneAndNothingOutsideItIsTouched)
{
    const std::vector<uint8_t> good = Code().Ref(Abs(3), Abs(3)).End();
    struct Bad
    {
        const char* what;
        std::vector<uint8_t> code;
    };
    const Bad bads[] = {
        {"no end", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"reference cut short", {OP_REF, 3, 0, 3}},
        {"range cut short", {OP_RANGE, 0, 0, 0, 0, 1, 0, OP_END}},
        {"string without its NUL", {OP_STRING, 'a', OP_END}},
        {"count byte missing", {OP_REF, 0, 0, 0, 0, FN_SUM}},
        {"bytes after the end", Code().Ref(Abs(3), Abs(3)).Op(OP_END).Ref(Abs(3), Abs(3)).End()},
        {"nothing", {}},
    };
    for (const Bad& b : bads) {
        SCOPED_TRACE(b.what);
        // The code sits in a larger buffer; the bytes behind its length must stay.
        std::vector<uint8_t> buffer = b.code;
        buffer.insert(buffer.end(), {OP_REF, 3, 0, 3, 0, OP_END});
        const std::vector<uint8_t> before = buffer;
        ReferenceShift shift(Pair(0, 0));
        EXPECT_FALSE(shift.RowInserted(buffer.data(), uint16_t(b.code.size()), Pair(0, 0)));
        EXPECT_FALSE(
            shift.ColumnDeletedCellMoved(buffer.data(), uint16_t(b.code.size()), Pair(0, 0)));
        EXPECT_EQ(buffer, before);
    }
    ReferenceShift shift(Pair(0, 0));
    EXPECT_FALSE(shift.RowInserted(nullptr, 5, Pair(0, 0)));
}

TEST(ReferenceShift, CellWalkersUseTheCellsOwnCode)
{
    Cell cell;
    ReferenceShift shift(Pair(0, 1));
    EXPECT_TRUE(shift.RowInserted(cell, Pair(0, 0))); // a constant: nothing to do

    const std::vector<uint8_t> code = Code().Ref(Abs(0), Abs(3)).End();
    ASSERT_TRUE(cell.SetCode(code.data(), uint16_t(code.size())));
    EXPECT_TRUE(shift.RowInserted(cell, Pair(0, 0)));
    EXPECT_EQ(FormulaCode::ReadWord(cell.code + 3), Abs(4));
    EXPECT_EQ(shift.GetPointRow(), 1);
    EXPECT_EQ(shift.GetPointColumn(), 0);
}

} // namespace

// Cells that share one code block: a shift changes the code of the cells it must change and
// no other, and the cells whose code shifts to the same bytes share the result.
TEST(ReferenceShift, SharedCodeChangesOnlyForTheCellsItMust)
{
    // =A5 (absolute) and =A(own row - 1) (relative) in rows 2, 6 and 7 of column B.
    const std::vector<uint8_t> code = Code().Ref(Abs(0), Abs(4)).Ref(Rel(0, 1), Rel(0, 2)).End();
    Cell first;
    ASSERT_TRUE(first.SetCode(code.data(), uint16_t(code.size())));
    Cell second, third;
    second.ShareCode(first);
    third.ShareCode(first);
    ASSERT_EQ(CodeBlock::GetHolders(first.code), 3u);

    // A row inserted at row 4 (index 3): rows 6 and 7 move down and their relative reference
    // stays; the absolute reference to row 5 moves for all; row 2 stays and its relative
    // reference (to row 1) does not cross the point.
    ReferenceShift shift(Pair(0, 3));
    ASSERT_TRUE(shift.RowInserted(first, Pair(1, 1)));
    ASSERT_TRUE(shift.RowInsertedCellMoved(second, Pair(1, 5)));
    ASSERT_TRUE(shift.RowInsertedCellMoved(third, Pair(1, 6)));
    EXPECT_EQ(FormulaCode::ReadWord(first.code + 3), Abs(5));
    // Shifted alike: the first two share the shifter's new block; the old block, left to the
    // third alone, took the shifted words in place.
    EXPECT_EQ(first.code, second.code);
    EXPECT_EQ(CodeBlock::GetHolders(first.code), 3u); // the two and the shifter's table
    EXPECT_EQ(CodeBlock::GetHolders(third.code), 1u);
    EXPECT_EQ(std::memcmp(third.code, first.code, code.size()), 0);
    EXPECT_FALSE(shift.RanOutOfMemory());

    // A cell whose code shifts differently gets a block of its own; the others keep theirs.
    Cell fourth;
    fourth.ShareCode(first);
    ReferenceShift column(Pair(0, 0)); // a column inserted at A: every absolute A moves
    ASSERT_TRUE(column.ColumnInserted(fourth, Pair(1, 1)));
    EXPECT_NE(fourth.code, first.code);
    EXPECT_EQ(FormulaCode::ReadWord(fourth.code + 1), Abs(1));
    EXPECT_EQ(FormulaCode::ReadWord(first.code + 1), Abs(0));
    EXPECT_EQ(CodeBlock::GetHolders(first.code), 3u);
    EXPECT_EQ(CodeBlock::GetHolders(fourth.code), 2u); // the cell and the shifter's table
    EXPECT_TRUE(fourth.IsCodeSound());

    // Code the shift leaves alone keeps its block, shared or not.
    const uint8_t* before = first.code;
    ReferenceShift far(Pair(0, 100));
    ASSERT_TRUE(far.RowInserted(first, Pair(1, 1)));
    EXPECT_EQ(first.code, before);
}
