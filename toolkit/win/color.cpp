#include "toolkit/win/color.h"

namespace {

struct Rgb8
{
    uint8_t r, g, b;
};

// 0..15: the fixed palette. 16..28: the system colours as a classic desktop sets them,
// fixed here so that nothing drawn or saved depends on the user's theme.
const Rgb8 NAMED_COLORS[COL_USER] = {
    {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},   {128, 0, 0},
    {128, 0, 128},   {128, 128, 0},   {128, 128, 128}, {192, 192, 192}, {0, 0, 255},
    {0, 255, 0},     {0, 255, 255},   {255, 0, 0},     {255, 0, 255},   {255, 255, 0},
    {255, 255, 255}, {192, 192, 192}, // 16 scroll bar
    {0, 128, 128},                    // 17 desktop background
    {0, 0, 128},                      // 18 active caption
    {128, 128, 128},                  // 19 inactive caption
    {255, 255, 255},                  // 20 menu
    {255, 255, 255},                  // 21 window
    {0, 0, 0},                        // 22 window frame
    {0, 0, 0},                        // 23 menu text
    {0, 0, 0},                        // 24 window text
    {192, 192, 192},                  // 25 button face
    {255, 255, 255},                  // 26 button highlight
    {128, 128, 128},                  // 27 button shadow
    {0, 0, 128},                      // 28 selection highlight
};

} // namespace

Color::Color(ColorName name)
{
    ChangeColorName(name);
}

void Color::ChangeColorName(ColorName name)
{
    if (name >= COL_USER) {
        m_name = COL_USER;
        m_red = m_green = m_blue = 0;
        return;
    }
    const Rgb8& rgb = NAMED_COLORS[name];
    m_name = name;
    m_red = uint16_t(rgb.r * 257);
    m_green = uint16_t(rgb.g * 257);
    m_blue = uint16_t(rgb.b * 257);
}
