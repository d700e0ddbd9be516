#pragma once
// The tagged value of a cell and of each slot of the evaluation stack.
#include "toolkit/tools/string.h" // GetText returns a String by value

#include <cstdint>
#include <cstring>

/// The kind byte of a CellValue. The byte is kept as stored: a file or a caller may hand in
/// a value outside this list (3, above 7), and the operations treat such a byte as "any other".
enum ValueKind : uint8_t
{
    VK_EMPTY = 0,  // nothing; shows as ""
    VK_NUMBER = 1, // an IEEE 64-bit number
    VK_TEXT = 2,   // an owned String
    VK_RANGE = 4,  // the 8 bytes of a range operand's two cell references (column, row words)
    VK_ERROR = 5,  // error value; shows as "!ERROR!"
    VK_NA = 6,     // not available; shows as "!NA!"
    VK_PENDING = 7 // a formula not computed yet; shows as ""
};

/// Size of the reference bytes a range value carries: two references of two 16-bit words.
constexpr int RANGE_BYTES = 8;

/// A kind byte and an 8-byte payload, nothing else: it is embedded in every cell record and
/// the evaluator keeps 255 of them in one array. The payload is a raw byte array so that the
/// value has no padding and no alignment demand (9 bytes):
///   number  the double
///   text    an owning pointer to a heap String (created when the kind becomes text, destroyed
///           when it leaves text; two values never share one)
///   range   a copy of the two references themselves, so a range never points into the code of
///           another cell (a copied cell would otherwise keep a pointer into freed code)
///   ERROR   0.0; other kinds: unused
/// No operation fails: ERROR and NA are ordinary values that the arithmetic carries along.
class CellValue
{
public:
    // Construction and release
    CellValue() : m_kind(VK_EMPTY), m_payload{} {} // empty
    explicit CellValue(double number);             // a number
    CellValue(const CellValue& other);             // a deep copy, as Assign
    CellValue& operator=(const CellValue& other) { return Assign(other); }
    ~CellValue()
    {
        if (m_kind == VK_TEXT)
            ReleaseText();
    }

    // Kind
    uint8_t GetKind() const { return m_kind; }
    bool IsEmpty() const { return m_kind == VK_EMPTY; }
    bool IsNumber() const { return m_kind == VK_NUMBER; }
    bool IsText() const { return m_kind == VK_TEXT; }
    bool IsError() const { return m_kind == VK_ERROR; }
    bool IsNotAvailable() const { return m_kind == VK_NA; }
    bool IsPending() const { return m_kind == VK_PENDING; }
    bool IsRange() const { return m_kind == VK_RANGE; }

    // Setters; each destroys an owned String first when the new kind is not text
    void SetNumber(double number)
    {
        if (m_kind == VK_TEXT)
            ReleaseText();
        m_kind = VK_NUMBER;
        SetPayloadNumber(number);
    }
    void SetText(const String& text); // safe when text is this value's own String
    void SetText(const char* text);
    void SetRange(const uint8_t* refs); // copies the RANGE_BYTES bytes at refs
    void SetError();                    // payload 0.0
    void SetNotAvailable();             // payload unchanged
    void SetEmpty();                    // payload unchanged
    void SetPending();                  // formula entered or read, not computed yet
    /// Takes a kind byte as stored elsewhere (a file, a test), also one outside ValueKind.
    /// Text gets an empty String; every other kind gets a payload of 0.
    void SetKindByte(uint8_t kind);
    /// Deep copy of other. Kind 3 and kinds above 7 become ERROR. Self-assignment is harmless.
    CellValue& Assign(const CellValue& other)
    {
        if (other.m_kind == VK_NUMBER) {
            SetNumber(other.GetPayloadNumber());
            return *this;
        }
        if (other.m_kind == VK_EMPTY && m_kind != VK_TEXT) {
            m_kind = VK_EMPTY; // the kind alone, as for every kind without a payload
            return *this;
        }
        return AssignOther(other);
    }
    /// The text of this value (nothing for other kinds) followed by b's text (nothing unless b
    /// is a text) becomes this value: "&". A text that finds no memory makes it ERROR.
    void Concat(const CellValue& b);
    /// Exchanges the two values as they are (an owned String changes owner); allocates
    /// nothing and cannot fail, so a prepared value can be put in place in one step.
    void Swap(CellValue& other);

    // Readers
    /// The value as a number: a number gives itself; ERROR gives 1.0 and reports a domain
    /// error (type 1, "GetVal") to OnMathError; NA gives 1.0 and reports type 255; every other
    /// kind gives 0.0 and reports nothing. The one conversion to a number in the program.
    double GetVal() const { return m_kind == VK_NUMBER ? GetPayloadNumber() : GetValOther(); }
    String GetText() const;           // a copy of the text; "" for every other kind
    const String* GetTextPtr() const; // the owned String of a text value, else nullptr
    /// The value's own copy of the range operand's RANGE_BYTES bytes; nullptr unless a range.
    const uint8_t* GetRange() const { return m_kind == VK_RANGE ? m_payload : nullptr; }

    // Comparisons; a is this value, b the argument
    bool IsEqual(const CellValue& b) const;
    bool Differs(const CellValue& b) const { return !IsEqual(b); }
    /// Order: {empty, ERROR, NA} below texts below numbers; range and pending values are above
    /// the low class and unordered against texts and numbers.
    bool IsLess(const CellValue& b) const
    {
        if (m_kind == VK_NUMBER && b.m_kind == VK_NUMBER)
            return GetPayloadNumber() < b.GetPayloadNumber();
        return IsLessOther(b);
    }
    bool IsGreater(const CellValue& b) const { return b.IsLess(*this); }
    bool IsLessOrEqual(const CellValue& b) const { return IsEqual(b) || IsLess(b); }
    bool IsGreaterOrEqual(const CellValue& b) const { return IsEqual(b) || IsGreater(b); }

    // Arithmetic in place on this value (a) with b unchanged; each returns this value.
    // Add, Subtract and Multiply never touch the evaluator's state. Divide reads b through
    // GetVal (so an ERROR or NA divisor sets the evaluator's state); a zero divisor or a
    // non-finite quotient makes the value ERROR and calls OnFloatSignal.
    // Two numbers, the evaluator's common case, are computed here; the rest by the rule table.
    CellValue& Add(const CellValue& b)
    {
        if (m_kind != VK_NUMBER || b.m_kind != VK_NUMBER)
            return Combine(OP_ADD_VALUES, b);
        SetPayloadNumber(GetPayloadNumber() + b.GetPayloadNumber());
        return *this;
    }
    CellValue& Subtract(const CellValue& b)
    {
        if (m_kind != VK_NUMBER || b.m_kind != VK_NUMBER)
            return Combine(OP_SUBTRACT_VALUES, b);
        SetPayloadNumber(GetPayloadNumber() - b.GetPayloadNumber());
        return *this;
    }
    CellValue& Multiply(const CellValue& b)
    {
        if (m_kind != VK_NUMBER || b.m_kind != VK_NUMBER)
            return Combine(OP_MULTIPLY_VALUES, b);
        SetPayloadNumber(GetPayloadNumber() * b.GetPayloadNumber());
        return *this;
    }
    CellValue& Divide(const CellValue& b);

private:
    // The payload is a byte array, so every typed read and write goes through memcpy: no
    // alignment or aliasing assumptions.
    void SetPayloadNumber(double number) { std::memcpy(m_payload, &number, sizeof number); }
    double GetPayloadNumber() const
    {
        double number;
        std::memcpy(&number, m_payload, sizeof number);
        return number;
    }
    CellValue& AssignOther(const CellValue& other); // Assign of every kind but a number
    double GetValOther() const;                     // GetVal of every kind but a number
    bool IsLessOther(const CellValue& b) const;     // IsLess unless both are numbers
    String* GetString() const;
    void SetStringPtr(String* text);
    void ReleaseText(); // destroys an owned String; the kind is left as is
    bool MakeText();    // ensures an owned String; false when out of memory
    void MakeZero();    // the arithmetic's "becomes 0": the number 0.0
    /// Add, Subtract or Multiply (op, one of the three below) by the rule table.
    static constexpr uint8_t OP_ADD_VALUES = 0;
    static constexpr uint8_t OP_SUBTRACT_VALUES = 1;
    static constexpr uint8_t OP_MULTIPLY_VALUES = 2;
    CellValue& Combine(uint8_t op, const CellValue& b);

    uint8_t m_kind;
    uint8_t m_payload[8];
};

static_assert(sizeof(CellValue) == 9, "a cell value is a kind byte and an 8-byte payload");
