#pragma once
// The wall clock, which tests can stop at a given moment.

/// A moment of local time: year (e.g. 1994), month 1..12, day 1..31, hour 0..23,
/// minute 0..59, second 0..59, hundredths 0..99.
struct ClockValue
{
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
    int hundredths;
};

/// The local time now, or the fixed moment set by SetFixedClock.
ClockValue GetClockNow();
/// Freezes "now" at *value (copied); nullptr returns to the system clock.
void SetFixedClock(const ClockValue* value);
