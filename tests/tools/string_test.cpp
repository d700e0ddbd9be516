/*
 * Pins down the behaviour of the byte string class: construction, clamped editing, searching,
 * tokens, Windows-1252 case mapping, comparison and number parsing. Positions outside the text are
 * harmless throughout; they change nothing, give an empty result or report STRING_NOTFOUND. Most
 * groups are tables of inputs and expected values, with SCOPED_TRACE naming the failing row. The
 * last test switches the locale of the whole process, so it collects its results first, restores
 * the locale, and only then checks them.
 */
#include "toolkit/tools/string.h"

#include "toolkit/tools/numconv.h"
#include "toolkit/tools/resid.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

TEST(String, ConstructsFromEverySource)
{
    EXPECT_STREQ(String(static_cast<const char*>(nullptr)).GetStr(), "");
    EXPECT_EQ(String("abc", 2), String("ab"));
    EXPECT_EQ(String('x').Len(), 1);
    EXPECT_TRUE(String('\0').IsEmpty());
    // The smallest int32_t is written as a difference because 2147483648 does not fit an int. Its
    // negation does not fit either, which makes it the edge case for the conversion.
    EXPECT_EQ(String(int32_t(-2147483647 - 1)), String("-2147483648"));
    EXPECT_EQ(String(int32_t(0)), String("0"));
    EXPECT_EQ(String(uint32_t(4000000000u)), String("4000000000"));
    EXPECT_EQ(String(int64_t(-5)), String("-5"));
    EXPECT_EQ(String(uint16_t(65535)), String("65535"));
    EXPECT_EQ(String(ResId(6102)), String("!NA!"));
    EXPECT_TRUE(String(ResId(1)).IsEmpty()); // no such resource
}

TEST(String, ClampsPositionsAndLength)
{
    String s("abc");
    EXPECT_EQ(s.GetChar(3), '\0');
    // Writing past the end is ignored; it does not lengthen the text.
    s.SetChar(7, 'x');
    EXPECT_EQ(s, String("abc"));
    EXPECT_EQ(s.Copy(1), String("bc"));
    EXPECT_EQ(s.Copy(5), String());
    // The editing calls change their object, so each one works on a copy and s stays "abc" for the
    // next line.
    EXPECT_EQ(String(s).Erase(1, 1), String("ac"));
    EXPECT_EQ(String(s).Erase(9), String("abc"));
    EXPECT_EQ(String(s).Insert(String("XY"), 1), String("aXYbc"));
    // Without a position, Insert adds at the end.
    EXPECT_EQ(String(s).Insert('Z'), String("abcZ"));
    EXPECT_EQ(String(s).Expand(5, '.'), String("abc.."));
    // Expand only lengthens; a target below the current length leaves the text alone.
    EXPECT_EQ(String(s).Expand(2), String("abc"));
    EXPECT_EQ(String(s).Fill(3, '*'), String("***"));

    // Growth stops at the longest length a String can hold.
    String big;
    big.Fill(STRING_MAXLEN, 'a');
    // The text is already full, so all three additions are dropped. The check of the first
    // character shows that the insert at 0 did not push anything out.
    big.Append("more").Append('x').Insert(String("yy"), 0);
    EXPECT_EQ(big.Len(), STRING_MAXLEN);
    EXPECT_EQ(big.GetChar(0), 'a');
}

TEST(String, BuildsWithOperators)
{
    String s = String("a") + "b" + 'c';
    s += String("d");
    s += "e";
    s += 'f';
    EXPECT_EQ(s, String("abcdef"));
    // The left operand is not a String here, so these two need operators outside the class.
    EXPECT_EQ('x' + String("y"), String("xy"));
    EXPECT_EQ("x" + String("y"), String("xy"));
}

TEST(String, TrimsCharacters)
{
    EXPECT_EQ(String("  a b  ").EraseLeadingChars(), String("a b  "));
    EXPECT_EQ(String("  a b  ").EraseTrailingChars(), String("  a b"));
    EXPECT_EQ(String("  a b  ").EraseAllChars(), String("ab"));
    // Every character matches, so the trimming has to stop at an empty text from either end.
    EXPECT_EQ(String("xxxx").EraseLeadingChars('x'), String());
    EXPECT_EQ(String("xxxx").EraseTrailingChars('x'), String());
    EXPECT_EQ(String("1.234.567").EraseAllChars('.'), String("1234567"));
}

TEST(String, SearchesAndReplaces)
{
    const String s("abcabc");
    EXPECT_EQ(s.Search(String("bc")), 1);
    // "bc" stands at 1 and 4. Starting at 2 finds the second, and starting at 5 leaves only "c",
    // which is too short.
    EXPECT_EQ(s.Search(String("bc"), 2), 4);
    EXPECT_EQ(s.Search(String("bc"), 5), STRING_NOTFOUND);
    // An empty pattern matches nowhere, not at position 0.
    EXPECT_EQ(s.Search(String("")), STRING_NOTFOUND);
    EXPECT_EQ(s.Search(String("abcabcabc")), STRING_NOTFOUND);
    EXPECT_EQ(s.Search('c'), 2);
    EXPECT_EQ(s.Search('c', 3), 5);
    EXPECT_EQ(s.Search('z'), STRING_NOTFOUND);
    EXPECT_EQ(s.Search('a', 60000), STRING_NOTFOUND);

    String r("1,5,7");
    // The result is the position of the replaced text, here the first comma at 1.
    EXPECT_EQ(r.Replace(String(","), String(".")), 1); // only the first
    EXPECT_EQ(r, String("1.5,7"));
    // The remaining comma is at 3, so a search from 4 misses it and the text stays unchanged.
    EXPECT_EQ(r.Replace(String(","), String("<>"), 4), STRING_NOTFOUND);
    EXPECT_EQ(r, String("1.5,7"));
    EXPECT_EQ(r.Replace(String(","), String("")), 3);
    EXPECT_EQ(r, String("1.57"));
}

TEST(String, SplitsTokens)
{
    struct Case
    {
        const char* text;
        uint16_t count;
        const char* second;
    };
    const Case cases[] = {
        {"", 0, ""},   {"a", 1, ""},  {"a;b", 2, "b"},
        {"a;", 2, ""}, {";;", 3, ""}, {"x;yy;z", 3, "yy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const String s(c.text);
        // The count is the number of separators plus one, so ";;" has three empty tokens. The
        // empty text is the exception and has none.
        EXPECT_EQ(s.GetTokenCount(), c.count);
        // Tokens are numbered from 0, so 1 asks for the second.
        EXPECT_EQ(s.GetToken(1), String(c.second));
        EXPECT_EQ(s.GetToken(c.count), String()); // past the last
    }
    EXPECT_EQ(String("1/2/1990").GetToken(2, '/'), String("1990"));
}

TEST(String, MapsCaseOnWindows1252)
{
    // Lower, upper: ASCII, Latin-1 letters, the 0x80-0x9F letters; sharp s, micro, the
    // division and multiplication signs stay.
    const struct
    {
        unsigned char lower, upper;
    } pairs[] = {{'a', 'A'},   {'z', 'Z'},   {0xE0, 0xC0}, {0xE4, 0xC4}, {0xFE, 0xDE}, {0xF6, 0xD6},
                 {0xF8, 0xD8}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(int(p.lower));
        // Both sides are cast to char. Where char is signed, bytes from 0x80 up are negative, and
        // comparing them with an int such as 0xC0 would fail.
        EXPECT_EQ(String::ToUpperChar(char(p.lower)), char(p.upper));
        EXPECT_EQ(String::ToLowerChar(char(p.upper)), char(p.lower));
        EXPECT_TRUE(String::IsAlphaChar(char(p.lower)));
        EXPECT_TRUE(String::IsAlphaChar(char(p.upper)));
    }
    for (int c : {0xDF, 0xB5, 0xF7, 0xD7, int('1'), int('-')}) {
        SCOPED_TRACE(int(c));
        EXPECT_EQ(String::ToUpperChar(char(c)), char(c));
        EXPECT_EQ(String::ToLowerChar(char(c)), char(c));
    }
    // 0xD7 and 0xF7 lie in the middle of the accented letters, so a plain range test from 0xC0 to
    // 0xFF would wrongly accept them.
    for (int c : {0xD7, 0xF7, 0xA0, 0xB4, 0x80, int('0'), int(' '), int('_')}) {
        SCOPED_TRACE(int(c));
        EXPECT_FALSE(String::IsAlphaChar(char(c)));
    }
    // The literals are split because a hex escape takes every hex digit that follows; the "e"
    // after \xDF would become part of the number.
    EXPECT_EQ(String("Stra\xDF"
                     "e \xE4\xF6\xFC")
                  .ToUpper(),
              String("STRA\xDF"
                     "E \xC4\xD6\xDC"));
    EXPECT_TRUE(String("m\xFC"
                       "nchen")
                    .EqualsIgnoreCase(String("M\xDCNCHEN")));
    EXPECT_FALSE(String("abc").EqualsIgnoreCase(String("abcd")));
}

TEST(String, ClassifiesWholeTexts)
{
    EXPECT_TRUE(String("\xC4pfel").IsAlpha());
    EXPECT_FALSE(String("A1").IsAlpha());
    // An empty text belongs to no class, although it contains no character that breaks the rule.
    EXPECT_FALSE(String("").IsAlpha());
    EXPECT_TRUE(String("0123456789").IsNumeric());
    EXPECT_FALSE(String("12.5").IsNumeric());
    EXPECT_FALSE(String("").IsNumeric());
    EXPECT_TRUE(String("A1").IsAlphaNumeric());
    EXPECT_FALSE(String("A 1").IsAlphaNumeric());
}

TEST(String, ComparesAsUnsignedBytes)
{
    EXPECT_LT(String("a"), String("b"));
    EXPECT_LT(String("ab"), String("abc"));
    // With signed characters 0xE4 would be negative and sort before "z".
    EXPECT_LT(String("z"), String("\xE4")); // 0xE4 sorts above ASCII
    EXPECT_GT(String("\x80"), String("\x7F"));
    EXPECT_LE(String("a"), String("a"));
    EXPECT_GE(String("b"), String("a"));
    EXPECT_NE(String("a"), String("A"));
    EXPECT_EQ(String("a").Compare(String("a")), 0);
}

TEST(String, ToInt32ReadsLeadingDigitsAndSaturates)
{
    struct Case
    {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"  42abc", 42},
        {"\t-17", -17},
        {"+8", 8},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", -2147483647 - 1},
        {"99999999999999999999999999", 2147483647},
        {"-99999999999999999999999999", -2147483647 - 1},
        {"00000000000000000000000012", 12},
        {"1 2", 1},
        {"- 5", 0},
    };
    // Blanks and one sign may come first, then digits are read up to the first other character. A
    // blank after the sign already ends the number, so "- 5" gives 0. Leading zeros do not count
    // towards overflow, and the long row of them still gives 12.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(String(c.text).ToInt32(), c.value);
    }
}

TEST(String, ToDoubleFollowsStrtodWithAPoint)
{
    struct Case
    {
        const char* text;
        double value;
        uint16_t consumed;
    };
    const Case cases[] = {
        {"1.5", 1.5, 3},
        {"  -2.5e3xyz", -2500, 8},
        {".5", 0.5, 2},
        {"5.", 5, 2},
        {"1e", 1, 1}, // an incomplete exponent is not read
        {"1e+", 1, 1},
        {"1,5", 1, 1}, // only "." is a decimal point
        {"", 0, 0},
        {"abc", 0, 0},
        {"-", 0, 0},
        {".", 0, 0},
        {"inf", 0, 0}, // words are not numbers here
        {"nan", 0, 0},
        {"0x10", 0, 1},   // no hex: the 0 is read
        {"1e-400", 0, 6}, // underflow
        {"4.9e-324", 4.9e-324, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The starting value 99 exposes a call that leaves the count unset, which a 0 would hide
        // in the rows that expect 0.
        uint16_t consumed = 99;
        EXPECT_EQ(String(c.text).ToDouble(&consumed), c.value);
        // Skipped blanks count as consumed: "  -2.5e3xyz" gives 2 + 6 = 8. When no number is found
        // the count is 0, even after a sign.
        EXPECT_EQ(consumed, c.consumed);
    }
    uint16_t consumed = 0;
    EXPECT_EQ(String("1e400").ToDouble(&consumed), HUGE_VAL);
    EXPECT_EQ(consumed, 5);
    // This exponent is too large even for 64 bits, so it must saturate while it is read and not
    // wrap round to a small one.
    EXPECT_EQ(String("-1e99999999999999999999").ToDouble(), -HUGE_VAL);
    // The result is a negative zero, which compares equal to 0; only the sign bit shows that the
    // minus survived.
    EXPECT_TRUE(std::signbit(String("-1e-999").ToDouble()));
}

namespace {

// Switches the process to a locale with a decimal comma: an installed one, else one built
// with localedef into a temporary directory. False when neither is possible.
bool UseGermanLocale(std::string& builtDir)
{
    // setlocale returns null for a locale that is not installed and leaves the current one in
    // place, so the names can simply be tried in turn.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_ALL, name))
            return true;
    std::string dir = "/tmp/tktools_locale_XXXXXX";
    if (!mkdtemp(dir.data()))
        return false;
    // Handed to the caller before localedef runs, so the directory is removed even when building
    // the locale fails.
    builtDir = dir;
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    // glibc looks in LOCPATH for locales, so it has to be set before the setlocale call below.
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

} // namespace

// Qt may switch the process to the user's locale; the conversions must not follow it.
TEST(String, NumbersIgnoreTheProcessLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::string builtDir;
    const bool german = UseGermanLocale(builtDir);
    char probe[16];
    std::snprintf(probe, sizeof(probe), "%.1f", 1.5); // proves the switch took effect
    uint16_t consumed = 0;
    const double value = String("1.5").ToDouble(&consumed);
    // In German the point groups thousands, so a conversion that followed the locale could read
    // 1500. The expected value is 1.
    const int32_t n = String("1.500").ToInt32();
    const std::string fixed = FormatDoubleFixed(1.5, 1);
    // Restored before any check, since a failed assertion or the skip below would otherwise leave
    // the other locale active for later tests.
    std::setlocale(LC_ALL, saved.c_str());
    unsetenv("LOCPATH");
    if (!builtDir.empty())
        std::system(("rm -rf '" + builtDir + "'").c_str());
    if (!german)
        GTEST_SKIP() << "no locale with a decimal comma available";
    ASSERT_STREQ(probe, "1,5");
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(consumed, 3);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(fixed, "1.5");
}
