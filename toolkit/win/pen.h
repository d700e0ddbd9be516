#pragma once
// The line attributes of an output device.
#include "toolkit/win/color.h"

#include <cstdint>

/// Line styles: none, solid, dotted, dashed, dash-dotted.
enum PenStyle : uint16_t
{
    PEN_NULL = 0,
    PEN_SOLID = 1,
    PEN_DOT = 2,
    PEN_DASH = 3,
    PEN_DASHDOT = 4
};

/// A pen: colour, width in logical units of the device it is selected into (0 is the thinnest
/// line the device draws, one pixel) and style. Plain value.
class Pen
{
public:
    /// Solid black, width 0.
    Pen() = default;
    Pen(const Color& color, uint16_t width = 0, PenStyle style = PEN_SOLID)
        : m_color(color), m_width(width), m_style(style)
    {
    }
    explicit Pen(PenStyle style) : m_style(style) {}

    const Color& GetColor() const { return m_color; }
    uint16_t GetWidth() const { return m_width; }
    PenStyle GetStyle() const { return m_style; }
    void ChangeColor(const Color& color) { m_color = color; }
    void ChangeWidth(uint16_t width) { m_width = width; }
    void ChangeStyle(PenStyle style) { m_style = style; }

    bool operator==(const Pen& other) const
    {
        return m_color == other.m_color && m_width == other.m_width && m_style == other.m_style;
    }
    bool operator!=(const Pen& other) const { return !(*this == other); }

private:
    Color m_color;
    uint16_t m_width = 0;
    PenStyle m_style = PEN_SOLID;
};
