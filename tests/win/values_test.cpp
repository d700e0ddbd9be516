/*
 * Checks the small value classes for drawing: colours, pens, brushes and fonts. The colour tests
 * compare names, components and equality, and the last test pins down what a default pen and brush
 * and a newly made font hold. No window is needed, as the objects are only built, changed and
 * compared.
 */
#include "toolkit/win/brush.h"
#include "toolkit/win/color.h"
#include "toolkit/win/font.h"
#include "toolkit/win/pen.h"

#include <gtest/gtest.h>

namespace {

TEST(Color, NamedColoursCarryTheirTableComponents)
{
    struct Case
    {
        ColorName name;
        uint8_t r, g, b;
    };
    const Case cases[] = {
        {COL_BLACK, 0, 0, 0},         {COL_BLUE, 0, 0, 128},          {COL_BROWN, 128, 128, 0},
        {COL_GRAY, 128, 128, 128},    {COL_LIGHTGRAY, 192, 192, 192}, {COL_LIGHTRED, 255, 0, 0},
        {COL_YELLOW, 255, 255, 0},    {COL_WHITE, 255, 255, 255},     {COL_3DFACE, 192, 192, 192},
        {COL_3DLIGHT, 255, 255, 255}, {COL_3DSHADOW, 128, 128, 128},
    };
    for (const Case& c : cases) {
        const Color color(c.name);
        EXPECT_EQ(color.GetColorName(), c.name);
        // The table has 8-bit components and Color has 16-bit ones. Multiplying by 257 spreads the
        // range fully: 255 becomes 65535 and 128 becomes 32896.
        EXPECT_EQ(color.GetRed(), c.r * 257);
        EXPECT_EQ(color.GetGreen(), c.g * 257);
        EXPECT_EQ(color.GetBlue(), c.b * 257);
    }
}

TEST(Color, ComponentsMakeAUserColourEqualToTheNamedOne)
{
    Color c(0xFFFF, 0xFFFF, 0xFFFF);
    EXPECT_EQ(c.GetColorName(), COL_USER);
    // The names differ, COL_USER and COL_WHITE, yet the colours are equal: equality goes by the
    // components.
    EXPECT_EQ(c, Color(COL_WHITE));
    Color named(COL_RED);
    // Changing a single component, even by 1, also drops the name.
    named.ChangeGreen(1);
    EXPECT_EQ(named.GetColorName(), COL_USER);
    EXPECT_NE(named, Color(COL_RED));
    EXPECT_EQ(Color(), Color(COL_BLACK));
    // A number that is no named colour is accepted and ends up as a user colour.
    EXPECT_EQ(Color(ColorName(200)).GetColorName(), COL_USER);
}

TEST(PenBrushFont, Defaults)
{
    const Pen pen;
    EXPECT_EQ(pen.GetColor(), Color(COL_BLACK));
    EXPECT_EQ(pen.GetWidth(), 0);
    EXPECT_EQ(pen.GetStyle(), PEN_SOLID);
    const Brush brush;
    EXPECT_EQ(brush.GetColor(), Color(COL_WHITE));
    EXPECT_EQ(brush.GetStyle(), BRUSH_SOLID);
    EXPECT_FALSE(brush.IsTransparent());

    Font font(String("Courier"), Size(0, 16));
    EXPECT_EQ(font.GetName(), String("Courier"));
    EXPECT_EQ(font.GetSize(), Size(0, 16));
    EXPECT_TRUE(font.IsTransparent());
    EXPECT_EQ(font.GetAlign(), ALIGN_TOP);
    Font other = font;
    EXPECT_EQ(other, font);
    // Changing the copy must leave the original alone, or the two would still compare equal.
    other.ChangeItalic(true);
    EXPECT_NE(other, font);
}

} // namespace
