/*
 * Checks how locale settings are chosen and how dates, times, numbers and currency are written
 * with them. Settings come from built-in presets, from the system's locale data, or from
 * environment variables, and a default-constructed object copies one shared system setting. Tests
 * that touch the environment or that shared setting put it back, because later tests in the same
 * process read it. Expected texts are single-byte Windows-1252, which is why accented letters and
 * currency signs appear as hex escapes.
 */
#include "toolkit/tools/international.h"

#include "toolkit/tools/date.h"
#include "toolkit/tools/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

TEST(International, PresetsFromLocaleNames)
{
    struct Case
    {
        const char* locale;
        uint16_t country;
        char decimal;
        uint16_t dateFormat;
    };
    // The character set and the @ modifier do not affect the choice, and de_AT gets the German
    // values, country 49 included. English needs its territory, since en_US and en_GB differ in
    // country and date order. A name nobody knows, such as xx_YY, ends with the same values as C.
    const Case cases[] = {
        {"C", 1, '.', MDY},
        {"POSIX", 1, '.', MDY},
        {"C.UTF-8", 1, '.', MDY},
        {"en_US.UTF-8", 1, '.', MDY},
        {"en_GB.UTF-8", 44, '.', DMY},
        {"de_DE.UTF-8@euro", 49, ',', DMY},
        {"de_AT", 49, ',', DMY},
        {"fr_FR", 33, ',', DMY},
        {"xx_YY", 1, '.', MDY},
        {"", 1, '.', MDY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const International intl = International::MakeFromLocale(c.locale);
        EXPECT_EQ(intl.GetCountry(), c.country);
        EXPECT_EQ(intl.GetNumDecimalSep(), c.decimal);
        EXPECT_EQ(intl.GetDateFormat(), c.dateFormat);
    }
}

namespace {

// Whether the C library has the data of a locale (scripts/install-deps makes it_IT.UTF-8).
bool HasLocale(const char* name)
{
    // newlocale builds a separate locale object, so probing for the data leaves the process's own
    // locale unchanged. It returns null when the data is missing.
    locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
    if (!locale)
        return false;
    freelocale(locale);
    return true;
}

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    // A null value removes the variable for the object's lifetime instead of setting it.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old text is copied before the change, because setenv or unsetenv may invalidate the
        // pointer getenv returned.
        const char* old = std::getenv(name);
        // Kept apart from the text so that a variable that was set but empty is restored as empty,
        // not removed.
        m_had = old != nullptr;
        if (old)
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Several of these objects in one scope are undone in reverse order of construction.
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    bool m_had = false;
};

} // namespace

// A locale the program has no preset for takes everything from the system's locale data.
TEST(International, LocalesWithoutAPresetTakeTheSystemsData)
{
    // The result depends on what the machine has installed, so a missing locale skips the test
    // rather than failing it.
    if (!HasLocale("it_IT.UTF-8"))
        GTEST_SKIP() << "the locale it_IT.UTF-8 is not installed (scripts/install-deps makes it)";
    const International it = International::MakeFromLocale("it_IT.UTF-8");
    EXPECT_EQ(it.GetNumDecimalSep(), ',');
    EXPECT_EQ(it.GetNumThousandSep(), '.');
    EXPECT_EQ(it.GetListSep(), ';');
    EXPECT_EQ(it.GetDateFormat(), DMY);
    // The Date arguments are day, month, year, so this is 5 March; swapped fields would show as
    // 03/05.
    EXPECT_EQ(it.GetDate(Date(5, 3, 2024)), String("05/03/2024"));
    EXPECT_EQ(it.GetTime(Time(9, 5, 7)), String("09:05:07"));
    EXPECT_EQ(it.GetTime(Time(21, 5, 7), false), String("21:05"));
    EXPECT_EQ(it.GetNum(1234.5, 2), String("1.234,50"));
    EXPECT_EQ(it.GetCurr(1234.5), String("\x80 1.234,50")); // the euro sign
    EXPECT_EQ(it.GetCurr(-2), String("-\x80 2,00"));
    EXPECT_EQ(it.GetMonthName(1), String("gennaio"));
    // Weekdays count from 0 for Monday, months from 1 for January.
    EXPECT_EQ(it.GetDayName(0), String("luned\xEC"));
    EXPECT_EQ(it.GetCountry(), 39);
    // The same without the character set in the name.
    EXPECT_EQ(International::MakeFromLocale("it_IT").GetNumDecimalSep(), ',');

    // A group the user set to another locale keeps it; the rest follows LANG.
    ScopedEnv all("LC_ALL", nullptr);
    // LC_ALL overrides each LC_ variable, and those override LANG. LC_ALL is therefore cleared
    // above, and LC_MONETARY and LC_TIME below, or a value from the caller's shell would hide the
    // Italian one.
    ScopedEnv lang("LANG", "it_IT.UTF-8");
    ScopedEnv numeric("LC_NUMERIC", "C");
    ScopedEnv monetary("LC_MONETARY", nullptr);
    ScopedEnv time("LC_TIME", nullptr);
    // Only numbers come from C here, giving the decimal point; dates and currency still resolve to
    // Italian.
    const International mixed = International::MakeFromEnvironment();
    EXPECT_EQ(mixed.GetNumDecimalSep(), '.');
    EXPECT_EQ(mixed.GetDateFormat(), DMY);
    EXPECT_EQ(mixed.GetCurrSymbol(), String("\x80"));
}

TEST(International, DefaultIsACopyOfTheSystem)
{
    // The system setting is shared by the whole process. The checks below are EXPECTs, which carry
    // on after a failure, so the restoring call at the end is still reached.
    const International saved = International::GetSystem();
    International::SetSystem(International::MakeGerman());
    const International intl;
    EXPECT_EQ(intl.GetNumDecimalSep(), ',');
    EXPECT_EQ(intl.GetListSep(), ';');
    International changed;
    changed.ChangeNumDecimalSep('#'); // a copy: the system stays
    EXPECT_EQ(International().GetNumDecimalSep(), ',');
    International::SetSystem(saved);
    EXPECT_EQ(International().GetNumDecimalSep(), saved.GetNumDecimalSep());
}

TEST(International, WritesShortDates)
{
    const International us = International::MakeUS();
    const International de = International::MakeGerman();
    // Starts from the US preset and turns on the century and leading zeros one by one, since that
    // preset writes 7/5/94.
    International ymd = International::MakeUS();
    ymd.ChangeDateFormat(YMD);
    ymd.ChangeDateSep('-');
    ymd.ChangeDateCentury(true);
    ymd.ChangeDateMonthLeadingZero(true);
    ymd.ChangeDateDayLeadingZero(true);
    International odd = International::MakeUS();
    odd.ChangeDateFormat(7); // unknown codes write MDY

    struct Case
    {
        const International* intl;
        uint32_t date;
        const char* text;
    };
    // Dates are packed as year * 10000 + month * 100 + day, so 19940705 is 5 July 1994. Day 0 and
    // month 0 are written as they stand instead of being moved to a neighbouring date.
    const Case cases[] = {
        {&us, 19940705, "7/5/94"},      {&de, 19940705, "05.07.1994"},
        {&ymd, 19940705, "1994-07-05"}, {&us, 20000101, "1/1/00"},
        {&us, 19000100, "1/0/00"},      {&de, 19000100, "00.01.1900"}, // day 0
        {&de, 19000000, "00.00.1900"},  {&odd, 19940705, "7/5/94"},
        {&de, 20240229, "29.02.2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.intl->GetDate(Date(c.date)), String(c.text));
    }
}

TEST(International, WritesLongDates)
{
    International us = International::MakeUS();
    const International de = International::MakeGerman();
    const International fr = International::MakeFrench();
    const International uk = International::MakeUK();
    EXPECT_EQ(us.GetLongDate(Date(1, 1, 1990)), String("Monday, January 1, 1990"));
    EXPECT_EQ(de.GetLongDate(Date(1, 3, 1990)), String("Donnerstag, 1. M\xE4rz 1990"));
    EXPECT_EQ(fr.GetLongDate(Date(15, 8, 1990)), String("mercredi 15 ao\xFBt 1990"));
    EXPECT_EQ(uk.GetLongDate(Date(1, 1, 1990)), String("1 January 1990"));
    // Day 0 still gets a weekday: 1 January 1900 was a Monday, so the day before it is a Sunday.
    EXPECT_EQ(us.GetLongDate(Date(0, 1, 1900)), String("Sunday, January 0, 1900"));
    // The fallback is numeric but keeps the four-digit year, unlike the US short form, which would
    // end in /00.
    EXPECT_EQ(us.GetLongDate(Date(0, 0, 1900)), String("0/0/1900")); // no month to name
    us.ChangeLongDateDayOfWeek(false);
    // The changed name replaces the full month name, and the long date picks it up without any
    // abbreviation logic.
    us.ChangeMonthName(1, String("Jan."));
    EXPECT_EQ(us.GetLongDate(Date(2, 1, 1990)), String("Jan. 2, 1990"));
    EXPECT_EQ(de.GetDayName(6), String("Sonntag"));
    EXPECT_EQ(de.GetAbbrevMonthName(12), String("Dez"));
    // A month outside 1 to 12 gives an empty string.
    EXPECT_EQ(de.GetMonthName(13), String());
}

TEST(International, WritesTimes)
{
    const International us = International::MakeUS();
    const International de = International::MakeGerman();
    struct Case
    {
        const International* intl;
        Time time;
        bool seconds, hundredths;
        const char* text;
    };
    // On the 12-hour clock hour 0 and hour 12 both print as 12 and only the suffix differs, while
    // 13 becomes 1. Hundredths are padded to two digits, so 4 prints as 04, after a point in the
    // US and a comma in German.
    const Case cases[] = {
        {&us, Time(0, 5, 9), true, false, "12:05:09 AM"},
        {&us, Time(12, 0), false, false, "12:00 PM"},
        {&us, Time(13, 7, 3, 4), true, true, "1:07:03.04 PM"},
        {&de, Time(8, 5, 9), true, false, "08:05:09"},
        {&de, Time(23, 59, 59, 99), true, true, "23:59:59,99"},
        {&de, Time(23, 59), false, true, "23:59"}, // hundredths need seconds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.intl->GetTime(c.time, c.seconds, c.hundredths), String(c.text));
    }
}

TEST(International, WritesNumbersAndCurrency)
{
    const International us = International::MakeUS();
    const International de = International::MakeGerman();
    International bare = International::MakeUS();
    bare.ChangeNumLeadingZero(false);
    // A zero character as the separator turns grouping off, so 12345.5 stays in one run.
    bare.ChangeNumThousandSep('\0');
    EXPECT_EQ(us.GetNum(1234567.891, 2), String("1,234,567.89"));
    EXPECT_EQ(de.GetNum(-1234567.891, 1), String("-1.234.567,9"));
    // Rounding adds a fourth digit, so grouping has to work on the rounded digits; grouping 999
    // first would lose the comma.
    EXPECT_EQ(us.GetNum(999.5, 0), String("1,000"));
    EXPECT_EQ(us.GetNum(-0.001, 2), String("0.00")); // no sign on a rounded zero
    EXPECT_EQ(bare.GetNum(0.5, 2), String(".50"));
    EXPECT_EQ(bare.GetNum(12345.5, 1), String("12345.5"));
    EXPECT_EQ(us.GetNum(NAN, 2), String("nan"));
    EXPECT_EQ(us.GetNum(-INFINITY, 2), String("-inf"));

    EXPECT_EQ(us.GetCurr(1234.5), String("$1,234.50"));
    EXPECT_EQ(us.GetCurr(-1234.5), String("($1,234.50)"));
    EXPECT_EQ(de.GetCurr(1234.5), String("1.234,50 \x80"));
    EXPECT_EQ(de.GetCurr(-0.5), String("-0,50 \x80"));
    // The literal is split because a hex escape takes in as many hex digits as follow, so the 2
    // would otherwise become part of \xA3.
    EXPECT_EQ(International::MakeUK().GetCurr(-2), String("-\xA3"
                                                          "2.00"));

    // Every negative format places sign and symbol as its table says.
    const char* negatives[16] = {"($1.00)", "-$1.00",  "$-1.00",   "$1.00-",  "(1.00$)", "-1.00$",
                                 "1.00-$",  "1.00$-",  "-1.00 $",  "-$ 1.00", "1.00 $-", "$ 1.00-",
                                 "$ -1.00", "1.00- $", "($ 1.00)", "(1.00 $)"};
    International intl = International::MakeUS();
    // The format code is the index into the table: code 0 gives ($1.00), code 4 gives (1.00$) and
    // code 10 gives 1.00 $-.
    for (uint16_t f = 0; f < 16; ++f) {
        SCOPED_TRACE(f);
        intl.ChangeCurrNegativeFormat(f);
        EXPECT_EQ(intl.GetCurr(-1), String(negatives[f]));
    }
    const char* positives[4] = {"$1.00", "1.00$", "$ 1.00", "1.00 $"};
    // Positive amounts have their own format code, so the negative format left at 15 by the loop
    // above has no effect here.
    for (uint16_t f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        intl.ChangeCurrPositiveFormat(f);
        EXPECT_EQ(intl.GetCurr(1), String(positives[f]));
    }
}

TEST(International, CaseFollowsWindows1252)
{
    const International intl = International::MakeGerman();
    EXPECT_EQ(intl.ToUpper('\xE4'), '\xC4');
    EXPECT_EQ(intl.ToLower('\x8A'), '\x9A');
    // Sharp s has no single-byte capital in Windows-1252, so it maps to itself.
    EXPECT_EQ(intl.ToUpper('\xDF'), '\xDF');
}
