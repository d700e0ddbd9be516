#pragma once
// A mouse press, release or move as the window handlers receive it.
#include "toolkit/tools/pair.h"

#include <cstdint>

// Button bits
constexpr uint16_t MOUSE_LEFT = 0x0001;
constexpr uint16_t MOUSE_MIDDLE = 0x0002;
constexpr uint16_t MOUSE_RIGHT = 0x0004;
// Modifier bits (same as the key modifiers)
constexpr uint16_t MOUSE_SHIFT = 0x1000;
constexpr uint16_t MOUSE_MOD1 = 0x2000; // Ctrl
constexpr uint16_t MOUSE_MOD2 = 0x4000; // Alt

/// Position in pixels of the receiving window's output area (negative or beyond its size
/// while the window captures the mouse), click count (2 for the press of a double click),
/// buttons (for a press or release: the button concerned; for a move: the buttons held) and
/// modifiers. Plain value.
class MouseEvent
{
public:
    MouseEvent() = default;
    MouseEvent(const Point& pos, uint16_t clicks, uint16_t buttons, uint16_t modifiers = 0)
        : m_pos(pos), m_clicks(clicks), m_buttons(buttons), m_modifiers(modifiers)
    {
    }

    const Point& GetPosPixel() const { return m_pos; }
    uint16_t GetClicks() const { return m_clicks; }
    uint16_t GetButtons() const { return m_buttons; }
    uint16_t GetModifier() const { return m_modifiers; }
    bool IsLeft() const { return (m_buttons & MOUSE_LEFT) != 0; }
    bool IsMiddle() const { return (m_buttons & MOUSE_MIDDLE) != 0; }
    bool IsRight() const { return (m_buttons & MOUSE_RIGHT) != 0; }
    bool IsShift() const { return (m_modifiers & MOUSE_SHIFT) != 0; }
    bool IsMod1() const { return (m_modifiers & MOUSE_MOD1) != 0; }
    bool IsMod2() const { return (m_modifiers & MOUSE_MOD2) != 0; }

private:
    Point m_pos;
    uint16_t m_clicks = 0;
    uint16_t m_buttons = 0;
    uint16_t m_modifiers = 0;
};
