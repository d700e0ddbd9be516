#include "toolkit/tools/international.h"

#include "toolkit/tools/date.h"
#include "toolkit/tools/numconv.h"
#include "toolkit/tools/time.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Names
{
    const char* months[12];
    const char* abbrevMonths[12];
    const char* days[7]; // Monday first
    const char* abbrevDays[7];
};

const Names ENGLISH = {
    {"January", "February", "March", "April", "May", "June", "July", "August", "September",
     "October", "November", "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
    {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
};

const Names GERMAN = {
    {"Januar", "Februar", "M\xE4rz", "April", "Mai", "Juni", "Juli", "August", "September",
     "Oktober", "November", "Dezember"},
    {"Jan", "Feb", "M\xE4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
    {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"},
    {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"},
};

const Names FRENCH = {
    {"janvier", "f\xE9vrier", "mars", "avril", "mai", "juin", "juillet", "ao\xFBt", "septembre",
     "octobre", "novembre",
     "d\xE9"
     "cembre"},
    {"janv.", "f\xE9vr.", "mars", "avr.", "mai", "juin", "juil.", "ao\xFBt", "sept.", "oct.",
     "nov.",
     "d\xE9"
     "c."},
    {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"},
    {"lun.", "mar.", "mer.", "jeu.", "ven.", "sam.", "dim."},
};

const String EMPTY_STRING;

// n in decimal, padded with zeros to at least width digits.
String Digits(uint32_t n, int width)
{
    std::string s = std::to_string(n);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return String(s.c_str());
}

// The locale name in force for a category: LC_ALL, then the category's variable, then LANG.
std::string LocaleNameFor(const char* category)
{
    for (const char* var : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value)
            return value;
    }
    return "C";
}

} // namespace

// "de_DE.UTF-8@euro" -> the preset of its language and territory; unknown ones are US.
International International::MakeFromLocale(const char* localeName)
{
    const std::string name = localeName ? localeName : "";
    const std::string language = name.substr(0, name.find_first_of("_.@"));
    std::string territory;
    const size_t underscore = name.find('_');
    if (underscore != std::string::npos)
        territory =
            name.substr(underscore + 1, name.find_first_of(".@", underscore) - underscore - 1);
    if (language == "de")
        return International::MakeGerman();
    if (language == "fr")
        return International::MakeFrench();
    if (language == "en" && (territory == "GB" || territory == "UK"))
        return International::MakeUK();
    return International::MakeUS();
}

namespace {

International BuildFromEnvironment()
{
    International settings = International::MakeFromLocale(LocaleNameFor("LC_TIME").c_str());
    const International numeric =
        International::MakeFromLocale(LocaleNameFor("LC_NUMERIC").c_str());
    settings.ChangeNumDecimalSep(numeric.GetNumDecimalSep());
    settings.ChangeNumThousandSep(numeric.GetNumThousandSep());
    settings.ChangeListSep(numeric.GetListSep());
    settings.ChangeNumDigits(numeric.GetNumDigits());
    settings.ChangeNumLeadingZero(numeric.IsNumLeadingZero());
    const International money = International::MakeFromLocale(LocaleNameFor("LC_MONETARY").c_str());
    settings.ChangeCurrSymbol(money.GetCurrSymbol());
    settings.ChangeCurrPositiveFormat(money.GetCurrPositiveFormat());
    settings.ChangeCurrNegativeFormat(money.GetCurrNegativeFormat());
    settings.ChangeCurrDigits(money.GetCurrDigits());
    settings.ChangeCurrZeroChar(money.GetCurrZeroChar());
    settings.ChangeCountry(money.GetCountry());
    return settings;
}

International& System()
{
    static International system = BuildFromEnvironment();
    return system;
}

} // namespace

International::International() : International(GetSystem()) {}

const International& International::GetSystem()
{
    return System();
}

void International::SetSystem(const International& settings)
{
    System() = settings;
}

International International::MakeUS()
{
    International s{Raw{}};
    s.m_numDecimalSep = '.';
    s.m_numThousandSep = ',';
    s.m_listSep = ',';
    s.m_numDigits = 2;
    s.m_numLeadingZero = true;
    s.m_dateSep = '/';
    s.m_timeSep = ':';
    s.m_dateFormat = MDY;
    s.m_dateDayLeadingZero = false;
    s.m_dateMonthLeadingZero = false;
    s.m_dateCentury = false;
    s.m_longDateFormat = MDY;
    s.m_longDateDayOfWeek = true;
    s.m_longDateMonthName = true;
    s.m_longDateDaySuffix = "";
    s.m_longDateDayOfWeekSep = ", ";
    s.m_time24 = false;
    s.m_timeLeadingZero = false;
    s.m_timeAM = "AM";
    s.m_timePM = "PM";
    s.m_currSymbol = "$";
    s.m_currPositiveFormat = 0;
    s.m_currNegativeFormat = 0;
    s.m_currDigits = 2;
    s.m_currZeroChar = '0';
    s.m_country = 1;
    s.ChangeLanguage(LANGUAGE_ENGLISH);
    return s;
}

International International::MakeUK()
{
    International s = MakeUS();
    s.m_dateFormat = DMY;
    s.m_dateDayLeadingZero = true;
    s.m_dateMonthLeadingZero = true;
    s.m_dateCentury = true;
    s.m_longDateFormat = DMY;
    s.m_longDateDayOfWeek = false;
    s.m_time24 = true;
    s.m_timeLeadingZero = true;
    s.m_currSymbol = "\xA3"; // pound sign
    s.m_currNegativeFormat = 1;
    s.m_country = 44;
    return s;
}

International International::MakeGerman()
{
    International s = MakeUS();
    s.m_numDecimalSep = ',';
    s.m_numThousandSep = '.';
    s.m_listSep = ';';
    s.m_dateSep = '.';
    s.m_dateFormat = DMY;
    s.m_dateDayLeadingZero = true;
    s.m_dateMonthLeadingZero = true;
    s.m_dateCentury = true;
    s.m_longDateFormat = DMY;
    s.m_longDateDaySuffix = ".";
    s.m_time24 = true;
    s.m_timeLeadingZero = true;
    s.m_timeAM = "";
    s.m_timePM = "";
    s.m_currSymbol = "\x80"; // euro sign
    s.m_currPositiveFormat = 3;
    s.m_currNegativeFormat = 8;
    s.m_country = 49;
    s.ChangeLanguage(LANGUAGE_GERMAN);
    return s;
}

International International::MakeFrench()
{
    International s = MakeGerman();
    s.m_numThousandSep = ' ';
    s.m_dateSep = '/';
    s.m_longDateDaySuffix = "";
    s.m_longDateDayOfWeekSep = " ";
    s.m_country = 33;
    s.ChangeLanguage(LANGUAGE_FRENCH);
    return s;
}

void International::ChangeLanguage(uint16_t language)
{
    const Names& names = language == LANGUAGE_GERMAN   ? GERMAN
                         : language == LANGUAGE_FRENCH ? FRENCH
                                                       : ENGLISH;
    m_language = language;
    for (int i = 0; i < 12; ++i) {
        m_monthNames[i] = names.months[i];
        m_abbrevMonthNames[i] = names.abbrevMonths[i];
    }
    for (int i = 0; i < 7; ++i) {
        m_dayNames[i] = names.days[i];
        m_abbrevDayNames[i] = names.abbrevDays[i];
    }
}

const String& International::GetMonthName(uint16_t month) const
{
    return month >= 1 && month <= 12 ? m_monthNames[month - 1] : EMPTY_STRING;
}

void International::ChangeMonthName(uint16_t month, const String& name)
{
    if (month >= 1 && month <= 12)
        m_monthNames[month - 1] = name;
}

const String& International::GetAbbrevMonthName(uint16_t month) const
{
    return month >= 1 && month <= 12 ? m_abbrevMonthNames[month - 1] : EMPTY_STRING;
}

void International::ChangeAbbrevMonthName(uint16_t month, const String& name)
{
    if (month >= 1 && month <= 12)
        m_abbrevMonthNames[month - 1] = name;
}

const String& International::GetDayName(uint16_t day) const
{
    return day < 7 ? m_dayNames[day] : EMPTY_STRING;
}

void International::ChangeDayName(uint16_t day, const String& name)
{
    if (day < 7)
        m_dayNames[day] = name;
}

const String& International::GetAbbrevDayName(uint16_t day) const
{
    return day < 7 ? m_abbrevDayNames[day] : EMPTY_STRING;
}

void International::ChangeAbbrevDayName(uint16_t day, const String& name)
{
    if (day < 7)
        m_abbrevDayNames[day] = name;
}

String International::GetDate(const Date& date) const
{
    const String day = Digits(date.GetDay(), m_dateDayLeadingZero ? 2 : 1);
    const String month = Digits(date.GetMonth(), m_dateMonthLeadingZero ? 2 : 1);
    const String year = m_dateCentury ? Digits(date.GetYear(), 4) : Digits(date.GetYear() % 100, 2);
    switch (m_dateFormat) {
    case DMY:
        return day + m_dateSep + month + m_dateSep + year;
    case YMD:
        return year + m_dateSep + month + m_dateSep + day;
    default:
        return month + m_dateSep + day + m_dateSep + year;
    }
}

String International::GetLongDate(const Date& date) const
{
    const uint16_t monthNumber = date.GetMonth();
    const bool realMonth = monthNumber >= 1 && monthNumber <= 12;
    String result;
    if (m_longDateDayOfWeek && realMonth)
        result = GetDayName(date.GetDayOfWeek()) + m_longDateDayOfWeekSep;
    const String day = Digits(date.GetDay(), 1) + m_longDateDaySuffix;
    const String year = Digits(date.GetYear(), 4);
    if (!m_longDateMonthName || !realMonth) {
        const String month = Digits(monthNumber, 1);
        switch (m_longDateFormat) {
        case DMY:
            return result + day + m_dateSep + month + m_dateSep + year;
        case YMD:
            return result + year + m_dateSep + month + m_dateSep + day;
        default:
            return result + month + m_dateSep + day + m_dateSep + year;
        }
    }
    const String& month = GetMonthName(monthNumber);
    switch (m_longDateFormat) {
    case DMY:
        return result + day + " " + month + " " + year;
    case YMD:
        return result + year + " " + month + " " + day;
    default:
        return result + month + " " + day + ", " + year;
    }
}

String International::GetTime(const Time& time, bool seconds, bool hundredths) const
{
    const uint16_t hour = time.GetHour();
    const uint16_t shownHour = m_time24 ? hour : (hour % 12 == 0 ? 12 : hour % 12);
    String result = Digits(shownHour, m_timeLeadingZero ? 2 : 1);
    result += m_timeSep;
    result += Digits(time.GetMin(), 2);
    if (seconds) {
        result += m_timeSep;
        result += Digits(time.GetSec(), 2);
        if (hundredths) {
            result += m_numDecimalSep;
            result += Digits(time.Get100Sec(), 2);
        }
    }
    if (!m_time24) {
        const String& suffix = hour % 24 < 12 ? m_timeAM : m_timePM;
        if (!suffix.IsEmpty())
            result += " " + suffix;
    }
    return result;
}

// value >= 0 (or NaN / infinity) rounded to decimals places, with the separators; no sign.
String International::FormatNumber(double value, uint16_t decimals, bool leadingZero) const
{
    const std::string fixed = FormatDoubleFixed(value, decimals);
    if (fixed.empty() || !(fixed[0] >= '0' && fixed[0] <= '9'))
        return String(fixed.c_str()); // nan, inf
    const size_t point = fixed.find('.');
    const std::string whole = fixed.substr(0, point);
    String result;
    if (whole != "0" || leadingZero || point == std::string::npos) {
        for (size_t i = 0; i < whole.size(); ++i) {
            if (i > 0 && (whole.size() - i) % 3 == 0 && m_numThousandSep)
                result += m_numThousandSep;
            result += whole[i];
        }
    }
    if (point != std::string::npos) {
        result += m_numDecimalSep;
        result += fixed.c_str() + point + 1;
    }
    return result;
}

namespace {

// True when the text holds no digit other than 0: the rounded value is zero.
bool IsRoundedZero(const String& digits)
{
    for (uint16_t i = 0; i < digits.Len(); ++i)
        if (digits[i] >= '1' && digits[i] <= '9')
            return false;
    return true;
}

// True when value is negative and its text (digits as rounded, or "inf") is not zero.
bool IsShownNegative(double value, const String& digits)
{
    if (!std::signbit(value) || std::isnan(value))
        return false;
    return std::isinf(value) || !IsRoundedZero(digits);
}

} // namespace

String International::GetNum(double value, uint16_t decimals) const
{
    const String digits = FormatNumber(std::fabs(value), decimals, m_numLeadingZero);
    // A value that rounds to zero shows no sign ("-0.00" helps nobody).
    if (IsShownNegative(value, digits))
        return "-" + digits;
    return digits;
}

String International::GetCurr(double amount) const
{
    // Currency amounts always show the zero before the decimal point.
    const String n = FormatNumber(std::fabs(amount), m_currDigits, true);
    const String& c = m_currSymbol;
    const bool negative = IsShownNegative(amount, n);
    if (!negative) {
        switch (m_currPositiveFormat) {
        case 1:
            return n + c;
        case 2:
            return c + " " + n;
        case 3:
            return n + " " + c;
        default:
            return c + n;
        }
    }
    switch (m_currNegativeFormat) {
    case 1:
        return "-" + c + n;
    case 2:
        return c + "-" + n;
    case 3:
        return c + n + "-";
    case 4:
        return "(" + n + c + ")";
    case 5:
        return "-" + n + c;
    case 6:
        return n + "-" + c;
    case 7:
        return n + c + "-";
    case 8:
        return "-" + n + " " + c;
    case 9:
        return "-" + c + " " + n;
    case 10:
        return n + " " + c + "-";
    case 11:
        return c + " " + n + "-";
    case 12:
        return c + " -" + n;
    case 13:
        return n + "- " + c;
    case 14:
        return "(" + c + " " + n + ")";
    case 15:
        return "(" + n + " " + c + ")";
    default:
        return "(" + c + n + ")";
    }
}
