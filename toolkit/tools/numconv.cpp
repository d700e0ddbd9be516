#include "toolkit/tools/numconv.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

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

// ---- Shortest digits first
//
// The rounding conversions ("%.*f", "%.*g") are slow; the shortest digits that read back to the
// same double are fast. For most numbers the rounded text follows from those digits:
// - When the shortest digits S fit the requested places, S is the rounded text: S lies within
//   half a unit in the last place of the value v, which is less than half a step of the
//   requested places as long as that step is coarser than the spacing of doubles near v (the
//   guards below: at most 15 significant digits of a normal number; fixed places whose step
//   exceeds v * 2^-50).
// - When S has more digits, rounding S gives the rounding of v, unless the digits dropped are
//   exactly one "5": a midpoint between v and S would itself read back to v and be shorter (or
//   as short and closer), which the shortest digits exclude. That one case, a tie in S, needs
//   the exact value and goes to the rounding conversion.

struct Digits
{
    char digit[24]; // no trailing zeros (zero itself is the one digit "0")
    int count;
    int exponent; // of the first digit
    bool negative;
};

void ShortestDigits(double v, Digits& s)
{
    char text[40];
    const char* end =
        std::to_chars(text, text + sizeof(text), v, std::chars_format::scientific).ptr;
    const char* p = text;
    s.negative = *p == '-';
    if (s.negative)
        ++p;
    s.count = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            s.digit[s.count++] = *p;
    ++p;
    const bool negativeExponent = *p++ == '-';
    int exponent = 0;
    for (; p < end; ++p)
        exponent = exponent * 10 + (*p - '0');
    s.exponent = negativeExponent ? -exponent : exponent;
}

// Keeps the first `keep` digits (none when keep <= 0), rounded to nearest by those dropped.
// False for an exact half in the dropped digits. Afterwards count 0 means the value is 0.
bool RoundDigits(Digits& s, int keep)
{
    if (keep >= s.count)
        return true;
    if (keep < 0) {
        s.count = 0; // below a tenth of the last place kept
        return true;
    }
    const char first = s.digit[keep];
    const bool more = keep + 1 < s.count; // digits follow, and the last one is not 0
    if (first == '5' && !more)
        return false;
    s.count = keep;
    if (first >= '5') {
        int i = keep - 1;
        while (i >= 0 && s.digit[i] == '9')
            --i;
        if (i < 0) {
            s.digit[0] = '1';
            s.count = 1;
            ++s.exponent;
        } else {
            ++s.digit[i];
            s.count = i + 1;
        }
    }
    while (s.count > 0 && s.digit[s.count - 1] == '0')
        --s.count;
    return true;
}

// The digits of v when |v| * 10^decimals is a whole number below 2^50: then v lies so close to
// that number of units (well within an eighth of a unit, and within 2^-53 of itself) that its
// rounded texts, at those places or at up to 15 significant digits, are those of the decimal
// itself, as the argument above shows. Amounts, counts and dates come out this way without the
// shortest conversion.
bool ScaledDigits(double v, int decimals, Digits& s);

// Powers of ten that doubles hold exactly.
constexpr double POW10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MAX_POW10 = 22;
constexpr double FIXED_GUARD = 1125899906842624.0; // 2^50

// "00" to "99", each pair at twice its number.
struct DigitPairs
{
    char text[200];
};

constexpr DigitPairs MakeDigitPairs()
{
    DigitPairs pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs.text[2 * i] = char('0' + i / 10);
        pairs.text[2 * i + 1] = char('0' + i % 10);
    }
    return pairs;
}

constexpr DigitPairs DIGIT_PAIRS = MakeDigitPairs();

// count digits of units (leading zeros when it has fewer) ending just before end.
void WriteDigitsBackwards(char* end, uint32_t units, int count)
{
    for (; count >= 2; count -= 2) {
        const unsigned pair = units % 100;
        units /= 100;
        end -= 2;
        end[0] = DIGIT_PAIRS.text[2 * pair];
        end[1] = DIGIT_PAIRS.text[2 * pair + 1];
    }
    if (count == 1)
        *--end = char('0' + units % 10);
}

bool ScaledDigits(double v, int decimals, Digits& s)
{
    const double scaled = std::fabs(v) * POW10[decimals];
    if (!(scaled < FIXED_GUARD))
        return false;
    uint64_t units = static_cast<uint64_t>(scaled); // a plain conversion: no call for trunc
    if (static_cast<double>(units) != scaled)
        return false;
    int count = 1;
    for (uint64_t bound = 10; count < 16 && units >= bound; bound *= 10)
        ++count;
    // From the last digit backwards, two at a time (in 32 bits once the rest fits).
    char* p = s.digit + count;
    while (units > UINT32_MAX) {
        const unsigned pair = unsigned(units % 100);
        units /= 100;
        p -= 2;
        p[0] = DIGIT_PAIRS.text[2 * pair];
        p[1] = DIGIT_PAIRS.text[2 * pair + 1];
    }
    WriteDigitsBackwards(p, uint32_t(units), int(p - s.digit));
    s.negative = std::signbit(v);
    s.exponent = count - 1 - decimals;
    while (count > 1 && s.digit[count - 1] == '0')
        --count;
    s.count =
        count == 1 && s.digit[0] == '0' ? 0 : count; // zero: no digits, as RoundDigits leaves it
    return true;
}

// The digits of units (one for 0): the bit length times log10(2), corrected by a comparison.
int CountDigits(uint32_t units)
{
    static constexpr uint32_t POWERS[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};
    if (units == 0)
        return 1;
    const int bits = 32 - __builtin_clz(units);
    const int guess = (bits * 1233) >> 12;
    return guess + 1 - (units < POWERS[guess] ? 1 : 0);
}

// The general form of v straight from its units when it is a whole number of them at up to
// four places and has at most `places` digits: positional, no rounding (the ScaledDigits
// argument). False for everything else, which takes the way through the digits.
bool WriteScaledGeneral(char* out, double v, int places, char point, size_t& length)
{
    // Any number of places that fits gives the same text; amounts first.
    for (const int decimals : {2, 0, 1, 3, 4}) {
        const double scaled = std::fabs(v) * POW10[decimals];
        if (!(scaled < POW10[places]))
            continue;
        const uint64_t units = static_cast<uint64_t>(scaled);
        if (static_cast<double>(units) != scaled)
            continue;
        if (units == 0)
            return false; // zero keeps its own way (the sign of -0)
        // At most 15 digits: the whole part and the decimals each fit in 32 bits.
        const uint64_t unit = uint64_t(POW10[decimals]);
        const uint64_t whole = units / unit;
        const uint32_t fraction = uint32_t(units % unit);
        char* p = out;
        if (std::signbit(v))
            *p++ = '-';
        if (whole > UINT32_MAX)
            return false;
        const int wholeDigits = CountDigits(uint32_t(whole));
        p += wholeDigits;
        WriteDigitsBackwards(p, uint32_t(whole), wholeDigits);
        if (fraction != 0) {
            *p = point;
            WriteDigitsBackwards(p + 1 + decimals, fraction, decimals);
            p += 1 + decimals;
            while (p[-1] == '0')
                --p;
        }
        length = size_t(p - out);
        return true;
    }
    return false;
}

// The texts of the values that have no digits (the sign of a NaN is not shown); 0 for a number.
size_t WriteSpecial(char* out, double v)
{
    const char* text = std::isnan(v) ? "nan" : !std::isinf(v) ? nullptr : v < 0 ? "-inf" : "inf";
    if (!text)
        return 0;
    const size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return length;
}

// "%.*f" from digits rounded to the places.
size_t LayOutFixed(char* out, const Digits& s, int decimals)
{
    char* p = out;
    if (s.negative)
        *p++ = '-';
    if (s.count == 0 || s.exponent < 0) {
        *p++ = '0';
    } else {
        for (int i = 0; i <= s.exponent; ++i)
            *p++ = i < s.count ? s.digit[i] : '0';
    }
    if (decimals > 0) {
        *p++ = '.';
        for (int k = 1; k <= decimals; ++k) {
            const int i = s.exponent + k;
            *p++ = s.count > 0 && i >= 0 && i < s.count ? s.digit[i] : '0';
        }
    }
    return size_t(p - out);
}

// "%.*g" (no "#"): positional for exponents from -4 to significant - 1, else the mantissa and
// an exponent of at least two digits; trailing zeros never show.
size_t LayOutGeneral(char* out, const Digits& s, int significant, char point)
{
    char* p = out;
    if (s.negative)
        *p++ = '-';
    const int x = s.exponent;
    if (x < -4 || x >= significant) {
        *p++ = s.digit[0];
        if (s.count > 1) {
            *p++ = point;
            for (int i = 1; i < s.count; ++i)
                *p++ = s.digit[i];
        }
        *p++ = 'e';
        *p++ = x < 0 ? '-' : '+';
        const int magnitude = x < 0 ? -x : x;
        if (magnitude >= 100)
            *p++ = char('0' + magnitude / 100);
        *p++ = char('0' + magnitude / 10 % 10);
        *p++ = char('0' + magnitude % 10);
    } else if (x >= 0) {
        const int whole = s.count < x + 1 ? s.count : x + 1;
        for (int i = 0; i < whole; ++i)
            *p++ = s.digit[i];
        for (int i = whole; i <= x; ++i)
            *p++ = '0';
        if (s.count > x + 1) {
            *p++ = point;
            for (int i = x + 1; i < s.count; ++i)
                *p++ = s.digit[i];
        }
    } else {
        *p++ = '0';
        *p++ = point;
        for (int i = -1; i > x; --i)
            *p++ = '0';
        for (int i = 0; i < s.count; ++i)
            *p++ = s.digit[i];
    }
    return size_t(p - out);
}

} // namespace

size_t WriteDoubleFixed(char* out, double v, int decimals)
{
    if (const size_t special = WriteSpecial(out, v))
        return special;
    decimals = std::clamp(decimals, 0, 1100);
    if (decimals <= MAX_POW10 && std::fabs(v) * POW10[decimals] < FIXED_GUARD) {
        Digits s;
        if (ScaledDigits(v, decimals, s))
            return LayOutFixed(out, s, decimals);
        ShortestDigits(v, s);
        if (RoundDigits(s, s.exponent + 1 + decimals))
            return LayOutFixed(out, s, decimals);
    }
    const auto result = std::to_chars(out, out + FixedTextCapacity(decimals), v,
                                      std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? size_t(result.ptr - out) : 0;
}

size_t WriteDoubleGeneral(char* out, double v, int significant, char point)
{
    if (const size_t special = WriteSpecial(out, v))
        return special;
    significant = std::clamp(significant, 0, 800);
    const int places = significant == 0 ? 1 : significant;
    if (v == 0.0 || (places <= 15 && std::fabs(v) >= DBL_MIN)) {
        size_t length = 0;
        if (WriteScaledGeneral(out, v, places, point, length))
            return length;
        Digits s;
        // Any number of decimals that fits gives the same digits; amounts first.
        for (const int decimals : {2, 0, 1, 3, 4}) {
            if (ScaledDigits(v, decimals, s) && s.count > 0) {
                if (RoundDigits(s, places))
                    return LayOutGeneral(out, s, places, point);
                break; // a tie: the exact conversion decides
            }
        }
        ShortestDigits(v, s);
        if (RoundDigits(s, places))
            return LayOutGeneral(out, s, places, point);
    }
    const auto result = std::to_chars(out, out + GeneralTextCapacity(significant), v,
                                      std::chars_format::general, significant);
    if (result.ec != std::errc())
        return 0;
    const size_t length = size_t(result.ptr - out);
    if (point != '.') {
        if (char* at = static_cast<char*>(std::memchr(out, '.', length)))
            *at = point;
    }
    return length;
}

std::string FormatDoubleFixed(double v, int decimals)
{
    std::string out(FixedTextCapacity(std::clamp(decimals, 0, 1100)), '\0');
    out.resize(WriteDoubleFixed(out.data(), v, decimals));
    return out;
}

std::string FormatDoubleGeneral(double v, int significant)
{
    std::string out(GeneralTextCapacity(std::clamp(significant, 0, 800)), '\0');
    out.resize(WriteDoubleGeneral(out.data(), v, significant));
    return out;
}

std::string FormatDoubleShortest(double v)
{
    char special[8];
    if (const size_t length = WriteSpecial(special, v))
        return std::string(special, length);
    // The shortest round-trip digits, laid out with as many decimals as they reach.
    Digits s;
    ShortestDigits(v, s);
    const int decimals = std::max(0, s.count - 1 - s.exponent);
    std::string out(FixedTextCapacity(decimals), '\0');
    out.resize(LayOutFixed(out.data(), s, decimals));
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
