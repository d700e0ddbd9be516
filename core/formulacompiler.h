#pragma once
// The formula compiler: formula text to formula code for a given cell.
#include "core/formulacode.h"
#include "toolkit/tools/pair.h"
#include "toolkit/tools/string.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// What Compile returns. The caller only tells zero from non-zero ("Syntax Fehler!"); the
/// codes tell tests and logs why.
enum CompileError : int16_t
{
    CE_NONE = 0,
    CE_CLOSE = 1,    // empty text; a group or an argument list not closed by ")"
    CE_OPERAND = 4,  // an operator where an operand belongs; too few arguments; a sign twice
    CE_UNKNOWN = 5,  // not a function, range, reference, number or string; no "(" after a name
    CE_LEFTOVER = 6, // tokens are left after a complete expression
    CE_LIMIT = 7     // too long, too deep or too many arguments for the code; a number too big
};

/// Compiles formula texts (the text after the entry's "=") into formula code. The program
/// makes one and keeps it for the run; every compilation overwrites the previous one.
///
/// The language: references A1 to IV8192 with "$" for absolute parts, ranges with ":" or ".."
/// between two references, numbers with "." or "," as decimal point (no exponent), texts in
/// double quotes, the functions of the FunctionTable with ";" between arguments, the
/// operators and the keywords AND, OR and NOT (strings 6030, 6040, 6050). Words are
/// upper-cased, blanks dropped, "|" removed everywhere. Precedence from low to high:
/// AND OR; NOT (once); = <> < > <= >=; + - &; * /; ^ (groups from the right); unary + -
/// (binds tighter than ^: -2^2 is (-2)^2); parentheses, which hold a comparison (not AND, OR
/// or NOT); functions; operands.
///
/// Limits: a code of MAX_CODE_LENGTH bytes, MAX_CODE_DEPTH values on the evaluation stack,
/// 255 arguments, MAX_NESTING levels of parentheses and function calls. Beyond them Compile
/// fails with CE_LIMIT; the parser never recurses deeper than MAX_NESTING, whatever the text.
class FormulaCompiler
{
public:
    /// Parentheses and function calls nested deeper than this are refused.
    static constexpr int MAX_NESTING = 255;

    FormulaCompiler();
    FormulaCompiler(const FormulaCompiler&) = delete;
    FormulaCompiler& operator=(const FormulaCompiler&) = delete;

    // Compiling
    /// Compiles text (without the leading "=") for the cell cell.A() column, cell.B() row (0
    /// based), the base of relative references. CE_NONE on success; then GetCode and
    /// GetCodeLength describe the code until the next call. An empty text returns CE_CLOSE and
    /// keeps the previous length; any other failure leaves a length of 0.
    int16_t Compile(String text, const Pair& cell);
    /// The code of the last successful compilation (inside the compiler; copy it).
    const uint8_t* GetCode() const { return m_buffer; }
    /// Its length in bytes, the final OP_END included; 0 after a failure.
    uint16_t GetCodeLength() const { return m_length; }

    /// Code and argument count of the function named name (upper case); false when none is.
    static bool LookupFunction(std::string_view name, int& code, int& argCount);

private:
    enum TokenKind : uint8_t
    {
        TK_NONE,   // past the end of the tokens
        TK_SYMBOL, // one character: $ ( ) * + - / : ; = ^ & < >
        TK_LE,     // <=
        TK_GE,     // >=
        TK_NE,     // <>
        TK_DOTS,   // .. (range)
        TK_QUOTE,  // " around a string
        TK_STRING, // the text between the quotes
        TK_WORD,   // a run of letters, upper-cased
        TK_NUMBER  // digits and points (commas made points)
    };
    struct Token
    {
        TokenKind kind = TK_NONE;
        char symbol = 0;    // TK_SYMBOL
        uint32_t start = 0; // in m_work
        uint32_t length = 0;
    };

    // A reference as typed: column 0..255, row 0..8191 and which parts carry "$".
    struct Reference
    {
        uint16_t column = 0;
        uint16_t row = 0;
        bool columnAbsolute = false;
        bool rowAbsolute = false;
    };

    enum ItemTag : uint8_t
    {
        IT_REFERENCE, // P
        IT_RANGE,     // R
        IT_INTEGER,   // I
        IT_NUMBER,    // D
        IT_STRING,    // S: token index of the text
        IT_FUNCTION,  // F: code, and the count when the function takes a variable number
        IT_PAREN,     // K
        IT_OPERATOR   // an operator or keyword: its opcode
    };
    struct Item
    {
        ItemTag tag = IT_OPERATOR;
        uint8_t opcode = 0; // IT_OPERATOR, IT_FUNCTION
        uint8_t count = 0;  // IT_FUNCTION with hasCount
        bool hasCount = false;
        int16_t integer = 0;     // IT_INTEGER
        uint32_t token = 0;      // IT_STRING
        double number = 0.0;     // IT_NUMBER
        Reference first, second; // IT_REFERENCE (first), IT_RANGE
    };

    // Lexer
    void Tokenize();
    void AddToken(TokenKind kind, uint32_t start, uint32_t length, char symbol = 0);

    // Parser: each level appends the items of what it parsed to m_postfix and stops as soon
    // as an error is set.
    void ParseFormula();
    void ParseLogical();
    void ParseNegation();
    void ParseComparison();
    void ParseSum();
    void ParseProduct();
    void ParsePower();
    void ParseSign();
    void ParseParenthesis();
    void ParseFunction();
    void ParseOperand();
    bool ParseRange();
    bool ParseReference(Reference& ref);
    bool ParseNumber();
    bool ParseString();
    bool IsOperatorToken() const;
    void NextToken();
    const Token& CurrentToken() const;
    bool IsSymbol(char c) const;
    bool IsKeyword(const std::string& keyword) const;
    std::string_view TokenText(const Token& token) const;
    void SetError(int16_t error);
    void AppendOperator(uint8_t opcode);

    // Code generation, bounded by MAX_CODE_LENGTH
    void GenerateCode();
    bool EmitByte(uint8_t byte);
    bool EmitWord(uint16_t word);
    bool EmitReference(const Reference& ref);

    std::string m_andWord; // STR_AND
    std::string m_orWord;  // STR_OR
    std::string m_notWord; // STR_NOT
    String m_text;         // the formula being compiled, as given
    std::string m_work;    // the text the tokens point into ("|" removed, words upper-cased)
    std::vector<Item> m_postfix;
    std::vector<Token> m_tokens;
    uint32_t m_position = 0; // token position of the parser
    int16_t m_error = CE_NONE;
    int m_nesting = 0;     // parentheses and function calls open at the parser's position
    uint16_t m_length = 0; // of the last code
    uint16_t m_write = 0;  // where the generator writes the next byte
    uint8_t m_buffer[CODE_BUFFER_SIZE] = {};
    Pair m_cell; // the formula cell: column, row
};
