#pragma once
// The evaluator's error state word and the two hooks that set it. The values, the math
// library's error reports and the date conversions report here; the evaluator reads the word
// after each opcode and turns the top of its stack into ERROR or NA.
#include <cstdint>

/// The state word. Values not listed (4, 8 and above) are never set by the program.
enum EvalStateCode : int16_t
{
    ES_RUN = 0,           // nothing to do
    ES_FLOAT_SIGNAL = 1,  // a floating-point fault (division by zero): the result becomes ERROR
    ES_NOT_AVAILABLE = 2, // an NA operand was read as a number: the result becomes NA
    ES_MATH_ERROR = 3,    // a domain or range error, or an ERROR operand: the result becomes ERROR
    ES_NO_RANGE = 5,      // IRR without a range argument
    ES_SWITCH_CELL = 6,   // the running formula waits for another cell to be computed
    ES_ABORT = 7          // no evaluation stack: stop computing
};

/// Error types passed to OnMathError: 1 to 7 are the math library's (domain, singularity,
/// overflow, underflow, total and partial loss of precision, and one spare); 255 is NA.
enum MathErrorType : int
{
    MATHERR_DOMAIN = 1,
    MATHERR_SING = 2,
    MATHERR_OVERFLOW = 3,
    MATHERR_UNDERFLOW = 4,
    MATHERR_TLOSS = 5,
    MATHERR_PLOSS = 6,
    MATHERR_LAST = 7,
    MATHERR_NA = 255
};

namespace evalstate_detail {
// One state word for the whole program: one sheet is computed at a time. Read after every
// opcode, so the accessors are inline.
inline int16_t g_state = ES_RUN;
} // namespace evalstate_detail

inline int16_t GetEvalState()
{
    return evalstate_detail::g_state;
}
inline void SetEvalState(int16_t state)
{
    evalstate_detail::g_state = state;
}

/// Reports an error of a mathematical operation: types 1 to 7 set ES_MATH_ERROR, type 255
/// sets ES_NOT_AVAILABLE (both clear errno); any other type changes nothing. name is the
/// reporting operation ("GetVal", "cDate", a function name) and may be nullptr. Always
/// returns 1: the error counts as handled and nobody shows a message.
int OnMathError(int type, const char* name, double arg1, double arg2);

/// Reports a floating-point fault (a division by zero or a non-finite quotient): errno becomes
/// ERANGE and the state ES_FLOAT_SIGNAL. Called by the code that detects the fault; no trap or
/// signal is used.
void OnFloatSignal();
