#pragma once
// Real key and mouse events for tests, delivered through Qt as the window system would.
#include "toolkit/tools/pair.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/mouseevent.h"

#include <cstdint>

class Window;

class TestInput
{
public:
    /// Press and release of a key at the window's widget: code is a Toolkit key code with its
    /// modifier bits (KEY_SHIFT, KEY_MOD1, KEY_MOD2); ch the character it types (0: none).
    static void Key(Window& window, uint16_t code, char ch = 0);
    /// A key held down: one press and then repeats auto-repeated presses, then the release.
    /// Each auto-repeated event stands for presses presses (a platform may fold several).
    static void KeyRepeat(Window& window, uint16_t code, char ch, uint16_t repeats,
                          uint16_t presses = 1);
    /// The key that types ch (letters, digits, punctuation, blank).
    static void Char(Window& window, char ch);
    static void Text(Window& window, const String& text);
    /// To whatever window has the keyboard focus (nothing when none).
    static void KeyToFocus(uint16_t code, char ch = 0);
    /// To the system's own dialog that runs modally (font, file or print dialog): its focused
    /// control, else the dialog; nothing when none runs.
    static void KeyToSystemDialog(uint16_t code, char ch = 0);
    /// To whatever has the keyboard focus, also in a window the library shows of its own (the
    /// help window).
    static void KeyToFocusWidget(uint16_t code, char ch = 0);
    /// A click on the first link reading text in a text window the library shows of its own
    /// (the help window); false when no such link is shown.
    static bool ClickLink(const String& text);

    /// Mouse events at pos (pixels of the window's output area), through the top-level window
    /// so that capture, enter and leave behave as for a real mouse. buttons: MOUSE_LEFT ...;
    /// modifiers: MOUSE_SHIFT, MOUSE_MOD1, MOUSE_MOD2.
    static void MouseDown(Window& window, const Point& pos, uint16_t buttons = MOUSE_LEFT,
                          uint16_t modifiers = 0);
    static void MouseUp(Window& window, const Point& pos, uint16_t buttons = MOUSE_LEFT,
                        uint16_t modifiers = 0);
    static void MouseMove(Window& window, const Point& pos, uint16_t buttonsHeld = 0);
    static void Click(Window& window, const Point& pos, uint16_t buttons = MOUSE_LEFT);
    /// The mouse wheel turned at pos by eighths of a degree (a notch is 120; forward is
    /// positive), as the system sends it to the window under the mouse.
    static void Wheel(Window& window, const Point& pos, int32_t angle, bool horizontal = false);
    static void DoubleClick(Window& window, const Point& pos);
};
