// Feeds arbitrary bytes as formula code, as a document or worksheet carries it. Code that
// passes the check must compute, write as text and, where text can say what the code says,
// compile back to code of the same meaning: the same value on the same sheet, and the same
// text again.
#include "tests/fuzz/fuzzsheet.h"

#include "core/columnname.h"
#include "core/formulacode.h"
#include "core/formulacompiler.h"
#include "core/formulawriter.h"
#include "resources/resourceids.h"
#include "toolkit/tools/resid.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace fuzzsheet;

namespace {

// True when a relative column word names a column whose letters are a function's name or a
// keyword (IF, FV, OR, ...): the compiler reads those letters as the name, and only the
// absolute form ($IF1) can be typed.
bool IsNameColumn(uint16_t columnWord)
{
    if (!FormulaCode::IsRelative(columnWord))
        return false;
    static const String OR_WORD = String(ResId(STR_OR));
    const String name =
        GetColumnName(uint16_t(FormulaCode::DecodeColumn(columnWord, FORMULA_CELL.A())));
    int code = 0;
    int count = 0;
    return name == OR_WORD || FormulaCompiler::LookupFunction(name.GetStr(), code, count);
}

// What the text of a value on the stack ends with, as far as the grammar cares: the keywords
// stand only at the top of a formula or of a function argument, NOT once and before a
// comparison, the right side of AND and OR never another AND or OR.
enum Shape : uint8_t
{
    SH_PLAIN,
    SH_NOT,
    SH_LOGIC
};

// False when the code says what a typed formula cannot: more than one value left at the end
// (the writer then joins their texts), a keyword where the grammar has none, a text with a
// quote or a "|" (the compiler ends texts at the one and drops the other), a number that is
// not finite, an opcode or function without a name, a relative reference to a column named
// like a function.
bool CanBeTyped(const uint8_t* code, uint16_t length)
{
    std::vector<Shape> stack;
    auto pop = [&stack](size_t n, bool plainOnly) {
        for (size_t i = 0; i < n; ++i) {
            if (stack.empty() || (plainOnly && stack.back() != SH_PLAIN))
                return false;
            stack.pop_back();
        }
        return true;
    };
    uint16_t size = 0;
    for (uint16_t pos = 0; pos < length; pos = uint16_t(pos + size)) {
        if (!FormulaCode::GetItemSize(code, length, pos, size))
            return false;
        const uint8_t opcode = code[pos];
        const FunctionEntry* entry = FunctionTable::FindByCode(opcode);
        if (opcode > OP_CONCAT && (!entry || entry->IsUnused()))
            return false;
        if ((opcode == OP_REF || opcode == OP_RANGE) &&
            IsNameColumn(FormulaCode::ReadWord(code + pos + 1)))
            return false;
        if (opcode == OP_RANGE && IsNameColumn(FormulaCode::ReadWord(code + pos + 5)))
            return false;
        if (opcode == OP_NUMBER && !std::isfinite(FormulaCode::ReadNumber(code + pos + 1)))
            return false;
        if (opcode == OP_STRING && (std::memchr(code + pos + 1, '"', size - 1) ||
                                    std::memchr(code + pos + 1, '|', size - 1)))
            return false;
        if (opcode <= OP_RANGE || opcode == OP_INTEGER || opcode == OP_STRING) {
            stack.push_back(SH_PLAIN);
        } else if (opcode == OP_END) {
            return stack.size() == 1;
        } else if (opcode == OP_AND || opcode == OP_OR) {
            if (stack.size() < 2 || stack.back() == SH_LOGIC)
                return false; // the right side: a negation or a comparison
            stack.pop_back();
            stack.back() = SH_LOGIC;
        } else if (opcode == OP_NOT) {
            if (!pop(1, true))
                return false;
            stack.push_back(SH_NOT);
        } else if (entry) {
            if (!pop(entry->HasVariableArgs() ? code[pos + 1] : entry->argCount, false))
                return false;
            stack.push_back(SH_PLAIN);
        } else {
            const size_t operands =
                opcode == OP_PAREN || opcode == OP_NEG || opcode == OP_PLUS ? 1 : 2;
            if (!pop(operands, true))
                return false;
            stack.push_back(SH_PLAIN);
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InputScope scope;
    Setup();
    static FormulaCompiler compiler;
    static FormulaWriter writer;
    if (size > MAX_CODE_LENGTH)
        return 0; // no file can hand over a longer code
    const uint16_t length = uint16_t(size);
    if (FormulaCode::Validate(data, length) != CODE_OK)
        return 0;
    SheetModel& sheet = FormulaSheet(0);
    const CellValue value = RunCode(sheet, data, length, FORMULA_CELL);
    const String text = writer.CodeToText(data, length, FORMULA_CELL);
    if (writer.GetError() != WE_NONE || !CanBeTyped(data, length))
        return 0;
    const int16_t compiled = compiler.Compile(text, FORMULA_CELL);
    // The text language nests at most 255 deep and holds at most a code's length; the
    // parentheses the writer adds can pass either limit.
    if (compiled == CE_LIMIT)
        return 0;
    Require(compiled == CE_NONE, "the written text of sound code compiles", text);
    const std::vector<uint8_t> again(compiler.GetCode(),
                                     compiler.GetCode() + compiler.GetCodeLength());
    Require(writer.CodeToText(again.data(), uint16_t(again.size()), FORMULA_CELL) == text,
            "the compiled text writes as the same text", text);
    Require(SameValue(RunCode(sheet, again.data(), uint16_t(again.size()), FORMULA_CELL), value),
            "the compiled text computes the same value", text);
    return 0;
}
