/*
 * Checks how a Cell turns its value into display text, and how it keeps attributes, packed frame
 * and flag words, and formula code. The display tests run in a fixture because the display format
 * is static state, not a part of one cell. The copy tests fill one source record and compare what
 * arrives in another. The remaining tests pin bit layouts, length limits and the ownership of code
 * blocks, shared ones included, mostly by reading the public fields directly.
 */
#include "core/cell.h"

#include "core/formulacode.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/pair.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/color.h"
#include "toolkit/win/pen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace {

// The std::string takes its copy before the statement ends, so it does not matter how long the
// text from GetDisplayText lives.
std::string Text(const Cell& cell)
{
    return cell.GetDisplayText().GetStr();
}

// German settings: "," decimals and "." thousands, so a wrong separator shows.
class CellText : public ::testing::Test
{
protected:
    void SetUp() override { Cell::ResetDisplayFormat(International::MakeGerman()); }
    // KeepsItsSettingsWhenTheSystemChanges leaves US settings behind; the reset here keeps them
    // from tests outside this fixture.
    void TearDown() override { Cell::ResetDisplayFormat(International::MakeGerman()); }
};

// The number counts days, so 36526 is the date and 0.75 of a day is 18:00. The three decimals
// reach only the fixed, currency and percent kinds. Percent scales by 100 first: 36526.75 becomes
// 3652675 and then gets its separators and zeros.
TEST_F(CellText, EachFormatKindUsesItsFormatterAndDecimals)
{
    // 1 January 2000, 18:00:00, with three decimals: every format kind shows it its own way.
    const struct
    {
        uint16_t kind;
        const char* text;
    } cases[] = {
        {FK_GENERAL, "36526,75"},         {FK_FIXED, "36.526,750"},
        {FK_DATE, "01.01.2000"},          {FK_LONGDATE, "Samstag, 1. Januar 2000"},
        {FK_DATE_SHORTYEAR, "01.01.00"},  {FK_TIME, "18:00"},
        {FK_TIME_SECONDS, "18:00:00"},    {FK_DATETIME, "01.01.00 18:00:00"},
        {FK_CURRENCY, "36.526,750 \x80"}, // the euro sign after the amount
        {FK_PERCENT, "3.652.675,000 %"},
    };
    static_assert(std::size(cases) == FORMAT_KIND_COUNT, "one text per format kind");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Cell cell;
        cell.format = c.kind;
        cell.decimals = 3;
        cell.SetNumber(36526.75);
        EXPECT_EQ(Text(cell), c.text);
    }
}

TEST_F(CellText, UsesTheSettingsSeparators)
{
    Cell fixed;
    fixed.format = FK_FIXED;
    fixed.decimals = 2;
    fixed.SetNumber(1234.5);
    EXPECT_EQ(Text(fixed), "1.234,50");

    Cell percent;
    percent.format = FK_PERCENT;
    percent.decimals = 1;
    percent.SetNumber(0.125);
    EXPECT_EQ(Text(percent), "12,5 %");
}

// The formats 10 and 0xFFFF are no known kinds, yet "No Format" does not appear for these values:
// the format matters only once the value is a number.
TEST_F(CellText, ValuesOtherThanNumbersIgnoreTheFormat)
{
    struct Case
    {
        const char* name;
        void (*set)(CellValue&);
        const char* text;
    };
    const Case cases[] = {
        {"empty", [](CellValue& v) { v.SetEmpty(); }, ""},
        {"text", [](CellValue& v) { v.SetText("Abc"); }, "Abc"},
        {"NA", [](CellValue& v) { v.SetNotAvailable(); }, "!NA!"},
        {"ERROR", [](CellValue& v) { v.SetError(); }, "!ERROR!"},
        {"pending", [](CellValue& v) { v.SetPending(); }, ""},
        {"range",
         [](CellValue& v) {
             // The array is gone when the lambda returns; the value stays usable because SetRange
             // copies the bytes.
             const uint8_t refs[RANGE_BYTES] = {};
             v.SetRange(refs);
         },
         ""},
        {"kind 3", [](CellValue& v) { v.SetKindByte(3); }, ""},
    };
    const uint16_t formats[] = {FK_GENERAL, FK_FIXED, FK_DATE, FK_PERCENT, 10, 0xFFFF};
    for (const Case& c : cases) {
        for (uint16_t format : formats) {
            SCOPED_TRACE(std::string(c.name) + " format " + std::to_string(format));
            Cell cell;
            cell.format = format;
            c.set(cell.value);
            EXPECT_EQ(Text(cell), c.text);
        }
    }
}

// 10 equals FORMAT_KIND_COUNT, so the limit itself already counts as unknown. 0x8000 and 0xFFFF
// would be negative in a signed 16-bit comparison and slip below that limit.
TEST_F(CellText, UnknownFormatOfANumberShowsNoFormat)
{
    for (uint16_t format : {uint16_t(10), uint16_t(11), uint16_t(0x8000), uint16_t(0xFFFF)}) {
        SCOPED_TRACE(format);
        Cell cell;
        cell.format = format;
        cell.SetNumber(1.0);
        EXPECT_EQ(Text(cell), "No Format");
    }
}

TEST_F(CellText, KeepsItsSettingsWhenTheSystemChanges)
{
    // TearDown restores the display format but not the system settings, so this test must. Its
    // checks are EXPECTs, which do not leave the function, so the last SetSystem is reached even
    // after a failure.
    const International saved = International::GetSystem();
    Cell cell;
    cell.format = FK_FIXED;
    cell.decimals = 1;
    cell.SetNumber(0.5);
    EXPECT_EQ(Text(cell), "0,5");
    International::SetSystem(International::MakeUS());
    EXPECT_EQ(Text(cell), "0,5");
    Cell::ResetDisplayFormat(International::MakeUS());
    EXPECT_EQ(Text(cell), "0.5");
    International::SetSystem(saved);
}

TEST(Cell, IsNumberOrEmptyOnlyForNumbersAndEmpty)
{
    Cell cell;
    EXPECT_TRUE(cell.IsNumberOrEmpty());
    cell.SetNumber(0.0);
    EXPECT_TRUE(cell.IsNumberOrEmpty());
    cell.SetText("1");
    EXPECT_FALSE(cell.IsNumberOrEmpty());
    cell.value.SetError();
    EXPECT_FALSE(cell.IsNumberOrEmpty());
    cell.value.SetNotAvailable();
    EXPECT_FALSE(cell.IsNumberOrEmpty());
    cell.value.SetPending();
    EXPECT_FALSE(cell.IsNumberOrEmpty());
}

// A failed ASSERT_TRUE leaves only this helper, which has to return void for it; the calling test
// goes on with whatever was filled in.
void FillSource(Cell& source)
{
    source.column = 7;
    source.row = 99;
    source.format = FK_CURRENCY;
    source.horzAlign = HA_CENTER;
    source.vertAlign = VA_BOTTOM;
    source.decimals = 4;
    source.SetText("source");
    source.frame = 0x9203;
    source.font = 3;
    source.flags = CF_PRESENT | CF_COMPUTING | (9 << CF_BACKGROUND_SHIFT);
    source.codeLength = 0x8000 | 5;
    ASSERT_TRUE(source.SetCode(reinterpret_cast<const uint8_t*>("\x01\x02\x03\x04\x03"), 5));
}

// The code length travels with the attributes while the pointer stays null, so the copy reports a
// length of 5 without having a formula. HasFormula is the test to make before reading code, not
// GetCodeLength.
TEST(Cell, AssignCopiesAttributesAndValueButNeitherPositionNorCode)
{
    Cell source;
    FillSource(source);
    Cell copy;
    copy.column = 1;
    copy.row = 2;
    copy.Assign(source);

    EXPECT_EQ(copy.column, 1);
    EXPECT_EQ(copy.row, 2);
    EXPECT_EQ(copy.format, FK_CURRENCY);
    EXPECT_EQ(copy.horzAlign, HA_CENTER);
    EXPECT_EQ(copy.vertAlign, VA_BOTTOM);
    EXPECT_EQ(copy.decimals, 4);
    EXPECT_EQ(copy.frame, 0x9203);
    EXPECT_EQ(copy.font, 3);
    EXPECT_EQ(copy.flags, source.flags);           // computing and background included
    EXPECT_EQ(copy.codeLength, source.codeLength); // reserved bits included
    EXPECT_EQ(copy.GetCodeLength(), 5);
    EXPECT_EQ(copy.code, nullptr);
    EXPECT_FALSE(copy.HasFormula()); // a length alone is no formula

    // The value is a deep copy.
    source.SetText("changed");
    EXPECT_EQ(std::string(copy.value.GetText().GetStr()), "source");
}

TEST(Cell, AssignOverAFormulaReleasesItsCodeAndSelfAssignKeepsAll)
{
    Cell target;
    ASSERT_TRUE(target.SetCode(reinterpret_cast<const uint8_t*>("\x03"), 1));
    Cell constant;
    constant.SetNumber(2.0);
    target.Assign(constant); // would leak the code if it only overwrote the pointer
    EXPECT_FALSE(target.HasFormula());
    EXPECT_EQ(target.GetCodeLength(), 0);

    Cell self;
    FillSource(self);
    // Releasing the old code before copying would destroy the very block to be kept. The unchanged
    // address shows that self-assignment left it in place.
    const uint8_t* code = self.code;
    self.Assign(self);
    EXPECT_EQ(std::string(self.value.GetText().GetStr()), "source");
    EXPECT_EQ(self.code, code);
    EXPECT_EQ(self.GetCodeLength(), 5);
    EXPECT_EQ(self.column, 7);
}

TEST(Cell, AssignAtAlsoSetsThePosition)
{
    Cell source;
    FillSource(source);
    Cell copy;
    copy.AssignAt(source, Pair(255, 8191));
    EXPECT_EQ(copy.column, 255);
    EXPECT_EQ(copy.row, 8191);
    EXPECT_EQ(copy.format, FK_CURRENCY);
    EXPECT_EQ(copy.code, nullptr);

    // With the cell as its own source the position must still be written, although everything else
    // stays, the formula included.
    source.AssignAt(source, Pair(3, 4));
    EXPECT_EQ(source.column, 3);
    EXPECT_EQ(source.row, 4);
    EXPECT_TRUE(source.HasFormula());
}

Color UserColor()
{
    Color color;
    color.ChangeRed(0x1234); // given by components: no name of its own
    return color;
}

// The frame word holds the sides in bits 12 to 15, the style from bit 8 and the colour name at the
// bottom. Red dots on top and left give 0x5000 | 0x0200 | 4 = 0x5204. From 0xFFFF a black null pen
// clears all but the sides. The pen width has no place here: width 2 leaves no trace in 0x240F. A
// colour without a name is stored as COL_USER, without its components.
TEST(Cell, SetFramePenWritesStyleAndColourAndKeepsTheSides)
{
    struct Case
    {
        uint16_t before;
        Pen pen;
        uint16_t after;
    };
    const Case cases[] = {
        {FRAME_TOP | FRAME_LEFT, Pen(Color(COL_RED), 0, PEN_DOT), 0x5204},
        {0xFFFF, Pen(Color(COL_BLACK), 0, PEN_NULL), 0xF000},
        {FRAME_BOTTOM, Pen(Color(COL_WHITE), 2, PEN_DASHDOT), 0x240F},
        {FRAME_RIGHT, Pen(UserColor(), 0, PEN_SOLID), 0x8100 | COL_USER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Cell cell;
        cell.SetFrame(c.before);
        cell.SetFramePen(c.pen);
        EXPECT_EQ(cell.GetFrame(), c.after);
    }
    EXPECT_EQ(GetFrameStyle(0x5204), PEN_DOT);
    EXPECT_EQ(GetFrameColorName(0x5204), COL_RED);
    EXPECT_TRUE(HasFrameSide(0x5204, FRAME_LEFT));
    EXPECT_FALSE(HasFrameSide(0x5204, FRAME_RIGHT));
}

// 0x7B holds 15, white, in bits 3 to 6. Cyan is 3, and 3 << 3 = 0x18 joins the kept low bits 0x03
// to make 0x1B. 0xFF is cut to 15, which gives 0x78 | 0x07 = 0x7F.
TEST(Cell, BackgroundWritesOnlyBitsThreeToSix)
{
    Cell cell;
    cell.flags = 0x7B; // present, computed, white
    EXPECT_EQ(cell.GetBackground(), COL_WHITE);
    cell.SetBackground(COL_CYAN);
    EXPECT_EQ(cell.flags, 0x1B);
    EXPECT_EQ(cell.GetBackground(), COL_CYAN);
    cell.flags = 0x07;
    cell.SetBackground(0xFF); // only the low four bits count; bit 7 stays clear
    EXPECT_EQ(cell.flags, 0x7F);
}

// The low 11 bits are the length, the upper five are reserved. So 2047 = 0x7FF fills 0xF800 up to
// 0xFFFF, and 2055 & 0x7FF leaves 7.
TEST(Cell, CodeLengthKeepsTheReservedBits)
{
    Cell cell;
    cell.codeLength = 0xF800;
    cell.SetCodeLength(2047);
    EXPECT_EQ(cell.codeLength, 0xFFFF);
    EXPECT_EQ(cell.GetCodeLength(), 2047);
    cell.SetCodeLength(0);
    EXPECT_EQ(cell.codeLength, 0xF800);
    cell.SetCodeLength(2048 + 7); // too long: the low 11 bits
    EXPECT_EQ(cell.GetCodeLength(), 7);
}

// SetCode judges the pointer and the length, not the bytes: the zero-filled array passes at
// MAX_CODE_LENGTH. A refused call also drops the code the cell had before.
TEST(Cell, SetCodeCopiesAndRefusesBadLengths)
{
    Cell cell;
    const uint8_t bytes[] = {0x10, 0x20, 0x03};
    ASSERT_TRUE(cell.SetCode(bytes, 3));
    EXPECT_NE(cell.code, bytes);
    EXPECT_EQ(cell.code[2], 0x03);
    EXPECT_EQ(cell.GetCodeLength(), 3);

    // From its own code: copied before the old block goes.
    ASSERT_TRUE(cell.SetCode(cell.code + 1, 2));
    EXPECT_EQ(cell.code[0], 0x20);
    EXPECT_EQ(cell.GetCodeLength(), 2);

    static uint8_t big[MAX_CODE_LENGTH + 1];
    EXPECT_TRUE(cell.SetCode(big, MAX_CODE_LENGTH));
    for (uint16_t length : {uint16_t(0), uint16_t(MAX_CODE_LENGTH + 1)}) {
        SCOPED_TRACE(length);
        ASSERT_TRUE(cell.SetCode(bytes, 3));
        EXPECT_FALSE(cell.SetCode(big, length));
        EXPECT_FALSE(cell.HasFormula());
        EXPECT_EQ(cell.GetCodeLength(), 0);
    }
    EXPECT_FALSE(cell.SetCode(nullptr, 3));
}

// A failed allocation costs the cell its old code too. It ends as a constant, and its flag moves
// from computing to computed, since no code is left that could deliver a result.
TEST(Cell, SetCodeOutOfMemoryLeavesAConstant)
{
    Cell cell;
    const uint8_t bytes[] = {0x03};
    ASSERT_TRUE(cell.SetCode(bytes, 1));
    cell.flags = CF_PRESENT | CF_COMPUTING;
    AllocFaults faults(1);
    EXPECT_FALSE(cell.SetCode(bytes, 1));
    EXPECT_EQ(faults.GetInjected(), 1);
    EXPECT_FALSE(cell.HasFormula());
    EXPECT_EQ(cell.GetCodeLength(), 0);
    EXPECT_EQ(cell.flags, CF_PRESENT | CF_COMPUTED);
}

// Only the 11 length bits are cleared, so reserved bit 15 survives, as do the presence flag and
// background 4.
TEST(Cell, ReleaseCodeMakesAComputedConstant)
{
    Cell cell;
    const uint8_t bytes[] = {0x03};
    ASSERT_TRUE(cell.SetCode(bytes, 1));
    cell.codeLength |= 0x8000;
    cell.flags = CF_PRESENT | CF_COMPUTING | (4 << CF_BACKGROUND_SHIFT);
    cell.ReleaseCode();
    EXPECT_EQ(cell.code, nullptr);
    EXPECT_EQ(cell.codeLength, 0x8000);
    EXPECT_EQ(cell.flags, CF_PRESENT | CF_COMPUTED | (4 << CF_BACKGROUND_SHIFT));
}

// Records share a code block; each one's code stays its own: releasing, replacing or
// destroying one never changes what another holds, and the validator's verdict travels with
// the block. (The sanitizer build checks that no block is freed early or leaked.)
TEST(Cell, SharedCodeStaysEachHoldersOwn)
{
    // Each OP_INTEGER is followed by its value in two bytes, low byte first. Sum and product are
    // both 8 bytes long, so either fits a block made for the other.
    const uint8_t sum[] = {OP_INTEGER, 1, 0, OP_INTEGER, 2, 0, OP_ADD, OP_END}; // =1+2
    const uint8_t product[] = {OP_INTEGER, 3, 0, OP_INTEGER, 4, 0, OP_MUL, OP_END};
    const uint8_t foreign[] = {OP_ADD, OP_END}; // fails the validator
    auto first = std::make_unique<Cell>();
    ASSERT_TRUE(first->SetCode(sum, sizeof sum));
    EXPECT_TRUE(first->IsCodeSound());
    Cell second;
    Cell third;
    second.ShareCode(*first);
    third.ShareCode(second);
    EXPECT_EQ(second.code, first->code);
    EXPECT_EQ(second.GetCodeLength(), sizeof sum);
    EXPECT_EQ(CodeBlock::GetHolders(first->code), 3u);

    // An entry of the same length over a shared block: a block of its own, the others keep.
    ASSERT_TRUE(second.ReplaceCode(product, sizeof product));
    EXPECT_NE(second.code, third.code);
    EXPECT_EQ(std::memcmp(third.code, sum, sizeof sum), 0);
    EXPECT_EQ(std::memcmp(second.code, product, sizeof product), 0);
    // Over a block it holds alone the entry reuses it, and it is checked anew.
    const uint8_t* own = second.code;
    ASSERT_TRUE(second.ReplaceCode(sum, sizeof sum));
    EXPECT_EQ(second.code, own);
    EXPECT_TRUE(second.IsCodeSound());

    // The first holder goes: the block lives on with the third.
    first.reset();
    EXPECT_EQ(CodeBlock::GetHolders(third.code), 1u);
    EXPECT_EQ(std::memcmp(third.code, sum, sizeof sum), 0);
    // third is the last holder, so letting go of the old block before taking the new one would
    // free it.
    third.ShareCode(third); // sharing its own block changes nothing
    EXPECT_EQ(CodeBlock::GetHolders(third.code), 1u);

    // Foreign code keeps its bytes and its verdict; a length word cut short is checked over
    // the bytes it covers, one beyond the block is never sound.
    Cell bad;
    ASSERT_TRUE(bad.SetCode(foreign, sizeof foreign));
    EXPECT_FALSE(bad.IsCodeSound());
    third.ShareCode(bad);
    EXPECT_FALSE(third.IsCodeSound());
    EXPECT_EQ(third.GetCodeLength(), sizeof foreign);
    third.SetCodeLength(3);
    EXPECT_FALSE(third.IsCodeSound());
    // The whole 8 bytes are sound, but the first 3 cover only OP_INTEGER, 1, 0. The verdict
    // therefore depends on the length word as well as on the block.
    second.SetCodeLength(3); // OP_INTEGER 1 then no end
    EXPECT_FALSE(second.IsCodeSound());
    second.ReleaseCode();
    EXPECT_FALSE(second.IsCodeSound());
    // bad also gives up its hold on the foreign block, so the count for third falls from 2 to 1.
    bad.ShareCode(second); // from a constant: a constant
    EXPECT_FALSE(bad.HasFormula());
    EXPECT_EQ(CodeBlock::GetHolders(third.code), 1u);
}

} // namespace
