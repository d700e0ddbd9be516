#pragma once
// The cell record: one per existing cell, and the same record for the attributes of a whole
// column, a whole row and the whole sheet.
#include "core/cellvalue.h"
#include "core/codeblock.h"

#include <cstdint>

class Font;
class International;
class OutputDevice;
class Pair;
class Pen;
class Rectangle;
class String;

// The grid, and the positions that mark the default records.
constexpr int32_t MAX_COLUMNS = 256;
constexpr int32_t MAX_ROWS = 8192;
constexpr int16_t ROW_DEFAULT_COLUMN = 256;  // column field of a row default
constexpr int16_t COLUMN_DEFAULT_ROW = 8192; // row field of a column default

/// How a number is shown. Any other value of the format field shows "No Format".
enum FormatKind : uint16_t
{
    FK_GENERAL = 0,
    FK_FIXED = 1, // the record's decimals
    FK_DATE = 2,  // short date, four-digit year
    FK_LONGDATE = 3,
    FK_DATE_SHORTYEAR = 4, // short date, two-digit year
    FK_TIME = 5,           // without seconds
    FK_TIME_SECONDS = 6,
    FK_DATETIME = 7,
    FK_CURRENCY = 8, // the record's decimals
    FK_PERCENT = 9   // the record's decimals
};
constexpr uint16_t FORMAT_KIND_COUNT = 10;

/// Horizontal alignment. Standard puts numbers and empty cells right, everything else left;
/// fill repeats a text across the cell (a number stays left).
enum HorzAlign : uint8_t
{
    HA_STANDARD = 0,
    HA_LEFT = 1,
    HA_RIGHT = 2,
    HA_CENTER = 3,
    HA_FILL = 4
};
enum VertAlign : uint8_t
{
    VA_TOP = 0,
    VA_BOTTOM = 1,
    VA_CENTER = 2
};

/// The flag byte. Bits 3 to 6 hold the background colour name (0..15); bit 7 is never set.
enum CellFlags : uint8_t
{
    CF_PRESENT = 0x01,  // a block slot holds a cell; default records always have it
    CF_COMPUTED = 0x02, // the value is up to date (constants always)
    CF_COMPUTING = 0x04 // a formula being computed or waiting for a cell it references
};
constexpr uint8_t CF_BACKGROUND_MASK = 0x78;
constexpr uint8_t CF_BACKGROUND_SHIFT = 3;
constexpr uint8_t CF_BACKGROUND_KEEP = 0x87; // what a background change leaves alone

/// The frame word: colour name in bits 0 to 7, pen style (0 none .. 4 dash-dotted) in bits
/// 8 to 11, and one bit per side.
enum FrameWord : uint16_t
{
    FRAME_COLOR_MASK = 0x00FF,
    FRAME_STYLE_MASK = 0x0F00,
    FRAME_TOP = 0x1000,
    FRAME_BOTTOM = 0x2000,
    FRAME_LEFT = 0x4000,
    FRAME_RIGHT = 0x8000,
    FRAME_SIDES = 0xF000
};
constexpr int FRAME_STYLE_SHIFT = 8;

inline uint8_t GetFrameColorName(uint16_t frame)
{
    return uint8_t(frame & FRAME_COLOR_MASK);
}
inline uint8_t GetFrameStyle(uint16_t frame)
{
    return uint8_t((frame & FRAME_STYLE_MASK) >> FRAME_STYLE_SHIFT);
}
inline bool HasFrameSide(uint16_t frame, uint16_t side)
{
    return (frame & side) != 0;
}
/// The word with its style and colour replaced; the side bits stay.
inline uint16_t MakeFrameStyle(uint16_t frame, uint8_t style, uint8_t colorName)
{
    return uint16_t((frame & FRAME_SIDES) | ((style & 0x0F) << FRAME_STYLE_SHIFT) | colorName);
}

/// Bits 0 to 10 of the code length word are the length; 11 to 15 are reserved and kept.
constexpr uint16_t CODE_LENGTH_MASK = 0x07FF;
constexpr uint16_t MAX_CODE_LENGTH = 2047;

/// One cell, or a default record (column ROW_DEFAULT_COLUMN: a row's default; row
/// COLUMN_DEFAULT_ROW: a column's default; both: the sheet's default). A plain record kept
/// 256 to a cell block of a SheetModel, so it stays small (see the static_assert).
///
/// Formula code: `code` points to the bytes of a CodeBlock (core/codeblock.h), which other
/// records may hold as well: the bytes are read-only through `code` (ReplaceCode and the
/// reference shift change a block in place only while one record holds it). SetCode makes a
/// new block, ShareCode holds another record's block (CodeShare shares the blocks of one operation
/// by their bytes), ReleaseCode lets go; the destructor releases whatever is left, so no path
/// leaks. The code is checked by the validator once, when its block is made, and IsCodeSound
/// tells the result afterwards. Whether a record holds a formula is decided by the pointer
/// (HasFormula), never by the length: a copy keeps the source's length without code. Records
/// are not copyable by value; use Assign.
struct Cell
{
    int16_t column = 0;
    int16_t row = 0;
    uint16_t format = FK_GENERAL; // FormatKind, stored as read (any value)
    uint8_t horzAlign = HA_STANDARD;
    uint8_t vertAlign = VA_TOP;
    uint8_t decimals = 0; // for fixed, currency and percent
    CellValue value;
    uint16_t frame = 0;      // FrameWord
    uint16_t font = 0;       // number in the sheet's font list; 0 the default font
    uint8_t flags = 0;       // CellFlags and the background
    uint16_t codeLength = 0; // bits 0..10 the length, 11..15 reserved
    /// The recalculation of the sheet that last wrote CF_COMPUTED and CF_COMPUTING (the
    /// evaluator's business; 0 for none). During a recalculation those bits mean something only
    /// when this is the running one, so no pass over the cells clears them first. A record that
    /// gets code starts at 0.
    uint32_t pass = 0;
    const uint8_t* code = nullptr; // a CodeBlock, maybe shared; nullptr for a constant

    Cell() = default;
    ~Cell()
    {
        if (code)
            DropCode();
    }
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    // Value
    void SetNumber(double number) { value.SetNumber(number); }
    void SetText(const String& text) { value.SetText(text); }
    void SetValue(const CellValue& other) { value.Assign(other); }
    /// Numbers and empty values are aligned right by default and get the overflow marks.
    bool IsNumberOrEmpty() const { return value.IsNumber() || value.IsEmpty(); }
    /// The text shown for the cell: a number through its format, "" for empty, pending and
    /// range values, the text itself, "!NA!", "!ERROR!"; a number with an unknown format shows
    /// "No Format".
    String GetDisplayText() const;
    /// The same text without allocating: a number is written into buffer (NUMBER_TEXT_CAPACITY
    /// bytes, core/numberformat.h), a text is the value's own characters; text points at the
    /// characters (valid while the buffer and the value last). Returns the length.
    size_t GetDisplayText(char* buffer, const char*& text) const;
    /// The number format behind GetDisplayText is set up from the system's settings at its
    /// first use and kept for the run; tests choose the settings here instead.
    static void ResetDisplayFormat(const International& international);

    // Copying; neither copies code, and both release this record's own code first
    /// Every attribute, a deep copy of the value, the whole flag byte and the code length word;
    /// the position stays. Assigning a record to itself changes nothing.
    void Assign(const Cell& other)
    {
        if (&other == this)
            return;
        // The copy gets no code; releasing ours first means overwriting a formula cannot leak
        // it. (The flags and the length ReleaseCode would set are overwritten below.)
        if (code)
            DropCode();
        format = other.format;
        horzAlign = other.horzAlign;
        vertAlign = other.vertAlign;
        decimals = other.decimals;
        value.Assign(other.value);
        flags = other.flags;
        codeLength = other.codeLength;
        font = other.font;
        frame = other.frame;
    }
    /// Assign at a position given as column and row: what a slot becoming a cell takes from
    /// the record that governs it.
    void AssignAt(const Cell& other, int32_t atColumn, int32_t atRow)
    {
        Assign(other);
        column = int16_t(atColumn);
        row = int16_t(atRow);
    }
    /// Assign, then the position becomes (pos.A() column, pos.B() row).
    void AssignAt(const Cell& other, const Pair& pos);
    /// Exchanges everything but the position with other: attributes, value, flags, code
    /// length and code. Allocates nothing and cannot fail.
    void SwapContent(Cell& other);

    // Painting (core/cellpaint.cpp); rectangles in the device's logical units
    /// Draws the display text, aligned in cellRect, and the frame lines, all clipped to
    /// clipRect (which may reach into empty neighbours so a text can run over them). The
    /// caller has filled the background and drawn the grid; font is the cell's font with its
    /// size in pixels. A number wider than clipRect shows number signs instead.
    void Paint(OutputDevice& device, const Rectangle& cellRect, const Rectangle& clipRect,
               const Font& font) const;
    /// The frame lines alone, without clipping (printing draws them after all texts).
    void PaintFrame(OutputDevice& device, const Rectangle& cellRect) const;

    // Frame
    void SetFrame(uint16_t frameWord) { frame = frameWord; }
    uint16_t GetFrame() const { return frame; }
    /// Style (the pen style's low four bits) and colour name from the pen; the sides stay.
    void SetFramePen(const Pen& pen);

    // Flags
    bool IsPresent() const { return (flags & CF_PRESENT) != 0; }
    bool IsComputed() const { return (flags & CF_COMPUTED) != 0; }
    /// The background colour name, 0..15.
    uint8_t GetBackground() const
    {
        return uint8_t((flags & CF_BACKGROUND_MASK) >> CF_BACKGROUND_SHIFT);
    }
    /// Writes bits 3 to 6 only (colour names above 15 keep their low four bits).
    void SetBackground(uint8_t colorName)
    {
        flags = uint8_t((flags & CF_BACKGROUND_KEEP) | ((colorName & 0x0F) << CF_BACKGROUND_SHIFT));
    }

    // Formula code
    bool HasFormula() const { return code != nullptr; }
    uint16_t GetCodeLength() const { return codeLength & CODE_LENGTH_MASK; }
    /// Writes bits 0 to 10 (a longer length keeps its low 11 bits); bits 11 to 15 stay.
    void SetCodeLength(uint16_t length)
    {
        codeLength = uint16_t((codeLength & ~CODE_LENGTH_MASK) | (length & CODE_LENGTH_MASK));
    }
    /// Replaces the code by a copy of length bytes (1..MAX_CODE_LENGTH; bytes may point into
    /// this record's own code) in a new block; the flags stay. False when the length is out of
    /// range or memory runs out; the record then holds no code (as after ReleaseCode).
    [[nodiscard]] bool SetCode(const uint8_t* bytes, uint16_t length);
    /// SetCode for an entry over a formula: a block this record alone holds, of the same
    /// length, takes the new bytes in place (it is checked anew); otherwise a new block.
    [[nodiscard]] bool ReplaceCode(const uint8_t* bytes, uint16_t length);
    /// Holds the block of other's code as well, with the block's length; a record without code
    /// makes this one a constant (as ReleaseCode). Allocates nothing and cannot fail.
    void ShareCode(const Cell& other) { ShareCode(other.code); }
    /// The same with a block some record holds (its `code`), or nullptr.
    void ShareCode(const uint8_t* block);
    /// True when the record holds code that passed the validator over its code length: what
    /// the evaluator needs before it runs it.
    bool IsCodeSound() const
    {
        if (code && GetCodeLength() == CodeBlock::GetLength(code))
            return CodeBlock::IsSound(code);
        return IsCutCodeSound();
    }
    /// Drops the code; the length becomes 0. The record is then a constant, and constants are
    /// always computed: CF_COMPUTED is set and CF_COMPUTING cleared.
    void ReleaseCode();

    /// Counts every change of which records hold code (a record gaining, losing or exchanging
    /// its code); a list of formula cells built at one count is complete while it lasts.
    static uint32_t GetCodeEpoch();

private:
    void DropCode();             // releases the block; code becomes nullptr
    bool IsCutCodeSound() const; // IsCodeSound for a length word other than the block's
};

// 40 bytes with an 8-byte pointer: the fields before the code pointer take 32 bytes (the pass
// number fills what the pointer's alignment would leave free). A block holds 256 records, so this
// is what a full sheet costs per cell.
static_assert(sizeof(Cell) <= 40, "the cell store's memory budget depends on the record size");
