#pragma once
// A calendar date (Gregorian).
#include <cstdint>

/// A date kept as year * 10000 + month * 100 + day. Any day 0..99 and month 0..99 can be held,
/// so incomplete dates such as day 0 of January 1900 (the day before 1 January 1900) exist;
/// IsValid tells a real calendar date. Day arithmetic counts days on the proleptic Gregorian
/// calendar, a day 0 being the last day of the month before.
class Date
{
public:
    /// Today, from GetClockNow().
    Date();
    explicit Date(uint32_t yyyymmdd) : m_date(yyyymmdd) {}
    Date(uint16_t day, uint16_t month, uint16_t year) { Set(day, month, year); }

    uint16_t GetDay() const { return static_cast<uint16_t>(m_date % 100); }
    uint16_t GetMonth() const { return static_cast<uint16_t>(m_date / 100 % 100); }
    uint16_t GetYear() const { return static_cast<uint16_t>(m_date / 10000); }
    uint32_t GetDate() const { return m_date; }
    /// Values above 99 for day and month are cut to 99.
    void SetDay(uint16_t day) { Set(day, GetMonth(), GetYear()); }
    void SetMonth(uint16_t month) { Set(GetDay(), month, GetYear()); }
    void SetYear(uint16_t year) { Set(GetDay(), GetMonth(), year); }
    void SetDate(uint32_t yyyymmdd) { m_date = yyyymmdd; }

    /// Month 1..12 and day 1..GetDaysInMonth().
    bool IsValid() const;
    /// 0 Monday .. 6 Sunday; month 0 or above 12 counts as January.
    uint16_t GetDayOfWeek() const;
    /// 28..31; 0 for a month outside 1..12.
    uint16_t GetDaysInMonth() const;
    bool IsLeapYear() const { return IsLeapYear(GetYear()); }
    static bool IsLeapYear(uint16_t year)
    {
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    }
    static uint16_t GetDaysInMonth(uint16_t month, uint16_t year);

    /// Days since 1 January of year 1 (that day is 1); the inverse of SetDayNumber.
    int32_t GetDayNumber() const;
    /// Sets the date of a day number (1 = 1 January of year 1); numbers below 1 give 1 Jan 1.
    void SetDayNumber(int32_t dayNumber);
    Date& operator+=(int32_t days);
    Date& operator-=(int32_t days) { return *this += -days; }
    friend int32_t operator-(const Date& a, const Date& b)
    {
        return a.GetDayNumber() - b.GetDayNumber();
    }

    friend bool operator==(const Date& a, const Date& b) { return a.m_date == b.m_date; }
    friend bool operator!=(const Date& a, const Date& b) { return a.m_date != b.m_date; }
    friend bool operator<(const Date& a, const Date& b) { return a.m_date < b.m_date; }
    friend bool operator>(const Date& a, const Date& b) { return a.m_date > b.m_date; }
    friend bool operator<=(const Date& a, const Date& b) { return a.m_date <= b.m_date; }
    friend bool operator>=(const Date& a, const Date& b) { return a.m_date >= b.m_date; }

private:
    void Set(uint16_t day, uint16_t month, uint16_t year)
    {
        m_date = uint32_t(year) * 10000 + uint32_t(month > 99 ? 99 : month) * 100 +
                 (day > 99 ? 99 : day);
    }

    uint32_t m_date = 0;
};
