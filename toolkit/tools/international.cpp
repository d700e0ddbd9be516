/*
 * Builds regional settings and formats dates, times, numbers and currency amounts with them, in
 * Windows-1252 text. MakeFromLocale starts from a built-in preset chosen by language and
 * territory, then TakeLocaleData lays the C library's data over it. MakeFromEnvironment does this
 * for the time, numeric and monetary categories and merges the three results. That merged object
 * becomes the shared system settings on first use; the default constructor copies them and
 * SetSystem replaces them. GetNum and GetCurr format the absolute value through FormatNumber and
 * place the sign afterwards, so that a value rounded to zero shows none.
 */
#include "toolkit/tools/international.h"

#include "toolkit/tools/date.h"
#include "toolkit/tools/numconv.h"
#include "toolkit/tools/time.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <locale.h>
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

// Some literals are split after \xE9 because a hex escape swallows the hex digits that follow it:
// in "d\xE9" "cembre" the c and e would become part of the number. In "f\xE9vrier" the v ends the
// escape by itself.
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

// The name getters return references, so for an index out of range they need an object that
// outlives the call.
const String EMPTY_STRING;

// n in decimal, padded with zeros to at least width digits.
String Digits(uint32_t n, int width)
{
    // The width is a minimum and nothing is cut: 7 with width 2 gives "07", 123 with width 2 stays
    // "123".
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
        // A variable set to the empty string counts as unset, and the search goes on to the next
        // one.
        if (value && *value)
            return value;
    }
    return "C";
}

// The character a code point is in Windows-1252, 0 when it has none there. The spaces that
// some locales put between groups of digits become blanks, typographic apostrophes plain ones.
char ToWindows1252(uint32_t u)
{
    if (u == 0xA0 || u == 0x2007 || u == 0x2009 || u == 0x202F)
        return ' ';
    if (u == 0x2019 || u == 0x2018)
        return '\'';
    // 0x80 to 0x9F are left out because Windows-1252 uses those bytes for other characters than
    // the code points of the same number.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    return u == 0x20AC ? '\x80' : '\0'; // the euro sign
}

// What a date or time format of the C library says: the order of its fields, the text
// between the first two, and how each field is written.
struct FormatFields
{
    std::string order; // field letters in order: d m y (dates), H M S (times)
    char separator = 0;
    bool dayZero = false, monthZero = false, century = false; // dates
    bool hourZero = false, twelveHours = false;               // times
};

// Adds to fields as it scans, so a nested call for a composite conversion continues the same order
// string. "%d.%m.%Y" gives order "dmy", separator '.', and dayZero, monthZero and century true.
// The %r case asks nl_langinfo, so the wanted locale must be in use by the thread during the call.
void ReadFormat(const std::string& format, FormatFields& fields, int depth = 0)
{
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            // Just the first visible ASCII character after the first field is taken; blanks are
            // passed over. "%d. %m. %Y" thus gives '.', and what follows the second field has no
            // effect.
            if (fields.order.size() == 1 && !fields.separator && format[i] > ' ' &&
                static_cast<unsigned char>(format[i]) < 0x80)
                fields.separator = format[i];
            continue;
        }
        // Flags (%-d has no leading zero) and widths, then the conversion.
        bool padded = true;
        while (++i < format.size() && std::strchr("-_0^#123456789", format[i]))
            if (format[i] == '-' || format[i] == '_')
                padded = false;
        if (i >= format.size())
            break;
        switch (format[i]) {
        case 'd':
        case 'e':
            fields.order += 'd';
            // %e pads with a blank instead of a zero, so it counts as having no leading zero.
            fields.dayZero = padded && format[i] == 'd';
            break;
        case 'm':
            fields.order += 'm';
            fields.monthZero = padded;
            break;
        case 'y':
        case 'Y':
            fields.order += 'y';
            fields.century = format[i] == 'Y';
            break;
        case 'H':
        case 'k':
        case 'I':
        case 'l':
            // The four hour conversions are recorded as H, which lets the caller test for one
            // letter; the 12-hour kind is kept in twelveHours.
            fields.order += 'H';
            fields.hourZero = padded && (format[i] == 'H' || format[i] == 'I');
            fields.twelveHours = format[i] == 'I' || format[i] == 'l';
            break;
        case 'M':
        case 'S':
            fields.order += format[i];
            break;
        case 'p':
        case 'P':
            fields.twelveHours = true;
            break;
        case 'D':
        case 'F':
        case 'T':
        case 'R':
        case 'r':
            // These conversions stand for whole formats and are expanded by recursion. The depth
            // limit ends it should the locale's 12-hour format itself contain %r.
            if (depth < 2)
                ReadFormat(format[i] == 'D'   ? "%m/%d/%y"
                           : format[i] == 'F' ? "%Y-%m-%d"
                           : format[i] == 'T' ? "%H:%M:%S"
                           : format[i] == 'R' ? "%H:%M"
                                              : nl_langinfo(T_FMT_AMPM),
                           fields, depth + 1);
            break;
        default:
            break;
        }
    }
}

// The Windows currency format codes (see the header) for the C library's placement of the
// symbol (before or after), the blank between symbol and amount, and, for negative amounts,
// where the sign goes (0 brackets, 1 before all, 2 after all, 3 before the symbol, 4 after it).
uint16_t PositiveCurrencyFormat(bool before, bool blank)
{
    // The codes match the cases in GetCurr: 0 is "$1", 1 is "1$", 2 is "$ 1" and 3 is "1 $".
    return before ? (blank ? 2 : 0) : (blank ? 3 : 1);
}

uint16_t NegativeCurrencyFormat(bool before, bool blank, int signPosition)
{
    // Indexed by symbol before, blank, and sign position. Symbol after the amount, with a blank
    // and the sign before all, is FORMATS[0][1][1] = 8, which GetCurr writes as "-1 $".
    static const uint16_t FORMATS[2][2][5] = {
        {{4, 5, 7, 6, 7}, {15, 8, 10, 13, 10}}, // symbol after: "1$", "1 $"
        {{0, 1, 3, 1, 2}, {14, 9, 11, 9, 12}},  // symbol before: "$1", "$ 1"
    };
    // The clamp keeps a sign position outside 0 to 4 from indexing past the row.
    return FORMATS[before][blank][std::clamp(signPosition, 0, 4)];
}

// A locale of the C library, in use by this thread while the object lives.
class LocaleData
{
public:
    // Switches the locale of the calling thread alone, so other threads keep theirs. When no
    // locale can be opened nothing is switched, and the caller must ask IsValid before using Item
    // or Conventions.
    explicit LocaleData(std::string name)
    {
        m_locale = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
        // A name without a character set is often installed only as UTF-8.
        const size_t at = name.find('@');
        // The character set belongs before a modifier: "de_DE@euro" becomes "de_DE.UTF-8@euro".
        // Without an "@" find returns npos, and the min turns that into an append at the end.
        if (!m_locale && name.find('.') == std::string::npos)
            m_locale =
                newlocale(LC_ALL_MASK, name.insert(std::min(at, name.size()), ".UTF-8").c_str(),
                          static_cast<locale_t>(nullptr));
        if (m_locale)
            m_previous = uselocale(m_locale);
    }
    ~LocaleData()
    {
        if (!m_locale)
            return;
        // The previous locale must be back in use before this one is freed; a locale that a thread
        // is still using may not be freed.
        uselocale(m_previous);
        freelocale(m_locale);
    }
    // A copy would restore and free the same locale a second time.
    LocaleData(const LocaleData&) = delete;
    LocaleData& operator=(const LocaleData&) = delete;

    bool IsValid() const { return m_locale != static_cast<locale_t>(nullptr); }
    // Item and Conventions read the thread's current locale, not m_locale, so they give this
    // locale's data just while the object lives and no other locale has been put in use. The
    // returned data belongs to the C library.
    const char* Item(nl_item item) const { return nl_langinfo(item); }
    const lconv& Conventions() const { return *localeconv(); }

    // The text in Windows-1252 (from the locale's own character set); false when a character
    // has no place there.
    static bool ToWindows1252(const char* text, String& result)
    {
        // Cleared first, so after a false return the result holds the characters converted up to
        // the failure and should not be used.
        result = String();
        std::mbstate_t state{};
        size_t left = std::strlen(text);
        while (left > 0) {
            wchar_t c = 0;
            // Decodes by the current locale's character set, which is why a LocaleData must be
            // alive here. The error returns, (size_t)-1 and (size_t)-2, are larger than left and
            // so end in false below.
            const size_t n = std::mbrtowc(&c, text, left, &state);
            if (n == 0 || n > left)
                return n == 0;
            // The leading :: is needed because the member of the same name hides the free
            // function.
            const char converted = ::ToWindows1252(static_cast<uint32_t>(c));
            if (!converted)
                return false;
            result += converted;
            text += n;
            left -= n;
        }
        return true;
    }
    // One character, such as a separator; '\0' for none or one not to be had.
    static char ToChar(const char* text)
    {
        String s;
        // A separator of several characters gives '\0' as well, since the settings hold a single
        // char.
        return ToWindows1252(text, s) && s.Len() == 1 ? s.GetChar(0) : '\0';
    }

private:
    locale_t m_locale = static_cast<locale_t>(nullptr);
    locale_t m_previous = static_cast<locale_t>(nullptr);
};

bool IsPlainCLocale(const std::string& name)
{
    // Cuts the character set and modifier, so "C.UTF-8" counts as plain while "en_US.UTF-8" leaves
    // "en_US". For plain names TakeLocaleData returns false and the preset stays as it is.
    const std::string base = name.substr(0, name.find_first_of(".@"));
    return base.empty() || base == "C" || base == "POSIX";
}

} // namespace

// Numbers, dates, times, currency, names and the country from the C library's data of the
// locale; what it does not say (or says in characters Windows-1252 lacks) keeps the preset.
bool International::TakeLocaleData(const char* localeName)
{
    const std::string name = localeName ? localeName : "";
    if (IsPlainCLocale(name))
        return false;
    // Stays alive until the function returns, because the reads below depend on its locale being
    // in use.
    LocaleData data(name);
    if (!data.IsValid())
        return false;

    const lconv& lc = data.Conventions();
    // The number separators are taken as a set: without a usable decimal point the preset keeps
    // its own three, rather than mixing two sources. A missing thousands separator gives '\0',
    // which FormatNumber takes as no grouping.
    if (const char decimal = LocaleData::ToChar(lc.decimal_point)) {
        m_numDecimalSep = decimal;
        m_numThousandSep = LocaleData::ToChar(lc.thousands_sep);
        // The same character in both roles would make a number unreadable, so grouping gives way.
        if (m_numThousandSep == m_numDecimalSep)
            m_numThousandSep = '\0';
        // Formulas separate arguments by the list separator: never the decimal point.
        m_listSep = decimal == ',' ? ';' : ',';
    }

    FormatFields date;
    ReadFormat(data.Item(D_FMT), date);
    // Taken over only when day, month and year were found with a separator; otherwise the preset's
    // date settings stay together. An order other than "dmy" or "ymd" is treated as MDY.
    if (date.order.size() == 3 && date.separator) {
        m_dateFormat = date.order == "dmy" ? DMY : date.order == "ymd" ? YMD : MDY;
        m_longDateFormat = m_dateFormat;
        m_dateSep = date.separator;
        m_dateDayLeadingZero = date.dayZero;
        m_dateMonthLeadingZero = date.monthZero;
        m_dateCentury = date.century;
    }
    FormatFields time;
    ReadFormat(data.Item(T_FMT), time);
    // The hour must come first among the fields. "%I:%M:%S %p" gives order "HMS", separator ':'
    // and twelveHours true, so m_time24 becomes false.
    if (!time.order.empty() && time.order[0] == 'H' && time.separator) {
        m_timeSep = time.separator;
        m_time24 = !time.twelveHours;
        m_timeLeadingZero = time.hourZero;
        String am, pm;
        // Both texts must convert before either is stored, so the pair comes from one source.
        if (LocaleData::ToWindows1252(data.Item(AM_STR), am) &&
            LocaleData::ToWindows1252(data.Item(PM_STR), pm)) {
            m_timeAM = am;
            m_timePM = pm;
        }
    }

    String symbol;
    if (!LocaleData::ToWindows1252(lc.currency_symbol, symbol) || symbol.IsEmpty()) {
        // A symbol Windows-1252 cannot show: the international code ("PLN ") without its blank.
        std::string code = lc.int_curr_symbol;
        code = code.substr(0, code.find(' '));
        // A failed conversion can leave part of the code in symbol; clearing it makes the test
        // below keep the preset's symbol.
        if (!LocaleData::ToWindows1252(code.c_str(), symbol))
            symbol = String();
    }
    if (!symbol.IsEmpty())
        m_currSymbol = symbol;
    // CHAR_MAX is the C library's mark for a value the locale does not specify; in these three
    // tests it leaves the preset's value. A spacing value other than 1 counts as no blank.
    if (lc.p_cs_precedes != CHAR_MAX)
        m_currPositiveFormat = PositiveCurrencyFormat(lc.p_cs_precedes, lc.p_sep_by_space == 1);
    if (lc.n_cs_precedes != CHAR_MAX && lc.n_sign_posn != CHAR_MAX)
        m_currNegativeFormat =
            NegativeCurrencyFormat(lc.n_cs_precedes, lc.n_sep_by_space == 1, lc.n_sign_posn);
    if (lc.frac_digits != CHAR_MAX)
        m_currDigits = static_cast<uint16_t>(lc.frac_digits);

    // The names, all or none (the preset's language stays for those the locale cannot give).
    String months[12], abbrevMonths[12], days[7], abbrevDays[7];
    bool names = true;
    for (int i = 0; i < 12 && names; ++i)
        names = LocaleData::ToWindows1252(data.Item(MON_1 + i), months[i]) &&
                LocaleData::ToWindows1252(data.Item(ABMON_1 + i), abbrevMonths[i]);
    for (int i = 0; i < 7 && names; ++i) // the C library counts from Sunday, we from Monday
        names = LocaleData::ToWindows1252(data.Item(DAY_1 + (i + 1) % 7), days[i]) &&
                LocaleData::ToWindows1252(data.Item(ABDAY_1 + (i + 1) % 7), abbrevDays[i]);
    // m_language keeps the preset's value even when the names come from the locale. A later
    // ChangeLanguage replaces these names with the built-in ones.
    if (names) {
        for (int i = 0; i < 12; ++i) {
            m_monthNames[i] = months[i];
            m_abbrevMonthNames[i] = abbrevMonths[i];
        }
        for (int i = 0; i < 7; ++i) {
            m_dayNames[i] = days[i];
            m_abbrevDayNames[i] = abbrevDays[i];
        }
    }
#ifdef __GLIBC__ // the telephone prefix is the country code
    // atoi gives 0 for text that is not a number, and the range test then keeps the preset's
    // country.
    const int prefix = std::atoi(data.Item(_NL_TELEPHONE_INT_PREFIX));
    if (prefix > 0 && prefix < 1000)
        m_country = static_cast<uint16_t>(prefix);
#endif
    return true;
}

// "de_DE.UTF-8@euro" -> the preset of its language and territory (unknown ones are US),
// with what the C library's data of the locale says.
International International::MakeFromLocale(const char* localeName)
{
    // The preset comes first because it fills in whatever the locale data leaves open. The result
    // of the next call can be ignored: false means the preset stands alone, which is a complete
    // set.
    International settings = MakePreset(localeName);
    (void)settings.TakeLocaleData(localeName);
    return settings;
}

International International::MakePreset(const char* localeName)
{
    const std::string name = localeName ? localeName : "";
    const std::string language = name.substr(0, name.find_first_of("_.@"));
    std::string territory;
    const size_t underscore = name.find('_');
    // In "de_DE.UTF-8@euro" the underscore is at 2 and the "." at 5, so the length is 5 - 2 - 1 =
    // 2 and the territory "DE". With neither "." nor "@" the length comes out huge, and substr
    // stops at the end of the name.
    if (underscore != std::string::npos)
        territory =
            name.substr(underscore + 1, name.find_first_of(".@", underscore) - underscore - 1);
    // German and French ignore the territory, so "de_AT" gets the German preset too; differences
    // such as the country come from the locale data, if it is installed.
    if (language == "de")
        return International::MakeGerman();
    if (language == "fr")
        return International::MakeFrench();
    if (language == "en" && (territory == "GB" || territory == "UK"))
        return International::MakeUK();
    return International::MakeUS();
}

International International::MakeFromEnvironment()
{
    // The time category supplies the base object, and with it the dates, names and language; the
    // number and currency values are then copied over it. When LC_ALL is set, the three calls use
    // the same name.
    International settings = International::MakeFromLocale(LocaleNameFor("LC_TIME").c_str());
    const International numeric =
        International::MakeFromLocale(LocaleNameFor("LC_NUMERIC").c_str());
    // The list separator moves together with the decimal separator, because the two must stay
    // different. With LC_TIME=de_DE and LC_NUMERIC=en_US, dates keep the German order while 1234.5
    // shows as "1,234.50".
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
    // The country follows the monetary category, not the one for time.
    settings.ChangeCountry(money.GetCountry());
    return settings;
}

namespace {

International& System()
{
    // Built on the first call, so the environment is read once and later changes to its variables
    // have no effect.
    static International system = International::MakeFromEnvironment();
    return system;
}

} // namespace

// Each default-constructed object is a snapshot: a later SetSystem does not reach it, whereas the
// reference from GetSystem shows the new values.
International::International() : International(GetSystem()) {}

const International& International::GetSystem()
{
    return System();
}

void International::SetSystem(const International& settings)
{
    // On a first use, System() still builds the settings from the environment before they are
    // overwritten.
    System() = settings;
}

International International::MakeUS()
{
    // Must not use the default constructor: that copies GetSystem(), whose first call runs
    // MakeFromEnvironment, which comes back here while the static is still being initialized. The
    // other presets start from this one or from one derived from it, so a member set here reaches
    // them unless they override it.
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
    // Sets m_language and fills the four name tables together.
    s.ChangeLanguage(LANGUAGE_ENGLISH);
    return s;
}

International International::MakeUK()
{
    // Separators, AM and PM texts and the English names carry over from the US preset, so a change
    // there shows here too.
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
    // Code 1 puts the minus before the symbol, where the US code 0 uses brackets.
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
    // Empty texts make GetTime leave out the suffix and its blank, should the 12-hour clock be
    // switched on.
    s.m_timeAM = "";
    s.m_timePM = "";
    s.m_currSymbol = "\x80"; // euro sign
    // Code 3 writes the symbol after a blank, as in "1,00 \x80", and code 8 puts a minus before
    // that.
    s.m_currPositiveFormat = 3;
    s.m_currNegativeFormat = 8;
    s.m_country = 49;
    s.ChangeLanguage(LANGUAGE_GERMAN);
    return s;
}

International International::MakeFrench()
{
    // Starts from the German preset for the decimal comma, the list separator, the day-first
    // order, the 24-hour clock and the currency formats. ChangeLanguage below then replaces the
    // German names.
    International s = MakeGerman();
    s.m_numThousandSep = ' ';
    s.m_dateSep = '/';
    s.m_longDateDaySuffix = "";
    s.m_longDateDayOfWeekSep = " ";
    s.m_country = 33;
    s.ChangeLanguage(LANGUAGE_FRENCH);
    return s;
}

// Overwrites names set earlier with the Change...Name methods. An unknown language gets English
// names, but m_language still holds the number passed in.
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
    // Months count from 1, so month 1 reads index 0; 0 and 13 give the empty string.
    return month >= 1 && month <= 12 ? m_monthNames[month - 1] : EMPTY_STRING;
}

void International::ChangeMonthName(uint16_t month, const String& name)
{
    // A month out of range is ignored without notice.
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
    // Days count from 0 for Monday to 6 for Sunday, unlike months, which start at 1.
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
    // The short year is padded after the remainder is taken, so 2005 shows as "05".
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
    // A month outside 1 to 12 has no name, so such a date is written with numbers and without a
    // weekday.
    const bool realMonth = monthNumber >= 1 && monthNumber <= 12;
    String result;
    if (m_longDateDayOfWeek && realMonth)
        result = GetDayName(date.GetDayOfWeek()) + m_longDateDayOfWeekSep;
    // The suffix directly follows the day number: "." in the German preset gives "5. März", the
    // empty one in the French gives "5 mars".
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
        // The month-first form adds a comma before the year, which the other two orders do not
        // have.
        return result + month + " " + day + ", " + year;
    }
}

String International::GetTime(const Time& time, bool seconds, bool hundredths) const
{
    const uint16_t hour = time.GetHour();
    // On the 12-hour clock hours 0 and 12 both show as 12, and 13 shows as 1.
    const uint16_t shownHour = m_time24 ? hour : (hour % 12 == 0 ? 12 : hour % 12);
    String result = Digits(shownHour, m_timeLeadingZero ? 2 : 1);
    result += m_timeSep;
    result += Digits(time.GetMin(), 2);
    if (seconds) {
        result += m_timeSep;
        result += Digits(time.GetSec(), 2);
        // Nested inside seconds, so asking for hundredths without seconds has no effect. They
        // follow the decimal separator of numbers, not the time separator.
        if (hundredths) {
            result += m_numDecimalSep;
            result += Digits(time.Get100Sec(), 2);
        }
    }
    if (!m_time24) {
        // The remainder makes hour 24 count as midnight, with the AM text.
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
    // Text that does not start with a digit is returned before grouping, so no separators are put
    // into it.
    if (fixed.empty() || !(fixed[0] >= '0' && fixed[0] <= '9'))
        return String(fixed.c_str()); // nan, inf
    const size_t point = fixed.find('.');
    const std::string whole = fixed.substr(0, point);
    String result;
    // Without leadingZero, 0.5 with two decimals gives ".50". When there is no decimal part the
    // zero is kept, as the result would otherwise be empty.
    if (whole != "0" || leadingZero || point == std::string::npos) {
        for (size_t i = 0; i < whole.size(); ++i) {
            // A separator goes in where the number of digits left is a multiple of 3: in
            // "1234567", before index 1 with 6 left and index 4 with 3 left, giving "1,234,567".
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
    // Works on the finished text, so separators are passed over and "0,00" counts as zero. "inf"
    // has no digits either, which is why IsShownNegative tests for infinity first.
    for (uint16_t i = 0; i < digits.Len(); ++i)
        if (digits[i] >= '1' && digits[i] <= '9')
            return false;
    return true;
}

// True when value is negative and its text (digits as rounded, or "inf") is not zero.
bool IsShownNegative(double value, const String& digits)
{
    // signbit is also true for -0.0, which the zero test below sorts out, and it can be true for a
    // NaN, which never shows a sign here.
    if (!std::signbit(value) || std::isnan(value))
        return false;
    return std::isinf(value) || !IsRoundedZero(digits);
}

} // namespace

String International::GetNum(double value, uint16_t decimals) const
{
    // The sign is decided from the rounded text: with two decimals, -0.004 becomes "0.00" and
    // shows no minus, while -0.006 becomes "-0.01".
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
    // A negative amount that rounds to zero takes the positive format, so it gets neither a minus
    // nor brackets.
    const bool negative = IsShownNegative(amount, n);
    if (!negative) {
        switch (m_currPositiveFormat) {
        case 1:
            return n + c;
        case 2:
            return c + " " + n;
        case 3:
            return n + " " + c;
        // Code 0 and codes above 3 end here, with the symbol directly before the amount.
        default:
            return c + n;
        }
    }
    // With the US preset, code 0, -1234.5 becomes "($1,234.50)"; with the German one, code 8, it
    // becomes "-1.234,50 \x80". These cases must agree with the codes in the table of
    // NegativeCurrencyFormat.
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
    // Code 0 and codes above 15 give brackets without a blank.
    default:
        return "(" + c + n + ")";
    }
}
