#pragma once
// An 8-bit text in Windows-1252, the character set of every text the program shows or stores.
#include <charconv>
#include <cstdint>
#include <string>
#include <type_traits>

class ResId;

/// Lengths and positions of a String. STRING_LEN as a count means "to the end", as a position
/// "at the end"; STRING_NOTFOUND is what the searches return when they find nothing.
constexpr uint16_t STRING_NOTFOUND = 0xFFFF;
constexpr uint16_t STRING_LEN = 0xFFFF;
/// The longest text a String holds; longer results are cut at this length.
constexpr uint16_t STRING_MAXLEN = 0xFFFE;

/// A text of at most STRING_MAXLEN bytes, always NUL-terminated for GetStr(). Positions past
/// the end are clamped, never an error: GetChar past the end gives 0, SetChar there does nothing.
/// Character classes and case follow Windows-1252 (letters include the accented Latin-1 letters
/// and the letters of 0x80-0x9F: S, Z, OE with caron or ligature, both cases, and Y diaeresis).
/// Number conversions never depend on the process locale.
class String
{
public:
    // Construction
    String() = default;
    String(const char* text);               // nullptr gives ""
    String(const char* text, uint16_t len); // exactly len bytes of text (nullptr gives "")
    String(char c);                         // one character; '\0' gives ""
    explicit String(const ResId& id);       // the resource string; "" when there is none
    explicit String(int32_t n);             // decimal, "-" for negatives
    /// Any other integer type, also in decimal (char stays a character, see above).
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, char> &&
                                            !std::is_same_v<I, bool> && !std::is_same_v<I, int32_t>,
                                        int> = 0>
    explicit String(I n)
    {
        char buf[24];
        const auto result = std::to_chars(buf, buf + sizeof(buf), n);
        m_text.assign(buf, result.ptr);
    }
    String(const String&) = default;
    String(String&&) noexcept = default;
    String& operator=(const String&) = default;
    String& operator=(String&&) noexcept = default;
    String& operator=(const char* text) { return *this = String(text); }

    // Access
    uint16_t Len() const { return static_cast<uint16_t>(m_text.size()); }
    const char* GetStr() const { return m_text.c_str(); }
    bool IsEmpty() const { return m_text.empty(); }
    char GetChar(uint16_t pos) const { return pos < m_text.size() ? m_text[pos] : '\0'; }
    void SetChar(uint16_t pos, char c)
    {
        if (pos < m_text.size())
            m_text[pos] = c;
    }
    char operator[](uint16_t pos) const { return GetChar(pos); }

    // Building; each returns *this
    String& Append(const String& s) { return Append(s.m_text.data(), s.Len()); }
    String& Append(const char* text);
    String& Append(char c) { return c ? Append(&c, 1) : *this; } // '\0' appends nothing
    String& Append(const char* text, uint16_t len);
    String& operator+=(const String& s) { return Append(s); }
    String& operator+=(const char* text) { return Append(text); }
    String& operator+=(char c) { return Append(c); }
    /// Inserts at pos (past the end: appends).
    String& Insert(const String& s, uint16_t pos = STRING_LEN);
    String& Insert(char c, uint16_t pos = STRING_LEN) { return Insert(String(&c, 1), pos); }
    /// Removes count characters from pos (clamped to the text).
    String& Erase(uint16_t pos = 0, uint16_t count = STRING_LEN);
    /// The count characters from pos (clamped to the text).
    String Copy(uint16_t pos = 0, uint16_t count = STRING_LEN) const;
    /// Pads with fill up to len characters; a longer text stays as it is.
    String& Expand(uint16_t len, char fill = ' ');
    /// Replaces the text with len copies of c.
    String& Fill(uint16_t len, char c);

    // Trimming
    String& EraseLeadingChars(char c = ' ');
    String& EraseTrailingChars(char c = ' ');
    String& EraseAllChars(char c = ' ');

    // Searching; positions from 0, STRING_NOTFOUND when absent. An empty search text is
    // never found.
    uint16_t Search(const String& s, uint16_t from = 0) const;
    uint16_t Search(char c, uint16_t from = 0) const;
    /// Replaces the first occurrence of search at or after from; returns its position or
    /// STRING_NOTFOUND (the text is then unchanged).
    uint16_t Replace(const String& search, const String& replacement, uint16_t from = 0);
    /// Tokens are the pieces between separators: "" has 0 tokens, "a;b" and "a;" have 2.
    uint16_t GetTokenCount(char sep = ';') const;
    /// The index-th token (from 0); "" past the last.
    String GetToken(uint16_t index, char sep = ';') const;

    // Case and character classes (Windows-1252)
    String& ToUpper();
    String& ToLower();
    bool IsAlpha() const;        // non-empty and letters only
    bool IsNumeric() const;      // non-empty and digits 0-9 only
    bool IsAlphaNumeric() const; // non-empty and letters or digits only
    static bool IsAlphaChar(char c);
    static bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
    static char ToUpperChar(char c);
    static char ToLowerChar(char c);

    // Comparison: by unsigned bytes, case-sensitive
    int Compare(const String& other) const; // <0, 0, >0
    bool EqualsIgnoreCase(const String& other) const;
    friend bool operator==(const String& a, const String& b) { return a.m_text == b.m_text; }
    friend bool operator!=(const String& a, const String& b) { return a.m_text != b.m_text; }
    friend bool operator<(const String& a, const String& b) { return a.Compare(b) < 0; }
    friend bool operator>(const String& a, const String& b) { return a.Compare(b) > 0; }
    friend bool operator<=(const String& a, const String& b) { return a.Compare(b) <= 0; }
    friend bool operator>=(const String& a, const String& b) { return a.Compare(b) >= 0; }

    // Numbers, independent of the process locale
    /// Leading blanks, an optional sign, then digits; the rest is ignored. Saturates at the
    /// int32 limits; 0 when there are no digits.
    int32_t ToInt32() const;
    /// Reads a decimal number from the start (leading white space, sign, digits, ".", exponent;
    /// no hex, no inf/nan words). Nothing readable gives 0 and consumed 0; overflow gives
    /// +-HUGE_VAL, underflow 0 or a denormal, as strtod does.
    double ToDouble(uint16_t* consumed = nullptr) const;

private:
    std::string m_text; // invariant: size() <= STRING_MAXLEN
};

String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);
String operator+(const char* a, const String& b);
String operator+(const String& a, char b);
String operator+(char a, const String& b);
// Adding a number would append the character of that code: write String(n) or char(c).
String operator+(const String& a, int b) = delete;
String operator+(int a, const String& b) = delete;
