#pragma once
// The formula writer: formula code back to the text the user edits.
#include "core/formulacode.h"
#include "toolkit/tools/link.h"
#include "toolkit/tools/pair.h"
#include "toolkit/tools/stack.h"
#include "toolkit/tools/string.h"

#include <cstdint>
#include <vector>

struct Cell;

/// What went wrong in the last CodeToText.
enum WriterError : int16_t
{
    WE_NONE = 0,
    WE_TEXT = 1,    // a text could not be made (no memory, or longer than a String holds)
    WE_OPERAND = 2, // an operand was missing, or the code ran out before OP_END
    WE_FUNCTION = 3 // a function code without an entry in the FunctionTable
};

/// Replays formula code on a stack of texts and gives the formula text back, without the
/// leading "=". Parentheses come back where the code holds OP_PAREN, that is where the user
/// typed them; the writer adds its own only where the code groups its operands otherwise than
/// the text would (code from a Lotus file computes -2^2 as -(2^2)), which never happens in
/// code the compiler wrote. The program makes one for the run.
///
/// What it writes compiles back to the same code in the same cell: number constants are
/// written in plain positional notation with the fewest digits that read back to the same
/// double ("," as decimal point when the system's separator is a comma, else "."), never in
/// exponent form, and with a decimal point when they would otherwise read back as an integer
/// item; ranges with ":", functions by their table names, AND and OR with a blank on either
/// side, NOT with a blank before and after.
///
/// The walk never leaves code[0..length): an item that runs past the end, or a code without
/// OP_END, gives the error text of WE_OPERAND.
class FormulaWriter
{
public:
    FormulaWriter();
    ~FormulaWriter();
    FormulaWriter(const FormulaWriter&) = delete;
    FormulaWriter& operator=(const FormulaWriter&) = delete;

    // Writing
    /// The text of code[0..length) for the formula cell cell.A() column, cell.B() row (the
    /// base of its relative references); on an error the text of STR_TEXT_ERROR, STR_POP_ERROR
    /// or STR_FUNCTION_ERROR ("New or Push Error.", "Pop Error", "Function Error") instead.
    String CodeToText(const uint8_t* code, uint16_t length, const Pair& cell);
    /// The same for a cell's own code, length and position ("" for a cell without code).
    String CodeToText(const Cell& cell);
    /// WriterError of the last CodeToText.
    int16_t GetError() const { return m_error; }
    /// The name of the function with that code in the FunctionTable ("SUM" for 80; "???" for
    /// the codes without a function); "" for a code that has no entry.
    String GetFunctionName(uint8_t code) const;

    // Messages
    /// After a call that failed, the texts it had built stay on the stack until the next call,
    /// which discards them; for each one it calls this handler with a String* holding string
    /// 6105 ("Stack not empty."), so that the application can show it. Unset (the default),
    /// they are discarded silently.
    void SetMessageHdl(const Link& link) { m_messageHdl = link; }

private:
    void DiscardTexts();
    bool WriteItem();
    bool Push(String&& text, uint8_t level);
    String* PopText(uint8_t& level);
    void WriteUnary(const String& before, const char* after, uint8_t minimum, uint8_t level);
    void WriteBinary(const String& op, uint8_t leftMin, uint8_t rightMin, uint8_t level);
    void WriteFunction(uint8_t opcode);
    bool CanJoin(size_t length);
    String GetReferenceText(uint16_t pos) const;
    String GetNumberText(double number) const;

    String m_andWord; // STR_AND
    String m_orWord;  // STR_OR
    String m_notWord; // STR_NOT
    String m_result;
    int16_t m_error = WE_NONE;
    const uint8_t* m_code = nullptr; // the code being written
    uint16_t m_length = 0;           // its length
    uint16_t m_position = 0;         // offset of the item being written
    Pair m_cell;                     // the formula cell: column, row
    Stack<String> m_stack;           // owned texts of the operands written so far
    std::vector<uint8_t> m_levels;   // per text on the stack: how loosely it binds
    Link m_messageHdl;
};
