/*
 * Checks the conversions between doubles and text. Fixed and general formatting are compared with
 * snprintf, using its output as the reference, while the shortest form is checked by parsing it
 * back to the same bits. The parser reports how much text it used and whether the value left the
 * range of a double. The last test runs the buffer-writing versions over ties, near-ties and
 * random values, where a shortcut in choosing digits would be most likely to round differently.
 */
#include "toolkit/tools/numconv.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

TEST(NumConv, FixedMatchesPrintf)
{
    struct Case
    {
        double v;
        int decimals;
        const char* text;
    };
    // Rounding follows the exact binary value, not the decimal one in the source: 1.005 is stored
    // slightly below itself and gives 1.00. Negative zero keeps its sign, and 1e21 is beyond
    // 64-bit integers, so its digits cannot come from a plain integer cast.
    const Case cases[] = {
        {0.5, 0, "0"}, // exact ties round to even
        {1.5, 0, "2"},
        {2.5, 0, "2"},
        {-2.5, 0, "-2"},
        {0.125, 2, "0.12"}, // 0.125 is exact: tie to even
        {0.375, 2, "0.38"},
        {2.675, 2, "2.67"}, // 2.675 is really 2.67499999...
        {1.005, 2, "1.00"},
        {-0.0, 2, "-0.00"},
        {1e21, 0, "1000000000000000000000"},
        {123.456, 5, "123.45600"},
        {-1234567.891, 1, "-1234567.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDoubleFixed(c.v, c.decimals), c.text);
    }
}

TEST(NumConv, FixedHandlesEveryMagnitudeAndPrecision)
{
    // Compare with the C library in the "C" locale (the tests run there).
    const double values[] = {DBL_MAX, -DBL_MAX, DBL_MIN, 5e-324, 1e300, 1.0 / 3, 123456789.125};
    for (double v : values) {
        // 5e-324 has its first nonzero digit at place 324, so 340 places are needed to see it; the
        // smaller counts must give only zeros.
        for (int decimals : {0, 1, 15, 17, 100, 340}) {
            SCOPED_TRACE(decimals);
            // The longest text is -DBL_MAX with 340 places: a sign, 309 digits, a point and 340
            // more, or 651 characters.
            char expected[800];
            std::snprintf(expected, sizeof(expected), "%.*f", decimals, v);
            EXPECT_EQ(FormatDoubleFixed(v, decimals), expected);
        }
    }
    EXPECT_EQ(FormatDoubleFixed(1.5, -3), "2");               // negative counts as 0
    // The size is the 1100 places plus the leading "0.".
    EXPECT_EQ(FormatDoubleFixed(5e-324, 2000).size(), 1102u); // clamped to 1100 places
}

TEST(NumConv, SpecialValuesHaveFixedTexts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The sign of a NaN is dropped, although printf may write -nan, so these texts are fixed here
    // instead of being compared with it.
    for (const std::string& text :
         {FormatDoubleFixed(nan, 2), FormatDoubleGeneral(-nan, 6), FormatDoubleShortest(nan)})
        EXPECT_EQ(text, "nan");
    EXPECT_EQ(FormatDoubleFixed(inf, 2), "inf");
    EXPECT_EQ(FormatDoubleGeneral(-inf, 6), "-inf");
    EXPECT_EQ(FormatDoubleShortest(-inf), "-inf");
}

TEST(NumConv, GeneralMatchesPrintf)
{
    const double values[] = {0.0, 1e20, 1e-5, 123456.0, 1234567.0, 0.0001, 1.0 / 3, -2.5e-300};
    for (double v : values) {
        // A precision of 0 counts as 1 in %g. The precision also decides the notation: 1234567 is
        // 1.23457e+06 with 6 digits but 1234567 with 15.
        for (int significant : {0, 1, 6, 15, 17}) {
            char expected[64];
            std::snprintf(expected, sizeof(expected), "%.*g", significant, v);
            SCOPED_TRACE(expected);
            EXPECT_EQ(FormatDoubleGeneral(v, significant), expected);
        }
    }
}

TEST(NumConv, ShortestIsPositional)
{
    struct Case
    {
        double v;
        const char* text;
    };
    // Small and large values are written out in full, never with an exponent. The last case needs
    // all 17 digits, because a shorter text would read back as 0.3, a different double.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {0.1, "0.1"},
        {1e20, "100000000000000000000"},
        {1e-7, "0.0000001"},
        {123.456, "123.456"},
        {-1.5e-3, "-0.0015"},
        {1234.0, "1234"},
        {0.30000000000000004, "0.30000000000000004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDoubleShortest(c.v), c.text);
    }
    // The 5 stands at place 324, after 323 zeros.
    EXPECT_EQ(FormatDoubleShortest(5e-324), "0." + std::string(323, '0') + "5");
    EXPECT_EQ(FormatDoubleShortest(DBL_MAX).size(), 309u);
}

TEST(NumConv, ShortestReadsBackExactly)
{
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = random();
        double v;
        // Random bits spread the values over all exponents, subnormal ones included, where a
        // uniform random number would stay in a narrow band. Infinities and NaNs also turn up and
        // are skipped.
        std::memcpy(&v, &bits, sizeof(v));
        if (!std::isfinite(v))
            continue;
        const std::string text = FormatDoubleShortest(v);
        ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        double back = 0;
        size_t consumed = 0;
        ASSERT_TRUE(ParseDouble(text.data(), text.size(), back, consumed)) << text;
        // A partly read text could still give a nearby value, so the whole length must be used.
        ASSERT_EQ(consumed, text.size());
        // Comparing bytes also tells -0.0 from 0.0, which == treats as equal.
        ASSERT_EQ(std::memcmp(&back, &v, sizeof(v)), 0) << text;
    }
}

TEST(NumConv, ParseReportsRangeAndExtent)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
        size_t consumed;
        bool outOfRange;
    };
    // The first text uses 10 characters: two of white space, the sign, 12.5 and e-1, stopping at
    // the semicolon. Out of range is still a success, with infinity or zero as the value and the
    // flag set. A zero with a huge exponent is simply zero, so its flag stays clear.
    const Case cases[] = {
        {" \n+12.5e-1;", true, 1.25, 10, false},
        {"1.7976931348623157e308", true, DBL_MAX, 22, false},
        {"1.8e308", true, HUGE_VAL, 7, true},
        {"-1e5000", true, -HUGE_VAL, 7, true},
        {"1e-5000", true, 0.0, 7, true},
        {"0e99999", true, 0.0, 7, false},
        {"000.000", true, 0.0, 7, false},
        {"+", false, 0, 0, false},
        {"e5", false, 0, 0, false},
        {"  ", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The outputs start with values that differ from the expected ones, the flag being the
        // opposite of its own, so an output the parser forgets to set is noticed.
        double value = -7;
        size_t consumed = 99;
        bool outOfRange = !c.outOfRange;
        ASSERT_EQ(ParseDouble(c.text, std::strlen(c.text), value, consumed, outOfRange), c.ok);
        if (!c.ok) {
            EXPECT_EQ(value, -7); // untouched
            EXPECT_EQ(consumed, 99u);
            continue;
        }
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(consumed, c.consumed);
        EXPECT_EQ(outOfRange, c.outOfRange);
    }
    // The length bounds the text: no read past it, even without a terminator.
    const char digits[3] = {'1', '2', '3'};
    double value = 0;
    size_t consumed = 0;
    // The third digit lies beyond the given length, so the result is 12, not 123.
    ASSERT_TRUE(ParseDouble(digits, 2, value, consumed));
    EXPECT_EQ(value, 12);
    // A very long digit string still rounds correctly.
    const std::string longText = "0." + std::string(5000, '3');
    ASSERT_TRUE(ParseDouble(longText.data(), longText.size(), value, consumed));
    // A double holds about 17 significant digits, yet all 5000 have to be consumed and the result
    // must be the double nearest to 1/3.
    EXPECT_EQ(value, 1.0 / 3);
    EXPECT_EQ(consumed, longText.size());
}

// The buffer conversions take their digits from the shortest form and fall back to the exact
// conversion only where that cannot decide; every result must still be printf's, to the byte.
TEST(NumConv, BufferConversionsMatchPrintfOnHardValues)
{
    // Several values change their length when rounded: 999999.5 with six significant digits
    // carries to 1000000, which turns %g to 1e+06. Others sit at the edges of the normal and
    // subnormal ranges, or where neighbouring doubles are a whole unit or more apart.
    std::vector<double> values = {0.5,
                                  1.5,
                                  2.5,
                                  -2.5,
                                  0.125,
                                  0.375,
                                  2.675,
                                  1.005,
                                  0.045,
                                  1.115,
                                  5e-5,
                                  9.5,
                                  99.95,
                                  999999.5,
                                  0.1,
                                  0.2,
                                  0.3,
                                  1.0 / 3,
                                  2.0 / 3,
                                  -1.0 / 7,
                                  123456789.125,
                                  9007199254740993.0,
                                  4503599627370497.0,
                                  1e15,
                                  1e16,
                                  1e17,
                                  99999999999.5,
                                  99999999999.4,
                                  9999999999.95,
                                  0.000099999,
                                  0.0001,
                                  0.00009999999999,
                                  1e-300,
                                  -1e-300,
                                  1e300,
                                  1.7976931348623157e308,
                                  2.2250738585072014e-308,
                                  2.225073858507201e-308,
                                  5e-324,
                                  -5e-324,
                                  1e-320,
                                  0.12345678901234567,
                                  1.2345678901234567,
                                  12345678901234567.0,
                                  123456789012.34567,
                                  0.30000000000000004,
                                  9.999999999999999e22,
                                  1e23,
                                  5e22,
                                  1.25e-5,
                                  2.5e-5,
                                  0.0};
    // Ties and near-ties at every precision: k + 0.5 and k / 2^n around the rounding places.
    for (int k = 0; k < 40; ++k) {
        values.push_back(k + 0.5);
        // Dividing by a power of two is exact, so these are true ties further down: k = 0 gives
        // 1/2048 = 0.00048828125, a tie at ten places.
        values.push_back((k + 0.5) / 1024.0);
        // These are the doubles right above and right below a two-place tie, such as 0.015 for k =
        // 1, so a rounding error in the last bit would flip the result.
        values.push_back(std::nextafter(k * 0.01 + 0.005, 1.0));
        values.push_back(std::nextafter(k * 0.01 + 0.005, 0.0));
        // Whole numbers of hundredths and thousandths where doubles get coarse (2^50 .. 2^53
        // units), whose products with the scale round.
        for (double units : {1125899906842624.0, 4503599627370496.0, 9007199254740992.0}) {
            // At 2^53 units neighbouring whole numbers can no longer all be told apart, so scaling
            // back by 100 may land on the wrong one.
            values.push_back((units + 3 * k) / 100.0);
            values.push_back((units - 7 * k) / 1000.0);
            values.push_back((units + k) / 10.0);
        }
    }
    std::mt19937_64 random(19890214);
    // The exponents go a little past both ends of the double range, so underflow to zero is
    // covered as well.
    std::uniform_int_distribution<int> exponent(-330, 310);
    for (int i = 0; i < 3000; ++i) {
        uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof(v));
        if (std::isfinite(v))
            values.push_back(v);
        // Amounts run from 0.00 to 999999.99.
        values.push_back(double(random() % 100000000) / 100.0); // amounts with two decimals
        values.push_back(double(random() % 1000) * std::pow(10.0, exponent(random)));
    }
    char expected[2048];
    char got[2048];
    for (double v : values) {
        // Both signs are tried, which also turns the 0.0 in the list into -0.0.
        for (double x : {v, -v}) {
            // 24 places go beyond the 17 digits the shortest form can supply, so the exact
            // conversion has to provide the rest.
            for (int decimals = 0; decimals <= 24; ++decimals) {
                std::snprintf(expected, sizeof(expected), "%.*f", decimals, x);
                const size_t length = WriteDoubleFixed(got, x, decimals);
                // The text is built from the returned length, so a wrong length fails even when
                // the digits are right. ASSERT stops at the first mismatch instead of flooding the
                // output.
                ASSERT_EQ(std::string(got, length), expected) << "%." << decimals << "f";
            }
            // The range includes 0, which %g treats as 1, and goes to 18, one digit more than the
            // shortest form ever needs.
            for (int significant = 0; significant <= 18; ++significant) {
                std::snprintf(expected, sizeof(expected), "%.*g", significant, x);
                const size_t length = WriteDoubleGeneral(got, x, significant);
                ASSERT_EQ(std::string(got, length), expected) << "%." << significant << "g";
            }
        }
    }
}
