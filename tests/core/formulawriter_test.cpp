/*
 * Turns formula code back into text and checks the result against fixed texts, error codes and the
 * compiler itself. The fixture holds one compiler and one writer, so a test can compile, write and
 * compile again, and can see what one call leaves behind for the next. Because the writer takes
 * its decimal separator from the system's international settings, these are set to a known state
 * before each test and put back afterwards. The last part is a round trip over a fixed corpus and
 * over generated formulas, where the second code must equal the first in the same cell.
 */
#include "core/formulawriter.h"

#include "core/cell.h"
#include "core/formulacompiler.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Keeps the system's international settings as they were before the test.
class FormulaWriterTest : public testing::Test
{
protected:
    // Saves the settings before changing them, then selects the point, so the expected texts don't
    // depend on the machine.
    void SetUp() override
    {
        m_saved = International::GetSystem();
        UseDecimalSep('.');
    }
    void TearDown() override { International::SetSystem(m_saved); }

    // Starts from the US settings each time, so calls don't build on each other. The thousands
    // separator is switched along with the decimal one, which keeps the two from being the same
    // character.
    static void UseDecimalSep(char sep)
    {
        International intl = International::MakeUS();
        intl.ChangeNumDecimalSep(sep);
        intl.ChangeNumThousandSep(sep == ',' ? '.' : ',');
        International::SetSystem(intl);
    }

    // Returns a copy, because the next call to the shared compiler replaces its code. Empty bytes
    // mean that the text was refused.
    Bytes CompileIn(const std::string& text, int32_t column, int32_t row)
    {
        if (m_compiler.Compile(String(text.c_str()), Pair(column, row)) != CE_NONE)
            return {};
        return Bytes(m_compiler.GetCode(), m_compiler.GetCode() + m_compiler.GetCodeLength());
    }
    // The characters are copied into the returned std::string while the temporary String still
    // exists.
    std::string Write(const Bytes& code, int32_t column = 0, int32_t row = 0)
    {
        return m_writer
            .CodeToText(code.data(), static_cast<uint16_t>(code.size()), Pair(column, row))
            .GetStr();
    }
    // Compiles, writes and gives the text; "<error>" when the text does not compile.
    std::string Rewrite(const std::string& text, int32_t column = 0, int32_t row = 0)
    {
        const Bytes code = CompileIn(text, column, row);
        return code.empty() ? "<error>" : Write(code, column, row);
    }

    FormulaCompiler m_compiler;
    FormulaWriter m_writer;
    International m_saved;
};

TEST_F(FormulaWriterTest, WritesTheDocumentedTexts)
{
    struct Case
    {
        const char* text;
        int32_t column;
        int32_t row;
        const char* written;
    };
    // The written form is the normal one: capitals, ":" for ranges, no blanks except around
    // keywords, which is why NOT starts with one. 1.0 keeps its ".0", since a bare 1 would compile
    // to an integer item and no longer to a double. Small and large values are spelled out,
    // because the compiler reads no exponents. -2^2 needs no parentheses: the sign binds tighter
    // than "^" in this language.
    const Case CASES[] = {
        {"A1+2", 1, 0, "A1+2"},
        {"$IV$8192", 0, 0, "$IV$8192"},
        {"SUM(A1:A3)", 0, 3, "SUM(A1:A3)"},
        {"sum(a1..a3)", 0, 3, "SUM(A1:A3)"},
        {"(1+2)*3", 0, 0, "(1+2)*3"},
        {"1+2*3", 0, 0, "1+2*3"},
        {"1 + 2 * ( 3 - 4 )", 0, 0, "1+2*(3-4)"},
        {"\"abc\"&\"\"", 0, 0, "\"abc\"&\"\""},
        {"A1 and B1 or C1", 0, 0, "A1 AND B1 OR C1"},
        {"NOT A1", 0, 0, " NOT A1"},
        {"CHOOSE(1;2;3)", 0, 0, "CHOOSE(1;2;3)"},
        {"$A1+A$1+$a$1", 5, 5, "$A1+A$1+$A$1"},
        {"-2^2", 0, 0, "-2^2"},
        {"1<>2", 0, 0, "1<>2"},
        {"lenght(\"x\")", 0, 0, "LENGHT(\"x\")"},
        {"1,5", 0, 0, "1.5"},
        {"1.0", 0, 0, "1.0"},
        {"0.00001*100000000000", 0, 0, "0.00001*100000000000"}, // never 1e-05 or 1e+11
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Rewrite(c.text, c.column, c.row), c.written);
        EXPECT_EQ(m_writer.GetError(), WE_NONE);
    }
}

TEST_F(FormulaWriterTest, ResolvesReferencesAgainstTheCellAndWraps)
{
    // A1 seen from B1 is one column left; in A1 the same code names IV1.
    const Bytes left = {0x01, 0xFF, 0xBF, 0x00, 0x80, 0x03};
    // The bytes FF BF are the relative column offset -1. From column 1 this gives 0, column A;
    // from column 0 it gives -1, which wraps to 255, column IV.
    EXPECT_EQ(Write(left, 1, 0), "A1");
    EXPECT_EQ(Write(left, 0, 0), "IV1");
    // One row up from row 1 is row 8192; one row down from row 8192 is row 1.
    EXPECT_EQ(Write({0x01, 0x00, 0x80, 0xFF, 0xBF, 0x03}, 0, 0), "A8192");
    EXPECT_EQ(Write({0x01, 0x00, 0x80, 0x01, 0x80, 0x03}, 0, 8191), "A1");
    // Column 255 + 1 = 256 wraps to 0, the same way as the rows do at 8192.
    EXPECT_EQ(Write({0x01, 0x01, 0x80, 0x00, 0x80, 0x03}, 255, 0), "A1");
    // Column names across the letters.
    EXPECT_EQ(Write({0x01, 25, 0, 0, 0, 0x03}), "$Z$1");
    EXPECT_EQ(Write({0x01, 26, 0, 0, 0, 0x03}), "$AA$1");
    EXPECT_EQ(Write({0x01, 51, 0, 0, 0, 0x03}), "$AZ$1");
    EXPECT_EQ(Write({0x01, 52, 0, 0, 0, 0x03}), "$BA$1");
    EXPECT_EQ(Write({0x01, 255, 0, 0, 0, 0x03}), "$IV$1");
    // Ranges keep their corners as written.
    EXPECT_EQ(Rewrite("C3:A1", 4, 4), "C3:A1");
}

TEST_F(FormulaWriterTest, ItemsTheCompilerNeverWrites)
{
    // FB FF is -5 as a signed 16-bit value. The compiler would write 5 followed by the unary minus
    // instead.
    EXPECT_EQ(Write({0x05, 0xFB, 0xFF, 0x03}), "-5");                   // negative integer
    EXPECT_EQ(Write({0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x03}), "12"); // two texts left
    // An item 0x07 carries a text up to its NUL like a string item, but is written without quotes.
    EXPECT_EQ(Write({0x07, 'N', 'A', 'M', 'E', 0x00, 0x03}), "NAME");
    EXPECT_EQ(Write({0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x05, 0x03, 0x00, 0x5B, 0x03}),
              "\?\?\?(1;2;3)");
    EXPECT_EQ(Write({0x20, 0x03}), "ERROR()");
    // A lone OP_END is a complete code with nothing in it and gives an empty text, unlike a code
    // of no bytes, which is an error.
    EXPECT_EQ(Write({0x03}), "");
}

// The code without its OP_PAREN items.
Bytes WithoutParens(const Bytes& code)
{
    Bytes items;
    uint16_t size = 0;
    // Steps from item to item, because a byte equal to OP_PAREN can also be part of an operand,
    // such as the 4 in the integer item 05 04 00. GetItemSize sets size before the loop adds it to
    // pos.
    for (uint16_t pos = 0; pos < code.size(); pos = static_cast<uint16_t>(pos + size)) {
        if (!FormulaCode::GetItemSize(code.data(), static_cast<uint16_t>(code.size()), pos, size))
            return {};
        if (code[pos] != OP_PAREN)
            items.insert(items.end(), code.begin() + pos, code.begin() + pos + size);
    }
    return items;
}

// Lotus code groups by its own precedence and may lack OP_PAREN where this language needs
// one; the writer then adds parentheses so that the text computes what the code does.
TEST_F(FormulaWriterTest, ParenthesesWhereForeignCodeGroupsOtherwise)
{
    struct Case
    {
        Bytes code;
        const char* text;
        bool compiles; // to the same code, apart from OP_PAREN items
    };
    // Each code is postfix, so its grouping is fixed by the order of the items. 2 2 ^ followed by
    // the minus means -(2^2); without the parentheses the text would be read as (-2)^2. In the
    // same way 1 2 3 - - subtracts 2-3 from 1 and needs "1-(2-3)", while NOT over 1+2 needs
    // nothing, as NOT binds more weakly than "+".
    const Case CASES[] = {
        {{0x05, 0x02, 0x00, 0x05, 0x02, 0x00, 0x0D, 0x08, 0x03}, "-(2^2)", true},
        {{0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x09, 0x05, 0x03, 0x00, 0x0B, 0x03}, "(1+2)*3", true},
        {{0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x05, 0x03, 0x00, 0x0A, 0x0A, 0x03}, "1-(2-3)", true},
        {{0x05, 0x02, 0x00, 0x05, 0x03, 0x00, 0x0D, 0x05, 0x02, 0x00, 0x0D, 0x03}, "(2^3)^2", true},
        {{0x01, 0x00, 0x80, 0x00, 0x80, 0x08, 0x08, 0x03}, "-(-A1)", true},
        {{0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x0E, 0x05, 0x03, 0x00, 0x09, 0x03}, "(1=2)+3", true},
        {{0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x05, 0x03, 0x00, 0x0E, 0x0E, 0x03}, "1=(2=3)", true},
        {{0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x18, 0x05, 0x03, 0x00, 0x0B, 0x03}, "(1&2)*3", true},
        {{0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x09, 0x16, 0x03}, " NOT 1+2", true},
        {{0x05, 0xFB, 0xFF, 0x05, 0x02, 0x00, 0x0D, 0x03}, "-5^2", false}, // (-5)^2 either way
        {{0x05, 0xFB, 0xFF, 0x08, 0x03}, "-(-5)", false},
        // AND, OR and NOT cannot stand in parentheses: the text says what the code means,
        // and the compiler refuses it rather than reading something else.
        {{0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x14, 0x05, 0x03, 0x00, 0x09, 0x03},
         "(1 AND 2)+3",
         false},
        {{0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x05, 0x03, 0x00, 0x15, 0x14, 0x03},
         "1 AND (2 OR 3)",
         false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Write(c.code), c.text);
        const Bytes again = CompileIn(c.text, 0, 0);
        if (c.compiles) {
            // The codes in the table have no OP_PAREN items, so they are removed just from the
            // compiled side, where the added parentheses leave them.
            EXPECT_EQ(WithoutParens(again), c.code);
        } else if (std::string(c.text).find(" AND ") != std::string::npos) {
            // The remaining texts marked false get no check here: "-5^2" does compile, but to 5,
            // minus, 2, power, where the table has the single integer item -5.
            EXPECT_TRUE(again.empty());
        }
    }
}

TEST_F(FormulaWriterTest, ErrorTexts)
{
    struct Case
    {
        const char* what;
        Bytes code;
        const char* text;
        int16_t error;
    };
    // A failing code gives one fixed text and no partial formula. Even 05 01 00, a whole operand
    // without OP_END, is refused. Items cut short count as operand errors, while opcodes the
    // writer has no name for, such as 0x73 and 0x19, give the function error.
    const Case CASES[] = {
        {"function without entry", {0x05, 0x01, 0x00, 0x73, 0x03}, "Function Error", WE_FUNCTION},
        {"opcode 25", {0x05, 0x01, 0x00, 0x19, 0x03}, "Function Error", WE_FUNCTION},
        {"operand missing", {0x05, 0x01, 0x00, 0x09, 0x03}, "Pop Error", WE_OPERAND},
        {"arguments missing", {0x05, 0x01, 0x00, 0x50, 0x02, 0x03}, "Pop Error", WE_OPERAND},
        {"parenthesis of nothing", {0x04, 0x03}, "Pop Error", WE_OPERAND},
        {"no end", {0x05, 0x01, 0x00}, "Pop Error", WE_OPERAND},
        {"nothing", {}, "Pop Error", WE_OPERAND},
        {"number cut short", {0x00, 0x00, 0x00, 0x00}, "Pop Error", WE_OPERAND},
        {"reference cut short", {0x01, 0x00, 0x80, 0x00}, "Pop Error", WE_OPERAND},
        {"range cut short",
         {0x02, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00},
         "Pop Error",
         WE_OPERAND},
        {"string without NUL", {0x06, 'a', 'b', 'c'}, "Pop Error", WE_OPERAND},
        {"count byte missing", {0x05, 0x01, 0x00, 0x50}, "Pop Error", WE_OPERAND},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Write(c.code), c.text);
        // GetError belongs to the latest call, so it is read after Write.
        EXPECT_EQ(m_writer.GetError(), c.error);
    }
    // A null pointer is refused whatever length comes with it.
    EXPECT_EQ(std::string(m_writer.CodeToText(nullptr, 10, Pair(0, 0)).GetStr()), "Pop Error");
}

TEST_F(FormulaWriterTest, NumbersComeBackWithTheSameValue)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // Whole values up to 32767 get ".0" to keep them apart from integer items. 32768 needs none,
    // because the compiler reads it as a double anyway. 0.30000000000000004 shows that all 17
    // significant digits are kept where the value needs them.
    const Case CASES[] = {
        {1.5, "1.5"},
        {0.1, "0.1"},
        {1.0, "1.0"},
        {0.0, "0.0"},
        {32767.0, "32767.0"},
        {32768.0, "32768"},
        {1e20, "100000000000000000000"},
        {1e-5, "0.00001"},
        {123456789012.5, "123456789012.5"},
        {-2.5, "-2.5"},
        {0.30000000000000004, "0.30000000000000004"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.text);
        // One opcode byte, eight bytes for the double and OP_END.
        Bytes code(10);
        code[0] = OP_NUMBER;
        FormulaCode::WriteNumber(code.data() + 1, c.value);
        code[9] = OP_END;
        EXPECT_EQ(Write(code), c.text);
    }
    // The extremes of a double are written in full and read back exactly.
    for (double value :
         {1.7976931348623157e308, 4.9406564584124654e-324, 2.2250738585072014e-308}) {
        // The values are the largest double, the smallest one above zero and the smallest normal
        // one. Comparing the compiled bytes demands the same bit pattern, not just a close value.
        Bytes code(10);
        code[0] = OP_NUMBER;
        FormulaCode::WriteNumber(code.data() + 1, value);
        code[9] = OP_END;
        const std::string text = Write(code);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        EXPECT_EQ(CompileIn(text, 0, 0), code) << text;
    }
}

TEST_F(FormulaWriterTest, DecimalCommaOfTheSystem)
{
    UseDecimalSep(',');
    // The code is the same as with a decimal point; the separator matters just when the text is
    // written.
    EXPECT_EQ(Rewrite("1.5"), "1,5");
    // Arguments are separated by ";" whatever the decimal separator is, so a comma inside a number
    // can't be taken for the start of a new argument.
    EXPECT_EQ(Rewrite("SUM(1.5;2,25;3)"), "SUM(1,5;2,25;3)");
    EXPECT_EQ(Rewrite("1.0"), "1,0");
    EXPECT_EQ(Rewrite("\"1.5\""), "\"1.5\""); // texts stay as they are
    // A separator the compiler would not read falls back to the point.
    UseDecimalSep('\'');
    // The apostrophe is no decimal separator for the compiler, and a text written with it would
    // not compile back to the same number.
    EXPECT_EQ(Rewrite("1.5"), "1.5");
}

TEST_F(FormulaWriterTest, FunctionNames)
{
    EXPECT_EQ(std::string(m_writer.GetFunctionName(FN_SUM).GetStr()), "SUM");
    EXPECT_EQ(std::string(m_writer.GetFunctionName(70).GetStr()), "LENGHT");
    // Code 91 does have a table name, made of question marks. 115, which has no entry, and 0,
    // which is the number opcode, give an empty name.
    EXPECT_EQ(std::string(m_writer.GetFunctionName(91).GetStr()), "???");
    EXPECT_EQ(std::string(m_writer.GetFunctionName(115).GetStr()), "");
    EXPECT_EQ(std::string(m_writer.GetFunctionName(0).GetStr()), "");
}

TEST_F(FormulaWriterTest, CellOverload)
{
    // This overload takes the code and the position from the cell itself. A1 compiled for B1 is
    // stored as one column to the left, so the text comes out right only if the cell's column 1 is
    // used.
    Cell cell;
    cell.column = 1;
    cell.row = 0;
    EXPECT_EQ(std::string(m_writer.CodeToText(cell).GetStr()), ""); // no code
    const Bytes code = CompileIn("A1*2", 1, 0);
    ASSERT_TRUE(cell.SetCode(code.data(), static_cast<uint16_t>(code.size())));
    cell.SetCodeLength(static_cast<uint16_t>(code.size()));
    EXPECT_EQ(std::string(m_writer.CodeToText(cell).GetStr()), "A1*2");
}

// Records each message the writer sends.
class MessageRecorder
{
public:
    long OnMessage(String* text)
    {
        messages.push_back(text->GetStr());
        return 0;
    }
    std::vector<std::string> messages;
};

TEST_F(FormulaWriterTest, TextsLeftByAFailedCallAreReportedOnce)
{
    // Code 0x73 is 115, which has no name. The call stops there while the texts for 1 and 2 are
    // still on the writer's stack.
    const Bytes failing = {0x05, 0x01, 0x00, 0x05, 0x02, 0x00, 0x73, 0x03}; // two texts, then 115
    EXPECT_EQ(Write(failing), "Function Error");
    EXPECT_EQ(Write({0x05, 0x07, 0x00, 0x03}), "7"); // no handler: dropped silently

    MessageRecorder recorder;
    // The link points to a local object, so the recorder has to exist for as long as the writer
    // may send messages.
    m_writer.SetMessageHdl(Link(&recorder, &MessageRecorder::OnMessage));
    EXPECT_EQ(Write(failing), "Function Error");
    // The failing call sends nothing itself. The next call finds the two texts left over, sends
    // one message for each and still writes its own formula correctly.
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(Write({0x05, 0x07, 0x00, 0x03}), "7");
    EXPECT_EQ(recorder.messages,
              (std::vector<std::string>{"Stack not empty.", "Stack not empty."}));
    EXPECT_EQ(Write({0x05, 0x07, 0x00, 0x03}), "7");
    // The count is unchanged, because the previous call removed the leftovers and the stack now
    // starts out empty.
    EXPECT_EQ(recorder.messages.size(), 2u);
}

TEST_F(FormulaWriterTest, NoMemoryForATextIsReported)
{
    const Bytes code = CompileIn("SUM(A1:B2;3)&\"x\"", 0, 0);
    ASSERT_FALSE(code.empty());
    // Written before any fault is set up, as the reference for the run that gets through.
    const std::string expected = Write(code);
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        // The fault position moves on by one each round, so the failure hits a later allocation
        // every time. The object lives until the end of the round and covers the write below.
        AllocFaults faults(n);
        const std::string text = Write(code);
        // No fault was injected, so the write needed fewer than n allocations and all failure
        // points have been visited. The text must still be right after all the failed calls before
        // it.
        if (faults.GetInjected() == 0) {
            EXPECT_EQ(text, expected);
            break;
        }
        EXPECT_EQ(text, "New or Push Error.");
        EXPECT_EQ(m_writer.GetError(), WE_TEXT);
    }
}

// Every cut of a valid code, and random bytes, are written without reading past the code;
// each lives in a buffer of exactly its size, so a sanitizer build sees any stray read.
TEST_F(FormulaWriterTest, WalksOnlyInsideTheCode)
{
    // The formula mixes a range, a string, a double, nested calls and keywords, so the cuts fall
    // inside items of different sizes.
    const Bytes code = CompileIn("SUM(A1:B2;\"text\";1.5;CHOOSE(1;2;3))+1 AND NOT 1", 3, 3);
    ASSERT_FALSE(code.empty());
    for (size_t length = 0; length < code.size(); ++length) {
        const Bytes cut(code.begin(), code.begin() + static_cast<long>(length));
        Write(cut);
        // Each cut lacks at least OP_END, so none of them can count as a complete code.
        EXPECT_NE(m_writer.GetError(), WE_NONE) << "cut at " << length;
    }
    // The fixed seed lets a failing run be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        Bytes noise(rng() % 32);
        // Two bytes in three are below 32, the range with the operand and operator opcodes, so the
        // noise often gets past its first item. The rest cover all byte values.
        for (uint8_t& b : noise)
            b = static_cast<uint8_t>(rng() % 3 ? rng() % 32 : rng() % 256);
        // No result is expected, since random bytes may form a valid code by chance. What matters
        // is that the call stays inside the buffer.
        Write(noise, static_cast<int32_t>(rng() % 256), static_cast<int32_t>(rng() % 8192));
    }
}

// ---------------------------------------------------------------------------------------------
// Round trip: compile, write, compile again gives the same code in the same cell.

struct Formula
{
    const char* text;
    int32_t column;
    int32_t row;
};

// The spelling may differ from what the writer produces, since the codes are compared and not the
// texts. IF and FV need "$" or a place after ":" to be read as columns; at the start of an operand
// they are function names. The cells are chosen so that references point in both directions and
// across the whole sheet.
const Formula CORPUS[] = {
    // Every function of the table.
    {"NA()", 0, 0},
    {"ERROR()", 0, 0},
    {"ABS(-A1)", 1, 1},
    {"INT(2.5)", 0, 0},
    {"SQRT(B2)", 0, 0},
    {"LOG(100)", 0, 0},
    {"LN(2.718281828459045)", 0, 0},
    {"SIN(PI()/2)", 0, 0},
    {"COS(0)", 0, 0},
    {"TAN(1)", 0, 0},
    {"ATANTWO(1;2)", 0, 0},
    {"ATAN(1)", 0, 0},
    {"ASIN(0.5)", 0, 0},
    {"ACOS(0,5)", 0, 0},
    {"EXP(1)", 0, 0},
    {"MOD(7;3)", 0, 0},
    {"CHOOSE(2;A1;B1;C1)", 3, 3},
    {"ISNA(A1)", 0, 0},
    {"ISERROR(1/0)", 0, 0},
    {"FALSE()", 0, 0},
    {"TRUE()", 0, 0},
    {"RANDOM()", 0, 0},
    {"DATE(90;1;1)", 0, 0},
    {"NOW()", 0, 0},
    {"PMT(1000;0.01;12)", 0, 0},
    {"PV(100;0.05;10)", 0, 0},
    {"FV(100;0.05;10)", 0, 0},
    {"IF(A1>0;1;0)", 0, 0},
    {"DAY(NOW())", 0, 0},
    {"MONTH(A1)", 0, 0},
    {"YEAR(A1)", 0, 0},
    {"ROUND(1.25;1)", 0, 0},
    {"TIME(12;30;0)", 0, 0},
    {"HOUR(A1)", 0, 0},
    {"MINUTE(A1)", 0, 0},
    {"SECOND(A1)", 0, 0},
    {"ISNUMERIC(A1)", 0, 0},
    {"ISTEXT(\"x\")", 0, 0},
    {"LENGHT(\"abc\")", 0, 0},
    {"VALUE(\"12\")", 0, 0},
    {"TEXT(1;2)", 0, 0},
    {"MID(\"abcdef\";1;3)", 0, 0},
    {"CHR(65)", 0, 0},
    {"ANSI(\"A\")", 0, 0},
    {"FIND(\"b\";\"abcb\";2)", 0, 0},
    {"DATETEXT(\"1.1.90\")", 0, 0},
    {"TIMETEXT(\"12:00\")", 0, 0},
    {"SUM(A1:A3;10)", 0, 3},
    {"AVG(1;2;3)", 0, 0},
    {"COUNT(A1:B2)", 0, 0},
    {"MIN(3;5)", 0, 0},
    {"MAX(-5;-3)", 0, 0},
    {"VLOOK(2;A1:B3;1)", 0, 0},
    {"NPV(0.1;A1:A5)", 0, 0},
    {"VAR(1;2;3)", 0, 0},
    {"STD(1;2;3)", 0, 0},
    {"IRR(0;A1:A3)", 0, 0},
    {"HLOOK(2;A1:C2;1)", 0, 0},
    {"TABLE(A1:C3;2;1)", 0, 0},
    {"COLUMNS(A1:C5)", 0, 0},
    {"ROWS(A1:C5)", 0, 0},
    {"REPEAT(\"ab\";3)", 0, 0},
    {"UPPER(\"a\")", 0, 0},
    {"LOWER(\"A\")", 0, 0},
    {"LEFT(\"abc\";2)", 0, 0},
    {"RIGHT(\"abc\";2)", 0, 0},
    {"REPLACE(\"abc\";1;1;\"x\")", 0, 0},
    {"TRIMNAME(\"a b\")", 0, 0},
    {"TRIM(\" a \")", 0, 0},
    {"CLEAN(\"x\")", 0, 0},
    {"TEXTEQU(\"a\";\"A\")", 0, 0},
    {"RATE(200;100;5)", 0, 0},
    {"NOP(100;0.05;1000)", 0, 0},
    {"CPERIODS(0.05;200;100)", 0, 0},
    {"DEPSL(1000;100;9)", 0, 0},
    {"DEPSY(1000;100;9;1)", 0, 0},
    {"DEPDEG(1000;100;5;5)", 0, 0},
    // Every operator, precedence and grouping.
    {"1+2-3*4/5^6", 0, 0},
    {"A1=B1", 0, 0},
    {"A1<>B1", 0, 0},
    {"A1<=B1", 0, 0},
    {"A1>=B1", 0, 0},
    {"A1<B1", 0, 0},
    {"A1>B1", 0, 0},
    {"\"a\"&\"b\"&1", 0, 0},
    {"-A1", 0, 0},
    {"+A1", 0, 0},
    {"NOT A1", 0, 0},
    {"A1 AND B1 OR C1", 0, 0},
    {"NOT A1>0 AND B1", 0, 0},
    {"2^-1", 0, 0},
    {"2*-3", 0, 0},
    {"2--3", 0, 0},
    {"-(1+2)", 0, 0},
    {"(1)", 0, 0},
    {"((1+2))*3", 0, 0},
    {"1<2<3", 0, 0},
    {"(1<2)=(2<3)", 0, 0},
    {"2^3^2", 0, 0},
    {"(2^3)^2", 0, 0},
    {"-2^2", 0, 0},
    {"-(2^2)", 0, 0},
    {"1-(2-3)", 0, 0},
    {"IF(A1>0 AND B1>0;1;0)", 0, 0},
    {"SUM(NOT A1;A1 OR B1)", 0, 0},
    // Numbers.
    {"0", 0, 0},
    {"32767", 0, 0},
    {"32768", 0, 0},
    {"65537", 0, 0},
    {"1.0", 0, 0},
    {"0.1", 0, 0},
    {"123456789.123456789", 0, 0},
    {"1.5.2", 0, 0},
    {"0.00001", 0, 0},
    {"100000000000", 0, 0},
    {"99999999999999999999999", 0, 0},
    {"3.14159265358979323846", 0, 0},
    {"0.1+0.2", 0, 0},
    {"1,5", 0, 0},
    {"0,0001", 0, 0},
    {"00001", 0, 0},
    {"5.", 0, 0},
    {".5", 0, 0},
    // References of every kind, at and across the edges of the sheet.
    {"A1", 0, 0},
    {"$A1", 9, 9},
    {"A$1", 9, 9},
    {"$A$1", 9, 9},
    {"IV8192", 0, 0},
    {"$IV$8192", 255, 8191},
    {"A8192", 0, 0},
    {"IV1", 0, 0},
    {"A1", 255, 8191},
    {"IV8192", 255, 8191},
    {"B2", 255, 8191},
    {"IU8191", 0, 0},
    {"A1:IV8192", 0, 0},
    {"$A$1:$IV$8192", 100, 100},
    {"IV1:A1", 0, 0},
    {"AA10", 5, 5},
    {"AZ100", 30, 90},
    {"BA1", 0, 0},
    {"HZ5", 200, 3},
    {"$IF5", 0, 0},
    {"A1:IF5", 0, 0},
    {"$FV$1", 0, 0},
    {"IV$1+$A8192", 128, 4096},
    {"a1..b2", 3, 3},
    // Strings.
    {"\"\"", 0, 0},
    {"\"a b c\"", 0, 0},
    {"\"x;y,z.\"", 0, 0},
    {"\"AND OR NOT\"", 0, 0},
    {"\"(\"&\")\"", 0, 0},
    {"\"\xE4\xF6\xFC\xDF\"", 0, 0},
    {"\"unterminated", 0, 0},
    {"\"1E5\"", 0, 0},
    {"\"$A$1\"", 0, 0},
    // Nesting.
    {"((((((1))))))", 0, 0},
    {"ABS(ABS(ABS(-1)))", 0, 0},
    {"IF(A1;IF(B1;1;2);IF(C1;3;4))", 0, 0},
    {"SUM(SUM(1;2);SUM(A1:A3;SUM(4)))", 0, 0},
    {"CHOOSE(A1;\"x\";(1+2)*3;-B2;SUM(C1:C9))&\"!\"", 7, 7},
};

// Compiles, writes and compiles again in one cell; another cell would change the relative offsets.
// A failed ASSERT leaves just this function, so a caller that wants to stop must ask
// HasFatalFailure.
void CheckRoundTrip(FormulaCompiler& compiler, FormulaWriter& writer, const std::string& text,
                    int32_t column, int32_t row)
{
    SCOPED_TRACE(text);
    ASSERT_EQ(compiler.Compile(String(text.c_str()), Pair(column, row)), CE_NONE);
    // Copied because the second Compile replaces the compiler's buffer.
    const Bytes first(compiler.GetCode(), compiler.GetCode() + compiler.GetCodeLength());
    ASSERT_EQ(FormulaCode::Validate(first.data(), static_cast<uint16_t>(first.size())), CODE_OK);
    const std::string written =
        writer.CodeToText(first.data(), static_cast<uint16_t>(first.size()), Pair(column, row))
            .GetStr();
    ASSERT_EQ(writer.GetError(), WE_NONE);
    SCOPED_TRACE(written);
    // The text the writer produced must be accepted by the compiler, with whichever decimal
    // separator is set at the moment.
    ASSERT_EQ(compiler.Compile(String(written.c_str()), Pair(column, row)), CE_NONE);
    const Bytes second(compiler.GetCode(), compiler.GetCode() + compiler.GetCodeLength());
    EXPECT_EQ(second, first);
    // And the text is stable from then on.
    EXPECT_EQ(std::string(writer
                              .CodeToText(second.data(), static_cast<uint16_t>(second.size()),
                                          Pair(column, row))
                              .GetStr()),
              written);
}

TEST_F(FormulaWriterTest, RoundTripOfTheCorpus)
{
    // The compiler reads both point and comma as decimal signs, so the same corpus works under
    // either setting and just the written text changes.
    for (char sep : {'.', ','}) {
        SCOPED_TRACE(sep);
        UseDecimalSep(sep);
        for (const Formula& f : CORPUS)
            CheckRoundTrip(m_compiler, m_writer, f.text, f.column, f.row);
    }

    // The corpus uses every named function.
    std::vector<bool> used(256, false);
    for (const Formula& f : CORPUS) {
        const Bytes code = CompileIn(f.text, f.column, f.row);
        // Walks the items, so that just opcodes are marked. A data byte such as the 0x50 in an
        // integer 80 must not count as a use of SUM.
        for (uint16_t pos = 0, size = 0; pos < code.size();
             pos = static_cast<uint16_t>(pos + size)) {
            used[code[pos]] = true;
            ASSERT_TRUE(FormulaCode::GetItemSize(code.data(), static_cast<uint16_t>(code.size()),
                                                 pos, size));
        }
    }
    for (uint16_t i = 0; i < FunctionTable::Count(); ++i) {
        const FunctionEntry& entry = FunctionTable::GetEntry(i);
        if (!entry.IsUnused()) {
            // The index i is a position in the table, not an opcode, hence the lookup by
            // entry.code.
            EXPECT_TRUE(used[entry.code]) << entry.name;
        }
    }
}

// Random formulas of the whole language, from a fixed seed.
class FormulaMaker
{
public:
    explicit FormulaMaker(uint32_t seed) : m_rng(seed) {}

    std::string Logical(int depth)
    {
        std::string text = Negation(depth);
        // One text in three gets one or two keywords. The lower-case "or" checks along the way
        // that case doesn't matter.
        for (int n = Pick(3) == 0 ? 1 + Pick(2) : 0; n > 0; --n)
            text += (Pick(2) ? " AND " : " or ") + Negation(depth);
        return text;
    }

private:
    // A value from 0 to n - 1; n must be above zero.
    int Pick(int n) { return static_cast<int>(m_rng() % static_cast<uint32_t>(n)); }

    // At most one NOT for each comparison, because the compiler refuses "NOT NOT".
    std::string Negation(int depth) { return (Pick(6) == 0 ? "NOT " : "") + Comparison(depth); }
    std::string Comparison(int depth)
    {
        static const char* const OPS[] = {"=", "<>", "<", ">", "<=", ">="};
        std::string text = Sum(depth);
        if (Pick(4) == 0)
            text += OPS[Pick(6)] + Sum(depth);
        return text;
    }
    std::string Sum(int depth)
    {
        static const char* const OPS[] = {"+", "-", "*", "/", "^", "&"};
        std::string text = Term(depth);
        for (int n = Pick(3); n > 0; --n)
            text += OPS[Pick(6)] + Term(depth);
        return text;
    }
    std::string Term(int depth)
    {
        // Kinds 0 to 3 are leaves that don't nest. With depth left, 4 and 5 give a group and 6 and
        // 7 a function call, so half of the terms go deeper.
        const int kind = depth <= 0 ? Pick(4) : Pick(8);
        switch (kind) {
        case 0:
            return Number();
        case 1:
            return Reference();
        case 2:
            return Pick(2) ? Text() : Reference() + (Pick(2) ? ":" : "..") + Reference();
        case 3:
            // A sign is followed by a plain number or reference and not by another term, since
            // "--2" is refused.
            return (Pick(2) ? "-" : "+") + Atom();
        case 4:
        case 5:
            // Comparison and not Logical, as keywords are not accepted inside plain parentheses.
            return "(" + Comparison(depth - 1) + ")";
        default:
            return Function(depth - 1);
        }
    }
    std::string Atom() { return Pick(2) ? Number() : Reference(); }
    std::string Number()
    {
        switch (Pick(4)) {
        case 0:
            // The range crosses 32767, so both integer items and doubles come up.
            return std::to_string(Pick(40000));
        case 1:
            return std::to_string(Pick(1000)) + (Pick(2) ? "." : ",") +
                   std::to_string(Pick(100000));
        case 2:
            // Gives small fractions from 0.0001 to 0.000999, with zeros after the point that must
            // survive the writing.
            return "0.000" + std::to_string(1 + Pick(999));
        default:
            // Two 32-bit values side by side make up to 20 digits before the point, more than a
            // double can hold, so the compiler has to round.
            return std::to_string(m_rng()) + std::to_string(m_rng()) + "." +
                   std::to_string(Pick(99));
        }
    }
    std::string Reference()
    {
        // One reference in four takes an edge column, and likewise for the rows, so that the ends
        // of the sheet turn up often. The column counts from 0, the row from 1 as in the text.
        const int column = Pick(4) == 0 ? (Pick(2) ? 0 : 255) : Pick(256);
        const int row = Pick(4) == 0 ? (Pick(2) ? 1 : 8192) : 1 + Pick(8192);
        std::string name;
        if (column >= 26)
            name += static_cast<char>('A' + column / 26 - 1);
        name += static_cast<char>('A' + column % 26);
        if (name == "IF" || name == "FV")
            name = "$" + name; // function names win over relative columns
        else if (Pick(3) == 0)
            name = "$" + name;
        return name + (Pick(3) == 0 ? "$" : "") + std::to_string(row);
    }
    std::string Text()
    {
        std::string text = "\"";
        for (int n = Pick(6); n > 0; --n) {
            char c = static_cast<char>(32 + Pick(224));
            // A quote would end the string early, and the compiler drops "|", so both become
            // blanks. The other characters go up to 255.
            if (c == '"' || c == '|')
                c = ' ';
            text += c;
        }
        return text + "\"";
    }
    std::string Function(int depth)
    {
        const FunctionEntry* entry;
        // Draws again until the entry is a usable function.
        do
            entry = &FunctionTable::GetEntry(static_cast<uint16_t>(Pick(FunctionTable::Count())));
        while (entry->IsUnused());
        std::string text(entry->name);
        if (Pick(3) == 0)
            for (char& c : text)
                c = static_cast<char>(c - 'A' + 'a');
        // Functions with a variable count get one to four arguments, others exactly what the table
        // asks for, which may be none, as in PI().
        const int count = entry->HasVariableArgs() ? 1 + Pick(4) : entry->argCount;
        text += "(";
        // Arguments may contain AND, OR and NOT, so they are built from the top of the grammar.
        for (int i = 0; i < count; ++i)
            text += (i ? ";" : "") + Logical(depth);
        return text + ")";
    }

    std::mt19937 m_rng;
};

TEST_F(FormulaWriterTest, RoundTripOfRandomFormulas)
{
    FormulaMaker maker(12345);
    int compiled = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string text = maker.Logical(3);
        UseDecimalSep(i % 2 ? ',' : '.');
        // 37 has no common factor with 256, so any 256 formulas in a row use every column once.
        // The row moves by 131 in the same manner through the 8192 rows.
        const int32_t column = static_cast<int32_t>(i * 37 % 256);
        const int32_t row = static_cast<int32_t>(i * 131 % 8192);
        if (m_compiler.Compile(String(text.c_str()), Pair(column, row)) != CE_NONE) {
            // Only the limits may refuse what the maker writes.
            EXPECT_EQ(m_compiler.Compile(String(text.c_str()), Pair(column, row)), CE_LIMIT)
                << text;
            // A formula over a limit has no code to write back, so it is left out of the count.
            continue;
        }
        ++compiled;
        CheckRoundTrip(m_compiler, m_writer, text, column, row);
        // Stops at the first broken formula, whose text the trace shows, instead of repeating
        // similar failures.
        if (HasFatalFailure())
            return;
    }
    // Guards against a run in which most texts are refused and hardly any round trip takes place:
    // at least 2501 of the 3000 must compile.
    EXPECT_GT(compiled, 2500);
}

} // namespace
