#include "core/numberformat.h"

#include "core/dateserial.h"
#include "resources/resourceids.h"
#include "toolkit/tools/date.h"
#include "toolkit/tools/numconv.h"
#include "toolkit/tools/resid.h"
#include "toolkit/tools/time.h"

#include <cmath>
#include <string>

namespace {

const int GENERAL_DIGITS = 11;
const int MAX_SCIENTIFIC_EXPONENT = 4;

String ErrorText()
{
    return String(ResId(STR_ERROR));
}

String ToString(const std::string& text)
{
    return String(text.data(), static_cast<uint16_t>(text.size()));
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
String NumberFormat::FormatGeneralDigits(int significant) const
{
    if (!std::isfinite(value))
        return ErrorText();
    const double number = value == 0.0 ? 0.0 : value; // -0 is written as 0
    std::string text = FormatDoubleGeneral(number, significant < 1 ? 1 : significant);
    const size_t point = text.find('.');
    if (point != std::string::npos)
        text[point] = decimalSep;
    return ToString(text);
}

String NumberFormat::FormatGeneral() const
{
    return FormatGeneralDigits(GENERAL_DIGITS);
}

// Fixed decimals. The digits come from the locale-free "%.*f" conversion (exact binary value,
// ties to even); the text is then built as the spreadsheet always wrote it:
//   integer part 0, first fraction digit not 0:  "0" sep fraction          (0,50)
//   integer part 0, k leading fraction zeros:    z sep z..z rest           (0,05 with z the zero
//                                                                           character)
//   otherwise: integer digits grouped by three from the right, sep, fraction.
// No separator at 0 decimals: a value that rounds to 0 there is "0", never "0,".
String NumberFormat::FormatFixedValue(double number, uint8_t decimals) const
{
    if (!std::isfinite(number))
        return ErrorText();
    if (number == 0.0)
        number = 0.0; // -0 has no sign to show
    const std::string fixed = FormatDoubleFixed(number, decimals);
    const bool negative = fixed[0] == '-';
    const size_t start = negative ? 1 : 0;
    const size_t point = fixed.find('.'); // npos exactly when decimals is 0
    const std::string whole =
        fixed.substr(start, point == std::string::npos ? point : point - start);
    const std::string fraction =
        point == std::string::npos ? std::string() : fixed.substr(point + 1);

    std::string text = negative ? "-" : "";
    if (whole != "0" || decimals == 0) {
        AppendGrouped(whole, text);
        if (decimals > 0)
            text += decimalSep + fraction;
        return ToString(text);
    }
    const size_t firstDigit = fraction.find_first_not_of('0');
    if (firstDigit == 0)
        return ToString(text + '0' + decimalSep + fraction);
    // Leading zeros of the fraction: all of it when the value rounds to zero.
    const size_t zeros = firstDigit == std::string::npos ? fraction.size() : firstDigit;
    text += zeroChar;
    text += decimalSep;
    text.append(zeros, zeroChar);
    text += fraction.substr(zeros);
    return ToString(text);
}

// The integer digits with the thousands separator between groups of three from the right
// (none when the settings have no separator).
void NumberFormat::AppendGrouped(const std::string& digits, std::string& text) const
{
    const size_t len = digits.size();
    for (size_t i = 0; i < len; ++i) {
        if (i > 0 && (len - i) % 3 == 0 && thousandSep != '\0')
            text += thousandSep;
        text += digits[i];
    }
}

String NumberFormat::FormatFixed(uint8_t decimals) const
{
    return FormatFixedValue(value, decimals);
}

String NumberFormat::FormatCurrency(uint8_t decimals) const
{
    if (!std::isfinite(value))
        return ErrorText();
    const String amount = FormatFixedValue(value, decimals);
    if (symbolFirst)
        return currSymbol + " " + amount;
    return amount + " " + currSymbol;
}

String NumberFormat::FormatPercent(uint8_t decimals) const
{
    // A local product: the value itself is left exactly as the caller set it.
    const double percent = value * 100.0;
    if (!std::isfinite(percent))
        return ErrorText();
    return FormatFixedValue(percent, decimals) + " %";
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
    return FormatGeneralDigits(exponent + decimals);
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
