#pragma once
// Date and time serials: the integer part of a number counts days from 1 January 1900 (day 1)
// to 31 December 2099 (day 73050), the fraction is the time of day. Years are handled as an
// index 0..199 (year - 1900); every index divisible by 4 is a leap year, 1900 included, so
// serial 60 is 29 February 1900.
//
// Range errors are reported to OnMathError as a domain error named "cDate" (the evaluator's
// state becomes ES_MATH_ERROR) and give 0.
//
// Serials outside the calendar: a serial that is not finite, or whose integer part lies outside
// 0..MAX_DATE_SERIAL, is not a date. SerialToDate and SerialToTime give a fixed answer for it
// without reporting (day 0 of January 1900, 00:00:00), so displays never fail; the component
// readers SerialDay ... SerialSecond report a range error and give 0.
#include <cstdint>

class Date;
class Time;
class String;
class International;

constexpr int32_t MAX_DATE_SERIAL = 73050; // 31 December 2099
constexpr uint16_t MAX_YEAR_INDEX = 199;   // 2099

/// True when x is finite and its integer part lies in 0..MAX_DATE_SERIAL.
bool IsSerialInCalendar(double x);

/// The serial of day d of month m (1..12) of year index y (0..199); 0 after a range error.
double DateToSerial(uint16_t yearIndex, uint16_t month, uint16_t day);
/// hours / 24 + minutes / 1440 + seconds / 86400 for 0..23, 0..59, 0..59; 0 after a range error.
double TimeToSerial(int16_t hours, int16_t minutes, int16_t seconds);
/// The serial of the clock's current date and time (hundredths dropped); 0 after a range error
/// (a year outside 1900..2099).
double NowSerial();

/// The date of the serial's integer part; 0 < x < 1 is day 0 of January 1900. Outside the
/// calendar: day 0 of January 1900.
Date SerialToDate(double x);
/// The time of the serial's fraction, rounded to whole seconds and at most 23:59:59, so that
/// every fraction built from whole seconds reads back exactly. Hundredths are 0. Outside the
/// calendar: 00:00:00.
Time SerialToTime(double x);

// Components; outside the calendar each reports a range error and gives 0.
uint16_t SerialDay(double x);
uint16_t SerialMonth(double x);
uint16_t SerialYear(double x); // the year index: 1995 gives 95, 2000 gives 100
uint16_t SerialHour(double x);
uint16_t SerialMinute(double x);
uint16_t SerialSecond(double x);

/// A date text split at the date separator and read in the date format's order (0 month, day,
/// year; 1 day, month, year; 2 year, month, day; any other order gives 0 without an error).
/// Each part is the integer of its leading digits. A year above 1899 has 1900 subtracted.
/// Continues as DateToSerial, with every part range-checked before it is narrowed.
double DateTextToSerial(const String& text, const International& intl);
double DateTextToSerial(const String& text); // with the system settings
/// A time text split at the time separator into hours, minutes and seconds (missing parts 0);
/// hours / 24 + minutes / 1440 + seconds / 86400 without range checks (12:75 is 13:15).
double TimeTextToSerial(const String& text, const International& intl);
double TimeTextToSerial(const String& text); // with the system settings
