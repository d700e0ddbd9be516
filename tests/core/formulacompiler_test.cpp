/*
 * Compiles formula texts and compares the resulting byte code, error codes and limits with fixed
 * expectations. Code is a sequence of items in postfix order closed by OP_END, so operands come
 * before the operator or function that takes them. Small helpers wrap a new compiler for each
 * text, and the tables feed them a text together with a zero-based cell, because relative
 * references are stored as offsets from that cell. Later tests build long or deeply nested texts
 * to hit the code length, operand stack, argument count and nesting limits from both sides.
 */
#include "core/formulacompiler.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes CodeOf(const FormulaCompiler& compiler)
{
    // Copies the bytes out, so the result outlives the compiler and stays unchanged when the same
    // compiler is used again.
    return Bytes(compiler.GetCode(), compiler.GetCode() + compiler.GetCodeLength());
}

// The code of text compiled in the cell (column, row); empty when it does not compile.
Bytes Compile(const std::string& text, int32_t column = 0, int32_t row = 0)
{
    FormulaCompiler compiler;
    if (compiler.Compile(String(text.c_str()), Pair(column, row)) != CE_NONE)
        return {};
    return CodeOf(compiler);
}

// Compiles in the cell A1, which suits texts whose result does not depend on the position.
int16_t CompileError(const std::string& text)
{
    FormulaCompiler compiler;
    return compiler.Compile(String(text.c_str()), Pair(0, 0));
}

std::string Repeat(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// A text, the zero-based cell it is compiled in, and the exact bytes expected, including the
// closing 0x03.
struct CodeCase
{
    const char* text;
    int32_t column;
    int32_t row;
    Bytes code;
};

// References hold column and row as 16-bit values, low byte first. Bit 15 marks a relative part,
// and the low 14 bits then hold the offset in two's complement. A1 compiled in B1 has column
// offset -1, which is 0x3FFF; with bit 15 this is 0xBFFF, stored as FF BF, while the row offset 0
// becomes 00 80. Absolute parts are plain zero-based indexes, so $IV is FF 00. SUM and CHOOSE
// carry a count byte after their opcode; ROUND and PI, with a fixed number of arguments, do not.
const CodeCase CODE_CASES[] = {
    // The byte examples of the code's description.
    {"A1+2", 1, 0, {0x01, 0xFF, 0xBF, 0x00, 0x80, 0x05, 0x02, 0x00, 0x09, 0x03}},
    {"SUM(A1:A3)", 0, 3, {0x02, 0x00, 0x80, 0xFD, 0xBF, 0x00, 0x80, 0xFF, 0xBF, 0x50, 0x01, 0x03}},
    {"$IV$8192", 7, 7, {0x01, 0xFF, 0x00, 0xFF, 0x1F, 0x03}},
    {"(1+2)*3",
     0,
     0,
     {0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x09, 0x04, 0x05, 0x03, 0x00, 0x0B, 0x03}},
    {"B2+$B$2", 2, 2, {0x01, 0xFF, 0xBF, 0xFF, 0xBF, 0x01, 0x01, 0x00, 0x01, 0x00, 0x09, 0x03}},
    {"IV1", 0, 0, {0x01, 0xFF, 0x80, 0x00, 0x80, 0x03}},
    {"$A1", 3, 0, {0x01, 0x00, 0x00, 0x00, 0x80, 0x03}},
    {"A$1", 3, 0, {0x01, 0xFD, 0xBF, 0x00, 0x00, 0x03}},
    {"C1:A1", 0, 0, {0x02, 0x02, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x03}}, // as written
    {"SUM(A1;B1;C1)",
     0,
     0,
     {0x01, 0x00, 0x80, 0x00, 0x80, 0x01, 0x01, 0x80, 0x00, 0x80, 0x01, 0x02, 0x80, 0x00, 0x80,
      0x50, 0x03, 0x03}},
    {"CHOOSE(2;A1;B1;C1)", 0, 0, {0x05, 0x02, 0x00, 0x01, 0x00, 0x80, 0x00, 0x80, 0x01, 0x01, 0x80,
                                  0x00, 0x80, 0x01, 0x02, 0x80, 0x00, 0x80, 0x30, 0x04, 0x03}},
    {"PI()", 0, 0, {0x26, 0x03}},
    {"ROUND(1;2)", 0, 0, {0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x3F, 0x03}},
    // Numbers: up to 32767 in digits only is an integer item, anything else a double.
    {"32767", 0, 0, {0x05, 0xFF, 0x7F, 0x03}},
    {"0", 0, 0, {0x05, 0x00, 0x00, 0x03}},
    {"32768", 0, 0, {0x00, 0, 0, 0, 0, 0, 0, 0xE0, 0x40, 0x03}},
    {"1.0", 0, 0, {0x00, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x03}},
    {"1.5", 0, 0, {0x00, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0x03}},
    {"65537", 0, 0, {0x00, 0, 0, 0, 0, 0x10, 0, 0xF0, 0x40, 0x03}}, // no 16-bit wrap to 1
    // Strings keep every character but the quote; "|" is dropped even inside them.
    {"\"a;b,c\"", 0, 0, {0x06, 'a', ';', 'b', ',', 'c', 0x00, 0x03}},
    {"\"\"", 0, 0, {0x06, 0x00, 0x03}},
    {"\"ab", 0, 0, {0x06, 'a', 'b', 0x00, 0x03}}, // the closing quote may be missing
    {"\"a|b\"", 0, 0, {0x06, 'a', 'b', 0x00, 0x03}},
    {"\"\x01\x02\x03\xE4\"", 0, 0, {0x06, 0x01, 0x02, 0x03, 0xE4, 0x00, 0x03}},
    // Operators and their precedence.
    {"-2^2", 0, 0, {0x05, 0x02, 0x00, 0x08, 0x05, 0x02, 0x00, 0x0D, 0x03}}, // (-2)^2
    {"2^3^2", 0, 0, {0x05, 0x02, 0x00, 0x05, 0x03, 0x00, 0x05, 0x02, 0x00, 0x0D, 0x0D, 0x03}},
    {"1-2-3", 0, 0, {0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x0A, 0x05, 0x03, 0x00, 0x0A, 0x03}},
    {"1<2<3", 0, 0, {0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x12, 0x05, 0x03, 0x00, 0x12, 0x03}},
    {"1+2*3", 0, 0, {0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x05, 0x03, 0x00, 0x0B, 0x09, 0x03}},
    {"2*-3", 0, 0, {0x05, 0x02, 0x00, 0x05, 0x03, 0x00, 0x08, 0x0B, 0x03}},
    {"2^-1", 0, 0, {0x05, 0x02, 0x00, 0x05, 0x01, 0x00, 0x08, 0x0D, 0x03}},
    {"+1", 0, 0, {0x05, 0x01, 0x00, 0x17, 0x03}},
    {"1/2&3", 0, 0, {0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x0C, 0x05, 0x03, 0x00, 0x18, 0x03}},
    {"1=2", 0, 0, {0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x0E, 0x03}},
    {"1<>2", 0, 0, {0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x0F, 0x03}},
    {"1<=2", 0, 0, {0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x10, 0x03}},
    {"1>=2", 0, 0, {0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x11, 0x03}},
    {"1>2", 0, 0, {0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x13, 0x03}},
    {"1 AND 2 OR 3",
     0,
     0,
     {0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x14, 0x05, 0x03, 0x00, 0x15, 0x03}},
    {"NOT 1 AND 2", 0, 0, {0x05, 0x01, 0x00, 0x16, 0x05, 0x02, 0x00, 0x14, 0x03}}, // (NOT 1) AND 2
    {"NOT 1=2", 0, 0, {0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x0E, 0x16, 0x03}},
};

TEST(FormulaCompiler, WritesTheDocumentedBytes)
{
    for (const CodeCase& c : CODE_CASES) {
        SCOPED_TRACE(c.text);
        const Bytes code = Compile(c.text, c.column, c.row);
        EXPECT_EQ(code, c.code);
        // The validator must accept what the compiler writes, so both have to agree on the size
        // and stack effect of each item.
        EXPECT_EQ(FormulaCode::Validate(code.data(), static_cast<uint16_t>(code.size())), CODE_OK);
    }
}

TEST(FormulaCompiler, SpellingsOfTheSameFormula)
{
    // Each pair holds a loose spelling and the plain one it must match byte for byte. The compiled
    // code keeps no trace of case, blanks or dropped characters.
    const char* const SAME[][2] = {
        {"sum(a1..a3)", "SUM(A1..A3)"},
        {"SUM(A1..A3)", "SUM(A1:A3)"},
        {"A1 : B2", "A1:B2"},
        {"A1...B2", "A1:B2"},     // the third point is dropped
        {"SUM(1,5)", "SUM(1.5)"}, // a comma is a decimal point
        {".5", "5"},              // a leading point is dropped
        {"1.5.2", "1.5"},
        {"$A $1", "$A$1"}, // blanks between the pieces
        {"A01", "A1"},
        {"a|1", "A1"},
        {" 1 +  2 ", "1+2"},
        {"If(a1;1;0)", "IF(A1;1;0)"},
        {"1 and 2", "1 AND 2"},
        {"5%", "5"}, // other characters are dropped
    };
    for (const auto& pair : SAME) {
        SCOPED_TRACE(pair[0]);
        const Bytes code = Compile(pair[0], 4, 9);
        // Compile returns empty bytes for a refused text, so two refused spellings would compare
        // equal without this check.
        EXPECT_FALSE(code.empty());
        EXPECT_EQ(code, Compile(pair[1], 4, 9));
    }
    // Keywords are accepted between the parentheses of a function call, whereas a plain group such
    // as (A1>0 AND B1>0) is refused with CE_CLOSE.
    EXPECT_FALSE(Compile("IF(A1>0 AND B1>0;1;0)").empty());
    EXPECT_FALSE(Compile("IV8192").empty());
}

TEST(FormulaCompiler, RelativeCodeDependsOnTheCell)
{
    // With both parts absolute the code is the same in A1 and in the far cell. One relative part,
    // column or row, is enough to make it differ, as the next two checks show.
    EXPECT_EQ(Compile("$A$1+$B$7", 0, 0), Compile("$A$1+$B$7", 200, 5000));
    EXPECT_NE(Compile("$A$1+B$7", 0, 0), Compile("$A$1+B$7", 200, 5000));
    EXPECT_NE(Compile("$A$1+$B7", 0, 0), Compile("$A$1+$B7", 200, 5000));
    // Bit 14 stays clear whatever the offset.
    for (const char* text : {"A1", "IV8192", "A8192", "IV1"})
        for (int32_t cell : {0, 1, 128, 255}) {
            // The row runs up to 255 * 32 = 8160, still inside the 8192 rows. Bytes 2 and 4 are
            // the high bytes of column and row, so 0x40 there is bit 14 of the 16-bit value.
            const Bytes code = Compile(text, cell, cell * 32);
            ASSERT_EQ(code.size(), 6u);
            EXPECT_EQ(code[2] & 0x40, 0);
            EXPECT_EQ(code[4] & 0x40, 0);
        }
}

TEST(FormulaCompiler, RefusesWithTheSyntaxErrorCode)
{
    struct Case
    {
        std::string text;
        int16_t error;
    };
    // The code tells how far the compiler got: CE_OPERAND for a missing operand, CE_CLOSE for a
    // missing or unexpected end of a group, CE_LEFTOVER for text after a complete formula. An
    // empty text gives CE_CLOSE, but blanks alone give CE_UNKNOWN. 4294967297 is 2^32 + 1, which
    // would become row 1 in 32-bit arithmetic. The literals with \xC9 are split because a hex
    // escape would otherwise take the following 1 as another digit.
    const Case CASES[] = {
        {"", CE_CLOSE},
        {"(1+2", CE_CLOSE},
        {"(A1>0 AND B1>0)", CE_CLOSE}, // no keywords inside parentheses
        {"PI(1)", CE_CLOSE},
        {"ROUND(1;2;3)", CE_CLOSE}, // too many arguments
        {"SUM(1;2", CE_CLOSE},
        {"--2", CE_OPERAND},
        {"ROUND(1)", CE_OPERAND}, // too few arguments
        {"SUM()", CE_OPERAND},
        {"SUM(A1;)", CE_OPERAND},
        {"*1", CE_OPERAND},
        {"1+)", CE_OPERAND},
        {"NOT NOT A1", CE_UNKNOWN},
        {"PI", CE_UNKNOWN},
        {"IF1", CE_UNKNOWN}, // function names win over columns
        {"FV1", CE_UNKNOWN},
        {"IW1", CE_UNKNOWN},
        {"A0", CE_UNKNOWN},
        {"A8193", CE_UNKNOWN},
        {"A4294967297", CE_UNKNOWN}, // no wrap to A1
        {"A99999999999999999999", CE_UNKNOWN},
        {"ABC1", CE_UNKNOWN},
        {"\xC9"
         "1",
         CE_UNKNOWN}, // a letter, but no column letter
        {"A\xC9"
         "1",
         CE_UNKNOWN},
        {"FOO(1)", CE_UNKNOWN},
        {"1+", CE_UNKNOWN}, // operand expected at the end
        {"   ", CE_UNKNOWN},
        {"|", CE_UNKNOWN},
        {"A1 B1", CE_LEFTOVER},
        {"2A1", CE_LEFTOVER},
        {"1E5", CE_LEFTOVER}, // no exponent notation
        {"A1 ..B2", CE_LEFTOVER},
        {"1)", CE_LEFTOVER},
        {"1" + std::string(400, '0'), CE_LIMIT}, // beyond the largest double
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CompileError(c.text), c.error);
    }
}

TEST(FormulaCompiler, LengthAfterSuccessFailureAndEmptyText)
{
    // One compiler serves all the calls here, since the point is what an earlier result leaves
    // behind.
    FormulaCompiler compiler;
    ASSERT_EQ(compiler.Compile(String("A1"), Pair(0, 0)), CE_NONE);
    EXPECT_EQ(compiler.GetCodeLength(), 6);
    EXPECT_EQ(compiler.Compile(String(""), Pair(0, 0)), CE_CLOSE);
    EXPECT_EQ(compiler.GetCodeLength(), 6); // the empty text changes nothing
    EXPECT_NE(compiler.Compile(String("A1+"), Pair(0, 0)), CE_NONE);
    // Unlike the empty text, a formula that fails while being compiled clears the length, so the
    // earlier six bytes can't be mistaken for its code.
    EXPECT_EQ(compiler.GetCodeLength(), 0);
    ASSERT_EQ(compiler.Compile(String("1"), Pair(0, 0)), CE_NONE);
    EXPECT_EQ(CodeOf(compiler), (Bytes{0x05, 0x01, 0x00, 0x03}));
}

TEST(FormulaCompiler, CodeLengthLimit)
{
    // A string of n bytes takes n + 3 bytes with its opcode, NUL and OP_END.
    const Bytes fits = Compile("\"" + std::string(2044, 'x') + "\"");
    // 2044 characters give 2044 + 3 = 2047 bytes, the largest code accepted; one more character
    // would need 2048.
    ASSERT_EQ(fits.size(), 2047u);
    EXPECT_EQ(fits.back(), OP_END);
    EXPECT_EQ(CompileError("\"" + std::string(2045, 'x') + "\""), CE_LIMIT);

    // Ten bytes per term: 204 terms fit, 205 do not.
    std::string sum = "1.5" + Repeat("+1.5", 203);
    // A double takes 9 bytes, each "+" one and OP_END one, so n terms need 9n + (n - 1) + 1 = 10n
    // bytes. 205 terms would need 2050, above 2047.
    EXPECT_EQ(Compile(sum).size(), 2040u);
    EXPECT_EQ(CompileError(sum + "+1.5"), CE_LIMIT);

    // Texts far beyond the limit are refused cleanly.
    EXPECT_EQ(CompileError("1" + Repeat("+1", 5000)), CE_LIMIT);
    EXPECT_EQ(CompileError(Repeat("\"a\"&", 16000) + "\"a\""), CE_LIMIT);
}

TEST(FormulaCompiler, StackDepthAndArgumentLimits)
{
    // 2^2^...^2 pushes every operand before the first "^": 255 fit on the stack, 256 do not.
    const std::string power255 = "2" + Repeat("^2", 254);
    // 255 operands of 3 bytes, 254 operators and OP_END make 1020 bytes, far below the length
    // limit. The refusal of one more operand therefore comes from the stack and not from the code
    // size.
    const Bytes code = Compile(power255);
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(FormulaCode::Validate(code.data(), static_cast<uint16_t>(code.size())), CODE_OK);
    EXPECT_EQ(CompileError(power255 + "^2"), CE_LIMIT);
    EXPECT_EQ(CompileError("2" + Repeat("^2", 5000)), CE_LIMIT);

    // The count byte holds 255 arguments.
    const Bytes sum255 = Compile("SUM(1" + Repeat(";1", 254) + ")");
    ASSERT_GE(sum255.size(), 3u);
    // The code ends with the function opcode, the count byte and OP_END, hence the positions 3 and
    // 2 from the end.
    EXPECT_EQ(sum255[sum255.size() - 3], FN_SUM);
    EXPECT_EQ(sum255[sum255.size() - 2], 255);
    EXPECT_EQ(CompileError("SUM(1" + Repeat(";1", 255) + ")"), CE_LIMIT);
    EXPECT_EQ(CompileError("SUM(1" + Repeat(";1", 5000) + ")"), CE_LIMIT);

    // 1+(1+(1+...)) stays within the nesting limit but needs more stack than there is.
    const int deep = FormulaCompiler::MAX_NESTING;
    // Each "1+(" leaves its 1 on the stack until the group closes, so the innermost 1 needs place
    // number deep + 1.
    EXPECT_EQ(CompileError(Repeat("1+(", deep) + "1" + Repeat(")", deep)), CE_LIMIT);
}

TEST(FormulaCompiler, NestingLimitWithoutNativeRecursion)
{
    const int limit = FormulaCompiler::MAX_NESTING;
    // Parentheses and function calls count towards the same limit: exactly MAX_NESTING levels
    // compile, one more gives CE_LIMIT.
    EXPECT_EQ(CompileError(Repeat("(", limit) + "1" + Repeat(")", limit)), CE_NONE);
    EXPECT_EQ(CompileError(Repeat("(", limit + 1) + "1" + Repeat(")", limit + 1)), CE_LIMIT);
    EXPECT_EQ(CompileError(Repeat("ABS(", limit) + "1" + Repeat(")", limit)), CE_NONE);
    EXPECT_EQ(CompileError(Repeat("ABS(", limit + 1) + "1" + Repeat(")", limit + 1)), CE_LIMIT);
    EXPECT_EQ(CompileError(Repeat("-(", limit + 1) + "1" + Repeat(")", limit + 1)), CE_LIMIT);

    // Thousands of levels, closed or not, and the longest text a String holds.
    EXPECT_EQ(CompileError(Repeat("(", 5000) + "1" + Repeat(")", 5000)), CE_LIMIT);
    EXPECT_EQ(CompileError(Repeat("(", 5000)), CE_LIMIT);
    EXPECT_EQ(CompileError(Repeat("IF(", 5000) + "1"), CE_LIMIT);
    EXPECT_EQ(CompileError(Repeat("SUM(NOT ", 5000)), CE_LIMIT);
    // For the longest texts only the refusal is checked, not the error code, because several rules
    // are broken at once.
    EXPECT_NE(CompileError(std::string(STRING_MAXLEN, '(')), CE_NONE);
    EXPECT_NE(CompileError(std::string(STRING_MAXLEN, '-')), CE_NONE);
    EXPECT_NE(CompileError(Repeat("A1:", STRING_MAXLEN / 3)), CE_NONE);
}

// Numbers are read with "." whatever the process locale says.
TEST(FormulaCompiler, NumbersIgnoreTheProcessLocale)
{
    // Copied into a string because later setlocale calls may overwrite the storage the returned
    // pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* german = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "it_IT.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            // The first installed name wins. A failed setlocale returns null and leaves the locale
            // as it was.
            german = name;
            break;
        }
    const Bytes code = Compile("1.25");
    const Bytes comma = Compile("1,25");
    // Restored before the checks and before the skip, which returns from the test, so later tests
    // run in the original locale.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(code, (Bytes{0x00, 0, 0, 0, 0, 0, 0, 0xF4, 0x3F, 0x03}));
    EXPECT_EQ(comma, code);
    if (!german)
        GTEST_SKIP() << "no locale with a decimal comma installed";
}

} // namespace
