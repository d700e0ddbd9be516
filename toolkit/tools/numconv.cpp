#include "toolkit/tools/numconv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// The texts of the values that have no digits; the sign of a NaN is not shown.
bool FormatSpecial(double v, std::string& out)
{
    if (std::isnan(v)) {
        out = "nan";
        return true;
    }
    if (std::isinf(v)) {
        out = v < 0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The syntax of a decimal number in text[start..len): digits, optional "." and digits (at
// least one digit in all), then an exponent only when it is complete. Returns the end, or
// start when there is no number. decExponent receives the power of ten of the first
// significant digit (for telling overflow from underflow), allZero whether all digits are 0.
size_t ScanNumber(const char* text, size_t start, size_t len, int64_t& decExponent, bool& allZero)
{
    size_t i = start;
    int64_t intDigits = 0;        // significant integer digits
    int64_t leadingFracZeros = 0; // zeros after "." before the first significant digit
    bool seenSignificant = false;
    size_t digits = 0;
    for (; i < len && IsDigit(text[i]); ++i, ++digits) {
        if (text[i] != '0')
            seenSignificant = true;
        if (seenSignificant)
            ++intDigits;
    }
    if (i < len && text[i] == '.') {
        ++i;
        for (; i < len && IsDigit(text[i]); ++i, ++digits) {
            if (text[i] != '0')
                seenSignificant = true;
            else if (!seenSignificant)
                ++leadingFracZeros;
        }
    }
    if (digits == 0)
        return start;
    allZero = !seenSignificant;
    int64_t exponent = 0;
    if (i < len && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool negative = false;
        if (j < len && (text[j] == '+' || text[j] == '-'))
            negative = text[j++] == '-';
        if (j < len && IsDigit(text[j])) {
            for (; j < len && IsDigit(text[j]); ++j)
                exponent = std::min<int64_t>(exponent * 10 + (text[j] - '0'), 1000000000);
            if (negative)
                exponent = -exponent;
            i = j;
        }
    }
    decExponent = (intDigits > 0 ? intDigits - 1 : -leadingFracZeros - 1) + exponent;
    return i;
}

} // namespace

std::string FormatDoubleFixed(double v, int decimals)
{
    std::string out;
    if (FormatSpecial(v, out))
        return out;
    decimals = std::clamp(decimals, 0, 1100);
    // At most 309 integer digits, a sign and a point.
    out.resize(312 + static_cast<size_t>(decimals));
    const auto result =
        std::to_chars(out.data(), out.data() + out.size(), v, std::chars_format::fixed, decimals);
    out.resize(result.ec == std::errc() ? static_cast<size_t>(result.ptr - out.data()) : 0);
    return out;
}

std::string FormatDoubleGeneral(double v, int significant)
{
    std::string out;
    if (FormatSpecial(v, out))
        return out;
    significant = std::clamp(significant, 0, 800);
    out.resize(330 + static_cast<size_t>(significant));
    const auto result = std::to_chars(out.data(), out.data() + out.size(), v,
                                      std::chars_format::general, significant);
    out.resize(result.ec == std::errc() ? static_cast<size_t>(result.ptr - out.data()) : 0);
    return out;
}

std::string FormatDoubleShortest(double v)
{
    std::string out;
    if (FormatSpecial(v, out))
        return out;
    // The shortest round-trip digits in scientific form, d[.ddd]e[+-]xx, rewritten without the
    // exponent.
    char buf[40];
    const auto result = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::scientific);
    const char* p = buf;
    const char* end = result.ptr;
    if (p < end && *p == '-') {
        out += '-';
        ++p;
    }
    std::string digits;
    for (; p < end && *p != 'e'; ++p)
        if (IsDigit(*p))
            digits += *p;
    int exponent = 0;
    if (p < end)
        std::from_chars(*(p + 1) == '+' ? p + 2 : p + 1, end, exponent);
    const int count = static_cast<int>(digits.size());
    if (exponent >= count - 1) {
        out += digits;
        out.append(static_cast<size_t>(exponent - (count - 1)), '0');
    } else if (exponent >= 0) {
        out.append(digits, 0, static_cast<size_t>(exponent + 1));
        out += '.';
        out.append(digits, static_cast<size_t>(exponent + 1));
    } else {
        out += "0.";
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

bool ParseDouble(const char* text, size_t len, double& out, size_t& consumed)
{
    bool outOfRange = false;
    return ParseDouble(text, len, out, consumed, outOfRange);
}

bool ParseDouble(const char* text, size_t len, double& out, size_t& consumed, bool& outOfRange)
{
    if (!text)
        return false;
    size_t i = 0;
    while (i < len && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < len && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t decExponent = 0;
    bool allZero = true;
    const size_t end = ScanNumber(text, i, len, decExponent, allZero);
    if (end == i)
        return false;
    double value = 0;
    const auto result = std::from_chars(text + i, text + end, value, std::chars_format::general);
    outOfRange = result.ec == std::errc::result_out_of_range;
    if (outOfRange)
        value = decExponent > 0 ? HUGE_VAL : 0.0;
    else if (result.ec != std::errc())
        return false;
    out = negative ? -value : value;
    consumed = end;
    return true;
}
