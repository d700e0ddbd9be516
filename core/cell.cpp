/*
 * Turns a cell's value into the text shown for it and manages the formula code block a cell holds.
 * Numbers go through one shared number format into the caller's buffer, while a text value is
 * handed out as its own characters. Code blocks are counted by their holders, so a record retains
 * or creates the new block before it releases the old one. Gaining, losing or exchanging a block
 * also advances a global epoch, which tells holders of formula cell lists that their list is
 * stale.
 */
#include "core/cell.h"

#include "core/formulacode.h"
#include "core/numberformat.h"
#include "resources/resourceids.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/pair.h"
#include "toolkit/tools/resid.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/pen.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Cell::GetCodeEpoch.
uint32_t g_codeEpoch = 0;

// The one number format behind every cell text. It is built from the system's settings at its
// first use and kept, so later changes of the settings do not reach cell texts.
struct DisplayFormat
{
    NumberFormat format;
    bool ready = false;
};

DisplayFormat& GetDisplayFormatState()
{
    static DisplayFormat state;
    return state;
}

NumberFormat& GetDisplayFormat()
{
    DisplayFormat& state = GetDisplayFormatState();
    if (!state.ready) {
        state.format.Init(International());
        state.ready = true;
    }
    return state.format;
}

// Cuts the text at the buffer's capacity and writes no terminating zero, so callers must use the
// returned length.
size_t CopyText(const String& text, char* out)
{
    const size_t length = std::min<size_t>(text.Len(), NUMBER_TEXT_CAPACITY);
    std::memcpy(out, text.GetStr(), length);
    return length;
}

// The number's text by the format into out (NUMBER_TEXT_CAPACITY bytes); the numbers write
// straight into it, the dates and times through their Strings.
size_t WriteNumber(char* out, double number, uint16_t format, uint8_t decimals)
{
    NumberFormat& fmt = GetDisplayFormat();
    // The format object is shared by all cells and keeps the last number, so the value has to be
    // set before any of the calls below.
    fmt.value = number;
    switch (format) {
    case FK_GENERAL:
        return fmt.WriteGeneral(out);
    case FK_FIXED:
        return fmt.WriteFixed(out, decimals);
    case FK_DATE:
        return CopyText(fmt.FormatDate(), out);
    case FK_LONGDATE:
        return CopyText(fmt.FormatLongDate(), out);
    case FK_DATE_SHORTYEAR:
        return CopyText(fmt.FormatDateShortYear(), out);
    case FK_TIME:
        return CopyText(fmt.FormatTime(), out);
    case FK_TIME_SECONDS:
        return CopyText(fmt.FormatTimeSeconds(), out);
    case FK_DATETIME:
        return CopyText(fmt.FormatDateTime(), out);
    case FK_CURRENCY:
        return fmt.WriteCurrency(out, decimals);
    case FK_PERCENT:
        return fmt.WritePercent(out, decimals);
    default:
        return CopyText(String(ResId(STR_NO_FORMAT)), out);
    }
}

} // namespace

String Cell::GetDisplayText() const
{
    if (const String* text = value.GetTextPtr())
        return *text;
    char buffer[NUMBER_TEXT_CAPACITY];
    const char* text = nullptr;
    const size_t length = GetDisplayText(buffer, text);
    return String(text, uint16_t(length));
}

size_t Cell::GetDisplayText(char* buffer, const char*& text) const
{
    // Set first so that every kind but text, even one of length 0, returns a valid pointer.
    text = buffer;
    switch (value.GetKind()) {
    case VK_NUMBER:
        return WriteNumber(buffer, value.GetVal(), format, decimals);
    case VK_TEXT: {
        const String* own = value.GetTextPtr();
        text = own->GetStr();
        return own->Len();
    }
    case VK_NA:
        return CopyText(String(ResId(STR_NA)), buffer);
    case VK_ERROR:
        return CopyText(String(ResId(STR_ERROR)), buffer);
    default: // empty, pending, range and unknown kinds
        return 0;
    }
}

void Cell::ResetDisplayFormat(const International& international)
{
    DisplayFormat& state = GetDisplayFormatState();
    state.format.Init(international);
    // Without this the next GetDisplayFormat would initialise again from the system's settings and
    // discard the ones given here.
    state.ready = true;
}

void Cell::AssignAt(const Cell& other, const Pair& pos)
{
    AssignAt(other, pos.A(), pos.B());
}

void Cell::SwapContent(Cell& other)
{
    std::swap(format, other.format);
    std::swap(horzAlign, other.horzAlign);
    std::swap(vertAlign, other.vertAlign);
    std::swap(decimals, other.decimals);
    value.Swap(other.value);
    std::swap(frame, other.frame);
    std::swap(font, other.font);
    std::swap(flags, other.flags);
    std::swap(codeLength, other.codeLength);
    // Travels with the flags, because it tells which recalculation their computed and computing
    // bits belong to.
    std::swap(pass, other.pass);
    // Swapping two constants leaves the epoch alone, so existing lists of formula cells stay
    // usable.
    if (code || other.code) {
        std::swap(code, other.code);
        ++g_codeEpoch;
    }
}

void Cell::SetFramePen(const Pen& pen)
{
    // Frame 0x3001 with style 1 and colour name 4 becomes 0x3104: the top and bottom bits stay.
    frame = MakeFrameStyle(frame, uint8_t(pen.GetStyle() & 0x0F),
                           uint8_t(pen.GetColor().GetColorName()));
}

uint32_t Cell::GetCodeEpoch()
{
    return g_codeEpoch;
}

// Leaves the length word and the flags as they were; callers that keep the record set them
// afterwards.
void Cell::DropCode()
{
    CodeBlock::Release(code);
    code = nullptr;
    ++g_codeEpoch;
}

bool Cell::SetCode(const uint8_t* bytes, uint16_t length)
{
    // Made before the old block goes: bytes may point into it.
    const uint8_t* block = CodeBlock::Create(bytes, length);
    if (!block) {
        ReleaseCode();
        return false;
    }
    if (code)
        CodeBlock::Release(code);
    code = block;
    pass = 0;
    ++g_codeEpoch;
    SetCodeLength(length);
    return true;
}

bool Cell::ReplaceCode(const uint8_t* bytes, uint16_t length)
{
    // Both lengths must match: a length word that differs from the block's goes through SetCode,
    // which sets it anew. The epoch stays on the in-place path, since the same record still holds
    // code.
    if (code && CodeBlock::GetLength(code) == length && GetCodeLength() == length) {
        if (uint8_t* own = CodeBlock::GetWritable(code)) {
            std::memmove(own, bytes, length);
            CodeBlock::Revalidate(code);
            return true;
        }
    }
    return SetCode(bytes, length);
}

void Cell::ShareCode(const uint8_t* block)
{
    if (!block) {
        ReleaseCode();
        return;
    }
    if (block != code) {
        // Retained before the old block is released, so the new one has this record as a holder
        // throughout.
        CodeBlock::Retain(block);
        if (code)
            CodeBlock::Release(code);
        code = block;
        pass = 0;
        ++g_codeEpoch;
    }
    // Runs for the block already held too, which restores a length word that had come to differ.
    SetCodeLength(CodeBlock::GetLength(code));
}

bool Cell::IsCutCodeSound() const
{
    if (!code)
        return false;
    // A length word changed behind the block's back: only a shorter one stays inside it.
    const uint16_t length = GetCodeLength();
    // With a block of 20 bytes, a word of 12 has its first 12 bytes validated on each call; a word
    // of 30 fails before any byte is read.
    return length < CodeBlock::GetLength(code) && FormulaCode::Validate(code, length) == CODE_OK;
}

void Cell::ReleaseCode()
{
    if (code)
        DropCode();
    SetCodeLength(0);
    // The presence and background bits stay: 0x05 becomes 0x03.
    flags = uint8_t((flags | CF_COMPUTED) & ~CF_COMPUTING);
}
