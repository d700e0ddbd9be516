/*
 * Checks Date and Time as packed decimal numbers, together with the calendar arithmetic on day
 * numbers and the clock behind the default constructors. Dates that do not exist can still be held
 * and are only reported by IsValid, so several cases use them on purpose.
 */
#include "toolkit/tools/date.h"

#include "toolkit/tools/clock.h"
#include "toolkit/tools/time.h"

#include <gtest/gtest.h>

TEST(Date, HoldsItsParts)
{
    const Date d(31, 12, 1999);
    // The parts are packed as year * 10000 + month * 100 + day, so comparing the numbers also
    // orders the dates.
    EXPECT_EQ(d.GetDate(), 19991231u);
    EXPECT_EQ(d.GetDay(), 31);
    EXPECT_EQ(d.GetMonth(), 12);
    EXPECT_EQ(d.GetYear(), 1999);
    Date e(19900101);
    e.SetDay(15);
    e.SetMonth(2);
    e.SetYear(2000);
    EXPECT_EQ(e, Date(15, 2, 2000));
    EXPECT_LT(Date(31, 12, 1999), Date(1, 1, 2000));
    // Incomplete dates are representable.
    const Date zero(0, 1, 1900);
    EXPECT_EQ(zero.GetDay(), 0);
    EXPECT_FALSE(zero.IsValid());
    EXPECT_EQ(Date(0, 0, 1900).GetMonth(), 0);
}

TEST(Date, Calendar)
{
    // Expected results for one packed date, including dates that do not exist.
    struct Case
    {
        uint32_t date;
        bool valid;
        uint16_t daysInMonth;
        uint16_t dayOfWeek; // 0 Monday
    };
    const Case cases[] = {
        {19000101, true, 31, 0}, // a Monday
        {19000228, true, 28, 2}, // 1900 is not a leap year
        {19000229, false, 28, 3},
        {20000229, true, 29, 1}, // 2000 is
        {20240229, true, 29, 3},
        {21000229, false, 28, 0},
        {19991231, true, 31, 4},
        {19700101, true, 31, 3},
        {19000100, false, 31, 6}, // day 0 of January 1900: Sunday 31
                                  // December 1899
        {19001301, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        const Date d(c.date);
        EXPECT_EQ(d.IsValid(), c.valid);
        EXPECT_EQ(d.GetDaysInMonth(), c.daysInMonth);
        // Month 13 has no weekday to compare; the 0 in its row is only a filler. An impossible day
        // does have one: 29 February 1900 counts on from Wednesday the 28th to Thursday, 3.
        if (d.GetMonth() <= 12) {
            EXPECT_EQ(d.GetDayOfWeek(), c.dayOfWeek);
        }
    }
    EXPECT_TRUE(Date::IsLeapYear(1600));
    EXPECT_FALSE(Date::IsLeapYear(1700));
}

TEST(Date, CountsDays)
{
    EXPECT_EQ(Date(1, 3, 2000) - Date(28, 2, 2000), 2);
    // 100 years of 365 days plus the 24 leap days from 1904 to 1996.
    EXPECT_EQ(Date(1, 1, 2000) - Date(1, 1, 1900), 36524);
    EXPECT_EQ(Date(0, 1, 1900) - Date(31, 12, 1899), 0);
    Date d(28, 2, 1900);
    d += 1;
    EXPECT_EQ(d, Date(1, 3, 1900));
    // February 1900 had 28 days, so exactly 365 days lead back to the same day of 1899.
    d -= 365;
    EXPECT_EQ(d, Date(1, 3, 1899));
    Date first(1, 1, 1);
    EXPECT_EQ(first.GetDayNumber(), 1);
    first -= 10; // no dates before year 1
    EXPECT_EQ(first, Date(1, 1, 1));
    Date roundTrip;
    // 59 and 60 are 28 February and 1 March of year 1; 693596 and 730120 are the first days of
    // 1900 and 2000.
    for (int32_t n : {1, 59, 60, 693596, 730120, 2000000}) {
        roundTrip.SetDayNumber(n);
        EXPECT_EQ(roundTrip.GetDayNumber(), n);
        EXPECT_TRUE(roundTrip.IsValid());
    }
}

TEST(Date, TodayAndNowComeFromTheClock)
{
    const ClockValue fixed{1994, 6, 30, 23, 59, 58, 97};
    SetFixedClock(&fixed);
    const Date today;
    const Time now;
    // The fixed clock is global, so it is removed as soon as both values are taken. The year check
    // below shows that the real clock is back.
    SetFixedClock(nullptr);
    EXPECT_EQ(today, Date(30, 6, 1994));
    EXPECT_EQ(now.GetTime(), 23595897u);
    EXPECT_EQ(now, Time(23, 59, 58, 97));
    const ClockValue real = GetClockNow();
    EXPECT_GE(real.year, 2020);
    EXPECT_TRUE(Date().IsValid());
}

TEST(Time, HoldsFields)
{
    Time t(8, 5);
    // Packed as hour, minute, second and hundredths with two digits each: 08 05 00 00.
    EXPECT_EQ(t.GetTime(), 8050000u);
    t.SetSec(7);
    t.Set100Sec(9);
    EXPECT_EQ(t.GetSec(), 7);
    EXPECT_EQ(t.Get100Sec(), 9);
    EXPECT_TRUE(t.IsValid());
    EXPECT_FALSE(Time(24, 0).IsValid());
    EXPECT_LT(Time(8, 5), Time(8, 5, 0, 1));
    // 3600 + 120 + 3 = 3723 seconds, times 100, plus 4 hundredths.
    EXPECT_EQ(Time(1, 2, 3, 4).Get100SecOfDay(), 372304u);
}
