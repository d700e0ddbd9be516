#pragma once
// Number, date, time and currency conventions of a country, as the system's regional
// settings give them, and the writers that follow them.
#include "toolkit/tools/string.h"

#include <cstdint>

class Date;
class Time;

/// Order of day, month and year in a date.
enum DateFormat : uint16_t
{
    MDY = 0,
    DMY = 1,
    YMD = 2
};

/// Language of the month and day names (International::ChangeLanguage).
enum IntlLanguage : uint16_t
{
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_GERMAN = 1,
    LANGUAGE_FRENCH = 2
};

/// A set of regional settings. A default-constructed one is a copy of the process-wide system
/// settings, built once from the environment's locale names (LC_ALL, then LC_NUMERIC /
/// LC_MONETARY / LC_TIME per group, then LANG), so that a group the user set apart keeps its
/// own locale. Each locale gives what the C library's locale data says (separators, date
/// order, time and currency formats, names, country) over the program's own preset for its
/// language (en_US, en_GB, de_*, fr_*; anything else starts as en_US); C and POSIX, and a
/// locale whose data is not installed, are the preset alone. Tests replace the system settings
/// with SetSystem. A plain value: copy it freely.
class International
{
public:
    International(); // a copy of GetSystem()

    // The system settings and presets
    static const International& GetSystem();
    static void SetSystem(const International& settings);
    static International MakeUS();
    static International MakeUK();
    static International MakeGerman();
    static International MakeFrench();
    /// The settings of a locale name such as "it_IT.UTF-8" (see above).
    static International MakeFromLocale(const char* localeName);
    /// The program's own preset for a locale name (unknown: MakeUS()).
    static International MakePreset(const char* localeName);
    /// What the environment's locale names make (see above); the system settings start so.
    static International MakeFromEnvironment();

    // Numbers
    char GetNumDecimalSep() const { return m_numDecimalSep; }
    void ChangeNumDecimalSep(char c) { m_numDecimalSep = c; }
    char GetNumThousandSep() const { return m_numThousandSep; }
    void ChangeNumThousandSep(char c) { m_numThousandSep = c; } // '\0': none
    char GetListSep() const { return m_listSep; }
    void ChangeListSep(char c) { m_listSep = c; }
    uint16_t GetNumDigits() const { return m_numDigits; } // default decimals
    void ChangeNumDigits(uint16_t n) { m_numDigits = n; }
    bool IsNumLeadingZero() const { return m_numLeadingZero; } // "0.5" rather than ".5"
    bool GetNumLeadingZero() const { return m_numLeadingZero; }
    void ChangeNumLeadingZero(bool on) { m_numLeadingZero = on; }

    // Dates
    char GetDateSep() const { return m_dateSep; }
    void ChangeDateSep(char c) { m_dateSep = c; }
    /// A DateFormat; other codes can be stored (the writers then use MDY).
    uint16_t GetDateFormat() const { return m_dateFormat; }
    void ChangeDateFormat(uint16_t format) { m_dateFormat = format; }
    bool IsDateDayLeadingZero() const { return m_dateDayLeadingZero; }
    bool GetDateDayLeadingZero() const { return m_dateDayLeadingZero; }
    void ChangeDateDayLeadingZero(bool on) { m_dateDayLeadingZero = on; }
    bool IsDateMonthLeadingZero() const { return m_dateMonthLeadingZero; }
    bool GetDateMonthLeadingZero() const { return m_dateMonthLeadingZero; }
    void ChangeDateMonthLeadingZero(bool on) { m_dateMonthLeadingZero = on; }
    bool IsDateCentury() const { return m_dateCentury; } // four-digit years in short dates
    bool GetDateCentury() const { return m_dateCentury; }
    void ChangeDateCentury(bool on) { m_dateCentury = on; }
    uint16_t GetLongDateFormat() const { return m_longDateFormat; }
    void ChangeLongDateFormat(uint16_t format) { m_longDateFormat = format; }
    bool IsLongDateDayOfWeek() const { return m_longDateDayOfWeek; }
    bool GetLongDateDayOfWeek() const { return m_longDateDayOfWeek; }
    void ChangeLongDateDayOfWeek(bool on) { m_longDateDayOfWeek = on; }
    bool IsLongDateMonthName() const { return m_longDateMonthName; }
    bool GetLongDateMonthName() const { return m_longDateMonthName; }
    void ChangeLongDateMonthName(bool on) { m_longDateMonthName = on; }
    /// Written after the day in a long date ("." in German: "1. Januar 1990").
    const String& GetLongDateDaySuffix() const { return m_longDateDaySuffix; }
    void ChangeLongDateDaySuffix(const String& s) { m_longDateDaySuffix = s; }
    /// Written after the day of the week in a long date (", " or " ").
    const String& GetLongDateDayOfWeekSep() const { return m_longDateDayOfWeekSep; }
    void ChangeLongDateDayOfWeekSep(const String& s) { m_longDateDayOfWeekSep = s; }

    // Times
    char GetTimeSep() const { return m_timeSep; }
    void ChangeTimeSep(char c) { m_timeSep = c; }
    bool IsTime24() const { return m_time24; }
    bool GetTime24() const { return m_time24; }
    void ChangeTime24(bool on) { m_time24 = on; }
    bool IsTimeLeadingZero() const { return m_timeLeadingZero; } // of the hour
    bool GetTimeLeadingZero() const { return m_timeLeadingZero; }
    void ChangeTimeLeadingZero(bool on) { m_timeLeadingZero = on; }
    const String& GetTimeAM() const { return m_timeAM; }
    void ChangeTimeAM(const String& s) { m_timeAM = s; }
    const String& GetTimePM() const { return m_timePM; }
    void ChangeTimePM(const String& s) { m_timePM = s; }

    // Currency
    const String& GetCurrSymbol() const { return m_currSymbol; }
    void ChangeCurrSymbol(const String& s) { m_currSymbol = s; }
    /// 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    uint16_t GetCurrPositiveFormat() const { return m_currPositiveFormat; }
    void ChangeCurrPositiveFormat(uint16_t format) { m_currPositiveFormat = format; }
    /// 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-", 8 "-1 $",
    /// 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)".
    uint16_t GetCurrNegativeFormat() const { return m_currNegativeFormat; }
    void ChangeCurrNegativeFormat(uint16_t format) { m_currNegativeFormat = format; }
    uint16_t GetCurrDigits() const { return m_currDigits; }
    void ChangeCurrDigits(uint16_t n) { m_currDigits = n; }
    char GetCurrZeroChar() const { return m_currZeroChar; }
    void ChangeCurrZeroChar(char c) { m_currZeroChar = c; }

    // Country and language
    /// The telephone code: 1 USA, 44 UK, 49 Germany, 33 France.
    uint16_t GetCountry() const { return m_country; }
    void ChangeCountry(uint16_t code) { m_country = code; }
    uint16_t GetLanguage() const { return m_language; }
    /// Sets the language and with it all month and day names.
    void ChangeLanguage(uint16_t language);
    /// month 1..12; "" outside.
    const String& GetMonthName(uint16_t month) const;
    void ChangeMonthName(uint16_t month, const String& name);
    const String& GetAbbrevMonthName(uint16_t month) const;
    void ChangeAbbrevMonthName(uint16_t month, const String& name);
    /// day 0 Monday .. 6 Sunday; "" outside.
    const String& GetDayName(uint16_t day) const;
    void ChangeDayName(uint16_t day, const String& name);
    const String& GetAbbrevDayName(uint16_t day) const;
    void ChangeAbbrevDayName(uint16_t day, const String& name);

    // Writers
    /// The short date: day, month and year by DateFormat, joined by DateSep, with the leading
    /// zeros and the century as set. Day 0 and month 0 are written as digits like any other.
    String GetDate(const Date& date) const;
    /// The long date: [day name + sep] then day, month name (or number) and the full year by
    /// LongDateFormat, e.g. "Monday, January 1, 1990" or "Montag, 1. Januar 1990".
    String GetLongDate(const Date& date) const;
    /// hh:mm[:ss[.cc]] in 24 hours, or in 12 hours followed by " " and TimeAM/TimePM
    /// (when that text is not empty).
    String GetTime(const Time& time, bool seconds = true, bool hundredths = false) const;
    /// value rounded to decimals places, with the decimal and thousands separators and the
    /// leading-zero rule; "-" for negatives. NaN and infinities give "nan", "inf", "-inf".
    String GetNum(double value, uint16_t decimals) const;
    /// amount with CurrDigits decimals and the currency symbol placed by the currency formats.
    String GetCurr(double amount) const;
    char ToUpper(char c) const { return String::ToUpperChar(c); }
    char ToLower(char c) const { return String::ToLowerChar(c); }

private:
    String FormatNumber(double value, uint16_t decimals, bool leadingZero) const;
    /// Overlays the C library's data of the locale; false when there is none to take.
    bool TakeLocaleData(const char* localeName);

    char m_numDecimalSep = '.';
    char m_numThousandSep = ',';
    char m_listSep = ',';
    uint16_t m_numDigits = 2;
    bool m_numLeadingZero = true;
    char m_dateSep = '/';
    char m_timeSep = ':';
    uint16_t m_dateFormat = MDY;
    bool m_dateDayLeadingZero = false;
    bool m_dateMonthLeadingZero = false;
    bool m_dateCentury = false;
    uint16_t m_longDateFormat = MDY;
    bool m_longDateDayOfWeek = true;
    bool m_longDateMonthName = true;
    String m_longDateDaySuffix;
    String m_longDateDayOfWeekSep;
    bool m_time24 = false;
    bool m_timeLeadingZero = false;
    String m_timeAM;
    String m_timePM;
    String m_currSymbol;
    uint16_t m_currPositiveFormat = 0;
    uint16_t m_currNegativeFormat = 0;
    uint16_t m_currDigits = 2;
    char m_currZeroChar = '0';
    uint16_t m_country = 1;
    uint16_t m_language = LANGUAGE_ENGLISH;
    String m_monthNames[12];
    String m_abbrevMonthNames[12];
    String m_dayNames[7];
    String m_abbrevDayNames[7];

    struct Raw
    {
    };
    explicit International(Raw) {} // the bare fields, for the presets
};
