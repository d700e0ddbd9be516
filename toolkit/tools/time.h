#pragma once
// A time of day.
#include <cstdint>

/// A time of day in hours, minutes, seconds and hundredths. The fields are kept as set (no
/// carrying), so a duration such as 30:00 can be held; IsValid tells a real time of day.
class Time
{
public:
    /// Now, from GetClockNow().
    Time();
    Time(uint16_t hour, uint16_t min, uint16_t sec = 0, uint16_t hundredths = 0)
        : m_hour(hour), m_min(min), m_sec(sec), m_100sec(hundredths)
    {
    }

    uint16_t GetHour() const { return m_hour; }
    uint16_t GetMin() const { return m_min; }
    uint16_t GetSec() const { return m_sec; }
    uint16_t Get100Sec() const { return m_100sec; }
    void SetHour(uint16_t hour) { m_hour = hour; }
    void SetMin(uint16_t min) { m_min = min; }
    void SetSec(uint16_t sec) { m_sec = sec; }
    void Set100Sec(uint16_t hundredths) { m_100sec = hundredths; }
    /// hh * 1000000 + mm * 10000 + ss * 100 + cc.
    uint32_t GetTime() const
    {
        return uint32_t(m_hour) * 1000000 + uint32_t(m_min) * 10000 + uint32_t(m_sec) * 100 +
               m_100sec;
    }
    /// Hours 0..23, minutes and seconds 0..59, hundredths 0..99.
    bool IsValid() const { return m_hour < 24 && m_min < 60 && m_sec < 60 && m_100sec < 100; }
    /// Hundredths of a second since midnight.
    uint64_t Get100SecOfDay() const
    {
        return ((uint64_t(m_hour) * 60 + m_min) * 60 + m_sec) * 100 + m_100sec;
    }

    friend bool operator==(const Time& a, const Time& b)
    {
        return a.Get100SecOfDay() == b.Get100SecOfDay();
    }
    friend bool operator!=(const Time& a, const Time& b) { return !(a == b); }
    friend bool operator<(const Time& a, const Time& b)
    {
        return a.Get100SecOfDay() < b.Get100SecOfDay();
    }
    friend bool operator>(const Time& a, const Time& b) { return b < a; }
    friend bool operator<=(const Time& a, const Time& b) { return !(b < a); }
    friend bool operator>=(const Time& a, const Time& b) { return !(a < b); }

private:
    uint16_t m_hour;
    uint16_t m_min;
    uint16_t m_sec;
    uint16_t m_100sec;
};
