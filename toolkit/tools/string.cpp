/*
 * Builds and edits texts in a std::string, cutting every result so that its length never exceeds
 * STRING_MAXLEN. Methods that add text first work out the room left and take only as much of the
 * new text as fits, so the text already there is kept. That limit also lets the searches narrow
 * positions to uint16_t without a real position ever equalling STRING_NOTFOUND. Letter tests and
 * case changes read tables computed at compile time, which keeps them independent of the process
 * locale. The + operators copy the left operand and Append the right one.
 */
#include "toolkit/tools/string.h"

#include "toolkit/tools/numconv.h"
#include "toolkit/tools/resid.h"
#include "toolkit/tools/resstring.h"

#include <array>
#include <charconv>
#include <cstring>

namespace {

using Byte = unsigned char;

// Windows-1252 letters: ASCII, f with hook, S/Z/OE with caron or ligature (both cases),
// Y with diaeresis, the ordinal indicators, micro, and Latin-1 0xC0-0xFF except the
// multiplication and division signs.
constexpr bool IsLetter1252(Byte c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    switch (c) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA:
        return true;
    default:
        return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

// Lower to upper case. German sharp s, micro and f with hook have no capital in
// Windows-1252 and stay; y with diaeresis maps to 0x9F.
constexpr Byte Upper1252(Byte c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<Byte>(c - 0x20);
    // The accented pairs lie 0x20 apart, so 0xE9 becomes 0xC9. 0xFF must stay out of this range:
    // subtracting 0x20 would turn it into 0xDF, the sharp s.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<Byte>(c - 0x20);
    switch (c) {
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9E:
        return 0x8E;
    case 0xFF:
        return 0x9F;
    default:
        return c;
    }
}

constexpr Byte Lower1252(Byte c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<Byte>(c + 0x20);
    // Stops at 0xDE because 0xDF, the sharp s, would otherwise become 0xFF, which is y with
    // diaeresis.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<Byte>(c + 0x20);
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

// Each array is indexed by the unsigned value of a byte.
struct CharTables
{
    std::array<bool, 256> alpha{};
    std::array<char, 256> upper{};
    std::array<char, 256> lower{};
};

constexpr CharTables MakeTables()
{
    CharTables t;
    // The counter is an int because a Byte would wrap from 255 to 0 and the loop would never end.
    for (int i = 0; i < 256; ++i) {
        const Byte c = static_cast<Byte>(i);
        t.alpha[i] = IsLetter1252(c);
        t.upper[i] = static_cast<char>(Upper1252(c));
        t.lower[i] = static_cast<char>(Lower1252(c));
    }
    return t;
}

constexpr CharTables TABLES = MakeTables();

// Compares before narrowing: 70000 gives 65534, where a plain cast would give 4464.
uint16_t ClampLen(size_t n)
{
    return n > STRING_MAXLEN ? STRING_MAXLEN : static_cast<uint16_t>(n);
}

} // namespace

String::String(const char* text)
{
    if (text)
        m_text.assign(text, ClampLen(std::strlen(text)));
}

// STRING_LEN has no "to the end" meaning here: it is clamped to 65534 and that many bytes are
// read, so text must have them. NULs within len are copied too.
String::String(const char* text, uint16_t len)
{
    if (text)
        m_text.assign(text, ClampLen(len));
}

String::String(char c)
{
    if (c != '\0')
        m_text.assign(1, c);
}

String::String(const ResId& id) : String(FindResString(id.GetId())) {}

String::String(int32_t n)
{
    // The longest result, "-2147483648", takes 11 characters. to_chars writes no NUL, so
    // result.ptr marks the end.
    char buf[16];
    const auto result = std::to_chars(buf, buf + sizeof(buf), n);
    m_text.assign(buf, result.ptr);
}

String& String::Append(const char* text)
{
    return text ? Append(text, ClampLen(std::strlen(text))) : *this;
}

String& String::Append(const char* text, uint16_t len)
{
    if (!text)
        return *this;
    // Cannot wrap below zero, since the size never exceeds STRING_MAXLEN. With 65530 bytes
    // present, room is 4 and a 10-byte text loses its last 6.
    const size_t room = STRING_MAXLEN - m_text.size();
    m_text.append(text, len < room ? len : room);
    return *this;
}

String& String::Insert(const String& s, uint16_t pos)
{
    if (pos >= m_text.size())
        return Append(s);
    // When space is short the inserted text is cut, not the tail behind pos.
    const size_t room = STRING_MAXLEN - m_text.size();
    m_text.insert(pos, s.m_text, 0, s.m_text.size() < room ? s.m_text.size() : room);
    return *this;
}

String& String::Erase(uint16_t pos, uint16_t count)
{
    // std::string::erase throws for a position past the end, hence the test; it clamps count
    // itself.
    if (pos < m_text.size())
        m_text.erase(pos, count);
    return *this;
}

String String::Copy(uint16_t pos, uint16_t count) const
{
    if (pos >= m_text.size())
        return String();
    // Comparing with the remaining length clamps count: Copy(3) on "hello" has 2 characters left,
    // so n is 2.
    const size_t n = m_text.size() - pos < count ? m_text.size() - pos : count;
    return String(m_text.data() + pos, static_cast<uint16_t>(n));
}

String& String::Expand(uint16_t len, char fill)
{
    const size_t target = len > STRING_MAXLEN ? STRING_MAXLEN : len;
    if (m_text.size() < target)
        m_text.append(target - m_text.size(), fill);
    return *this;
}

String& String::Fill(uint16_t len, char c)
{
    m_text.assign(ClampLen(len), c);
    return *this;
}

String& String::EraseLeadingChars(char c)
{
    // A text made up only of c gives npos, and erasing npos characters from 0 empties it.
    m_text.erase(0, m_text.find_first_not_of(c));
    return *this;
}

String& String::EraseTrailingChars(char c)
{
    const size_t last = m_text.find_last_not_of(c);
    // For "ab  " last is 1, so erasing starts at 2. With nothing but c in the text it starts at 0.
    m_text.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

String& String::EraseAllChars(char c)
{
    std::erase(m_text, c);
    return *this;
}

uint16_t String::Search(const String& s, uint16_t from) const
{
    // std::string::find would report an empty search text as found at from, so that case is
    // refused first.
    if (s.IsEmpty() || from >= m_text.size())
        return STRING_NOTFOUND;
    const size_t pos = m_text.find(s.m_text, from);
    return pos == std::string::npos ? STRING_NOTFOUND : static_cast<uint16_t>(pos);
}

uint16_t String::Search(char c, uint16_t from) const
{
    if (from >= m_text.size())
        return STRING_NOTFOUND;
    const size_t pos = m_text.find(c, from);
    return pos == std::string::npos ? STRING_NOTFOUND : static_cast<uint16_t>(pos);
}

uint16_t String::Replace(const String& search, const String& replacement, uint16_t from)
{
    const uint16_t pos = Search(search, from);
    if (pos == STRING_NOTFOUND)
        return STRING_NOTFOUND;
    // Erasing first frees the room that the replacement may need. Insert still cuts a replacement
    // that does not fit, and appends when the match was at the end.
    m_text.erase(pos, search.m_text.size());
    Insert(replacement, pos);
    return pos;
}

uint16_t String::GetTokenCount(char sep) const
{
    if (m_text.empty())
        return 0;
    size_t count = 1;
    for (char c : m_text)
        count += c == sep;
    // A text of 65534 separators has 65535 tokens, which is reported as 65534.
    return ClampLen(count);
}

// Skips index separators, then takes the text up to the next one. For index 1 of "a;bc;d", start
// is 2, end is 4 and the token is "bc". Every call scans from the beginning, so fetching all
// tokens of a long text this way takes quadratic time.
String String::GetToken(uint16_t index, char sep) const
{
    size_t start = 0;
    for (uint16_t i = 0; i < index; ++i) {
        const size_t next = m_text.find(sep, start);
        if (next == std::string::npos)
            return String();
        start = next + 1;
    }
    if (start > m_text.size())
        return String();
    const size_t end = m_text.find(sep, start);
    const size_t n = (end == std::string::npos ? m_text.size() : end) - start;
    return String(m_text.data() + start, static_cast<uint16_t>(n));
}

String& String::ToUpper()
{
    for (char& c : m_text)
        c = ToUpperChar(c);
    return *this;
}

String& String::ToLower()
{
    for (char& c : m_text)
        c = ToLowerChar(c);
    return *this;
}

bool String::IsAlpha() const
{
    if (m_text.empty())
        return false;
    for (char c : m_text)
        if (!IsAlphaChar(c))
            return false;
    return true;
}

bool String::IsNumeric() const
{
    if (m_text.empty())
        return false;
    for (char c : m_text)
        if (!IsDigitChar(c))
            return false;
    return true;
}

bool String::IsAlphaNumeric() const
{
    if (m_text.empty())
        return false;
    for (char c : m_text)
        if (!IsAlphaChar(c) && !IsDigitChar(c))
            return false;
    return true;
}

bool String::IsAlphaChar(char c)
{
    // Where char is signed, a byte such as 0xE9 is negative; without the cast it would index
    // before the table.
    return TABLES.alpha[static_cast<Byte>(c)];
}

char String::ToUpperChar(char c)
{
    return TABLES.upper[static_cast<Byte>(c)];
}

char String::ToLowerChar(char c)
{
    return TABLES.lower[static_cast<Byte>(c)];
}

int String::Compare(const String& other) const
{
    // std::string compares with char_traits<char>, which compares as unsigned char.
    const size_t n = m_text.size() < other.m_text.size() ? m_text.size() : other.m_text.size();
    const int c = n ? std::memcmp(m_text.data(), other.m_text.data(), n) : 0;
    if (c != 0)
        return c;
    // With an equal common part the shorter text sorts first: "ab" against "abc" gives -1.
    return m_text.size() < other.m_text.size() ? -1 : m_text.size() > other.m_text.size();
}

bool String::EqualsIgnoreCase(const String& other) const
{
    if (m_text.size() != other.m_text.size())
        return false;
    // Folding to upper case makes 0xFF match 0x9F, while sharp s matches only itself.
    for (size_t i = 0; i < m_text.size(); ++i)
        if (ToUpperChar(m_text[i]) != ToUpperChar(other.m_text[i]))
            return false;
    return true;
}

int32_t String::ToInt32() const
{
    size_t i = 0;
    while (i < m_text.size() && (m_text[i] == ' ' || m_text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < m_text.size() && (m_text[i] == '+' || m_text[i] == '-'))
        negative = m_text[i++] == '-';
    // Accumulate as a negative number so that INT32_MIN is reachable; saturate early.
    int64_t value = 0;
    for (; i < m_text.size() && IsDigitChar(m_text[i]); ++i) {
        value = value * 10 - (m_text[i] - '0');
        // Stopping one below INT32_MIN keeps the value out of range for either sign, yet small
        // enough that the next multiplication by 10 fits in int64 however many digits follow.
        if (value < int64_t(INT32_MIN) - 1)
            value = int64_t(INT32_MIN) - 1;
    }
    if (negative)
        return value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
    // "2147483648" has accumulated to -2147483648; negated in 64 bits it exceeds INT32_MAX and
    // saturates, while with a minus sign it is returned exactly.
    return -value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(-value);
}

double String::ToDouble(uint16_t* consumed) const
{
    double value = 0;
    size_t used = 0;
    // After a failed parse both results are reset, so the caller gets 0 and a consumed count of 0
    // whatever ParseDouble left in them.
    if (!ParseDouble(m_text.data(), m_text.size(), value, used)) {
        value = 0;
        used = 0;
    }
    if (consumed)
        *consumed = static_cast<uint16_t>(used);
    return value;
}

String operator+(const String& a, const String& b)
{
    return String(a).Append(b);
}

String operator+(const String& a, const char* b)
{
    return String(a).Append(b);
}

String operator+(const char* a, const String& b)
{
    return String(a).Append(b);
}

// A '\0' on either side adds nothing, as Append(char) and String(char) both treat it as empty.
String operator+(const String& a, char b)
{
    return String(a).Append(b);
}

String operator+(char a, const String& b)
{
    return String(a).Append(b);
}
