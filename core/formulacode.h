#pragma once
// Formula code: what a formula cell keeps instead of its text. A postfix byte code, item after
// item, each item one opcode byte followed by its inline operand bytes; the operands of an
// operator or function come before it, the left one first. It is the Lotus 1-2-3 worksheet
// formula code, so the document and worksheet files store it byte for byte.
//
// This header is the one place for everything that reads or writes such code: the opcodes and
// their operand sizes, the reference words, the table of built-in functions and the check that
// code from a file must pass before anything runs, writes or shifts it.
#include "core/cell.h" // MAX_CODE_LENGTH: the cell keeps the length in 11 bits

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

// Layout rules:
// - Every code ends with OP_END; the length counts that byte. At most MAX_CODE_LENGTH (2047)
//   bytes; the compiler builds it in a buffer of CODE_BUFFER_SIZE.
// - Multi-byte operands are little-endian and not aligned: read them with ReadWord and
//   ReadNumber, never through a cast pointer. Numbers are IEEE 754 64-bit.
constexpr uint16_t CODE_BUFFER_SIZE = 2048;
static_assert(MAX_CODE_LENGTH < CODE_BUFFER_SIZE);
/// The deepest evaluation stack a code may need: the evaluator has this many slots.
constexpr int MAX_CODE_DEPTH = 255;

/// Opcodes 0 to 24. Stack effects are those of the evaluator: "pops 2, pushes 1" replaces the
/// two operands by the result.
enum Opcode : uint8_t
{
    OP_NUMBER = 0,  // 8 bytes: a double                  pushes the number
    OP_REF = 1,     // 4 bytes: column word, row word     pushes the referenced cell's value
    OP_RANGE = 2,   // 8 bytes: first corner, second      pushes a range (corners as written)
    OP_END = 3,     // none: the end; the top of the stack is the result
    OP_PAREN = 4,   // none: the end of a parenthesised expression (for the writer only)
    OP_INTEGER = 5, // 2 bytes: signed 16-bit             pushes the integer as a number
    OP_STRING = 6,  // the text's bytes and a NUL         pushes the text
    OP_NAME = 7,    // a name's bytes and a NUL           never compiled; see Validate
    OP_NEG = 8,     // unary minus                        pops 1, pushes 1
    OP_ADD = 9,     // "+"                                pops 2, pushes 1
    OP_SUB = 10,    // "-"
    OP_MUL = 11,    // "*"
    OP_DIV = 12,    // "/"
    OP_POW = 13,    // "^"
    OP_EQ = 14,     // "="
    OP_NE = 15,     // "<>"
    OP_LE = 16,     // "<="
    OP_GE = 17,     // ">="
    OP_LT = 18,     // "<"
    OP_GT = 19,     // ">"
    OP_AND = 20,    // keyword AND                        pops 2, pushes 1
    OP_OR = 21,     // keyword OR                         pops 2, pushes 1
    OP_NOT = 22,    // keyword NOT                        pops 1, pushes 1
    OP_PLUS = 23,   // unary plus                         no change
    OP_CONCAT = 24  // "&", text concatenation            pops 2, pushes 1
};
// 25 to 30 and 122 to 255 mean nothing, nor do the function codes without a function ("???"
// and 115): the evaluator turns the top value into ERROR and pops and skips nothing.

/// Function codes: a function of the FunctionTable pops its arguments and pushes its result.
constexpr uint8_t FIRST_FUNCTION_CODE = 31;
constexpr uint8_t LAST_FUNCTION_CODE = 121;
/// An argument count of this value in the table: the count (1..255) follows in the code, as
/// one byte after the function code.
constexpr uint8_t VARIABLE_ARG_COUNT = 255;

// Reference words: a reference is a column word and a row word.
// Bit 15 set: relative, bits 0..13 hold (target - formula cell) modulo 16384, an offset as a
// signed 14-bit number. Bit 15 clear: absolute, bits 0..13 hold the column or row itself.
// Bit 14 is always 0 in code the compiler writes.
constexpr uint16_t REF_RELATIVE = 0x8000;
constexpr uint16_t REF_VALUE_MASK = 0x3FFF;

/// One entry of the FunctionTable. The name is upper case, as the user sees it; "???" marks a
/// code that exists in the numbering but has no function here.
struct FunctionEntry
{
    std::string_view name;
    uint8_t code;
    uint8_t argCount; // 0..4, or VARIABLE_ARG_COUNT

    constexpr bool HasVariableArgs() const { return argCount == VARIABLE_ARG_COUNT; }
    constexpr bool IsUnused() const
    {
        return name.size() == 3 && name[0] == '?' && name[1] == '?' && name[2] == '?';
    }
};

/// The built-in functions as one literal, the single source of their names, codes and
/// argument counts: "name,code,count;" per function in ascending code order (90 entries,
/// 78 named; code 115 has none). Splitting at ";" leaves one empty piece after the last entry.
inline constexpr char FUNCTION_TABLE_TEXT[] =
    "NA,31,0;ERROR,32,0;ABS,33,1;INT,34,1;SQRT,35,1;LOG,36,1;LN,37,1;PI,38,0;SIN,39,1;"
    "COS,40,1;TAN,41,1;ATANTWO,42,2;ATAN,43,1;ASIN,44,1;ACOS,45,1;EXP,46,1;MOD,47,2;"
    "CHOOSE,48,255;ISNA,49,1;ISERROR,50,1;FALSE,51,0;TRUE,52,0;RANDOM,53,0;DATE,54,3;"
    "NOW,55,0;PMT,56,3;PV,57,3;FV,58,3;IF,59,3;DAY,60,1;MONTH,61,1;YEAR,62,1;ROUND,63,2;"
    "TIME,64,3;HOUR,65,1;MINUTE,66,1;SECOND,67,1;ISNUMERIC,68,1;ISTEXT,69,1;LENGHT,70,1;"
    "VALUE,71,1;TEXT,72,2;MID,73,3;CHR,74,1;ANSI,75,1;FIND,76,3;DATETEXT,77,1;"
    "TIMETEXT,78,1;???,79,1;SUM,80,255;AVG,81,255;COUNT,82,255;MIN,83,255;MAX,84,255;"
    "VLOOK,85,3;NPV,86,2;VAR,87,255;STD,88,255;IRR,89,2;HLOOK,90,3;???,91,3;???,92,3;"
    "???,93,3;???,94,3;???,95,3;???,96,3;???,97,3;TABLE,98,3;COLUMNS,99,1;ROWS,100,1;"
    "REPEAT,101,2;UPPER,102,1;LOWER,103,1;LEFT,104,2;RIGHT,105,2;REPLACE,106,4;"
    "TRIMNAME,107,1;???,108,2;TRIM,109,1;CLEAN,110,1;???,111,1;???,112,1;TEXTEQU,113,2;"
    "???,114,1;RATE,116,3;NOP,117,3;CPERIODS,118,3;DEPSL,119,3;DEPSY,120,4;DEPDEG,121,4;";

namespace formula_detail {

constexpr uint16_t FUNCTION_ENTRY_COUNT = 90;

// Plain loops rather than the string_view algorithms: those are not constant expressions in
// every build (sanitizers instrument their pointer tests).
constexpr size_t FindComma(std::string_view text, size_t pos)
{
    while (pos < text.size() && text[pos] != ',')
        ++pos;
    return pos;
}

constexpr bool IsSameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Reads the decimal number at text[pos..] up to the next separator; -1 when there is none.
constexpr int ReadTableNumber(std::string_view text, size_t& pos, char separator)
{
    int value = 0;
    size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
        value = value * 10 + (text[pos++] - '0');
    if (pos == start || pos >= text.size() || text[pos] != separator || value > 255)
        return -1;
    ++pos;
    return value;
}

// True when text is a sequence of exactly `count` entries "name,code,count;" with ascending
// codes inside the function range and counts 0..4 or 255. Checked at compile time below.
constexpr bool IsFunctionTableWellFormed(std::string_view text, uint16_t count)
{
    size_t pos = 0;
    int previous = FIRST_FUNCTION_CODE - 1;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t comma = FindComma(text, pos);
        if (comma >= text.size() || comma == pos)
            return false;
        pos = comma + 1;
        const int code = ReadTableNumber(text, pos, ',');
        const int args = ReadTableNumber(text, pos, ';');
        if (code <= previous || code > LAST_FUNCTION_CODE || args < 0 ||
            (args > 4 && args != VARIABLE_ARG_COUNT))
            return false;
        previous = code;
    }
    return pos == text.size();
}

constexpr std::array<FunctionEntry, FUNCTION_ENTRY_COUNT> ParseFunctionTable(std::string_view text)
{
    std::array<FunctionEntry, FUNCTION_ENTRY_COUNT> entries{};
    size_t pos = 0;
    for (FunctionEntry& entry : entries) {
        const size_t comma = FindComma(text, pos);
        entry.name = std::string_view(text.data() + pos, comma - pos);
        pos = comma + 1;
        entry.code = static_cast<uint8_t>(ReadTableNumber(text, pos, ','));
        entry.argCount = static_cast<uint8_t>(ReadTableNumber(text, pos, ';'));
    }
    return entries;
}

constexpr std::string_view TABLE_VIEW(FUNCTION_TABLE_TEXT, sizeof(FUNCTION_TABLE_TEXT) - 1);
static_assert(IsFunctionTableWellFormed(TABLE_VIEW, FUNCTION_ENTRY_COUNT),
              "the function table literal is malformed");

inline constexpr std::array<FunctionEntry, FUNCTION_ENTRY_COUNT> FUNCTION_ENTRIES =
    ParseFunctionTable(TABLE_VIEW);

// Entry index + 1 by code; 0: no entry.
constexpr std::array<uint8_t, 256> MakeFunctionIndex()
{
    std::array<uint8_t, 256> index{};
    for (uint16_t i = 0; i < FUNCTION_ENTRY_COUNT; ++i)
        index[FUNCTION_ENTRIES[i].code] = static_cast<uint8_t>(i + 1);
    return index;
}
inline constexpr std::array<uint8_t, 256> FUNCTION_INDEX = MakeFunctionIndex();

} // namespace formula_detail

/// Lookups in the function table. Everything is fixed at compile time.
class FunctionTable
{
public:
    /// The literal ("NA,31,0;...;DEPDEG,121,4;").
    static constexpr const char* GetLiteral() { return FUNCTION_TABLE_TEXT; }
    static constexpr uint16_t Count() { return formula_detail::FUNCTION_ENTRY_COUNT; }
    /// Entries in table order; index < Count().
    static constexpr const FunctionEntry& GetEntry(uint16_t index)
    {
        return formula_detail::FUNCTION_ENTRIES[index];
    }
    /// The first entry (in table order) whose name equals name, which the caller has
    /// upper-cased; nullptr when none does.
    static constexpr const FunctionEntry* FindByName(std::string_view name)
    {
        const int index = FindIndex(name);
        return index < 0 ? nullptr : &formula_detail::FUNCTION_ENTRIES[index];
    }
    /// The index of that entry; -1 when there is none.
    static constexpr int FindIndex(std::string_view name)
    {
        for (uint16_t i = 0; i < Count(); ++i)
            if (formula_detail::IsSameName(formula_detail::FUNCTION_ENTRIES[i].name, name))
                return i;
        return -1;
    }
    /// The entry with this code; nullptr for codes without one (0..30, 115, 122..255).
    static constexpr const FunctionEntry* FindByCode(uint8_t code)
    {
        const uint8_t index = formula_detail::FUNCTION_INDEX[code];
        return index ? &formula_detail::FUNCTION_ENTRIES[index - 1] : nullptr;
    }
    /// True for a code whose item carries a count byte (CHOOSE, SUM, AVG, COUNT, MIN, MAX,
    /// VAR, STD).
    static constexpr bool HasCountByte(uint8_t code)
    {
        const uint8_t index = formula_detail::FUNCTION_INDEX[code];
        return index != 0 && formula_detail::FUNCTION_ENTRIES[index - 1].HasVariableArgs();
    }
};

/// The codes of the named functions, for the handlers that implement them. Each is checked
/// against the table below, which stays the one source of the numbers.
// clang-format off
enum FunctionCode : uint8_t {
    FN_NA = 31, FN_ERROR = 32, FN_ABS = 33, FN_INT = 34, FN_SQRT = 35, FN_LOG = 36, FN_LN = 37,
    FN_PI = 38, FN_SIN = 39, FN_COS = 40, FN_TAN = 41, FN_ATANTWO = 42, FN_ATAN = 43,
    FN_ASIN = 44, FN_ACOS = 45, FN_EXP = 46, FN_MOD = 47, FN_CHOOSE = 48, FN_ISNA = 49,
    FN_ISERROR = 50, FN_FALSE = 51, FN_TRUE = 52, FN_RANDOM = 53, FN_DATE = 54, FN_NOW = 55,
    FN_PMT = 56, FN_PV = 57, FN_FV = 58, FN_IF = 59, FN_DAY = 60, FN_MONTH = 61, FN_YEAR = 62,
    FN_ROUND = 63, FN_TIME = 64, FN_HOUR = 65, FN_MINUTE = 66, FN_SECOND = 67,
    FN_ISNUMERIC = 68, FN_ISTEXT = 69, FN_LENGHT = 70, FN_VALUE = 71, FN_TEXT = 72, FN_MID = 73,
    FN_CHR = 74, FN_ANSI = 75, FN_FIND = 76, FN_DATETEXT = 77, FN_TIMETEXT = 78, FN_SUM = 80,
    FN_AVG = 81, FN_COUNT = 82, FN_MIN = 83, FN_MAX = 84, FN_VLOOK = 85, FN_NPV = 86,
    FN_VAR = 87, FN_STD = 88, FN_IRR = 89, FN_HLOOK = 90, FN_TABLE = 98, FN_COLUMNS = 99,
    FN_ROWS = 100, FN_REPEAT = 101, FN_UPPER = 102, FN_LOWER = 103, FN_LEFT = 104,
    FN_RIGHT = 105, FN_REPLACE = 106, FN_TRIMNAME = 107, FN_TRIM = 109, FN_CLEAN = 110,
    FN_TEXTEQU = 113, FN_RATE = 116, FN_NOP = 117, FN_CPERIODS = 118, FN_DEPSL = 119,
    FN_DEPSY = 120, FN_DEPDEG = 121
};
// clang-format on

namespace formula_detail {
constexpr bool HasCode(std::string_view name, uint8_t code)
{
    const int index = FunctionTable::FindIndex(name);
    return index >= 0 && FUNCTION_ENTRIES[index].code == code;
}
static_assert(
    HasCode("NA", FN_NA) && HasCode("ERROR", FN_ERROR) && HasCode("ABS", FN_ABS) &&
        HasCode("INT", FN_INT) && HasCode("SQRT", FN_SQRT) && HasCode("LOG", FN_LOG) &&
        HasCode("LN", FN_LN) && HasCode("PI", FN_PI) && HasCode("SIN", FN_SIN) &&
        HasCode("COS", FN_COS) && HasCode("TAN", FN_TAN) && HasCode("ATANTWO", FN_ATANTWO) &&
        HasCode("ATAN", FN_ATAN) && HasCode("ASIN", FN_ASIN) && HasCode("ACOS", FN_ACOS) &&
        HasCode("EXP", FN_EXP) && HasCode("MOD", FN_MOD) && HasCode("CHOOSE", FN_CHOOSE) &&
        HasCode("ISNA", FN_ISNA) && HasCode("ISERROR", FN_ISERROR) && HasCode("FALSE", FN_FALSE) &&
        HasCode("TRUE", FN_TRUE) && HasCode("RANDOM", FN_RANDOM) && HasCode("DATE", FN_DATE) &&
        HasCode("NOW", FN_NOW) && HasCode("PMT", FN_PMT) && HasCode("PV", FN_PV) &&
        HasCode("FV", FN_FV) && HasCode("IF", FN_IF) && HasCode("DAY", FN_DAY) &&
        HasCode("MONTH", FN_MONTH) && HasCode("YEAR", FN_YEAR) && HasCode("ROUND", FN_ROUND) &&
        HasCode("TIME", FN_TIME) && HasCode("HOUR", FN_HOUR) && HasCode("MINUTE", FN_MINUTE) &&
        HasCode("SECOND", FN_SECOND) && HasCode("ISNUMERIC", FN_ISNUMERIC) &&
        HasCode("ISTEXT", FN_ISTEXT) && HasCode("LENGHT", FN_LENGHT) &&
        HasCode("VALUE", FN_VALUE) && HasCode("TEXT", FN_TEXT) && HasCode("MID", FN_MID) &&
        HasCode("CHR", FN_CHR) && HasCode("ANSI", FN_ANSI) && HasCode("FIND", FN_FIND) &&
        HasCode("DATETEXT", FN_DATETEXT) && HasCode("TIMETEXT", FN_TIMETEXT) &&
        HasCode("SUM", FN_SUM) && HasCode("AVG", FN_AVG) && HasCode("COUNT", FN_COUNT) &&
        HasCode("MIN", FN_MIN) && HasCode("MAX", FN_MAX) && HasCode("VLOOK", FN_VLOOK) &&
        HasCode("NPV", FN_NPV) && HasCode("VAR", FN_VAR) && HasCode("STD", FN_STD) &&
        HasCode("IRR", FN_IRR) && HasCode("HLOOK", FN_HLOOK) && HasCode("TABLE", FN_TABLE) &&
        HasCode("COLUMNS", FN_COLUMNS) && HasCode("ROWS", FN_ROWS) &&
        HasCode("REPEAT", FN_REPEAT) && HasCode("UPPER", FN_UPPER) && HasCode("LOWER", FN_LOWER) &&
        HasCode("LEFT", FN_LEFT) && HasCode("RIGHT", FN_RIGHT) && HasCode("REPLACE", FN_REPLACE) &&
        HasCode("TRIMNAME", FN_TRIMNAME) && HasCode("TRIM", FN_TRIM) &&
        HasCode("CLEAN", FN_CLEAN) && HasCode("TEXTEQU", FN_TEXTEQU) && HasCode("RATE", FN_RATE) &&
        HasCode("NOP", FN_NOP) && HasCode("CPERIODS", FN_CPERIODS) && HasCode("DEPSL", FN_DEPSL) &&
        HasCode("DEPSY", FN_DEPSY) && HasCode("DEPDEG", FN_DEPDEG),
    "a function code constant disagrees with the function table");
} // namespace formula_detail

/// Why Validate refused a code.
enum CodeFault : uint8_t
{
    CODE_OK = 0,
    CODE_EMPTY,          // no bytes (or no pointer)
    CODE_TOO_LONG,       // more than MAX_CODE_LENGTH bytes
    CODE_TRUNCATED,      // an item's operands (or a string's NUL) run past the length
    CODE_NO_END,         // the bytes end without OP_END
    CODE_TRAILING_BYTES, // bytes follow the first OP_END
    CODE_NAME,           // OP_NAME: the evaluator would run the name's bytes as opcodes
    CODE_UNDERFLOW,      // an item needs more values than the stack holds at that point
    CODE_OVERFLOW,       // the stack would need more than MAX_CODE_DEPTH values
    CODE_BAD_COUNT,      // a count byte of 0, or above the values on the stack
    CODE_NO_RESULT       // OP_END with an empty stack
};

/// Operations on a code held by someone else (a cell, the compiler's buffer, a file reader's
/// buffer). Nothing here owns or allocates.
class FormulaCode
{
public:
    // Operands (little-endian, any alignment)
    static uint16_t ReadWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
    static void WriteWord(uint8_t* p, uint16_t word)
    {
        p[0] = static_cast<uint8_t>(word & 0xFF);
        p[1] = static_cast<uint8_t>(word >> 8);
    }
    static double ReadNumber(const uint8_t* p);
    static void WriteNumber(uint8_t* p, double number);

    // Reference words
    /// The word for column or row target as seen from own (the formula cell's column or row):
    /// relative ((target - own) AND 0x3FFF) OR 0x8000, absolute target AND 0x3FFF.
    static uint16_t EncodeReference(int32_t target, int32_t own, bool absolute)
    {
        if (absolute)
            return static_cast<uint16_t>(target & REF_VALUE_MASK);
        return static_cast<uint16_t>(((target - own) & REF_VALUE_MASK) | REF_RELATIVE);
    }
    static bool IsRelative(uint16_t word) { return (word & REF_RELATIVE) != 0; }
    /// The column 0..255 a column word names in the code of a cell in column ownColumn: the
    /// low byte as a signed 8-bit number, plus ownColumn when relative, modulo 256. So offsets
    /// wrap around the sheet's edge (one left of A is IV).
    static int32_t DecodeColumn(uint16_t word, int32_t ownColumn)
    {
        const int32_t offset = static_cast<int8_t>(word & 0xFF);
        return (IsRelative(word) ? offset + ownColumn : offset) & 0xFF;
    }
    /// The row 0..8191 a row word names in the code of a cell in row ownRow: bits 0..13 as a
    /// signed 14-bit number, plus ownRow when relative, modulo 8192.
    static int32_t DecodeRow(uint16_t word, int32_t ownRow)
    {
        int32_t offset = word & REF_VALUE_MASK;
        if (offset & 0x2000)
            offset -= 0x4000;
        return (IsRelative(word) ? offset + ownRow : offset) & 0x1FFF;
    }

    // Walking a code without running it
    /// The size in bytes (opcode included) of the item at pos of code[0..length): OP_NUMBER
    /// and OP_RANGE 9, OP_REF 5, OP_INTEGER 3, OP_STRING and OP_NAME up to and including the
    /// NUL, a function with a variable argument count 2, every other opcode 1. False when pos is
    /// not inside the code or the item runs past its end.
    [[nodiscard]] static bool GetItemSize(const uint8_t* code, uint16_t length, uint16_t pos,
                                          uint16_t& size);

    // Checking code from outside
    /// Checks a code that did not come from the compiler (a file) before anything runs,
    /// writes or shifts it: 1..MAX_CODE_LENGTH bytes; every item inside the length; OP_END
    /// is the last byte and only there; no OP_NAME; the stack depth, simulated with the
    /// evaluator's stack effects, never drops below what an item needs and never exceeds
    /// MAX_CODE_DEPTH; count bytes are 1..depth; at least one value is left at OP_END. Codes
    /// without meaning (25..30, 115, "???", 122..255) need one value and change nothing.
    /// CODE_OK when the code is sound; otherwise the first fault, and at *faultPos (when
    /// given) the offset of the item at fault. Code that fails must not be kept as a formula:
    /// a reader replaces it by ERROR_FORMULA_CODE (or stores the cell as a constant).
    [[nodiscard]] static CodeFault Validate(const uint8_t* code, uint16_t length,
                                            uint16_t* faultPos = nullptr);
};

/// The code ERROR() as a stand-in for a code that failed Validate: its value is ERROR, the
/// writer shows "ERROR()".
constexpr uint8_t ERROR_FORMULA_CODE[2] = {FN_ERROR, OP_END};
