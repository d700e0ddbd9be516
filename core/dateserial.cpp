/*
 * Converts calendar parts, clock readings and texts to serials and back. Dates from parts, text or
 * the clock all pass through CheckedDateToSerial, which adds whole years, whole months and the
 * day; SerialToDate undoes this by subtracting years, then months. The time readers share
 * DaySeconds, so hour, minute and second come from the same rounded count. The component readers
 * test the range themselves, because SerialToDate answers an outside serial without reporting it.
 */
#include "core/dateserial.h"

#include "core/evalstate.h"
#include "toolkit/tools/date.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/string.h"
#include "toolkit/tools/time.h"

#include <cmath>

namespace {

// February is stored as 28; MonthDays supplies the leap day, so lengths are read through it.
const uint16_t MONTH_DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const double PER_HOUR = 1.0 / 24.0;
const double PER_MINUTE = 1.0 / 1440.0;
const double PER_SECOND = 1.0 / 86400.0;
const int32_t SECONDS_PER_DAY = 86400;

bool IsLeapIndex(int32_t yearIndex)
{
    return yearIndex % 4 == 0;
}

int32_t YearDays(int32_t yearIndex)
{
    return IsLeapIndex(yearIndex) ? 366 : 365;
}

int32_t MonthDays(int32_t yearIndex, int32_t month)
{
    return month == 2 && IsLeapIndex(yearIndex) ? 29 : MONTH_DAYS[month - 1];
}

double RangeError()
{
    OnMathError(MATHERR_DOMAIN, "cDate", 0.0, 0.0);
    return 0.0;
}

// The serial of a date whose parts are still wide: every part is checked before anything is
// narrowed, so a text part of 65537 is no month 1.
double CheckedDateToSerial(int32_t yearIndex, int32_t month, int32_t day)
{
    // The order of the tests matters: month must be known to be 1..12 before MonthDays uses month
    // - 1 as a table index.
    if (yearIndex < 0 || yearIndex > MAX_YEAR_INDEX || month < 1 || month > 12 || day < 1 ||
        day > MonthDays(yearIndex, month))
        return RangeError();
    // Whole years before this one: 365 each plus one for each index divisible by 4.
    int32_t serial = yearIndex * 365 + (yearIndex + 3) / 4;
    for (int32_t m = 1; m < month; ++m)
        serial += MonthDays(yearIndex, m);
    // 1 March 1901 is 366 for the year before, 31 + 28 for the months and 1 for the day: 426.
    return serial + day;
}

// The whole seconds of the serial's fraction, rounded, at most 23:59:59.
// The caller guarantees a serial inside the calendar.
int32_t DaySeconds(double x)
{
    const double fraction = x - std::trunc(x);
    // Most fractions of a day are inexact in binary, so cutting off instead of rounding could lose
    // a second.
    const int32_t seconds = static_cast<int32_t>(std::floor(fraction * SECONDS_PER_DAY + 0.5));
    // Less than half a second before midnight the rounding reaches 86400, which would read as hour
    // 24.
    return seconds < SECONDS_PER_DAY ? seconds : SECONDS_PER_DAY - 1;
}

} // namespace

bool IsSerialInCalendar(double x)
{
    // The bound is one past the last day so that its times count too: 73050.75 is inside, 73051 is
    // not.
    return std::isfinite(x) && x >= 0.0 && x < MAX_DATE_SERIAL + 1.0;
}

double DateToSerial(uint16_t yearIndex, uint16_t month, uint16_t day)
{
    return CheckedDateToSerial(yearIndex, month, day);
}

double TimeToSerial(int16_t hours, int16_t minutes, int16_t seconds)
{
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return RangeError();
    return hours * PER_HOUR + minutes * PER_MINUTE + seconds * PER_SECOND;
}

double NowSerial()
{
    // Read date and time once each from the clock; tests fix it through SetFixedClock.
    const Date today;
    const Time now;
    const double date = CheckedDateToSerial(static_cast<int32_t>(today.GetYear()) - 1900,
                                            today.GetMonth(), today.GetDay());
    // The smallest valid date is 1, so 0 can only mean a range error; adding the time would hide
    // it behind a plausible fraction.
    if (date == 0.0)
        return 0.0;
    return date + now.GetHour() * PER_HOUR + now.GetMin() * PER_MINUTE + now.GetSec() * PER_SECOND;
}

Date SerialToDate(double x)
{
    if (!IsSerialInCalendar(x))
        return Date(0, 1, 1900);
    // At this point 0 <= n <= 73050: the walks below end within 200 years and 12 months.
    int32_t n = static_cast<int32_t>(x);
    int32_t yearIndex = 0;
    // Days count from 1, so the comparison is strict: 366 stays in 1900 as 31 December, and 367
    // leaves 1 for 1 January 1901.
    while (YearDays(yearIndex) < n) {
        n -= YearDays(yearIndex);
        ++yearIndex;
    }
    int32_t month = 1;
    // Serial 61 loses 31 and then 29, which leaves day 1 of month 3.
    while (MonthDays(yearIndex, month) < n) {
        n -= MonthDays(yearIndex, month);
        ++month;
    }
    return Date(static_cast<uint16_t>(n), static_cast<uint16_t>(month),
                static_cast<uint16_t>(1900 + yearIndex));
}

Time SerialToTime(double x)
{
    if (!IsSerialInCalendar(x))
        return Time(0, 0, 0, 0);
    const int32_t seconds = DaySeconds(x);
    // 45296 seconds split into 12:34:56.
    return Time(static_cast<uint16_t>(seconds / 3600), static_cast<uint16_t>(seconds / 60 % 60),
                static_cast<uint16_t>(seconds % 60), 0);
}

uint16_t SerialDay(double x)
{
    if (!IsSerialInCalendar(x))
        return static_cast<uint16_t>(RangeError());
    return SerialToDate(x).GetDay();
}

uint16_t SerialMonth(double x)
{
    if (!IsSerialInCalendar(x))
        return static_cast<uint16_t>(RangeError());
    return SerialToDate(x).GetMonth();
}

uint16_t SerialYear(double x)
{
    if (!IsSerialInCalendar(x))
        return static_cast<uint16_t>(RangeError());
    return static_cast<uint16_t>(SerialToDate(x).GetYear() - 1900);
}

uint16_t SerialHour(double x)
{
    if (!IsSerialInCalendar(x))
        return static_cast<uint16_t>(RangeError());
    return static_cast<uint16_t>(DaySeconds(x) / 3600);
}

uint16_t SerialMinute(double x)
{
    if (!IsSerialInCalendar(x))
        return static_cast<uint16_t>(RangeError());
    return static_cast<uint16_t>(DaySeconds(x) / 60 % 60);
}

uint16_t SerialSecond(double x)
{
    if (!IsSerialInCalendar(x))
        return static_cast<uint16_t>(RangeError());
    return static_cast<uint16_t>(DaySeconds(x) % 60);
}

double DateTextToSerial(const String& text, const International& intl)
{
    const char sep = intl.GetDateSep();
    const int32_t first = text.GetToken(0, sep).ToInt32();
    const int32_t second = text.GetToken(1, sep).ToInt32();
    const int32_t third = text.GetToken(2, sep).ToInt32();
    int32_t year, month, day;
    switch (intl.GetDateFormat()) {
    case MDY:
        month = first, day = second, year = third;
        break;
    case DMY:
        day = first, month = second, year = third;
        break;
    case YMD:
        year = first, month = second, day = third;
        break;
    default:
        return 0.0;
    }
    // A smaller number is taken as the index itself: 95 and 1995 both mean 1995, while 1850 stays
    // as it is and fails the range check.
    if (year > 1899)
        year -= 1900;
    return CheckedDateToSerial(year, month, day);
}

double DateTextToSerial(const String& text)
{
    return DateTextToSerial(text, International());
}

double TimeTextToSerial(const String& text, const International& intl)
{
    const char sep = intl.GetTimeSep();
    const int32_t hours = text.GetToken(0, sep).ToInt32();
    const int32_t minutes = text.GetToken(1, sep).ToInt32();
    const int32_t seconds = text.GetToken(2, sep).ToInt32();
    // Unlike TimeToSerial, large parts carry over, even into whole days: 36:00 gives 1.5.
    return hours * PER_HOUR + minutes * PER_MINUTE + seconds * PER_SECOND;
}

double TimeTextToSerial(const String& text)
{
    return TimeTextToSerial(text, International());
}
