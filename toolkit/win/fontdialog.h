#pragma once
// The dialog to choose a font.
#include "toolkit/win/font.h"
#include "toolkit/win/winbits.h"

#include <cstdint>

class Window;

/// The font's size here is in tenths of a point (height; width 0). Execute returns 1 when the
/// user chose a font. Through the interaction hook (object: FontDialog*).
class FontDialog
{
public:
    FontDialog(Window* parent, WinBits style = 0);
    ~FontDialog();
    FontDialog(const FontDialog&) = delete;
    FontDialog& operator=(const FontDialog&) = delete;

    void ChangeFont(const Font& font) { m_font = font; }
    const Font& GetFont() const { return m_font; }
    [[nodiscard]] int16_t Execute();

private:
    Window* m_parent;
    Font m_font;
};
