// Drawing one cell: its display text, aligned and clipped, and its frame lines. The grid pane,
// the printer and the print preview all come here, so everything is in logical units of the
// device it is given.
#include "core/cell.h"

#include "toolkit/tools/rectangle.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/color.h"
#include "toolkit/win/font.h"
#include "toolkit/win/outputdevice.h"
#include "toolkit/win/pen.h"
#include "toolkit/win/region.h"

namespace {

// What a number too wide for its clip rectangle shows instead.
const char OVERFLOW_MARKS[] = "#######################";

// Colour names 0..28 are the toolkit's; 29 (an RGB colour) and anything beyond draw black.
Color FrameColor(uint8_t colorName)
{
    if (colorName > COL_HIGHLIGHT)
        return Color(COL_BLACK);
    return Color(ColorName(colorName));
}

// Styles beyond dash-dotted do not come from the program's own commands; a file may hold one,
// and a visible line is closer to what its writer meant than none.
PenStyle FrameStyle(uint8_t style)
{
    return style > PEN_DASHDOT ? PEN_SOLID : PenStyle(style);
}

Pen& FramePen(uint16_t frame)
{
    // One pen for every cell: it only changes colour and style.
    static Pen pen;
    pen.ChangeColor(FrameColor(GetFrameColorName(frame)));
    pen.ChangeWidth(0);
    pen.ChangeStyle(FrameStyle(GetFrameStyle(frame)));
    return pen;
}

void DrawFrameLines(OutputDevice& device, const Rectangle& rect, uint16_t frame)
{
    // An empty right or bottom edge falls back to the left or top one (the corner helpers).
    const Point topLeft = rect.TopLeft();
    const Point topRight = rect.TopRight();
    const Point bottomLeft = rect.BottomLeft();
    const Point bottomRight = rect.BottomRight();
    if (HasFrameSide(frame, FRAME_LEFT))
        device.DrawLine(topLeft, bottomLeft);
    if (HasFrameSide(frame, FRAME_RIGHT))
        device.DrawLine(topRight, bottomRight);
    if (HasFrameSide(frame, FRAME_TOP))
        device.DrawLine(topLeft, topRight);
    if (HasFrameSide(frame, FRAME_BOTTOM))
        device.DrawLine(bottomLeft, bottomRight);
}

// Repeats text after itself so that it runs past the cell's right edge: copies enough to cover
// the slack and one more (the clip cuts the rest). An empty text has no width to repeat.
void RepeatForFill(String& text, int32_t slack, int32_t textWidth)
{
    if (textWidth <= 0 || text.IsEmpty())
        return;
    const String single = text;
    const int32_t copies = slack / textWidth + 1;
    for (int32_t i = 0; i < copies; ++i) {
        if (text.Len() > STRING_LEN - 1 - single.Len())
            return; // a String holds no more; the clip would cut it long before this
        text.Append(single);
    }
}

int32_t HorizontalOffset(uint8_t align, bool isNumber, int32_t slack)
{
    switch (align) {
    case HA_STANDARD:
        return isNumber ? slack : 0;
    case HA_RIGHT:
        return slack;
    case HA_CENTER:
        return slack / 2;
    default: // left, fill, and values no command sets
        return 0;
    }
}

int32_t VerticalOffset(uint8_t align, int32_t slack)
{
    switch (align) {
    case VA_BOTTOM:
        return slack;
    case VA_CENTER:
        return slack / 2;
    default: // top, and values no command sets
        return 0;
    }
}

} // namespace

void Cell::Paint(OutputDevice& device, const Rectangle& cellRect, const Rectangle& clipRect,
                 const Font& font) const
{
    device.ChangeClipRegion(Region(clipRect));
    if (!value.IsEmpty()) {
        String text = GetDisplayText();
        Font deviceFont(font);
        deviceFont.ChangeSize(device.PixelToLogic(font.GetSize()));
        device.ChangeFont(deviceFont);

        const Size textSize = device.GetTextSize(text);
        const int32_t slack = cellRect.GetWidth() - textSize.Width();
        const int32_t verticalSlack = cellRect.GetHeight() - textSize.Height();
        const bool isNumber = value.IsNumber();
        const bool fits = !isNumber || clipRect.GetWidth() >= textSize.Width();

        if (horzAlign == HA_FILL && !isNumber)
            RepeatForFill(text, slack, textSize.Width());
        int32_t x = HorizontalOffset(horzAlign, isNumber, slack);
        int32_t y = VerticalOffset(vertAlign, verticalSlack);
        if (x < 0)
            x = 0;
        if (y < 0)
            y = 0;

        if (fits)
            device.DrawText(Point(cellRect.Left() + x, cellRect.Top() + y), text);
        else
            device.DrawText(cellRect.TopLeft(), String(OVERFLOW_MARKS));
    }
    device.ChangePen(FramePen(frame));
    DrawFrameLines(device, cellRect, frame);
}

void Cell::PaintFrame(OutputDevice& device, const Rectangle& cellRect) const
{
    // A pen of its own: printing interleaves this with Paint.
    static Pen pen;
    pen.ChangeColor(FrameColor(GetFrameColorName(frame)));
    pen.ChangeWidth(0);
    pen.ChangeStyle(FrameStyle(GetFrameStyle(frame)));
    device.ChangePen(pen);
    DrawFrameLines(device, cellRect, frame);
}
