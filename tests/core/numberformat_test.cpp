/*
 * Checks the texts that NumberFormat produces for amounts, percentages, general and scientific
 * numbers, dates and times. A test builds an International with German() or Us(), passes it
 * through MakeFormat, then sets the public value field and compares the text of a Format or Write
 * call. The value field carries the input between calls, so it must be set before formatting,
 * while the settings stay in place and one object can serve many values. Most expectations are
 * literal texts; one test instead builds its reference from snprintf and sweeps the whole range of
 * decimals. Two tests also touch process-wide state, the system's international settings and the
 * evaluator state.
 */
#include "core/numberformat.h"

#include "core/evalstate.h"
#include "toolkit/tools/date.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Stands for results beyond the range of double; used with both signs, next to NaN, as input that
// has no digits to show.
const double INF = std::numeric_limits<double>::infinity();

// German style: decimal ",", thousands ".", "DM" after the amount, dates 31.12.99, 24 hours.
International German()
{
    // Starts from the US settings, so a setting not changed below keeps its US value.
    International intl = International::MakeUS();
    intl.ChangeNumDecimalSep(',');
    intl.ChangeNumThousandSep('.');
    intl.ChangeCurrSymbol("DM");
    intl.ChangeCurrPositiveFormat(3); // "1 $"
    intl.ChangeCurrNegativeFormat(8); // "-1 $"
    intl.ChangeCurrDigits(2);
    // This character fills the leading zeros of an amount below 1. Tests that need to see where it
    // lands change it to '#'.
    intl.ChangeCurrZeroChar('0');
    intl.ChangeDateFormat(DMY);
    intl.ChangeDateSep('.');
    intl.ChangeDateDayLeadingZero(true);
    intl.ChangeDateMonthLeadingZero(true);
    intl.ChangeDateCentury(false);
    intl.ChangeTimeSep(':');
    intl.ChangeTime24(true);
    intl.ChangeTimeLeadingZero(true);
    return intl;
}

// US style: decimal ".", thousands ",", "$" before the amount, dates 1/1/00, 12 hours.
International Us()
{
    // Repeats settings explicitly so the expected texts do not hang on the defaults of MakeUS. The
    // currency digits and the zero character are left as MakeUS gives them.
    International intl = International::MakeUS();
    intl.ChangeNumDecimalSep('.');
    intl.ChangeNumThousandSep(',');
    intl.ChangeCurrSymbol("$");
    intl.ChangeCurrPositiveFormat(0);
    intl.ChangeCurrNegativeFormat(1);
    intl.ChangeDateFormat(MDY);
    intl.ChangeDateSep('/');
    intl.ChangeDateDayLeadingZero(false);
    intl.ChangeDateMonthLeadingZero(false);
    intl.ChangeDateCentury(false);
    intl.ChangeTimeSep(':');
    intl.ChangeTime24(false);
    intl.ChangeTimeLeadingZero(false);
    intl.ChangeTimeAM("AM");
    intl.ChangeTimePM("PM");
    return intl;
}

// Leaves value unset on purpose of the caller: assign it before calling a Format or Write method.
NumberFormat MakeFormat(const International& intl)
{
    NumberFormat format;
    format.Init(intl);
    return format;
}

// Builds from pointer and length, so a stray null byte inside the text would make a comparison
// fail instead of cutting the text short.
std::string Text(const String& s)
{
    return std::string(s.GetStr(), s.Len());
}

// Input and expected text of one FormatFixed call. The decimals have the width of that method's
// argument, 0 to 255.
struct FixedCase
{
    double value;
    uint8_t decimals;
    const char* text;
};

TEST(NumberFormat, FixedDecimalsWithGrouping)
{
    // In the first case 1234567.891 rounds to 1234567.89, then the whole part is split from the
    // right into 1, 234 and 567.
    const FixedCase cases[] = {
        {1234567.891, 2, "1.234.567,89"},
        {-1234.5, 1, "-1.234,5"},
        {0.5, 2, "0,50"},
        {0.05, 2, "0,05"},
        {0.00001, 6, "0,000010"}, // no separator in the fraction
        {12, 0, "12"},
        {123, 0, "123"},
        {1234, 0, "1.234"},
        {123456, 0, "123.456"},
        {1e20, 0, "100.000.000.000.000.000.000"},
        {999.999, 2, "1.000,00"}, // rounding carries into a new group
        {0, 2, "0,00"},
        {0.0001, 3, "0,000"},
        {-0.001, 2, "-0,00"}, // a negative value that rounds to zero keeps its sign
        {-0.4, 0, "-0"},
        {-0.0, 2, "0,00"}, // negative zero has no sign
        {-0.0, 0, "0"},
    };
    const NumberFormat base = MakeFormat(German());
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.value);
        // A fresh copy for each case keeps one case from influencing the next.
        NumberFormat format = base;
        format.value = c.value;
        EXPECT_EQ(Text(format.FormatFixed(c.decimals)), c.text);
    }
}

// At 0 decimals there is never a decimal separator, also for values that round to 0.
TEST(NumberFormat, NoSeparatorAtZeroDecimals)
{
    NumberFormat format = MakeFormat(German());
    // Only the comma is forbidden here: 1234.4 still gets its group separator. The values below 1
    // matter most, because they take the path for fractions with a leading zero.
    for (double v : {0.0, 0.3, 0.5, 0.49, 1e-300, 7.0, 1234.4}) {
        SCOPED_TRACE(v);
        format.value = v;
        const std::string text = Text(format.FormatFixed(0));
        EXPECT_EQ(text.find(','), std::string::npos);
        // An empty text would pass the search for a comma, so it is ruled out separately.
        EXPECT_FALSE(text.empty());
    }
}

// Exact binary ties go to the even digit; values just off a tie round by their binary value.
TEST(NumberFormat, TieRoundingIsHalfToEven)
{
    // 0.125 and 0.375 are exact in binary, so they are real ties and go to 0,12 and 0,38. 1.005
    // and 1.015 are stored slightly below their decimal form, so they round down to 1,00 and 1,01.
    const FixedCase cases[] = {
        {2.5, 0, "2"},      {3.5, 0, "4"},      {-2.5, 0, "-2"},    {0.125, 2, "0,12"},
        {0.375, 2, "0,38"}, {1.005, 2, "1,00"}, {1.015, 2, "1,01"}, {0.5, 0, "0"},
    };
    NumberFormat format = MakeFormat(German());
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.value);
        format.value = c.value;
        EXPECT_EQ(Text(format.FormatFixed(c.decimals)), c.text);
    }
}

TEST(NumberFormat, LeadingZerosOfAFractionUseTheZeroCharacter)
{
    International intl = German();
    intl.ChangeCurrZeroChar('#');
    NumberFormat format = MakeFormat(intl);
    EXPECT_EQ(format.zeroChar, '#');
    // The zero before the separator and the zeros directly after it are replaced, giving "#,#5".
    // With 0.5 the fraction has no leading zero, so even the whole part keeps its ordinary 0, and
    // the trailing zero is never replaced.
    format.value = 0.05;
    EXPECT_EQ(Text(format.FormatFixed(2)), "#,#5");
    format.value = 0.5;
    EXPECT_EQ(Text(format.FormatFixed(2)), "0,50");
}

TEST(NumberFormat, ExtremeDecimalsAndMagnitudes)
{
    NumberFormat format = MakeFormat(German());
    format.value = 5;
    const std::string many = Text(format.FormatFixed(255));
    EXPECT_EQ(many, "5," + std::string(255, '0'));
    format.value = -std::numeric_limits<double>::max();
    const std::string huge = Text(format.FormatFixed(2));
    EXPECT_EQ(huge.substr(0, 8), "-179.769");
    EXPECT_EQ(huge.substr(huge.size() - 3), ",00");
    // The largest double has 309 digits before the point, which make 103 groups and so 102
    // separators.
    EXPECT_EQ(huge.size(), 1 + 309 + 102 + 3u); // sign, digits, group separators, fraction
    // The smallest positive double must round to a plain zero, without an exponent.
    format.value = 5e-324;
    EXPECT_EQ(Text(format.FormatFixed(2)), "0,00");
}

// The texts written into a buffer follow from the C library's conversions by the spreadsheet's
// layout, for every decimals setting and numbers that are hard to round: exact ties, values a
// hair off a tie, the extremes of the range, denormals, 15 to 17 significant digits. The
// reference here is built from snprintf alone.
TEST(NumberFormat, BufferTextsMatchTheLibraryConversionsForEveryDecimals)
{
    International intl = German();
    // A zero character other than '0' makes a wrongly placed or forgotten replacement visible in
    // the comparison.
    intl.ChangeCurrZeroChar('#');
    const NumberFormat base = MakeFormat(intl);
    // Rebuilds the expected text from the digits of "%.*f". The longest output has a sign, 309
    // digits, a point and 255 decimals, well within the local array.
    auto layOut = [](double v, int decimals) {
        char fixed[2048];
        // Negative zero compares equal to 0.0 and is replaced by it, as snprintf would print its
        // sign. A negative value that merely rounds to zero, such as -1e-310, keeps the sign.
        std::snprintf(fixed, sizeof fixed, "%.*f", decimals, v == 0.0 ? 0.0 : v);
        std::string digits = fixed;
        std::string text;
        if (digits[0] == '-') {
            text = "-";
            digits.erase(0, 1);
        }
        const size_t point = digits.find('.');
        const std::string whole = digits.substr(0, point);
        const std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
        if (whole == "0" && decimals > 0) {
            // The search gives npos when the fraction is all zeros; the minimum turns that into
            // its length. For 0.045 at 3 decimals, "045" has one leading zero and the text becomes
            // "#,#45".
            const size_t zeros = std::min(fraction.find_first_not_of('0'), fraction.size());
            return text + (zeros ? "#" : "0") + "," + std::string(zeros, '#') +
                   fraction.substr(zeros);
        }
        for (size_t i = 0; i < whole.size(); ++i) {
            // A separator goes before a digit when the digits left, itself included, are a
            // multiple of 3. "1234567" gets one at index 1 (6 left) and at index 4 (3 left); the
            // test for i > 0 keeps "123" from starting with one.
            if (i > 0 && (whole.size() - i) % 3 == 0)
                text += '.';
            text += whole[i];
        }
        return decimals > 0 ? text + "," + fraction : text;
    };
    const double values[] = {0.0,
                             -0.0,
                             0.5,
                             2.5,
                             -2.5,
                             0.125,
                             1.005,
                             2.675,
                             0.045,
                             std::nextafter(0.045, 1.0),
                             999.9995,
                             1234567.891,
                             1.0 / 3,
                             -2.0 / 3,
                             0.1 + 0.2,
                             123456789012345.6,
                             1234567890123456.7,
                             12345678901234567.0,
                             9007199254740993.0,
                             1e-300,
                             -1e300,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             -1e-310};
    // Reused for each text, so only the part delimited by the Write call's result is compared;
    // leftovers of a longer text do not count. The longest text here is the largest double at 255
    // decimals with " DM", 670 characters.
    char buffer[NUMBER_TEXT_CAPACITY];
    for (double v : values) {
        SCOPED_TRACE(v);
        NumberFormat format = base;
        format.value = v;
        // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would
        // never end.
        for (int decimals = 0; decimals <= 255; ++decimals) {
            const std::string fixed = layOut(v, decimals);
            ASSERT_EQ(std::string(buffer, format.WriteFixed(buffer, uint8_t(decimals))), fixed)
                << decimals;
            ASSERT_EQ(Text(format.FormatFixed(uint8_t(decimals))), fixed);
            ASSERT_EQ(std::string(buffer, format.WriteCurrency(buffer, uint8_t(decimals))),
                      fixed + " DM");
            // The product is formed first and then rounded, so the reference lays out v * 100.0 as
            // well. For the largest double it overflows and the error text is expected.
            ASSERT_EQ(std::string(buffer, format.WritePercent(buffer, uint8_t(decimals))),
                      std::isfinite(v * 100.0) ? layOut(v * 100.0, decimals) + " %" : "!ERROR!");
        }
        char general[64];
        // The general form has 11 significant digits and no grouping, so swapping the one decimal
        // point is enough to get the German text.
        std::snprintf(general, sizeof general, "%.11g", v == 0.0 ? 0.0 : v);
        std::string expected = general;
        if (expected.find('.') != std::string::npos)
            expected[expected.find('.')] = ',';
        EXPECT_EQ(std::string(buffer, format.WriteGeneral(buffer)), expected);
        EXPECT_EQ(Text(format.FormatGeneral()), expected);
    }
}

TEST(NumberFormat, GeneralForm)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // With 11 significant digits the exponent form starts at 1e11 and below 0.0001. 123456789012
    // therefore loses its twelfth digit and shows as 1,2345678901e+11.
    const Case cases[] = {
        {1.0 / 3, "0,33333333333"},
        {1e10, "10000000000"},
        {1e11, "1e+11"},
        {1e20, "1e+20"},
        {0.0001, "0,0001"},
        {0.00001, "1e-05"},
        {12.5, "12,5"},
        {-2.75, "-2,75"},
        {1.5e-300, "1,5e-300"},
        {123456789012.0, "1,2345678901e+11"},
        {100, "100"},
        {0, "0"},
        {-0.0, "0"},
        {2.0 / 3, "0,66666666667"},
    };
    NumberFormat format = MakeFormat(German());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        format.value = c.value;
        EXPECT_EQ(Text(format.FormatGeneral()), c.text);
    }
    // The same digits with a point show that the separator comes from the settings given to Init.
    NumberFormat us = MakeFormat(Us());
    us.value = 1.0 / 3;
    EXPECT_EQ(Text(us.FormatGeneral()), "0.33333333333");
}

// Values that are not finite never reach the digit conversions.
TEST(NumberFormat, NonFiniteValuesShowError)
{
    NumberFormat format = MakeFormat(German());
    // The error text stands alone: no minus for negative infinity, no currency symbol and no
    // percent sign.
    for (double v : {INF, -INF, std::nan("")}) {
        SCOPED_TRACE(v);
        format.value = v;
        EXPECT_EQ(Text(format.FormatGeneral()), "!ERROR!");
        EXPECT_EQ(Text(format.FormatFixed(2)), "!ERROR!");
        EXPECT_EQ(Text(format.FormatCurrency(2)), "!ERROR!");
        EXPECT_EQ(Text(format.FormatPercent(1)), "!ERROR!");
        EXPECT_EQ(Text(format.FormatScientific(2)), "!ERROR!");
    }
    // The value itself is finite, so checking it before the multiplication is not enough: 1e309
    // lies above the largest double, about 1.8e308.
    format.value = 1e307; // the percent product overflows
    EXPECT_EQ(Text(format.FormatPercent(0)), "!ERROR!");
}

TEST(NumberFormat, PercentAndCurrency)
{
    NumberFormat german = MakeFormat(German());
    german.value = 0.125;
    EXPECT_EQ(Text(german.FormatPercent(1)), "12,5 %");
    // The multiplication by 100 must not be stored back, or a second call would show 1250 %.
    EXPECT_EQ(german.value, 0.125);
    german.value = -0.5;
    EXPECT_EQ(Text(german.FormatPercent(0)), "-50 %");
    german.value = 5;
    EXPECT_EQ(Text(german.FormatCurrency(2)), "5,00 DM");
    german.value = -1234.5;
    EXPECT_EQ(Text(german.FormatCurrency(2)), "-1.234,50 DM");

    NumberFormat us = MakeFormat(Us());
    us.value = 5;
    EXPECT_EQ(Text(us.FormatCurrency(2)), "$ 5.00");
    us.value = 1234567.5;
    // 1234567.5 is an exact tie and goes to the even 1234568.
    EXPECT_EQ(Text(us.FormatCurrency(0)), "$ 1,234,568");
}

TEST(NumberFormat, InitReadsTheSettings)
{
    struct Case
    {
        uint16_t positiveFormat;
        uint8_t symbolFirst;
    };
    // Formats 0 and 2 put the symbol before the amount, 1 and 3 after it.
    const Case cases[] = {{0, 1}, {1, 0}, {2, 1}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.positiveFormat);
        International intl = German();
        intl.ChangeCurrPositiveFormat(c.positiveFormat);
        // Differs from the 2 set by German(), so the check below proves that Init takes over this
        // setting.
        intl.ChangeCurrDigits(3);
        const NumberFormat format = MakeFormat(intl);
        EXPECT_EQ(format.symbolFirst, c.symbolFirst);
        EXPECT_EQ(format.decimalSep, ',');
        EXPECT_EQ(format.thousandSep, '.');
        EXPECT_EQ(format.currDigits, 3);
        EXPECT_EQ(format.currSymbol, String("DM"));
    }
    // The system settings are shared by the whole process, so a copy is kept and put back at the
    // end. The checks between are EXPECT, not ASSERT, so a failure still reaches the restoring
    // line.
    const International saved = International::GetSystem();
    International::SetSystem(German());
    NumberFormat system;
    system.Init();
    EXPECT_EQ(system.decimalSep, ',');
    EXPECT_EQ(system.symbolFirst, 0);
    International::SetSystem(saved);
}

TEST(NumberFormat, ScientificDigitsGrowWithTheMagnitude)
{
    struct Case
    {
        double value;
        uint8_t decimals;
        const char* text;
    };
    // The digits are decimals plus e, where e is the whole part of the base 10 logarithm without
    // its sign, at most 4. For 0.00123456 the logarithm is about -2.9, so e is 2 and 1 decimal
    // gives 3 digits.
    const Case cases[] = {
        {12345, 2, "12345"}, // e 4: 6 digits
        {123456.7, 2, "123457"},
        {1234567, 2, "1,23457e+06"}, // e capped at 4
        {0.5, 2, "0,5"},             // e 0: 2 digits
        {0.123456, 2, "0,12"},
        {0.00123456, 1, "0,00123"}, // e |-2|: 3 digits
        {0, 2, "0"},
        {-5.4321, 1, "-5,4"}, // not above 0: e 1
        {5, 0, "5"},          // 0 digits count as 1
        {1e-300, 2, "1e-300"},
    };
    NumberFormat format = MakeFormat(German());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        format.value = c.value;
        EXPECT_EQ(Text(format.FormatScientific(c.decimals)), c.text);
    }
}

TEST(NumberFormat, DatesAndTimes)
{
    NumberFormat german = MakeFormat(German());
    // Day 36526 is 1 January 2000 and the fraction .75 is 18 hours. The date alone shows four year
    // digits although the settings ask for two; date with time follows the settings.
    german.value = 36526.75;
    EXPECT_EQ(Text(german.FormatDateTime()), "01.01.00 18:00:00");
    EXPECT_EQ(Text(german.FormatDate()), "01.01.2000");
    EXPECT_EQ(Text(german.FormatDateShortYear()), "01.01.00");
    EXPECT_EQ(Text(german.FormatTime()), "18:00");
    EXPECT_EQ(Text(german.FormatTimeSeconds()), "18:00:00");
    // The wording of a long date belongs to International, so its own text is the reference; the
    // next check only pins the year.
    EXPECT_EQ(german.FormatLongDate(), german.international.GetLongDate(Date(1, 1, 2000)));
    EXPECT_NE(Text(german.FormatLongDate()).find("2000"), std::string::npos);
    // 1900 had no 29 February, but the serial count includes it as day 60, as spreadsheets
    // commonly do.
    german.value = 60;
    EXPECT_EQ(Text(german.FormatDate()), "29.02.1900");
    german.value = 0;
    EXPECT_EQ(Text(german.FormatDate()), "00.01.1900"); // day 0 of January 1900
    // The fraction is about 86399.99 seconds and is cut, not rounded. Rounding up would reach
    // midnight of day 73051, which is outside the calendar.
    german.value = 73050.9999999;
    EXPECT_EQ(Text(german.FormatDateTime()), "31.12.99 23:59:59");

    NumberFormat us = MakeFormat(Us());
    us.value = 36526.75;
    EXPECT_EQ(Text(us.FormatDateTime()), "1/1/00 6:00:00 PM");
    EXPECT_EQ(Text(us.FormatDate()), "1/1/2000");
    EXPECT_EQ(Text(us.FormatTime()), "6:00 PM");
}

TEST(NumberFormat, DateFormatsRestoreTheCentury)
{
    // FormatDate needs the century on and FormatDateShortYear needs it off, so whichever setting
    // it starts with, one of the two has to override it and put it back.
    for (bool century : {false, true}) {
        SCOPED_TRACE(century);
        International intl = German();
        intl.ChangeDateCentury(century);
        NumberFormat format = MakeFormat(intl);
        format.value = 36525;
        EXPECT_EQ(Text(format.FormatDate()), "31.12.1999");
        EXPECT_EQ(format.international.GetDateCentury(), century);
        EXPECT_EQ(Text(format.FormatDateShortYear()), "31.12.99");
        EXPECT_EQ(format.international.GetDateCentury(), century);
    }
}

// Dates outside 1900..2099 show a fixed text; the display never reports to the evaluator.
TEST(NumberFormat, DatesOutsideTheCalendarShowError)
{
    // Sets a known state first, so the check at the end can tell whether one of the calls changed
    // it.
    SetEvalState(ES_RUN);
    NumberFormat format = MakeFormat(German());
    // -0.25 would become day 0 if it were cut toward zero, yet it must be refused. 73051 is the
    // first day after 31.12.2099, and 1e300 fits no integer type, so the range has to be checked
    // before converting.
    for (double v : {-1.0, -0.25, 73051.0, 1e300, INF, -INF, std::nan("")}) {
        SCOPED_TRACE(v);
        format.value = v;
        EXPECT_EQ(Text(format.FormatDate()), "!ERROR!");
        EXPECT_EQ(Text(format.FormatLongDate()), "!ERROR!");
        EXPECT_EQ(Text(format.FormatDateShortYear()), "!ERROR!");
        EXPECT_EQ(Text(format.FormatTime()), "!ERROR!");
        EXPECT_EQ(Text(format.FormatTimeSeconds()), "!ERROR!");
        EXPECT_EQ(Text(format.FormatDateTime()), "!ERROR!");
    }
    EXPECT_EQ(GetEvalState(), ES_RUN);
}

} // namespace
