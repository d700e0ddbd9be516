#pragma once
// A colour as the Toolkit keeps it: a colour name plus 16-bit red, green and blue components.
#include <cstdint>

/// The Toolkit's colour names. 0 to 15 are the fixed palette colours; 16 to 28 stand for the
/// desktop's system colours (here a fixed table, so drawings and files never depend on the
/// screen); COL_USER marks a colour given by its components.
enum ColorName : uint16_t
{
    COL_BLACK = 0,
    COL_BLUE,
    COL_GREEN,
    COL_CYAN,
    COL_RED,
    COL_MAGENTA,
    COL_BROWN,
    COL_GRAY,
    COL_LIGHTGRAY,
    COL_LIGHTBLUE,
    COL_LIGHTGREEN,
    COL_LIGHTCYAN,
    COL_LIGHTRED,
    COL_LIGHTMAGENTA,
    COL_YELLOW,
    COL_WHITE = 15,
    COL_SCROLLBAR = 16,
    COL_BACKGROUND = 17,
    COL_ACTIVECAPTION = 18,
    COL_INACTIVECAPTION = 19,
    COL_MENU = 20,
    COL_WINDOW = 21,
    COL_WINDOWFRAME = 22,
    COL_MENUTEXT = 23,
    COL_WINDOWTEXT = 24,
    COL_3DFACE = 25,
    COL_3DLIGHT = 26,
    COL_3DSHADOW = 27,
    COL_HIGHLIGHT = 28,
    COL_USER = 29
};

/// A colour value. Named colours carry their name (GetColorName) and the components of the
/// fixed table; a colour built from components, or changed component-wise, is COL_USER.
/// Two colours are equal when their components are equal: a named colour read back from a
/// file as its components is the same colour.
class Color
{
public:
    /// Black.
    Color() = default;
    Color(ColorName name);
    /// Components in 16 bits each, as the Toolkit keeps them (an 8-bit value times 257).
    Color(uint16_t red, uint16_t green, uint16_t blue)
        : m_name(COL_USER), m_red(red), m_green(green), m_blue(blue)
    {
    }
    /// Convenience: components given in 8 bits.
    static Color FromRgb8(uint8_t red, uint8_t green, uint8_t blue)
    {
        return Color(uint16_t(red * 257), uint16_t(green * 257), uint16_t(blue * 257));
    }

    // Components (16-bit)
    uint16_t GetRed() const { return m_red; }
    uint16_t GetGreen() const { return m_green; }
    uint16_t GetBlue() const { return m_blue; }
    /// Each change makes the colour a COL_USER colour.
    void ChangeRed(uint16_t red)
    {
        m_red = red;
        m_name = COL_USER;
    }
    void ChangeGreen(uint16_t green)
    {
        m_green = green;
        m_name = COL_USER;
    }
    void ChangeBlue(uint16_t blue)
    {
        m_blue = blue;
        m_name = COL_USER;
    }
    /// The 8-bit components (the high byte of each).
    uint8_t GetRed8() const { return uint8_t(m_red >> 8); }
    uint8_t GetGreen8() const { return uint8_t(m_green >> 8); }
    uint8_t GetBlue8() const { return uint8_t(m_blue >> 8); }

    /// 0..28 for a named colour, COL_USER for one given by its components.
    ColorName GetColorName() const { return m_name; }
    /// Sets the name and the components of the table; a name above 28 gives COL_USER black.
    void ChangeColorName(ColorName name);

    bool operator==(const Color& other) const
    {
        return m_red == other.m_red && m_green == other.m_green && m_blue == other.m_blue;
    }
    bool operator!=(const Color& other) const { return !(*this == other); }

private:
    ColorName m_name = COL_BLACK;
    uint16_t m_red = 0;
    uint16_t m_green = 0;
    uint16_t m_blue = 0;
};
