#include "core/formulawriter.h"

#include "core/cell.h"
#include "resources/resourceids.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/numconv.h"
#include "toolkit/tools/resid.h"

#include <cmath>
#include <string>

namespace {

// How loosely a text binds: the grammar level of its outermost operator, from AND and OR
// (loosest) to an operand, a function or a parenthesised group.
enum TextLevel : uint8_t
{
    LV_LOGICAL = 1,
    LV_NOT,
    LV_COMPARISON,
    LV_SUM,
    LV_PRODUCT,
    LV_POWER,
    LV_SIGNED,
    LV_ATOM
};

// The operators of the opcodes OP_ADD to OP_GT, in opcode order.
const char* const BINARY_OPERATORS[] = {"+", "-", "*", "/", "^", "=", "<>", "<=", ">=", "<", ">"};

void AppendColumnName(String& text, int32_t column)
{
    const int32_t q = column / 26;
    if (q != 0)
        text += static_cast<char>('A' + q - 1);
    text += static_cast<char>('A' + column % 26);
}

} // namespace

FormulaWriter::FormulaWriter()
    : m_andWord(ResId(STR_AND)), m_orWord(ResId(STR_OR)), m_notWord(ResId(STR_NOT))
{
}

FormulaWriter::~FormulaWriter()
{
    while (String* text = m_stack.Pop())
        delete text;
}

String FormulaWriter::GetFunctionName(uint8_t code) const
{
    const FunctionEntry* entry = FunctionTable::FindByCode(code);
    if (!entry)
        return String();
    return String(entry->name.data(), static_cast<uint16_t>(entry->name.size()));
}

String FormulaWriter::CodeToText(const Cell& cell)
{
    if (!cell.HasFormula())
        return String();
    return CodeToText(cell.code, cell.GetCodeLength(), Pair(cell.column, cell.row));
}

// Reads code[0..length) item by item up to OP_END, never beyond length.
String FormulaWriter::CodeToText(const uint8_t* code, uint16_t length, const Pair& cell)
{
    m_cell = cell;
    m_result = String();
    m_error = WE_NONE;
    m_code = code;
    m_length = code ? length : 0;
    m_position = 0;
    DiscardTexts();

    for (;;) {
        if (m_position >= m_length) {
            m_error = WE_OPERAND; // the code ends without OP_END
            break;
        }
        if (m_code[m_position] == OP_END)
            break;
        if (!WriteItem())
            break;
    }

    if (m_error == WE_NONE) {
        // Well-formed code leaves one text; any more are joined in the order they were pushed.
        while (m_stack.Count() > 0 && m_error == WE_NONE) {
            String* text = m_stack.Top();
            if (!CanJoin(size_t(text->Len()) + m_result.Len()))
                break;
            m_result.Insert(*text, 0);
            delete m_stack.Pop();
            m_levels.pop_back();
        }
    }
    switch (m_error) {
    case WE_TEXT:
        return String(ResId(STR_TEXT_ERROR));
    case WE_OPERAND:
        return String(ResId(STR_POP_ERROR));
    case WE_FUNCTION:
        return String(ResId(STR_FUNCTION_ERROR));
    default:
        return m_result;
    }
}

// Texts a failed call left behind: tell the application (when it listens), then drop them.
void FormulaWriter::DiscardTexts()
{
    m_levels.clear();
    while (String* text = m_stack.Pop()) {
        delete text;
        if (m_messageHdl.IsSet()) {
            String message{ResId(STR_STACK_NOT_EMPTY)};
            m_messageHdl.Call(&message);
        }
    }
}

bool FormulaWriter::CanJoin(size_t length)
{
    if (length <= STRING_MAXLEN)
        return true;
    m_error = WE_TEXT;
    return false;
}

bool FormulaWriter::Push(String&& text, uint8_t level)
{
    String* p = TryNew<String>(std::move(text));
    if (!p) {
        m_error = WE_TEXT;
        return false;
    }
    m_stack.Push(p);
    m_levels.push_back(level);
    return true;
}

String* FormulaWriter::PopText(uint8_t& level)
{
    String* text = m_stack.Pop();
    if (!text) {
        m_error = WE_OPERAND;
        return nullptr;
    }
    level = m_levels.back();
    m_levels.pop_back();
    return text;
}

// Writes the item at m_position and moves m_position past it. False on an error (m_error).
bool FormulaWriter::WriteItem()
{
    uint16_t size = 0;
    if (!FormulaCode::GetItemSize(m_code, m_length, m_position, size)) {
        m_error = WE_OPERAND; // the item's operands run past the code
        return false;
    }
    const uint8_t opcode = m_code[m_position];
    const uint8_t* operand = m_code + m_position + 1;
    switch (opcode) {
    case OP_NUMBER: {
        String text = GetNumberText(FormulaCode::ReadNumber(operand));
        const uint8_t level = text[0] == '-' ? LV_SIGNED : LV_ATOM;
        Push(std::move(text), level);
        break;
    }
    case OP_REF:
        Push(GetReferenceText(m_position + 1), LV_ATOM);
        break;
    case OP_RANGE: {
        String text = GetReferenceText(m_position + 1);
        text += ':';
        text += GetReferenceText(m_position + 5);
        Push(std::move(text), LV_ATOM);
        break;
    }
    case OP_INTEGER: {
        const int16_t value = static_cast<int16_t>(FormulaCode::ReadWord(operand));
        Push(String(int32_t(value)), value < 0 ? LV_SIGNED : LV_ATOM);
        break;
    }
    case OP_STRING: {
        // size - 2: the bytes between the opcode and the NUL.
        String text('"');
        text.Append(reinterpret_cast<const char*>(operand), static_cast<uint16_t>(size - 2));
        text += '"';
        Push(std::move(text), LV_ATOM);
        break;
    }
    case OP_NAME:
        Push(String(reinterpret_cast<const char*>(operand), static_cast<uint16_t>(size - 2)),
             LV_ATOM);
        break;
    case OP_PAREN:
        WriteUnary(String('('), ")", 0, LV_ATOM);
        break;
    case OP_NEG:
        WriteUnary(String('-'), "", LV_ATOM, LV_SIGNED);
        break;
    case OP_PLUS:
        WriteUnary(String('+'), "", LV_ATOM, LV_SIGNED);
        break;
    case OP_NOT:
        WriteUnary(String(' ') + m_notWord + String(' '), "", LV_COMPARISON, LV_NOT);
        break;
    case OP_AND:
    case OP_OR:
        WriteBinary(String(' ') + (opcode == OP_AND ? m_andWord : m_orWord) + String(' '),
                    LV_LOGICAL, LV_NOT, LV_LOGICAL);
        break;
    case OP_ADD:
    case OP_SUB:
    case OP_CONCAT:
        WriteBinary(String(opcode == OP_CONCAT ? "&" : BINARY_OPERATORS[opcode - OP_ADD]), LV_SUM,
                    LV_PRODUCT, LV_SUM);
        break;
    case OP_MUL:
    case OP_DIV:
        WriteBinary(String(BINARY_OPERATORS[opcode - OP_ADD]), LV_PRODUCT, LV_POWER, LV_PRODUCT);
        break;
    case OP_POW:
        WriteBinary(String("^"), LV_SIGNED, LV_POWER, LV_POWER);
        break;
    default:
        if (opcode >= OP_EQ && opcode <= OP_GT)
            WriteBinary(String(BINARY_OPERATORS[opcode - OP_ADD]), LV_COMPARISON, LV_SUM,
                        LV_COMPARISON);
        else
            WriteFunction(opcode);
        break;
    }
    m_position = static_cast<uint16_t>(m_position + size);
    return m_error == WE_NONE;
}

// Pops t and pushes before + t + after. When t binds more loosely than the operator's operand
// may (minimum), it is put in parentheses so that the text means what the code does.
void FormulaWriter::WriteUnary(const String& before, const char* after, uint8_t minimum,
                               uint8_t level)
{
    uint8_t tLevel = 0;
    String* t = PopText(tLevel);
    if (!t)
        return;
    const bool wrap = tLevel < minimum;
    const String tail(after);
    if (CanJoin(size_t(before.Len()) + t->Len() + tail.Len() + (wrap ? 2 : 0))) {
        String text = before;
        if (wrap)
            text += '(';
        text += *t;
        if (wrap)
            text += ')';
        text += tail;
        Push(std::move(text), level);
    }
    delete t;
}

// Pops t and s and pushes s op t, each operand in parentheses when it binds more loosely
// than the grammar lets it stand there (leftMin, rightMin).
void FormulaWriter::WriteBinary(const String& op, uint8_t leftMin, uint8_t rightMin, uint8_t level)
{
    uint8_t tLevel = 0;
    uint8_t sLevel = 0;
    String* t = PopText(tLevel);
    if (!t)
        return;
    String* s = PopText(sLevel);
    if (s) {
        const bool wrapS = sLevel < leftMin;
        const bool wrapT = tLevel < rightMin;
        const size_t length =
            size_t(s->Len()) + op.Len() + t->Len() + (wrapS ? 2 : 0) + (wrapT ? 2 : 0);
        if (CanJoin(length)) {
            String text;
            if (wrapS)
                text += '(';
            text += *s;
            if (wrapS)
                text += ')';
            text += op;
            if (wrapT)
                text += '(';
            text += *t;
            if (wrapT)
                text += ')';
            Push(std::move(text), level);
        }
    }
    delete s;
    delete t;
}

// Name "(" arguments in the order they were pushed, separated by ";" ")".
void FormulaWriter::WriteFunction(uint8_t opcode)
{
    const FunctionEntry* entry = FunctionTable::FindByCode(opcode);
    if (!entry) {
        m_error = WE_FUNCTION;
        return;
    }
    // GetItemSize has made sure that the count byte lies inside the code.
    const uint32_t count = entry->HasVariableArgs() ? m_code[m_position + 1] : entry->argCount;
    if (count > m_stack.Count()) {
        m_error = WE_OPERAND;
        return;
    }
    size_t length = entry->name.size() + 2 + (count > 0 ? count - 1 : 0);
    for (uint32_t i = 0; i < count; ++i)
        length += m_stack.Peek(i)->Len();
    if (!CanJoin(length))
        return;
    String text(entry->name.data(), static_cast<uint16_t>(entry->name.size()));
    text += '(';
    for (uint32_t i = count; i > 0; --i) {
        text += *m_stack.Peek(i - 1);
        if (i > 1)
            text += ';';
    }
    text += ')';
    for (uint32_t i = 0; i < count; ++i) {
        delete m_stack.Pop();
        m_levels.pop_back();
    }
    Push(std::move(text), LV_ATOM);
}

// The reference whose column and row words start at pos: "$" before an absolute part, the
// column letters, the row counted from 1.
String FormulaWriter::GetReferenceText(uint16_t pos) const
{
    const uint16_t columnWord = FormulaCode::ReadWord(m_code + pos);
    const uint16_t rowWord = FormulaCode::ReadWord(m_code + pos + 2);
    String text;
    if (!FormulaCode::IsRelative(columnWord))
        text += '$';
    AppendColumnName(text, FormulaCode::DecodeColumn(columnWord, m_cell.A()));
    if (!FormulaCode::IsRelative(rowWord))
        text += '$';
    text += String(FormulaCode::DecodeRow(rowWord, m_cell.B()) + 1);
    return text;
}

// The shortest positional digits that read back to the same double; a point is added when
// the digits alone would compile to an integer item instead of this number. The decimal
// point is the system's when that is a comma (which the compiler reads as a point), else ".".
String FormulaWriter::GetNumberText(double number) const
{
    std::string text = FormatDoubleShortest(number);
    if (std::isfinite(number) && text.find('.') == std::string::npos && std::fabs(number) <= 32767)
        text += ".0";
    if (International::GetSystem().GetNumDecimalSep() == ',') {
        const size_t point = text.find('.');
        if (point != std::string::npos)
            text[point] = ',';
    }
    if (text.size() > STRING_MAXLEN)
        text.resize(STRING_MAXLEN); // cannot happen: a double has at most about 770 digits
    return String(text.c_str(), static_cast<uint16_t>(text.size()));
}
