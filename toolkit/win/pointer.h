#pragma once
// The mouse pointer shown over a window.
#include "toolkit/tools/resid.h"

#include <cstdint>

/// Pointer styles; 0 to 5 are the Toolkit's numbers the program uses.
enum PointerStyle : uint16_t
{
    POINTER_ARROW = 0,
    POINTER_WAIT = 1,
    POINTER_CROSS = 2,
    POINTER_TEXT = 3,
    POINTER_HSIZEBAR = 4, // column sizing: a vertical bar with arrows left and right
    POINTER_VSIZEBAR = 5, // row sizing
    POINTER_HAND = 6,
    POINTER_CLOSEDHAND = 7,
    POINTER_HELP = 8,
    POINTER_MOVE = 9,
    POINTER_NULL = 10 // no pointer visible
};

/// A pointer: a style, or a pointer resource of the program (which names a style to show).
/// Plain value.
class Pointer
{
public:
    Pointer() = default;
    Pointer(PointerStyle style) : m_style(style) {}
    /// The program's pointer resource; an unknown resource shows the arrow.
    explicit Pointer(const ResId& id);

    PointerStyle GetStyle() const { return m_style; }
    /// The resource number, 0 for a plain style.
    uint16_t GetResId() const { return m_resId; }

    friend bool operator==(const Pointer& a, const Pointer& b)
    {
        return a.m_style == b.m_style && a.m_resId == b.m_resId;
    }
    friend bool operator!=(const Pointer& a, const Pointer& b) { return !(a == b); }

private:
    PointerStyle m_style = POINTER_ARROW;
    uint16_t m_resId = 0;
};
