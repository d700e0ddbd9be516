#include "core/formulacompiler.h"

#include "resources/resourceids.h"
#include "toolkit/tools/numconv.h"
#include "toolkit/tools/resid.h"

#include <cmath>
#include <cstring>

namespace {

bool IsPoint(char c)
{
    return c == '.' || c == ',';
}

// The value of a run of digits, saturated just above any limit the parser checks, so that a
// long run can never wrap around to a small number.
uint32_t DigitsValue(std::string_view digits)
{
    constexpr uint32_t CAP = 1000000;
    uint32_t value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<uint32_t>(c - '0');
        if (value > CAP)
            return CAP;
    }
    return value;
}

bool IsAllDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!String::IsDigitChar(c))
            return false;
    return true;
}

} // namespace

FormulaCompiler::FormulaCompiler()
    : m_andWord(String(ResId(STR_AND)).GetStr()), m_orWord(String(ResId(STR_OR)).GetStr()),
      m_notWord(String(ResId(STR_NOT)).GetStr())
{
}

bool FormulaCompiler::LookupFunction(std::string_view name, int& code, int& argCount)
{
    const FunctionEntry* entry = FunctionTable::FindByName(name);
    if (!entry) {
        code = -1;
        argCount = -1;
        return false;
    }
    code = entry->code;
    argCount = entry->argCount;
    return true;
}

int16_t FormulaCompiler::Compile(String text, const Pair& cell)
{
    if (text.IsEmpty())
        return CE_CLOSE;
    m_cell = cell;
    m_postfix.clear();
    m_tokens.clear();
    m_text = std::move(text);
    m_length = 0;
    m_write = 0;

    Tokenize();
    ParseFormula();
    if (m_error != CE_NONE) {
        m_postfix.clear();
        return m_error;
    }
    GenerateCode();
    if (m_error != CE_NONE)
        return m_error;
    m_length = m_write;
    return CE_NONE;
}

// ---------------------------------------------------------------------------------------------
// Lexer

void FormulaCompiler::AddToken(TokenKind kind, uint32_t start, uint32_t length, char symbol)
{
    Token token;
    token.kind = kind;
    token.symbol = symbol;
    token.start = start;
    token.length = length;
    m_tokens.push_back(token);
}

// Cuts m_text into m_tokens. "|" goes everywhere, also inside quotes; so does NUL, which
// would otherwise end a string constant early in the code. Words are upper-cased and commas
// inside numbers become points in m_work, which the tokens point into.
void FormulaCompiler::Tokenize()
{
    m_work.clear();
    const char* text = m_text.GetStr();
    for (uint16_t i = 0; i < m_text.Len(); ++i)
        if (text[i] != '|' && text[i] != '\0')
            m_work.push_back(text[i]);

    const uint32_t end = static_cast<uint32_t>(m_work.size());
    uint32_t pos = 0;
    while (pos < end) {
        const char c = m_work[pos];
        const char next = pos + 1 < end ? m_work[pos + 1] : '\0';
        switch (c) {
        case '"': {
            // A string runs to the next quote, or to the end when none follows; both quote
            // tokens are produced either way.
            AddToken(TK_QUOTE, pos, 1);
            const uint32_t start = pos + 1;
            size_t close = m_work.find('"', start);
            if (close == std::string::npos)
                close = end;
            const uint32_t stop = static_cast<uint32_t>(close);
            AddToken(TK_STRING, start, stop - start);
            AddToken(TK_QUOTE, stop, stop < end ? 1 : 0);
            pos = stop + 1;
            continue;
        }
        case '$':
        case '(':
        case ')':
        case '*':
        case '+':
        case '-':
        case '/':
        case ':':
        case ';':
        case '=':
        case '^':
        case '&':
            AddToken(TK_SYMBOL, pos, 1, c);
            ++pos;
            continue;
        case '<':
            if (next == '=' || next == '>') {
                AddToken(next == '=' ? TK_LE : TK_NE, pos, 2);
                pos += 2;
            } else {
                AddToken(TK_SYMBOL, pos, 1, c);
                ++pos;
            }
            continue;
        case '>':
            if (next == '=') {
                AddToken(TK_GE, pos, 2);
                pos += 2;
            } else {
                AddToken(TK_SYMBOL, pos, 1, c);
                ++pos;
            }
            continue;
        default:
            break;
        }
        const uint32_t start = pos;
        if (String::IsAlphaChar(c)) {
            for (; pos < end && String::IsAlphaChar(m_work[pos]); ++pos)
                m_work[pos] = String::ToUpperChar(m_work[pos]);
            AddToken(TK_WORD, start, pos - start);
            continue;
        }
        if (String::IsDigitChar(c)) {
            // Digits, points and commas; two points in a row end the number and form "..".
            for (; pos < end; ++pos) {
                const char d = m_work[pos];
                if (String::IsDigitChar(d))
                    continue;
                if (!IsPoint(d) || (pos + 1 < end && IsPoint(m_work[pos + 1])))
                    break;
                m_work[pos] = '.';
            }
            AddToken(TK_NUMBER, start, pos - start);
            if (pos + 1 < end && IsPoint(m_work[pos]) && IsPoint(m_work[pos + 1])) {
                AddToken(TK_DOTS, pos, 2);
                pos += 2;
            }
            continue;
        }
        ++pos; // blanks, lone points and commas, anything else: dropped
    }
}

// ---------------------------------------------------------------------------------------------
// Parser

const FormulaCompiler::Token& FormulaCompiler::CurrentToken() const
{
    static const Token NONE;
    return m_position < m_tokens.size() ? m_tokens[m_position] : NONE;
}

void FormulaCompiler::NextToken()
{
    if (m_position < m_tokens.size())
        ++m_position;
}

std::string_view FormulaCompiler::TokenText(const Token& token) const
{
    return std::string_view(m_work).substr(token.start, token.length);
}

bool FormulaCompiler::IsSymbol(char c) const
{
    const Token& token = CurrentToken();
    return token.kind == TK_SYMBOL && token.symbol == c;
}

bool FormulaCompiler::IsKeyword(const std::string& keyword) const
{
    const Token& token = CurrentToken();
    return token.kind == TK_WORD && !keyword.empty() && TokenText(token) == keyword;
}

bool FormulaCompiler::IsOperatorToken() const
{
    const Token& token = CurrentToken();
    return token.kind == TK_SYMBOL && std::strchr("()*+-./;^", token.symbol) != nullptr;
}

// A limit error stays: the checks that follow a failed group would otherwise replace it.
void FormulaCompiler::SetError(int16_t error)
{
    if (m_error != CE_LIMIT)
        m_error = error;
}

void FormulaCompiler::AppendOperator(uint8_t opcode)
{
    Item item;
    item.tag = IT_OPERATOR;
    item.opcode = opcode;
    m_postfix.push_back(item);
}

void FormulaCompiler::ParseFormula()
{
    m_position = 0;
    m_error = CE_NONE;
    m_nesting = 0;
    ParseLogical();
    if (m_error == CE_NONE && m_position < m_tokens.size())
        m_error = CE_LEFTOVER;
}

// negation { (AND | OR) negation }
void FormulaCompiler::ParseLogical()
{
    ParseNegation();
    while (m_error == CE_NONE) {
        uint8_t opcode;
        if (IsKeyword(m_andWord))
            opcode = OP_AND;
        else if (IsKeyword(m_orWord))
            opcode = OP_OR;
        else
            return;
        NextToken();
        ParseNegation();
        if (m_error != CE_NONE)
            return;
        AppendOperator(opcode);
    }
}

// [NOT] comparison; a second NOT is no operand.
void FormulaCompiler::ParseNegation()
{
    if (!IsKeyword(m_notWord)) {
        ParseComparison();
        return;
    }
    NextToken();
    ParseComparison();
    if (m_error == CE_NONE)
        AppendOperator(OP_NOT);
}

// sum { (> < = >= <= <>) sum }
void FormulaCompiler::ParseComparison()
{
    ParseSum();
    while (m_error == CE_NONE) {
        const Token& token = CurrentToken();
        uint8_t opcode;
        if (token.kind == TK_LE)
            opcode = OP_LE;
        else if (token.kind == TK_GE)
            opcode = OP_GE;
        else if (token.kind == TK_NE)
            opcode = OP_NE;
        else if (IsSymbol('<'))
            opcode = OP_LT;
        else if (IsSymbol('>'))
            opcode = OP_GT;
        else if (IsSymbol('='))
            opcode = OP_EQ;
        else
            return;
        NextToken();
        ParseSum();
        if (m_error != CE_NONE)
            return;
        AppendOperator(opcode);
    }
}

// product { (+ - &) product }
void FormulaCompiler::ParseSum()
{
    ParseProduct();
    while (m_error == CE_NONE) {
        uint8_t opcode;
        if (IsSymbol('+'))
            opcode = OP_ADD;
        else if (IsSymbol('-'))
            opcode = OP_SUB;
        else if (IsSymbol('&'))
            opcode = OP_CONCAT;
        else
            return;
        NextToken();
        ParseProduct();
        if (m_error != CE_NONE)
            return;
        AppendOperator(opcode);
    }
}

// power { (* /) power }
void FormulaCompiler::ParseProduct()
{
    ParsePower();
    while (m_error == CE_NONE) {
        uint8_t opcode;
        if (IsSymbol('*'))
            opcode = OP_MUL;
        else if (IsSymbol('/'))
            opcode = OP_DIV;
        else
            return;
        NextToken();
        ParsePower();
        if (m_error != CE_NONE)
            return;
        AppendOperator(opcode);
    }
}

// sign [^ power]: "^" groups from the right, so a^b^c is a b c ^ ^ in postfix. Parsed in a
// loop rather than by recursion, so a long chain costs no native stack.
void FormulaCompiler::ParsePower()
{
    ParseSign();
    size_t powers = 0;
    while (m_error == CE_NONE && IsSymbol('^')) {
        NextToken();
        ParseSign();
        ++powers;
    }
    if (m_error != CE_NONE)
        return;
    for (; powers > 0; --powers)
        AppendOperator(OP_POW);
}

// ( | + term | - term | term, where term is level 8 (ParseParenthesis). A sign applies to a
// term only: --2 is refused.
void FormulaCompiler::ParseSign()
{
    if (!IsOperatorToken()) {
        ParseParenthesis();
        return;
    }
    const char symbol = CurrentToken().symbol;
    if (symbol == '(') {
        ParseParenthesis();
        return;
    }
    if (symbol != '+' && symbol != '-') {
        SetError(CE_OPERAND);
        return;
    }
    NextToken();
    ParseParenthesis();
    if (m_error == CE_NONE)
        AppendOperator(symbol == '+' ? OP_PLUS : OP_NEG);
}

// "(" comparison ")" with the item K after the comparison; otherwise a function.
void FormulaCompiler::ParseParenthesis()
{
    if (!IsSymbol('(')) {
        ParseFunction();
        return;
    }
    if (m_nesting >= MAX_NESTING) {
        SetError(CE_LIMIT);
        return;
    }
    NextToken();
    ++m_nesting;
    ParseComparison();
    --m_nesting;
    Item item;
    item.tag = IT_PAREN;
    m_postfix.push_back(item);
    if (!IsSymbol(')'))
        SetError(CE_CLOSE);
    NextToken();
}

// name "(" arguments ")" when the token names a function (names win over references, so IF1
// is no reference); otherwise an operand.
void FormulaCompiler::ParseFunction()
{
    const Token& token = CurrentToken();
    const FunctionEntry* entry =
        token.kind == TK_WORD ? FunctionTable::FindByName(TokenText(token)) : nullptr;
    if (!entry) {
        ParseOperand();
        return;
    }
    NextToken();
    if (!IsSymbol('(')) {
        SetError(CE_UNKNOWN);
        return;
    }
    NextToken();
    if (m_nesting >= MAX_NESTING) {
        SetError(CE_LIMIT);
        return;
    }
    ++m_nesting;
    int count = 0;
    if (entry->HasVariableArgs()) {
        for (;;) {
            ParseLogical();
            ++count;
            if (m_error != CE_NONE || !IsSymbol(';'))
                break;
            if (count == 255) { // the count byte holds no more
                SetError(CE_LIMIT);
                break;
            }
            NextToken();
        }
    } else {
        for (int i = 0; i < entry->argCount && m_error == CE_NONE; ++i) {
            if (i > 0) {
                if (!IsSymbol(';')) {
                    SetError(CE_OPERAND); // too few arguments
                    break;
                }
                NextToken();
            }
            ParseLogical();
        }
    }
    --m_nesting;
    if (m_error != CE_NONE)
        return;
    if (!IsSymbol(')')) {
        SetError(CE_CLOSE); // also too many arguments
        return;
    }
    NextToken();
    Item item;
    item.tag = IT_FUNCTION;
    item.opcode = entry->code;
    item.hasCount = entry->HasVariableArgs();
    item.count = static_cast<uint8_t>(count);
    m_postfix.push_back(item);
}

// range | reference | number | string
void FormulaCompiler::ParseOperand()
{
    if (IsOperatorToken()) {
        SetError(CE_OPERAND);
        NextToken();
        return;
    }
    if (ParseRange())
        return;
    Item item;
    if (ParseReference(item.first)) {
        item.tag = IT_REFERENCE;
        m_postfix.push_back(item);
        return;
    }
    if (ParseNumber() || ParseString())
        return;
    SetError(CE_UNKNOWN);
    NextToken();
}

// reference (".." | ":") reference, or nothing with the position unchanged.
bool FormulaCompiler::ParseRange()
{
    const uint32_t start = m_position;
    Item item;
    item.tag = IT_RANGE;
    if (ParseReference(item.first)) {
        const Token& token = CurrentToken();
        if (token.kind == TK_DOTS || IsSymbol(':')) {
            NextToken();
            if (ParseReference(item.second)) {
                m_postfix.push_back(item);
                return true;
            }
        }
    }
    m_position = start;
    return false;
}

// ["$"] letters ["$"] digits: column A..IV (letters A to Z only), row 1..8192. On failure
// the position is unchanged.
bool FormulaCompiler::ParseReference(Reference& ref)
{
    const uint32_t start = m_position;
    auto fail = [&] {
        m_position = start;
        return false;
    };
    ref = Reference();
    if (IsSymbol('$')) {
        ref.columnAbsolute = true;
        NextToken();
    }
    const Token& column = CurrentToken();
    const std::string_view letters = TokenText(column);
    if (column.kind != TK_WORD || letters.size() > 2)
        return fail();
    for (char c : letters)
        if (c < 'A' || c > 'Z')
            return fail();
    if (letters.size() == 2 && letters > "IV")
        return fail();
    ref.column = letters.size() == 1
                     ? static_cast<uint16_t>(letters[0] - 'A')
                     : static_cast<uint16_t>((letters[0] - 'A' + 1) * 26 + (letters[1] - 'A'));
    NextToken();
    if (IsSymbol('$')) {
        ref.rowAbsolute = true;
        NextToken();
    }
    const Token& row = CurrentToken();
    const std::string_view digits = TokenText(row);
    if (row.kind != TK_NUMBER || !IsAllDigits(digits))
        return fail();
    const uint32_t number = DigitsValue(digits);
    if (number < 1 || number > static_cast<uint32_t>(MAX_ROWS))
        return fail();
    ref.row = static_cast<uint16_t>(number - 1);
    NextToken();
    return true;
}

// Digits only and at most 32767: an integer item; otherwise a number read from the token's
// start as far as it forms a decimal number (1.5.2 is 1.5), without the process locale.
bool FormulaCompiler::ParseNumber()
{
    const Token& token = CurrentToken();
    if (token.kind != TK_NUMBER)
        return false;
    const std::string_view text = TokenText(token);
    Item item;
    if (IsAllDigits(text) && DigitsValue(text) <= 32767) {
        item.tag = IT_INTEGER;
        item.integer = static_cast<int16_t>(DigitsValue(text));
    } else {
        double value = 0.0;
        size_t consumed = 0;
        if (!ParseDouble(text.data(), text.size(), value, consumed))
            return false;
        if (!std::isfinite(value))
            SetError(CE_LIMIT); // more than a double holds: no text could show it again
        item.tag = IT_NUMBER;
        item.number = value;
    }
    m_postfix.push_back(item);
    NextToken();
    return true;
}

// quote, string, quote
bool FormulaCompiler::ParseString()
{
    if (CurrentToken().kind != TK_QUOTE)
        return false;
    const uint32_t start = m_position;
    NextToken();
    const uint32_t text = m_position;
    if (CurrentToken().kind != TK_STRING) {
        m_position = start;
        return false;
    }
    NextToken();
    if (CurrentToken().kind != TK_QUOTE) {
        m_position = start;
        return false;
    }
    NextToken();
    Item item;
    item.tag = IT_STRING;
    item.token = text;
    m_postfix.push_back(item);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Code generation

bool FormulaCompiler::EmitByte(uint8_t byte)
{
    if (m_write >= MAX_CODE_LENGTH) {
        SetError(CE_LIMIT);
        return false;
    }
    m_buffer[m_write++] = byte;
    return true;
}

bool FormulaCompiler::EmitWord(uint16_t word)
{
    return EmitByte(static_cast<uint8_t>(word & 0xFF)) && EmitByte(static_cast<uint8_t>(word >> 8));
}

bool FormulaCompiler::EmitReference(const Reference& ref)
{
    return EmitWord(FormulaCode::EncodeReference(ref.column, m_cell.A(), ref.columnAbsolute)) &&
           EmitWord(FormulaCode::EncodeReference(ref.row, m_cell.B(), ref.rowAbsolute));
}

// The postfix list to bytes, then OP_END. Every write is bounded by MAX_CODE_LENGTH; a code
// that would need more, or more stack than the evaluator has, is refused with CE_LIMIT.
void FormulaCompiler::GenerateCode()
{
    m_write = 0;
    for (const Item& item : m_postfix) {
        bool ok = true;
        switch (item.tag) {
        case IT_REFERENCE:
            ok = EmitByte(OP_REF) && EmitReference(item.first);
            break;
        case IT_RANGE:
            ok = EmitByte(OP_RANGE) && EmitReference(item.first) && EmitReference(item.second);
            break;
        case IT_INTEGER:
            ok = EmitByte(OP_INTEGER) && EmitWord(static_cast<uint16_t>(item.integer));
            break;
        case IT_NUMBER: {
            uint8_t bytes[8];
            FormulaCode::WriteNumber(bytes, item.number);
            ok = EmitByte(OP_NUMBER);
            for (int i = 0; ok && i < 8; ++i)
                ok = EmitByte(bytes[i]);
            break;
        }
        case IT_STRING: {
            const Token& token = m_tokens[item.token];
            ok = EmitByte(OP_STRING);
            for (uint32_t i = 0; ok && i < token.length; ++i)
                ok = EmitByte(static_cast<uint8_t>(m_work[token.start + i]));
            ok = ok && EmitByte(0);
            break;
        }
        case IT_FUNCTION:
            ok = EmitByte(item.opcode) && (!item.hasCount || EmitByte(item.count));
            break;
        case IT_PAREN:
            ok = EmitByte(OP_PAREN);
            break;
        case IT_OPERATOR:
            ok = EmitByte(item.opcode);
            break;
        }
        if (!ok)
            return;
    }
    if (!EmitByte(OP_END))
        return;
    // The grammar makes every code well formed; what is left to check is the stack depth.
    if (FormulaCode::Validate(m_buffer, m_write) != CODE_OK)
        SetError(CE_LIMIT);
}
