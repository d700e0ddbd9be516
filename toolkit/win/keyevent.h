#pragma once
// A key press as the window handlers receive it.
#include "toolkit/win/keycode.h"

#include <cstdint>

/// The key code, the character it types (8-bit Windows-1252, 0 when none) and the repeat
/// count: how many more presses of the key the event stands for (0 for a press and for each
/// auto-repeat; more only when the system folded several repeats into one event). Plain value.
class KeyEvent
{
public:
    KeyEvent() = default;
    KeyEvent(char charCode, const KeyCode& keyCode, uint16_t repeat = 0)
        : m_keyCode(keyCode), m_charCode(charCode), m_repeat(repeat)
    {
    }

    const KeyCode& GetKeyCode() const { return m_keyCode; }
    char GetCharCode() const { return m_charCode; }
    uint16_t GetRepeat() const { return m_repeat; }

private:
    KeyCode m_keyCode;
    char m_charCode = 0;
    uint16_t m_repeat = 0;
};
