#include "toolkit/tools/date.h"

#include "toolkit/tools/clock.h"

namespace {

// Days from 1 March of year 0 (proleptic Gregorian) to the given date, after H. Hinnant's
// days_from_civil; valid for any year >= 0.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2;
    const int64_t era = y / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

// 1 January of year 1 as a DaysFromCivil value, so that it becomes day number 1.
const int64_t DAY_ONE = DaysFromCivil(1, 1, 1);

} // namespace

Date::Date()
{
    const ClockValue now = GetClockNow();
    Set(static_cast<uint16_t>(now.day), static_cast<uint16_t>(now.month),
        static_cast<uint16_t>(now.year));
}

uint16_t Date::GetDaysInMonth(uint16_t month, uint16_t year)
{
    static const uint16_t DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : DAYS[month - 1];
}

uint16_t Date::GetDaysInMonth() const
{
    return GetDaysInMonth(GetMonth(), GetYear());
}

bool Date::IsValid() const
{
    const uint16_t day = GetDay();
    return day >= 1 && day <= GetDaysInMonth();
}

int32_t Date::GetDayNumber() const
{
    const uint16_t month = GetMonth();
    const int64_t m = month >= 1 && month <= 12 ? month : 1;
    // Day 0 and days past the month's end count on from the 1st.
    const int64_t n = DaysFromCivil(GetYear(), m, 1) + GetDay() - 1 - DAY_ONE + 1;
    return static_cast<int32_t>(n);
}

void Date::SetDayNumber(int32_t dayNumber)
{
    // H. Hinnant's civil_from_days.
    const int64_t z = int64_t(dayNumber < 1 ? 1 : dayNumber) - 1 + DAY_ONE;
    const int64_t era = z / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2);
    Set(static_cast<uint16_t>(d), static_cast<uint16_t>(m),
        static_cast<uint16_t>(y > 65535 ? 65535 : y));
}

Date& Date::operator+=(int32_t days)
{
    const int64_t n = int64_t(GetDayNumber()) + days;
    SetDayNumber(static_cast<int32_t>(n < 1 ? 1 : n > INT32_MAX ? INT32_MAX : n));
    return *this;
}

uint16_t Date::GetDayOfWeek() const
{
    // Day number 1 (1 January of year 1) was a Monday.
    const int32_t n = GetDayNumber();
    return static_cast<uint16_t>(((n - 1) % 7 + 7) % 7);
}
