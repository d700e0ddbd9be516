#pragma once
// Number texts that never depend on the process locale: "." is always the decimal point.
// NaN and the infinities are written "nan", "inf" and "-inf".
#include <cstddef>
#include <string>

/// Like printf "%.*f": exact decimal expansion rounded to decimals places (ties to even on the
/// exact binary value). decimals is clamped to 0..1100 (1074 shows any double exactly).
std::string FormatDoubleFixed(double v, int decimals);
/// Like printf "%.*g" with significant digits (0 counts as 1; clamped to at most 800).
std::string FormatDoubleGeneral(double v, int significant);

/// The bytes the two conversions below may write: a sign, 309 integer digits, a point and the
/// (clamped) decimals; a sign, the digits, a point and an exponent.
constexpr size_t FixedTextCapacity(int decimals)
{
    return 312 + size_t(decimals < 0 ? 0 : decimals);
}
constexpr size_t GeneralTextCapacity(int significant)
{
    return 330 + size_t(significant < 0 ? 0 : significant);
}
/// FormatDoubleFixed and FormatDoubleGeneral written into out, which has room for
/// FixedTextCapacity(decimals) or GeneralTextCapacity(significant) bytes; no NUL is added.
/// Return the length. Nothing is allocated: the digits come from the number itself when it is
/// a whole number of units of a few decimals, else from the shortest form that reads back to
/// v; only the few numbers those cannot decide go through the exact conversion. The general
/// form writes point for its decimal point.
size_t WriteDoubleFixed(char* out, double v, int decimals);
size_t WriteDoubleGeneral(char* out, double v, int significant, char point = '.');
/// The shortest digits that read back to the same double, in plain positional notation with
/// no exponent: 1e20 is "100000000000000000000", 1e-7 "0.0000001", -0.0 "-0".
std::string FormatDoubleShortest(double v);

/// Reads a number at the start of text[0..len): leading white space, an optional sign,
/// digits with an optional "." and fraction, an optional exponent (e or E, sign, digits).
/// Hex numbers and the words inf and nan are not numbers here. Returns false (out and consumed
/// unchanged) when no number starts there. Overflow gives +-HUGE_VAL, underflow 0 or a
/// denormal (with the sign), as strtod does; consumed is the length read, blanks included.
bool ParseDouble(const char* text, size_t len, double& out, size_t& consumed);
/// The same, also telling whether the value was out of range (overflow or underflow to 0).
bool ParseDouble(const char* text, size_t len, double& out, size_t& consumed, bool& outOfRange);
