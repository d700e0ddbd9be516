#pragma once
// The fill attributes of an output device.
#include "toolkit/win/color.h"

#include <cstdint>

/// Fill styles: none, solid, hatches, and the 25/50/75 % dot patterns.
enum BrushStyle : uint16_t
{
    BRUSH_NULL = 0,
    BRUSH_SOLID = 1,
    BRUSH_HORZ = 2,
    BRUSH_VERT = 3,
    BRUSH_CROSS = 4,
    BRUSH_DIAGCROSS = 5,
    BRUSH_UPDIAG = 6,
    BRUSH_DOWNDIAG = 7,
    BRUSH_25 = 8,
    BRUSH_50 = 9,
    BRUSH_75 = 10
};

/// A brush: pattern colour, fill colour (the pattern's background, painted unless the brush is
/// transparent), style. Plain value.
class Brush
{
public:
    /// Solid white.
    Brush() = default;
    Brush(const Color& color, BrushStyle style = BRUSH_SOLID) : m_color(color), m_style(style) {}
    Brush(const Color& color, const Color& fillColor, BrushStyle style)
        : m_color(color), m_fillColor(fillColor), m_style(style)
    {
    }
    explicit Brush(BrushStyle style) : m_style(style) {}

    const Color& GetColor() const { return m_color; }
    const Color& GetFillColor() const { return m_fillColor; }
    BrushStyle GetStyle() const { return m_style; }
    bool IsTransparent() const { return m_transparent; }
    void ChangeColor(const Color& color) { m_color = color; }
    void ChangeFillColor(const Color& color) { m_fillColor = color; }
    void ChangeStyle(BrushStyle style) { m_style = style; }
    void ChangeTransparent(bool transparent) { m_transparent = transparent; }

    bool operator==(const Brush& other) const
    {
        return m_color == other.m_color && m_fillColor == other.m_fillColor &&
               m_style == other.m_style && m_transparent == other.m_transparent;
    }
    bool operator!=(const Brush& other) const { return !(*this == other); }

private:
    Color m_color = Color(COL_WHITE);
    Color m_fillColor = Color(COL_WHITE);
    BrushStyle m_style = BRUSH_SOLID;
    bool m_transparent = false;
};
