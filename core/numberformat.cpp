#include "core/numberformat.h"

#include "core/dateserial.h"
#include "resources/resourceids.h"
#include "toolkit/tools/date.h"
#include "toolkit/tools/numconv.h"
#include "toolkit/tools/resid.h"
#include "toolkit/tools/time.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const int GENERAL_DIGITS = 11;
const int MAX_SCIENTIFIC_EXPONENT = 4;

String ErrorText()
{
    return String(ResId(STR_ERROR));
}

// "!ERROR!" into a number text buffer.
size_t WriteErrorText(char* out)
{
    const String text = ErrorText();
    const size_t length = std::min<size_t>(text.Len(), NUMBER_TEXT_CAPACITY);
    std::memcpy(out, text.GetStr(), length);
    return length;
}

String Written(const char* text, size_t length)
{
    return String(text, static_cast<uint16_t>(length));
}

} // namespace

void NumberFormat::Init()
{
    zeroChar = international.GetCurrZeroChar();
    decimalSep = international.GetNumDecimalSep();
    currSymbol = international.GetCurrSymbol();
    currDigits = static_cast<int16_t>(international.GetCurrDigits());
    thousandSep = international.GetNumThousandSep();
    // Where the symbol stands is read off the currency text of 1: a leading digit means the
    // symbol follows the amount.
    const String one = international.GetCurr(1.0);
    symbolFirst = one.IsEmpty() || !String::IsDigitChar(one.GetChar(0)) ? 1 : 0;
}

void NumberFormat::Init(const International& intl)
{
    international = intl;
    Init();
}

// The general form with the given significant digits ("%.*g": fixed notation for decimal
// exponents from -4 to significant - 1, else the mantissa, "e", a sign and at least two
// exponent digits; trailing zeros dropped), the first "." replaced by the decimal separator.
size_t NumberFormat::WriteGeneralDigits(char* out, int significant) const
{
    if (!std::isfinite(value))
        return WriteErrorText(out);
    const double number = value == 0.0 ? 0.0 : value; // -0 is written as 0
    // At most 259 significant digits (4 plus 255 decimals), so the text fits.
    return WriteDoubleGeneral(out, number, significant < 1 ? 1 : significant, decimalSep);
}

size_t NumberFormat::WriteGeneral(char* out) const
{
    return WriteGeneralDigits(out, GENERAL_DIGITS);
}

// Fixed decimals. The digits come from the locale-free "%.*f" conversion (exact binary value,
// ties to even); the text is then built as the spreadsheet always wrote it:
//   integer part 0, first fraction digit not 0:  "0" sep fraction          (0,50)
//   integer part 0, k leading fraction zeros:    z sep z..z rest           (0,05 with z the zero
//                                                                           character)
//   otherwise: integer digits grouped by three from the right, sep, fraction.
// No separator at 0 decimals: a value that rounds to 0 there is "0", never "0,".
size_t NumberFormat::WriteFixedValue(char* out, double number, uint8_t decimals) const
{
    if (!std::isfinite(number))
        return WriteErrorText(out);
    if (number == 0.0)
        number = 0.0; // -0 has no sign to show
    char fixed[FixedTextCapacity(255)];
    const size_t length = WriteDoubleFixed(fixed, number, decimals);
    const bool negative = fixed[0] == '-';
    const char* whole = fixed + (negative ? 1 : 0);
    const char* point =
        decimals > 0 ? static_cast<const char*>(std::memchr(fixed, '.', length)) : fixed + length;
    const size_t wholeLength = size_t(point - whole);
    const char* fraction = decimals > 0 ? point + 1 : point;
    const size_t fractionLength = size_t(fixed + length - fraction);

    char* p = out;
    if (negative)
        *p++ = '-';
    if (wholeLength != 1 || whole[0] != '0' || decimals == 0) {
        p = AppendGrouped(whole, wholeLength, p);
        if (decimals > 0) {
            *p++ = decimalSep;
            std::memcpy(p, fraction, fractionLength);
            p += fractionLength;
        }
        return size_t(p - out);
    }
    size_t zeros = 0; // leading zeros of the fraction: all of it when the value rounds to zero
    while (zeros < fractionLength && fraction[zeros] == '0')
        ++zeros;
    *p++ = zeros == 0 ? '0' : zeroChar;
    *p++ = decimalSep;
    std::memset(p, zeroChar, zeros);
    p += zeros;
    std::memcpy(p, fraction + zeros, fractionLength - zeros);
    p += fractionLength - zeros;
    return size_t(p - out);
}

// The integer digits with the thousands separator between groups of three from the right
// (none when the settings have no separator).
char* NumberFormat::AppendGrouped(const char* digits, size_t length, char* out) const
{
    for (size_t i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0 && thousandSep != '\0')
            *out++ = thousandSep;
        *out++ = digits[i];
    }
    return out;
}

size_t NumberFormat::WriteFixed(char* out, uint8_t decimals) const
{
    return WriteFixedValue(out, value, decimals);
}

size_t NumberFormat::WriteCurrency(char* out, uint8_t decimals) const
{
    if (!std::isfinite(value))
        return WriteErrorText(out);
    char amount[NUMBER_TEXT_CAPACITY];
    const size_t amountLength = WriteFixedValue(amount, value, decimals);
    const size_t symbolLength =
        std::min<size_t>(currSymbol.Len(), NUMBER_TEXT_CAPACITY - 1 - amountLength);
    char* p = out;
    if (symbolFirst) {
        std::memcpy(p, currSymbol.GetStr(), symbolLength);
        p += symbolLength;
        *p++ = ' ';
    }
    std::memcpy(p, amount, amountLength);
    p += amountLength;
    if (!symbolFirst) {
        *p++ = ' ';
        std::memcpy(p, currSymbol.GetStr(), symbolLength);
        p += symbolLength;
    }
    return size_t(p - out);
}

size_t NumberFormat::WritePercent(char* out, uint8_t decimals) const
{
    // A local product: the value itself is left exactly as the caller set it.
    const double percent = value * 100.0;
    if (!std::isfinite(percent))
        return WriteErrorText(out);
    const size_t length = WriteFixedValue(out, percent, decimals);
    out[length] = ' ';
    out[length + 1] = '%';
    return length + 2;
}

String NumberFormat::FormatGeneral() const
{
    char text[NUMBER_TEXT_CAPACITY];
    return Written(text, WriteGeneral(text));
}

String NumberFormat::FormatFixed(uint8_t decimals) const
{
    char text[NUMBER_TEXT_CAPACITY];
    return Written(text, WriteFixed(text, decimals));
}

String NumberFormat::FormatCurrency(uint8_t decimals) const
{
    char text[NUMBER_TEXT_CAPACITY];
    return Written(text, WriteCurrency(text, decimals));
}

String NumberFormat::FormatPercent(uint8_t decimals) const
{
    char text[NUMBER_TEXT_CAPACITY];
    return Written(text, WritePercent(text, decimals));
}

// The digit count grows with the magnitude: |trunc(log10 value)|, at most 4 (1 for values
// that are not above 0), plus the decimals.
String NumberFormat::FormatScientific(uint8_t decimals) const
{
    if (!std::isfinite(value))
        return ErrorText();
    int exponent = 1;
    if (value > 0.0) {
        // value is finite and above 0, so log10 lies within -324..309.
        exponent = static_cast<int>(std::trunc(std::log10(value)));
    }
    if (exponent < 0)
        exponent = -exponent;
    if (exponent > MAX_SCIENTIFIC_EXPONENT)
        exponent = MAX_SCIENTIFIC_EXPONENT;
    char text[NUMBER_TEXT_CAPACITY];
    return Written(text, WriteGeneralDigits(text, exponent + decimals));
}

String NumberFormat::FormatShortDate(bool century) const
{
    if (!IsSerialInCalendar(value))
        return ErrorText();
    const Date date = SerialToDate(value);
    const bool saved = international.GetDateCentury();
    international.ChangeDateCentury(century);
    String text = international.GetDate(date);
    international.ChangeDateCentury(saved);
    return text;
}

String NumberFormat::FormatDate() const
{
    return FormatShortDate(true);
}

String NumberFormat::FormatDateShortYear() const
{
    return FormatShortDate(false);
}

String NumberFormat::FormatLongDate() const
{
    if (!IsSerialInCalendar(value))
        return ErrorText();
    return international.GetLongDate(SerialToDate(value));
}

String NumberFormat::FormatTime() const
{
    if (!IsSerialInCalendar(value))
        return ErrorText();
    return international.GetTime(SerialToTime(value), false, false);
}

String NumberFormat::FormatTimeSeconds() const
{
    if (!IsSerialInCalendar(value))
        return ErrorText();
    return international.GetTime(SerialToTime(value), true, false);
}

String NumberFormat::FormatDateTime() const
{
    if (!IsSerialInCalendar(value))
        return ErrorText();
    return FormatDateShortYear() + " " + FormatTimeSeconds();
}
