#pragma once
// The number formatters: the texts of cells, formula constants, the TEXT function, format
// samples and chart axes, with the separators and the currency and date settings of an
// International.
#include "toolkit/tools/international.h"
#include "toolkit/tools/string.h"

#include <cstddef>
#include <cstdint>

/// Room for any text of the number formatters that write into a caller's buffer: a sign, 309
/// digits with their thousands separators, the decimal separator, 255 decimals, " %" or a
/// currency symbol (cut to what is left).
constexpr size_t NUMBER_TEXT_CAPACITY = 1024;

/// A number to format and the settings it is formatted with. A user constructs it (the
/// international settings are the system's), calls Init once, then sets value before each
/// call of a formatter; the formatters are member functions and leave value unchanged.
///
/// Rounding and signs, for every formatter:
/// - Numbers round to nearest by their exact binary value; an exact tie (2.5, 0.125) goes to
///   the even digit, as the C library's "%.*f" does: 2.5 with 0 decimals is "2", 0.125 with 2
///   is "0,12".
/// - A negative value that rounds to zero keeps its sign ("-0,00" for -0.001 with 2 decimals),
///   but negative zero itself (the result of negating an empty cell) is written as plain zero.
/// - A value that is not finite is written as "!ERROR!"; so is a date or time outside the
///   calendar of the date serials (1 January 1900 .. 31 December 2099).
struct NumberFormat
{
    double value = 0.0; // the number to format
    /// The settings used; the date formatters switch its century flag for the length of the call.
    mutable International international;
    char zeroChar = '0'; // digit for the zeros that lead a fraction (0,05)
    char decimalSep = '.';
    char thousandSep = ',';
    uint8_t symbolFirst = 1; // 1: the currency symbol stands before the amount
    int16_t currDigits = 2;  // the international currency digits (not used here)
    String currSymbol;

    // Set-up
    void Init();                          // from international
    void Init(const International& intl); // takes intl as international, then Init()

    // Numbers into a buffer of NUMBER_TEXT_CAPACITY bytes (no NUL is added); each returns the
    // length, allocates nothing and writes the text of the String form below
    size_t WriteGeneral(char* out) const;
    size_t WriteFixed(char* out, uint8_t decimals) const;
    size_t WriteCurrency(char* out, uint8_t decimals) const;
    size_t WritePercent(char* out, uint8_t decimals) const;

    // Numbers; decimals 0..255
    String FormatGeneral() const;                    // 11 significant digits
    String FormatFixed(uint8_t decimals) const;      // fixed decimals, thousands grouping
    String FormatCurrency(uint8_t decimals) const;   // with the currency symbol
    String FormatPercent(uint8_t decimals) const;    // value * 100, then " %"
    String FormatScientific(uint8_t decimals) const; // general form, digits by magnitude

    // Dates and times of the value as a date serial
    String FormatDate() const; // short date, four-digit year
    String FormatLongDate() const;
    String FormatDateShortYear() const; // short date, two-digit year
    String FormatTime() const;          // without seconds
    String FormatTimeSeconds() const;
    String FormatDateTime() const; // short date with two-digit year, blank, time with seconds

private:
    size_t WriteGeneralDigits(char* out, int significant) const;
    size_t WriteFixedValue(char* out, double number, uint8_t decimals) const;
    char* AppendGrouped(const char* digits, size_t length, char* out) const;
    String FormatShortDate(bool century) const;
};
