#pragma once
// Facts about the display the program runs on.
#include "toolkit/tools/pair.h"
#include "toolkit/tools/rectangle.h"
#include "toolkit/win/font.h"

class System
{
public:
    /// The screen's size in pixels (800 x 600 without a display).
    static Size GetScreenSizePixel();
    /// The screens of the desktop (at least one), and the place of each on the virtual
    /// desktop in pixels (the primary screen's 800 x 600 at 0, 0 without a display).
    static uint16_t GetScreenCount();
    static Rectangle GetScreenRectPixel(uint16_t index);
    /// The font of window captions and headers: "MS Sans Serif", 12 pixels high, transparent.
    static Font GetSystemFont();
};
