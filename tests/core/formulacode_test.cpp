#include "core/formulacode.h"

#include "toolkit/tools/string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::string Name(const FunctionEntry& entry)
{
    return std::string(entry.name);
}

TEST(FunctionTable, LiteralHasTheFixedShape)
{
    const std::string literal = FunctionTable::GetLiteral();
    EXPECT_EQ(literal.rfind("NA,31,0;ERROR,32,0;ABS,33,1;", 0), 0u);
    EXPECT_EQ(literal.substr(literal.size() - 25), "DEPSY,120,4;DEPDEG,121,4;");

    // Split at ";" the literal gives the 90 entries and one empty piece after them.
    const String text(literal.c_str());
    ASSERT_EQ(text.GetTokenCount(';'), 91);
    EXPECT_TRUE(text.GetToken(90, ';').IsEmpty());

    // The parsed entries rebuild the literal exactly.
    std::string rebuilt;
    int named = 0;
    for (uint16_t i = 0; i < FunctionTable::Count(); ++i) {
        const FunctionEntry& entry = FunctionTable::GetEntry(i);
        rebuilt += Name(entry) + "," + std::to_string(entry.code) + "," +
                   std::to_string(entry.argCount) + ";";
        if (!entry.IsUnused())
            ++named;
        if (i > 0) {
            EXPECT_LT(FunctionTable::GetEntry(i - 1).code, entry.code);
        }
    }
    EXPECT_EQ(rebuilt, literal);
    EXPECT_EQ(FunctionTable::Count(), 90);
    EXPECT_EQ(named, 78);
}

TEST(FunctionTable, LooksUpByNameAndCode)
{
    struct Case
    {
        const char* name;
        int code;
        int args;
    };
    const Case CASES[] = {
        {"NA", 31, 0},       {"CHOOSE", 48, 255}, {"LENGHT", 70, 1}, {"ATANTWO", 42, 2},
        {"TEXTEQU", 113, 2}, {"SUM", 80, 255},    {"STD", 88, 255},  {"REPLACE", 106, 4},
        {"DEPDEG", 121, 4},  {"IF", 59, 3},       {"FV", 58, 3},     {"TABLE", 98, 3},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const FunctionEntry* entry = FunctionTable::FindByName(c.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->code, c.code);
        EXPECT_EQ(entry->argCount, c.args);
        EXPECT_EQ(FunctionTable::FindByCode(static_cast<uint8_t>(c.code)), entry);
    }
    EXPECT_EQ(FunctionTable::FindByName("LENGTH"), nullptr); // the table spells it LENGHT
    EXPECT_EQ(FunctionTable::FindByName("sum"), nullptr);    // the caller upper-cases
    EXPECT_EQ(FunctionTable::FindByName(""), nullptr);

    // Codes 31..121 have entries except 115; twelve of them are "???".
    int unused = 0;
    for (int code = 0; code < 256; ++code) {
        const FunctionEntry* entry = FunctionTable::FindByCode(static_cast<uint8_t>(code));
        const bool expected = code >= 31 && code <= 121 && code != 115;
        EXPECT_EQ(entry != nullptr, expected) << code;
        if (entry && entry->IsUnused())
            ++unused;
    }
    EXPECT_EQ(unused, 12);

    // Exactly these carry a count byte.
    for (int code = 0; code < 256; ++code) {
        const bool variable = code == 48 || (code >= 80 && code <= 84) || code == 87 || code == 88;
        EXPECT_EQ(FunctionTable::HasCountByte(static_cast<uint8_t>(code)), variable) << code;
    }
}

TEST(FormulaCode, OperandsAreLittleEndian)
{
    uint8_t bytes[8];
    FormulaCode::WriteNumber(bytes, 1.5);
    EXPECT_EQ(Bytes(bytes, bytes + 8), (Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
    EXPECT_EQ(FormulaCode::ReadNumber(bytes), 1.5);
    FormulaCode::WriteWord(bytes + 1, 0xBFFF); // unaligned on purpose
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0xBF);
    EXPECT_EQ(FormulaCode::ReadWord(bytes + 1), 0xBFFF);
}

TEST(FormulaCode, EncodesAndDecodesReferenceWords)
{
    struct Case
    {
        int32_t target;
        int32_t own;
        bool absolute;
        uint16_t word;
    };
    const Case CASES[] = {
        {0, 1, false, 0xBFFF},    // one to the left: offset -1, bit 14 clear
        {255, 0, false, 0x80FF},  // IV seen from A
        {0, 255, false, 0xBF01},  // A seen from IV
        {0, 3, false, 0xBFFD},    // three rows up
        {8191, 0, false, 0x9FFF}, // row 8192 seen from row 1
        {0, 8191, false, 0xA001}, // row 1 seen from row 8192
        {5, 5, false, 0x8000},    {255, 9, true, 0x00FF}, {8191, 9, true, 0x1FFF},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(FormulaCode::EncodeReference(c.target, c.own, c.absolute), c.word);
        EXPECT_EQ(FormulaCode::IsRelative(c.word), !c.absolute);
        EXPECT_EQ(c.word & 0x4000, 0);
    }
    // Decoding wraps at the edges: offset -1 and offset +255 both name IV from column A.
    EXPECT_EQ(FormulaCode::DecodeColumn(0xBFFF, 0), 255);
    EXPECT_EQ(FormulaCode::DecodeColumn(0x80FF, 0), 255);
    EXPECT_EQ(FormulaCode::DecodeColumn(0x80FF, 1), 0);
    EXPECT_EQ(FormulaCode::DecodeRow(0xBFFF, 0), 8191);
    EXPECT_EQ(FormulaCode::DecodeRow(0x8001, 8191), 0);
    // Absolute words name their value, whatever the cell; foreign high bits are masked.
    EXPECT_EQ(FormulaCode::DecodeColumn(0x00FF, 17), 255);
    EXPECT_EQ(FormulaCode::DecodeRow(0x1FFF, 17), 8191);
    EXPECT_EQ(FormulaCode::DecodeRow(0x3FFF, 17), 8191);

    // Every column from every column, and every row from a few rows, comes back.
    for (int32_t own = 0; own < 256; ++own)
        for (int32_t target = 0; target < 256; ++target)
            ASSERT_EQ(
                FormulaCode::DecodeColumn(FormulaCode::EncodeReference(target, own, false), own),
                target);
    for (int32_t own : {0, 1, 4095, 4096, 8190, 8191})
        for (int32_t target = 0; target < 8192; ++target) {
            ASSERT_EQ(FormulaCode::DecodeRow(FormulaCode::EncodeReference(target, own, false), own),
                      target);
            ASSERT_EQ(FormulaCode::DecodeRow(FormulaCode::EncodeReference(target, own, true), own),
                      target);
        }
}

TEST(FormulaCode, ItemSizesStayInsideTheCode)
{
    struct Case
    {
        Bytes code;
        uint16_t pos;
        bool ok;
        uint16_t size;
    };
    const Case CASES[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 3}, 0, true, 9},
        {{0, 0, 0, 0, 0, 0, 0, 0xF8}, 0, false, 0}, // number cut short
        {{1, 0, 0x80, 0, 0x80, 3}, 0, true, 5},
        {{1, 0, 0x80, 0}, 0, false, 0},
        {{2, 0, 0x80, 0, 0x80, 1, 0x80, 1, 0x80}, 0, true, 9},
        {{5, 1, 0, 3}, 0, true, 3},
        {{5, 1}, 0, false, 0},
        {{6, 'a', 'b', 0, 3}, 0, true, 4},
        {{6, 0, 3}, 0, true, 2},
        {{6, 'a', 'b'}, 0, false, 0}, // no NUL inside the code
        {{7, 'x', 0}, 0, true, 3},
        {{5, 1, 0, 80, 1, 3}, 3, true, 2}, // count byte
        {{5, 1, 0, 80}, 3, false, 0},      // count byte missing
        {{5, 1, 0, 91, 3}, 3, true, 1},    // "???": no operand
        {{9}, 0, true, 1},
        {{9}, 1, false, 0}, // position past the end
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(testing::PrintToString(c.code));
        uint16_t size = 0;
        EXPECT_EQ(FormulaCode::GetItemSize(c.code.data(), static_cast<uint16_t>(c.code.size()),
                                           c.pos, size),
                  c.ok);
        if (c.ok) {
            EXPECT_EQ(size, c.size);
        }
    }
}

// Sound codes of every kind of item, as the compiler writes them.
const Bytes SOUND_CODES[] = {
    {0x01, 0xFF, 0xBF, 0x00, 0x80, 0x05, 0x02, 0x00, 0x09, 0x03},                   // A1+2
    {0x02, 0x00, 0x80, 0xFD, 0xBF, 0x00, 0x80, 0xFF, 0xBF, 0x50, 0x01, 0x03},       // SUM(A1:A3)
    {0x01, 0xFF, 0x00, 0xFF, 0x1F, 0x03},                                           // $IV$8192
    {0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x09, 0x04, 0x05, 0x03, 0x00, 0x0B, 0x03}, // (1+2)*3
    {0x06, 'a', 0x00, 0x06, 0x00, 0x18, 0x16, 0x17, 0x08, 0x03},                    // -+NOT("a"&"")
    {0x26, 0x03},                                                                   // PI()
    {0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x05, 0x03, 0x00, 0x30, 0x03, 0x03},       // CHOOSE(1;2;3)
};

struct FaultCase
{
    const char* what;
    Bytes code;
    CodeFault fault;
    uint16_t pos;
};

TEST(FormulaCode, ValidateAcceptsSoundCode)
{
    for (const Bytes& code : SOUND_CODES) {
        SCOPED_TRACE(testing::PrintToString(code));
        EXPECT_EQ(FormulaCode::Validate(code.data(), static_cast<uint16_t>(code.size())), CODE_OK);
    }
    // Codes without meaning stand for ERROR on the top value: one value needed, none popped.
    const Bytes meaningless[] = {
        {0x05, 0x01, 0x00, 0x5B, 0x03},             // "???" 91 with one value (the table says 3)
        {0x05, 0x01, 0x00, 0x73, 0x03},             // 115, no entry
        {0x05, 0x01, 0x00, 0x19, 0x1E, 0x03},       // 25 and 30
        {0x05, 0x01, 0x00, 0x7A, 0xFF, 0x03},       // 122 and 255
        {0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x03}, // two values left: the top is the result
    };
    for (const Bytes& code : meaningless) {
        SCOPED_TRACE(testing::PrintToString(code));
        EXPECT_EQ(FormulaCode::Validate(code.data(), static_cast<uint16_t>(code.size())), CODE_OK);
    }
    EXPECT_EQ(FormulaCode::Validate(ERROR_FORMULA_CODE, 2), CODE_OK);
}

TEST(FormulaCode, ValidateRefusesMalformedCode)
{
    Bytes deep;
    for (int i = 0; i < 256; ++i)
        deep.insert(deep.end(), {0x05, 0x01, 0x00});
    Bytes deepEnough(deep.begin(), deep.end() - 3);
    deepEnough.push_back(0x03);
    ASSERT_EQ(FormulaCode::Validate(deepEnough.data(), static_cast<uint16_t>(deepEnough.size())),
              CODE_OK); // 255 values are allowed
    deep.push_back(0x03);
    Bytes tooLong(2048, 0x17);
    tooLong[0] = 0x05;
    tooLong[1] = 0x01;
    tooLong[2] = 0x00;
    tooLong.back() = 0x03;

    const FaultCase CASES[] = {
        {"nothing", {}, CODE_EMPTY, 0},
        {"2048 bytes", tooLong, CODE_TOO_LONG, 0},
        {"number cut short", {0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0x03}, CODE_TRUNCATED, 3},
        {"string without NUL", {0x06, 'a', 'b', 0x03}, CODE_TRUNCATED, 0},
        {"count byte missing", {0x05, 0x01, 0x00, 0x50}, CODE_TRUNCATED, 3},
        {"no end", {0x05, 0x01, 0x00}, CODE_NO_END, 3},
        {"end hidden in a number", {0x00, 0, 0, 0, 0, 0, 0, 0xF0, 0x03}, CODE_NO_END, 9},
        {"bytes after the end", {0x05, 0x01, 0x00, 0x03, 0x00}, CODE_TRAILING_BYTES, 3},
        {"name", {0x07, 'X', 0x00, 0x03}, CODE_NAME, 0},
        {"name after a value", {0x05, 0x01, 0x00, 0x07, 0x00, 0x03}, CODE_NAME, 3},
        {"operator without operands", {0x09, 0x03}, CODE_UNDERFLOW, 0},
        {"operator with one operand", {0x05, 0x01, 0x00, 0x09, 0x03}, CODE_UNDERFLOW, 3},
        {"negation of nothing", {0x08, 0x05, 0x01, 0x00, 0x03}, CODE_UNDERFLOW, 0},
        {"parenthesis of nothing", {0x04, 0x05, 0x01, 0x00, 0x03}, CODE_UNDERFLOW, 0},
        {"meaningless code on an empty stack", {0x5B, 0x03}, CODE_UNDERFLOW, 0},
        {"function short of arguments", {0x05, 0x01, 0x00, 0x2A, 0x03}, CODE_UNDERFLOW, 3},
        {"256 values", deep, CODE_OVERFLOW, 765},
        {"count 0", {0x05, 0x01, 0x00, 0x50, 0x00, 0x03}, CODE_BAD_COUNT, 3},
        {"count above the stack", {0x05, 0x01, 0x00, 0x50, 0x02, 0x03}, CODE_BAD_COUNT, 3},
        {"end on an empty stack", {0x03}, CODE_NO_RESULT, 0},
    };
    for (const FaultCase& c : CASES) {
        SCOPED_TRACE(c.what);
        uint16_t pos = 0xFFFF;
        EXPECT_EQ(FormulaCode::Validate(c.code.data(), static_cast<uint16_t>(c.code.size()), &pos),
                  c.fault);
        EXPECT_EQ(pos, c.pos);
    }
    EXPECT_EQ(FormulaCode::Validate(nullptr, 5), CODE_EMPTY);
}

// Every cut of a sound code is refused, and random bytes never make the check read outside
// the code (each code lives in a buffer of exactly its size, so a sanitizer build sees any
// stray read).
TEST(FormulaCode, ValidateSurvivesCutsAndNoise)
{
    for (const Bytes& code : SOUND_CODES)
        for (size_t length = 0; length < code.size(); ++length) {
            const Bytes cut(code.begin(), code.begin() + static_cast<long>(length));
            EXPECT_NE(FormulaCode::Validate(cut.data(), static_cast<uint16_t>(cut.size())), CODE_OK)
                << testing::PrintToString(code) << " cut at " << length;
        }

    std::mt19937 rng(20240601);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        Bytes code(1 + rng() % 24);
        for (uint8_t& b : code)
            b = static_cast<uint8_t>(rng() % 40); // mostly meaningful opcodes
        if (FormulaCode::Validate(code.data(), static_cast<uint16_t>(code.size())) != CODE_OK)
            continue;
        ++accepted;
        // What passes ends with OP_END, and walking it item by item lands exactly on that end.
        uint16_t pos = 0;
        uint16_t size = 0;
        while (code[pos] != OP_END) {
            ASSERT_TRUE(FormulaCode::GetItemSize(code.data(), static_cast<uint16_t>(code.size()),
                                                 pos, size));
            pos = static_cast<uint16_t>(pos + size);
            ASSERT_LT(pos, code.size());
        }
        EXPECT_EQ(pos + 1u, code.size());
    }
    EXPECT_GT(accepted, 0);
}

} // namespace
