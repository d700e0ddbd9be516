#include "core/functions.h"

#include "core/cellvalue.h"
#include "core/evaluator.h"
#include "core/numberformat.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/string.h"

#include <algorithm>
#include <cmath>
#include <string>

// The text functions. s is the text of a1 (a copy of a text, "" for every other kind);
// positions count from 0; counts and positions are whole numbers taken as unsigned 16-bit
// values, so a negative count is a large one. The results of the copying functions are
// texts written into a1's slot.

namespace {

// The number of a2 (and further arguments) read after a1's text: a text argument never sets
// the evaluator's state, so only the numeric reads count for ERROR and NA.
uint16_t Count16(const CellValue& v)
{
    return WholeNumber16(v.GetVal());
}

bool IsBlank(char c)
{
    return c == ' ';
}

} // namespace

// LENGHT      stack: s -> the number of characters of s
// A number or an empty a1 gives ERROR; ERROR and NA give 0 (their text is empty).
void FnLength()
{
    CellValue* a = EvalStack::TakeArgs(1);
    if (a[0].IsNumber() || a[0].IsEmpty()) {
        a[0].SetError();
        return;
    }
    const String* text = a[0].GetTextPtr();
    a[0].SetNumber(text ? text->Len() : 0);
}

// VALUE       stack: s -> a number read from s
// A number or empty a1 stays. Otherwise the blanks are removed, the first international
// decimal separator becomes ".", and the number at the start is read (none gives 0).
void FnValue()
{
    CellValue* a = EvalStack::TakeArgs(1);
    if (a[0].IsNumber() || a[0].IsEmpty())
        return;
    String text = a[0].GetText();
    text.EraseAllChars(' ');
    const char sep = International().GetNumDecimalSep();
    if (sep != '.') {
        const uint16_t pos = text.Search(sep);
        if (pos != STRING_NOTFOUND)
            text.SetChar(pos, '.');
    }
    a[0].SetNumber(text.ToDouble());
}

// TEXT        stack: x d -> a text: x in fixed notation with the whole number of d decimals
// (the low 8 bits), the international separators and thousands grouping.
void FnText()
{
    CellValue* a = EvalStack::TakeArgs(2);
    const double x = a[0].GetVal();
    const uint8_t decimals = static_cast<uint8_t>(Count16(a[1]) & 0xFF);
    NumberFormat format;
    format.Init();
    format.value = x;
    a[0].SetText(format.FormatFixed(decimals));
}

// MID         stack: s start count -> at most count characters of s from start
void FnMid()
{
    CellValue* a = EvalStack::TakeArgs(3);
    const uint16_t start = Count16(a[1]);
    const uint16_t count = Count16(a[2]);
    a[0].SetText(a[0].GetText().Copy(start, count));
}

// CHR         stack: code -> a text of the one character with the low 8 bits of code
// (code 0 gives an empty text: a text holds no NUL character)
void FnChr()
{
    CellValue* a = EvalStack::TakeArgs(1);
    const char c = static_cast<char>(Count16(a[0]) & 0xFF);
    a[0].SetText(String(c));
}

// ANSI        stack: s -> the code of s's first character as a signed 8-bit number
// (characters 128 to 255 give -128 to -1); an empty s gives 0.
void FnAnsi()
{
    CellValue* a = EvalStack::TakeArgs(1);
    const String* text = a[0].GetTextPtr();
    const int code = text && !text->IsEmpty() ? static_cast<int8_t>(text->GetChar(0)) : 0;
    a[0].SetNumber(code);
}

// FIND        stack: search s2 start -> the position of search in s2 at or after start
// ERROR when start is negative or beyond the end of s2, or when there is no occurrence.
void FnFind()
{
    CellValue* a = EvalStack::TakeArgs(3);
    const double from = WholeNumber(a[2].GetVal());
    const uint16_t start = WholeNumber16(from);
    const String search = a[0].GetText();
    const String text = a[1].GetText();
    // Tested before the 16-bit wrap: -65536 would wrap to 0, and -3 to a position inside a
    // text of the longest length. -0 (a start in (-1, 0)) is not negative.
    const bool inside = from >= 0.0 && start < text.Len();
    const uint16_t pos = inside ? text.Search(search, start) : STRING_NOTFOUND;
    if (pos == STRING_NOTFOUND)
        a[0].SetError();
    else
        a[0].SetNumber(pos);
}

// REPEAT      stack: s count -> s repeated count times (count 0: an empty text)
// The result is cut at the longest text a String holds.
void FnRepeat()
{
    CellValue* a = EvalStack::TakeArgs(2);
    const uint16_t count = Count16(a[1]);
    const String text = a[0].GetText();
    std::string result;
    if (!text.IsEmpty()) {
        const size_t total = std::min<size_t>(size_t(text.Len()) * count, STRING_MAXLEN);
        result.reserve(total);
        while (result.size() < total)
            result.append(text.GetStr(), std::min<size_t>(text.Len(), total - result.size()));
    }
    a[0].SetText(String(result.data(), static_cast<uint16_t>(result.size())));
}

// UPPER, LOWER  stack: s -> s in upper or lower case (Windows-1252 letters)
void FnUpper()
{
    CellValue* a = EvalStack::TakeArgs(1);
    String text = a[0].GetText();
    a[0].SetText(text.ToUpper());
}

void FnLower()
{
    CellValue* a = EvalStack::TakeArgs(1);
    String text = a[0].GetText();
    a[0].SetText(text.ToLower());
}

// LEFT        stack: s n -> the first n characters of s (all of s when n is larger)
void FnLeft()
{
    CellValue* a = EvalStack::TakeArgs(2);
    const uint16_t count = Count16(a[1]);
    a[0].SetText(a[0].GetText().Copy(0, count));
}

// RIGHT       stack: s n -> the characters of s from position trunc(length - n) to the end
// n above the length gives an empty text (and so does a negative n: the start lies beyond
// the end).
void FnRight()
{
    CellValue* a = EvalStack::TakeArgs(2);
    const double n = a[1].GetVal();
    const String text = a[0].GetText();
    const double length = text.Len();
    // n itself is compared with the length: for n between the length and the length + 1,
    // length - n cuts to -0, which would read as position 0. Written so that NaN fails too.
    const double start = std::trunc(length - n);
    if (!(n <= length && start <= length)) {
        a[0].SetText(String());
        return;
    }
    a[0].SetText(text.Copy(static_cast<uint16_t>(start)));
}

// REPLACE     stack: s start count new -> s with count characters at start replaced by new
void FnReplace()
{
    CellValue* a = EvalStack::TakeArgs(4);
    const uint16_t start = Count16(a[1]);
    const uint16_t count = Count16(a[2]);
    String text = a[0].GetText();
    text.Erase(start, count);
    text.Insert(a[3].GetText(), start);
    a[0].SetText(text);
}

// TRIMNAME    stack: s -> s with its first character and each one after a blank upper-cased
void FnTrimName()
{
    CellValue* a = EvalStack::TakeArgs(1);
    String text = a[0].GetText();
    const International intl;
    for (uint16_t i = 0; i < text.Len(); ++i) {
        if (i == 0 || IsBlank(text.GetChar(i - 1)))
            text.SetChar(i, intl.ToUpper(text.GetChar(i)));
    }
    a[0].SetText(text);
}

// TRIM        stack: s -> s without leading and trailing blanks, inner runs of blanks as one
void FnTrim()
{
    CellValue* a = EvalStack::TakeArgs(1);
    const String text = a[0].GetText();
    std::string result;
    result.reserve(text.Len());
    bool blankPending = false;
    for (uint16_t i = 0; i < text.Len(); ++i) {
        const char c = text.GetChar(i);
        if (IsBlank(c)) {
            blankPending = !result.empty();
            continue;
        }
        if (blankPending)
            result += ' ';
        blankPending = false;
        result += c;
    }
    a[0].SetText(String(result.data(), static_cast<uint16_t>(result.size())));
}

// CLEAN       stack: s -> s without the characters whose code, read as a signed 8-bit number,
// lies below 32: the control characters 0 to 31 and the characters 128 to 255.
void FnClean()
{
    CellValue* a = EvalStack::TakeArgs(1);
    const String text = a[0].GetText();
    std::string result;
    result.reserve(text.Len());
    for (uint16_t i = 0; i < text.Len(); ++i) {
        const char c = text.GetChar(i);
        if (static_cast<int8_t>(c) >= 32)
            result += c;
    }
    a[0].SetText(String(result.data(), static_cast<uint16_t>(result.size())));
}
