#include "core/cellvalue.h"

#include "core/evalstate.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/string.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// The classes of the order: the low class sorts below texts, texts below numbers.
bool IsLowClass(uint8_t kind)
{
    return kind == VK_EMPTY || kind == VK_ERROR || kind == VK_NA;
}

// Kinds the value knows how to copy; 3 and anything above 7 are not among them.
bool IsKnownKind(uint8_t kind)
{
    return kind <= VK_PENDING && kind != 3;
}

// Add, Subtract and Multiply take every result that is not plain arithmetic from one rule
// table, the three operators side by side, so that they cannot drift apart. A cell is one
// outcome: whether b is looked at for ERROR or for NA first never matters, since b has one
// kind.

// The operands' classes: the kinds that share their rules.
enum ArithClass : uint8_t
{
    AC_NUMBER,
    AC_BLANK, // text or empty: the left operand becomes 0 before its rule applies
    AC_ERROR,
    AC_NA,
    AC_PENDING,
    AC_OTHER, // range and kind bytes outside ValueKind
    AC_COUNT
};

ArithClass ClassOf(uint8_t kind)
{
    switch (kind) {
    case VK_NUMBER:
        return AC_NUMBER;
    case VK_TEXT:
    case VK_EMPTY:
        return AC_BLANK;
    case VK_ERROR:
        return AC_ERROR;
    case VK_NA:
        return AC_NA;
    case VK_PENDING:
        return AC_PENDING;
    default:
        return AC_OTHER;
    }
}

// What becomes of the left operand a.
enum ArithRule : uint8_t
{
    AR_COMPUTE, // both numbers: a op b
    AR_KEEP,    // a unchanged
    AR_ZERO,    // the number 0
    AR_RIGHT,   // b's number (0 + b)
    AR_NEGATED, // minus b's number (0 - b)
    AR_ERROR,
    AR_NA,
    AR_PENDING
};

// The operators, in CellValue's numbering (OP_ADD_VALUES, OP_SUBTRACT_VALUES, then
// OP_MULTIPLY_VALUES).
constexpr uint8_t AO_COUNT = 3;

// Rows: the class of a; columns: the class of b, both in ArithClass order.
// clang-format off
constexpr ArithRule ARITH_RULES[AO_COUNT][AC_COUNT][AC_COUNT] = {
    { // Add:      number      blank      ERROR     NA       pending     other
        /* number */ {AR_COMPUTE, AR_KEEP,   AR_ERROR, AR_NA,   AR_ERROR,   AR_ERROR},
        /* blank  */ {AR_RIGHT,   AR_ZERO,   AR_ERROR, AR_NA,   AR_ZERO,    AR_ZERO},
        /* ERROR  */ {AR_KEEP,    AR_KEEP,   AR_KEEP,  AR_KEEP, AR_KEEP,    AR_KEEP},
        /* NA     */ {AR_KEEP,    AR_KEEP,   AR_ERROR, AR_KEEP, AR_KEEP,    AR_KEEP},
        /* pending*/ {AR_KEEP,    AR_KEEP,   AR_KEEP,  AR_KEEP, AR_KEEP,    AR_KEEP},
        /* other  */ {AR_ERROR,   AR_ERROR,  AR_ERROR, AR_NA,   AR_PENDING, AR_ERROR},
    },
    { // Subtract
        /* number */ {AR_COMPUTE, AR_KEEP,   AR_ERROR, AR_NA,   AR_ERROR,   AR_ERROR},
        /* blank  */ {AR_NEGATED, AR_ZERO,   AR_ERROR, AR_NA,   AR_ZERO,    AR_ZERO},
        /* ERROR  */ {AR_KEEP,    AR_KEEP,   AR_KEEP,  AR_KEEP, AR_KEEP,    AR_KEEP},
        /* NA     */ {AR_KEEP,    AR_KEEP,   AR_ERROR, AR_KEEP, AR_KEEP,    AR_KEEP},
        /* pending*/ {AR_ERROR,   AR_ERROR,  AR_ERROR, AR_NA,   AR_ERROR,   AR_ERROR},
        /* other  */ {AR_ERROR,   AR_ERROR,  AR_ERROR, AR_NA,   AR_ERROR,   AR_ERROR},
    },
    { // Multiply
        /* number */ {AR_COMPUTE, AR_ZERO,   AR_ERROR, AR_NA,   AR_ERROR,   AR_ERROR},
        /* blank  */ {AR_ZERO,    AR_ZERO,   AR_ERROR, AR_NA,   AR_ZERO,    AR_ZERO},
        /* ERROR  */ {AR_KEEP,    AR_KEEP,   AR_KEEP,  AR_KEEP, AR_KEEP,    AR_KEEP},
        /* NA     */ {AR_KEEP,    AR_KEEP,   AR_ERROR, AR_KEEP, AR_KEEP,    AR_KEEP},
        /* pending*/ {AR_ERROR,   AR_ERROR,  AR_ERROR, AR_NA,   AR_ERROR,   AR_ERROR},
        /* other  */ {AR_ERROR,   AR_ERROR,  AR_ERROR, AR_NA,   AR_ERROR,   AR_ERROR},
    },
};
// clang-format on

} // namespace

CellValue::CellValue(double number) : m_kind(VK_NUMBER)
{
    SetPayloadNumber(number);
}

CellValue::CellValue(const CellValue& other) : CellValue()
{
    Assign(other);
}

String* CellValue::GetString() const
{
    String* text;
    std::memcpy(&text, m_payload, sizeof text);
    return text;
}

void CellValue::SetStringPtr(String* text)
{
    std::memset(m_payload, 0, sizeof m_payload);
    std::memcpy(m_payload, &text, sizeof text);
}

void CellValue::ReleaseText()
{
    if (m_kind != VK_TEXT)
        return;
    delete GetString();
    SetStringPtr(nullptr);
}

// Ensures a text kind with an owned String. When no String can be had the value becomes
// ERROR: a text that cannot be held is not silently turned into something else.
bool CellValue::MakeText()
{
    if (m_kind == VK_TEXT && GetString())
        return true;
    String* text = TryNew<String>();
    if (!text) {
        SetError();
        return false;
    }
    m_kind = VK_TEXT;
    SetStringPtr(text);
    return true;
}

void CellValue::MakeZero()
{
    SetNumber(0.0);
}

void CellValue::SetText(const String& text)
{
    if (m_kind == VK_TEXT && GetString() == &text)
        return;
    if (!MakeText())
        return;
    *GetString() = text;
}

void CellValue::SetText(const char* text)
{
    if (!MakeText())
        return;
    *GetString() = String(text ? text : "");
}

void CellValue::SetRange(const uint8_t* refs)
{
    // Copy first: refs may point into this value's own payload.
    uint8_t copy[RANGE_BYTES] = {};
    if (refs)
        std::memcpy(copy, refs, RANGE_BYTES);
    ReleaseText();
    m_kind = VK_RANGE;
    std::memcpy(m_payload, copy, RANGE_BYTES);
}

void CellValue::SetError()
{
    ReleaseText();
    m_kind = VK_ERROR;
    SetPayloadNumber(0.0);
}

void CellValue::SetNotAvailable()
{
    if (m_kind == VK_TEXT) {
        ReleaseText(); // the payload held the pointer just freed; do not keep it
        SetPayloadNumber(0.0);
    }
    m_kind = VK_NA;
}

void CellValue::SetEmpty()
{
    if (m_kind == VK_TEXT) {
        ReleaseText();
        SetPayloadNumber(0.0);
    }
    m_kind = VK_EMPTY;
}

void CellValue::SetPending()
{
    if (m_kind == VK_TEXT) {
        ReleaseText();
        SetPayloadNumber(0.0);
    }
    m_kind = VK_PENDING;
}

void CellValue::SetKindByte(uint8_t kind)
{
    if (kind == VK_TEXT) {
        if (MakeText())
            *GetString() = String();
        return;
    }
    ReleaseText();
    m_kind = kind;
    std::memset(m_payload, 0, sizeof m_payload);
}

CellValue& CellValue::AssignOther(const CellValue& other)
{
    if (!IsKnownKind(other.m_kind) || other.m_kind == VK_ERROR) {
        SetError();
        return *this;
    }
    if (&other == this)
        return *this;
    switch (other.m_kind) {
    case VK_NUMBER:
        SetNumber(other.GetPayloadNumber());
        break;
    case VK_TEXT:
        // Reuses this value's String when it already is a text.
        if (MakeText())
            *GetString() = *other.GetString();
        break;
    case VK_RANGE:
        SetRange(other.m_payload);
        break;
    default: // empty, NA, pending: the kind alone
        if (m_kind == VK_TEXT) {
            ReleaseText();
            SetPayloadNumber(0.0);
        }
        m_kind = other.m_kind;
        break;
    }
    return *this;
}

void CellValue::Concat(const CellValue& b)
{
    const String* right = b.GetTextPtr();
    if (m_kind == VK_TEXT) {
        if (right)
            GetString()->Append(*right); // in place, also when b is this value
        return;
    }
    if (right)
        SetText(*right);
    else
        SetText("");
}

void CellValue::Swap(CellValue& other)
{
    std::swap(m_kind, other.m_kind);
    std::swap(m_payload, other.m_payload);
}

double CellValue::GetValOther() const
{
    switch (m_kind) {
    case VK_ERROR:
        OnMathError(MATHERR_DOMAIN, "GetVal", 0.0, 0.0);
        return 1.0;
    case VK_NA:
        OnMathError(MATHERR_NA, "GetVal", 0.0, 0.0);
        return 1.0;
    default:
        return 0.0;
    }
}

String CellValue::GetText() const
{
    const String* text = GetTextPtr();
    return text ? *text : String();
}

const String* CellValue::GetTextPtr() const
{
    return m_kind == VK_TEXT ? GetString() : nullptr;
}

bool CellValue::IsEqual(const CellValue& b) const
{
    if (m_kind != b.m_kind)
        return false;
    if (m_kind == VK_NUMBER)
        return GetPayloadNumber() == b.GetPayloadNumber();
    if (m_kind == VK_TEXT)
        return *GetString() == *b.GetString();
    return true;
}

bool CellValue::IsLessOther(const CellValue& b) const
{
    if (IsLowClass(m_kind))
        return !IsLowClass(b.m_kind);
    if (m_kind == VK_NUMBER)
        return b.m_kind == VK_NUMBER && GetPayloadNumber() < b.GetPayloadNumber();
    if (m_kind == VK_TEXT)
        return b.m_kind == VK_NUMBER || (b.m_kind == VK_TEXT && *GetString() < *b.GetString());
    return false;
}

CellValue& CellValue::Combine(uint8_t op, const CellValue& b)
{
    const ArithClass left = ClassOf(m_kind);
    const ArithRule rule = ARITH_RULES[op][left][ClassOf(b.m_kind)];
    if (left == AC_BLANK)
        MakeZero();
    switch (rule) {
    case AR_COMPUTE: {
        const double x = GetPayloadNumber();
        const double y = b.GetPayloadNumber();
        SetPayloadNumber(op == OP_ADD_VALUES ? x + y : op == OP_SUBTRACT_VALUES ? x - y : x * y);
        break;
    }
    case AR_KEEP:
        break;
    case AR_ZERO:
        SetPayloadNumber(0.0);
        break;
    case AR_RIGHT:
        SetPayloadNumber(b.GetPayloadNumber());
        break;
    case AR_NEGATED:
        SetPayloadNumber(-b.GetPayloadNumber());
        break;
    case AR_ERROR:
        SetError();
        break;
    case AR_NA:
        SetNotAvailable();
        break;
    case AR_PENDING:
        SetPending();
        break;
    }
    return *this;
}

// The divisor is read through GetVal, so an ERROR or NA divisor leaves a / 1.0 and sets the
// evaluator's state. A zero divisor is checked before dividing (division by zero is undefined
// in C++, and no platform trap is relied on); it, and a quotient that overflows, make the value
// ERROR and report a floating-point fault, as a trapping FPU would have.
CellValue& CellValue::Divide(const CellValue& b)
{
    switch (m_kind) {
    case VK_NUMBER:
        break;
    case VK_ERROR:
    case VK_NA:
        return *this;
    default: // empty, text, pending, range and unknown kinds
        MakeZero();
        if (b.m_kind == VK_NA) {
            SetNotAvailable();
            return *this;
        }
        break;
    }
    const double divisor = b.GetVal();
    const double dividend = GetPayloadNumber();
    if (divisor == 0.0 || std::isnan(divisor)) {
        SetError();
        OnFloatSignal();
        return *this;
    }
    const double quotient = dividend / divisor;
    if (!std::isfinite(quotient)) {
        SetError();
        OnFloatSignal();
        return *this;
    }
    SetPayloadNumber(quotient);
    return *this;
}
