#include "core/cell.h"

#include "core/numberformat.h"
#include "resources/resourceids.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/pair.h"
#include "toolkit/tools/resid.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/pen.h"

#include <cstring>
#include <utility>

namespace {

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

String FormatNumber(double number, uint16_t format, uint8_t decimals)
{
    NumberFormat& fmt = GetDisplayFormat();
    fmt.value = number;
    switch (format) {
    case FK_GENERAL:
        return fmt.FormatGeneral();
    case FK_FIXED:
        return fmt.FormatFixed(decimals);
    case FK_DATE:
        return fmt.FormatDate();
    case FK_LONGDATE:
        return fmt.FormatLongDate();
    case FK_DATE_SHORTYEAR:
        return fmt.FormatDateShortYear();
    case FK_TIME:
        return fmt.FormatTime();
    case FK_TIME_SECONDS:
        return fmt.FormatTimeSeconds();
    case FK_DATETIME:
        return fmt.FormatDateTime();
    case FK_CURRENCY:
        return fmt.FormatCurrency(decimals);
    case FK_PERCENT:
        return fmt.FormatPercent(decimals);
    default:
        return String(ResId(STR_NO_FORMAT));
    }
}

} // namespace

String Cell::GetDisplayText() const
{
    switch (value.GetKind()) {
    case VK_NUMBER:
        return FormatNumber(value.GetVal(), format, decimals);
    case VK_TEXT:
        return value.GetText();
    case VK_NA:
        return String(ResId(STR_NA));
    case VK_ERROR:
        return String(ResId(STR_ERROR));
    default: // empty, pending, range and unknown kinds
        return String();
    }
}

void Cell::ResetDisplayFormat(const International& international)
{
    DisplayFormat& state = GetDisplayFormatState();
    state.format.Init(international);
    state.ready = true;
}

void Cell::Assign(const Cell& other)
{
    if (&other == this)
        return;
    // The copy gets no code; releasing ours first means overwriting a formula cannot leak it.
    ReleaseCode();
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

void Cell::AssignAt(const Cell& other, const Pair& pos)
{
    Assign(other);
    column = int16_t(pos.A());
    row = int16_t(pos.B());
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
    std::swap(code, other.code);
}

void Cell::SetFramePen(const Pen& pen)
{
    frame = MakeFrameStyle(frame, uint8_t(pen.GetStyle() & 0x0F),
                           uint8_t(pen.GetColor().GetColorName()));
}

bool Cell::SetCode(const uint8_t* bytes, uint16_t length)
{
    uint8_t* copy = nullptr;
    if (bytes && length > 0 && length <= MAX_CODE_LENGTH)
        copy = TryNewArray<uint8_t>(length);
    if (!copy) {
        ReleaseCode();
        return false;
    }
    // Copy before releasing: bytes may point into our own code.
    std::memcpy(copy, bytes, length);
    delete[] code;
    code = copy;
    SetCodeLength(length);
    return true;
}

void Cell::ReleaseCode()
{
    delete[] code;
    code = nullptr;
    SetCodeLength(0);
    flags = uint8_t((flags | CF_COMPUTED) & ~CF_COMPUTING);
}
