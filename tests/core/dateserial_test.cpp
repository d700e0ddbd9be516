/*
 * Checks the conversions between calendar dates, times of day and serial numbers, whose whole part
 * counts days from 1 January 1900 and whose fraction is the part of the day. A range error shows
 * in two places, a result of 0 and the shared evaluation state, so the error tests look at both
 * and set the state back before each call. The fixture resets that state and the fixed clock,
 * which would otherwise leak from one test into the next. Tables cover known days and limits, and
 * loops over whole ranges of days and seconds check that values read back unchanged.
 */
#include "core/dateserial.h"

#include "core/evalstate.h"
#include "toolkit/tools/clock.h"
#include "toolkit/tools/date.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/string.h"
#include "toolkit/tools/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class DateSerialTest : public ::testing::Test
{
protected:
    void SetUp() override { SetEvalState(ES_RUN); }
    void TearDown() override
    {
        SetEvalState(ES_RUN);
        SetFixedClock(nullptr);
    }

    // Starts from the US settings and replaces the date order and both separators, so no test
    // depends on the settings of the machine.
    static International Settings(uint16_t format, char dateSep)
    {
        International intl = International::MakeUS();
        intl.ChangeDateFormat(format);
        intl.ChangeDateSep(dateSep);
        intl.ChangeTimeSep(':');
        return intl;
    }
};

// Years are passed as offsets from 1900. Serial 60 is 29 February 1900, a day the Gregorian
// calendar lacks, so 1 March is 61, the year has 366 days and 1 January 1901 is 367.
TEST_F(DateSerialTest, DateToSerialCountsFrom1900WithALeapYear1900)
{
    struct Case
    {
        uint16_t y, m, d;
        double serial;
    };
    const Case cases[] = {
        {0, 1, 1, 1},       {0, 2, 28, 59},      {0, 2, 29, 60},       {0, 3, 1, 61},
        {0, 12, 31, 366},   {1, 1, 1, 367},      {95, 6, 15, 34865},   {99, 12, 31, 36525},
        {100, 1, 1, 36526}, {100, 2, 29, 36585}, {199, 12, 31, 73050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        EXPECT_EQ(DateToSerial(c.y, c.m, c.d), c.serial);
        EXPECT_EQ(GetEvalState(), ES_RUN);
    }
}

TEST_F(DateSerialTest, DateRangeErrorsGiveZeroAndSetTheState)
{
    struct Case
    {
        uint16_t y, m, d;
    };
    // Each entry breaks one limit: 30 February even in the leap year 1900, 29 February 1901, the
    // year after 2099, and days and months of 0 or past the end. The 65535 entries are the largest
    // values the parameter type can pass.
    const Case cases[] = {{0, 2, 30}, {1, 2, 29}, {200, 1, 1},   {5, 13, 1},   {5, 1, 0},
                          {5, 0, 1},  {5, 4, 31}, {65535, 1, 1}, {5, 65535, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        // Without this the error of the previous entry would still be set and the check of the
        // state would prove nothing.
        SetEvalState(ES_RUN);
        EXPECT_EQ(DateToSerial(c.y, c.m, c.d), 0.0);
        EXPECT_EQ(GetEvalState(), ES_MATH_ERROR);
    }
}

// Every day of the calendar converts to its date and back, and the components agree.
TEST_F(DateSerialTest, EverySerialRoundTrips)
{
    for (int32_t serial = 1; serial <= MAX_DATE_SERIAL; ++serial) {
        // The fraction 0.75 is 18:00 and must not push the date on to the next day.
        const Date date = SerialToDate(serial + 0.75);
        const double back = DateToSerial(date.GetYear() - 1900, date.GetMonth(), date.GetDay());
        // Stops at the first bad day, since one fault would otherwise be reported for thousands of
        // days.
        if (back != serial) {
            ADD_FAILURE() << serial << " gave " << date.GetDate();
            break;
        }
        if (SerialDay(serial) != date.GetDay() || SerialMonth(serial) != date.GetMonth() ||
            SerialYear(serial) != date.GetYear() - 1900) {
            ADD_FAILURE() << "components of " << serial;
            break;
        }
    }
    EXPECT_EQ(GetEvalState(), ES_RUN);
}

TEST_F(DateSerialTest, SerialToDateOfKnownDays)
{
    struct Case
    {
        double serial;
        uint32_t date;
    };
    // Dates are compared as the number year, month, day. Serial 0 is the day before 1 January 1900
    // and reads as day 0 of that month, while 36526.99 is still 1 January 2000.
    const Case cases[] = {
        {60, 19000229},    {61, 19000301},    {366, 19001231},
        {367, 19010101},   {36525, 19991231}, {36526.99, 20000101},
        {73050, 20991231}, {0, 19000100},     {0.5, 19000100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(SerialToDate(c.serial).GetDate(), c.date);
    }
    EXPECT_EQ(SerialYear(36526), 100);
    EXPECT_EQ(SerialYear(34865), 95);
}

// Outside the calendar the conversions stay bounded and defined: the date and time give a fixed
// answer without a report, the components report a range error.
TEST_F(DateSerialTest, SerialsOutsideTheCalendar)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Includes the nearest values on either side, -0.5 and 73051, and ones too large for a 32-bit
    // integer. Every ordered comparison with a NaN is false, so a check that only looks for too
    // small or too large would let it pass.
    const double cases[] = {std::nan(""), inf, -inf, -0.5, -1, 73051, 1e300, -1e300, 4e9};
    for (double x : cases) {
        SCOPED_TRACE(x);
        SetEvalState(ES_RUN);
        EXPECT_FALSE(IsSerialInCalendar(x));
        // The same date that serial 0 gives, so the date alone does not tell a caller that the
        // serial was out of range.
        EXPECT_EQ(SerialToDate(x).GetDate(), 19000100u);
        EXPECT_EQ(SerialToTime(x).GetTime(), 0u);
        EXPECT_EQ(GetEvalState(), ES_RUN);
        uint16_t (*const readers[])(double) = {SerialDay,  SerialMonth,  SerialYear,
                                               SerialHour, SerialMinute, SerialSecond};
        for (auto reader : readers) {
            SetEvalState(ES_RUN);
            EXPECT_EQ(reader(x), 0);
            EXPECT_EQ(GetEvalState(), ES_MATH_ERROR);
        }
    }
    // The last day counts up to its end: 73050.999 is inside, 73051 is not.
    EXPECT_TRUE(IsSerialInCalendar(73050.999));
    EXPECT_TRUE(IsSerialInCalendar(0));
}

TEST_F(DateSerialTest, TimeToSerialRangeErrors)
{
    struct Case
    {
        int16_t h, m, s;
    };
    const Case cases[] = {{24, 0, 0}, {-1, 0, 0}, {0, 60, 0}, {0, -1, 0}, {0, 0, 60}, {0, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << ":" << c.m << ":" << c.s);
        SetEvalState(ES_RUN);
        EXPECT_EQ(TimeToSerial(c.h, c.m, c.s), 0.0);
        EXPECT_EQ(GetEvalState(), ES_MATH_ERROR);
    }
    SetEvalState(ES_RUN);
    // The expected value multiplies by the reciprocals on purpose. The comparison is exact, and 8
    // / 24.0 could differ in the last bit.
    EXPECT_EQ(TimeToSerial(8, 20, 0), 8 * (1.0 / 24) + 20 * (1.0 / 1440));
    EXPECT_EQ(GetEvalState(), ES_RUN);
}

// Every whole second of the day reads back exactly, alone and on top of a date.
TEST_F(DateSerialTest, EveryWholeSecondReadsBack)
{
    for (int16_t h = 0; h < 24; ++h) {
        for (int16_t m = 0; m < 60; ++m) {
            for (int16_t s = 0; s < 60; ++s) {
                const double t = TimeToSerial(h, m, s);
                // A large day number leaves fewer bits for the fraction, so the time on top of the
                // last day is the least exact of the three. Cutting off instead of rounding could
                // turn 8:20:00 into 8:19:59.
                for (double x : {t, 36526 + t, MAX_DATE_SERIAL + t}) {
                    const Time time = SerialToTime(x);
                    if (SerialHour(x) != h || SerialMinute(x) != m || SerialSecond(x) != s ||
                        time.GetHour() != h || time.GetMin() != m || time.GetSec() != s ||
                        time.Get100Sec() != 0) {
                        FAIL() << x << " does not read back as " << h << ":" << m << ":" << s;
                    }
                }
            }
        }
    }
    EXPECT_EQ(GetEvalState(), ES_RUN);
}

TEST_F(DateSerialTest, TimeFractionRoundsToWholeSecondsWithinTheDay)
{
    struct Case
    {
        double x;
        uint32_t time;
    };
    // Times are compared as hours, minutes, seconds and hundredths in one number. 0.9999999 of a
    // day is 86399.99 seconds, which would round up to 24:00:00, so the result is held at
    // 23:59:59. 0.4 seconds rounds to 0 and 0.6 to 1.
    const Case cases[] = {
        {0.5, 12000000},           {0.75, 18000000},       {0.9999999, 23595900},
        {36526.9999999, 23595900}, {1.0 / 86400 * 0.4, 0}, {1.0 / 86400 * 0.6, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(SerialToTime(c.x).GetTime(), c.time);
    }
}

TEST_F(DateSerialTest, NowSerialReadsTheClock)
{
    const ClockValue evening = {2000, 1, 1, 18, 0, 0, 99};
    SetFixedClock(&evening);
    EXPECT_EQ(NowSerial(), 36526.75); // hundredths dropped
    EXPECT_EQ(GetEvalState(), ES_RUN);

    // The first moment after the calendar ends, year offset 200. The entry for 1899 below is the
    // other side, offset -1.
    const ClockValue late = {2100, 1, 1, 0, 0, 0, 0};
    SetFixedClock(&late);
    EXPECT_EQ(NowSerial(), 0.0);
    EXPECT_EQ(GetEvalState(), ES_MATH_ERROR);

    SetEvalState(ES_RUN);
    const ClockValue early = {1899, 12, 31, 12, 0, 0, 0};
    SetFixedClock(&early);
    EXPECT_EQ(NowSerial(), 0.0);
    EXPECT_EQ(GetEvalState(), ES_MATH_ERROR);
}

TEST_F(DateSerialTest, DateTextFollowsTheDateFormat)
{
    struct Case
    {
        uint16_t format;
        char sep;
        const char* text;
        double serial;
    };
    // A year below 100 is an offset from 1900, so 5 and 1905 give the same day: 1828. The date
    // order alone decides which part is the year, as the YMD entries with the year in front show.
    const Case cases[] = {
        {DMY, '.', "31.12.1999", 36525}, {DMY, '.', "1.1.5", 1828}, // 1 January 1905
        {DMY, '.', "1.1.1905", 1828},    {DMY, '.', "29.2.1900", 60},
        {DMY, '.', "31.12", 366},        // a missing year is 0: 1900
        {DMY, '.', " 5x.1.2000", 36530}, // blanks before, anything after the digits
        {MDY, '/', "12/31/99", 36525},   {MDY, '/', "12/31/95", 35064},
        {MDY, '/', "2/29/2000", 36585},  {YMD, '-', "1999-12-31", 36525},
        {YMD, '-', "99-12-31", 36525},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetEvalState(ES_RUN);
        EXPECT_EQ(DateTextToSerial(String(c.text), Settings(c.format, c.sep)), c.serial);
        EXPECT_EQ(GetEvalState(), ES_RUN);
    }
}

// Parts are range-checked before they are narrowed: 65537 is no month 1.
TEST_F(DateSerialTest, DateTextRangeErrors)
{
    // 65537 would become 1 if cut to 16 bits, and the year 67435 less 1900 is 65535. The last
    // entry does not even fit into 32 bits.
    const char* cases[] = {"1.65537.95", "65537.1.95", "1.1.67435",      "-1.1.2000",
                           "1.-1.2000",  "1.1.-5",     "31.12.1899",     "1.1.2100",
                           "30.2.2000",  "",           "1.1.99999999999"};
    const International german = Settings(DMY, '.');
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        SetEvalState(ES_RUN);
        EXPECT_EQ(DateTextToSerial(String(text), german), 0.0);
        EXPECT_EQ(GetEvalState(), ES_MATH_ERROR);
    }
    SetEvalState(ES_RUN);
    // The result is 0 here too, so only the state tells an unknown order from a date out of range.
    EXPECT_EQ(DateTextToSerial(String("31.12.1999"), Settings(3, '.')), 0.0);
    EXPECT_EQ(GetEvalState(), ES_RUN); // an unknown order is no error
}

TEST_F(DateSerialTest, DateTextUsesTheSystemSettingsByDefault)
{
    // The system settings are shared by the whole program and are put back at the end. The checks
    // between are EXPECT and not ASSERT, so a failure still reaches that line.
    const International saved = International::GetSystem();
    International::SetSystem(Settings(DMY, '.'));
    EXPECT_EQ(DateTextToSerial(String("31.12.1999")), 36525);
    EXPECT_DOUBLE_EQ(TimeTextToSerial(String("18:00")), 0.75);
    International::SetSystem(saved);
}

TEST_F(DateSerialTest, TimeTextHasNoRangeChecks)
{
    const International us = Settings(MDY, '/');
    // The parts are simply added up: 12 hours and 75 minutes are 795 minutes, which is 13:15. The
    // two sums round differently, so the next check allows a tiny difference.
    const double overflow = TimeTextToSerial(String("12:75"), us);
    EXPECT_NEAR(overflow, TimeToSerial(13, 15, 0), 1e-15);
    EXPECT_EQ(SerialHour(overflow), 13);
    EXPECT_EQ(SerialMinute(overflow), 15);
    EXPECT_EQ(TimeTextToSerial(String("8:20:30"), us), TimeToSerial(8, 20, 30));
    EXPECT_DOUBLE_EQ(TimeTextToSerial(String("6"), us), 0.25);
    EXPECT_EQ(TimeTextToSerial(String(""), us), 0.0);
    EXPECT_EQ(GetEvalState(), ES_RUN);
}

} // namespace
