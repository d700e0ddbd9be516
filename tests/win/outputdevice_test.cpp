#include "tests/win/canvas.h"
#include "toolkit/win/application.h"
#include "toolkit/win/bitmap.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/metaaction.h"
#include "toolkit/win/test/testseam.h"
#include "toolkit/win/virtualdevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MapMode, UnitsConvertAtTheFixedScreenResolution)
{
    Canvas dev;
    struct Case
    {
        MapUnit unit;
        int32_t logic;
        int32_t pixels;
    };
    const Case cases[] = {
        {MAP_100TH_MM, 2646, 100}, {MAP_10TH_MM, 254, 96},  {MAP_10TH_MM, 1500, 567},
        {MAP_MM, 254, 960},        {MAP_CM, 254, 9600},     {MAP_1000TH_INCH, 1000, 96},
        {MAP_100TH_INCH, 100, 96}, {MAP_10TH_INCH, 10, 96}, {MAP_INCH, 2, 192},
        {MAP_POINT, 12, 16},       {MAP_TWIP, 1440, 96},    {MAP_PIXEL, 37, 37},
        {MAP_10TH_MM, 1, 0},       {MAP_10TH_MM, 2, 1},     {MAP_10TH_MM, -2, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dev.LogicToPixel(Size(c.logic, c.logic), MapMode(c.unit)),
                  Size(c.pixels, c.pixels))
            << "unit " << c.unit << " value " << c.logic;
    }
    // Back again: 64 px are 169 tenths of a millimetre, 42 of them 16 px.
    EXPECT_EQ(dev.PixelToLogic(Size(64, 16), MapMode(MAP_10TH_MM)), Size(169, 42));
    EXPECT_EQ(dev.PixelToLogic(Size(100, 1), MapMode(MAP_100TH_MM)), Size(2646, 26));
    EXPECT_EQ(dev.PixelToLogic(Size(16, 16), MapMode(MAP_POINT)), Size(12, 12));
}

TEST(MapMode, RoundsHalvesAwayFromZeroAndAddsTheOrigin)
{
    Canvas dev;
    const MapMode half(MAP_PIXEL, Point(), Fraction(1, 2), Fraction(1, 2));
    EXPECT_EQ(dev.LogicToPixel(Point(1, -1), half), Point(1, -1));
    EXPECT_EQ(dev.LogicToPixel(Point(3, -3), half), Point(2, -2));
    EXPECT_EQ(dev.LogicToPixel(Point(4, 5), half), Point(2, 3));

    const MapMode moved(MAP_10TH_MM, Point(254, 508), Fraction(1, 1), Fraction(1, 1));
    EXPECT_EQ(dev.LogicToPixel(Point(0, 0), moved), Point(96, 192));
    EXPECT_EQ(dev.PixelToLogic(Point(96, 192), moved), Point(0, 0));
    // Sizes ignore the origin; an empty side stays empty.
    EXPECT_EQ(dev.LogicToPixel(Size(254, 254), moved), Size(96, 96));
    const Rectangle r = dev.LogicToPixel(Rectangle(Point(0, 0), Size(254, 0)), moved);
    EXPECT_EQ(r.Left(), 96);
    EXPECT_EQ(r.Bottom(), RECT_EMPTY);

    // A scale of 0 or an invalid one never divides by zero.
    const MapMode zero(MAP_PIXEL, Point(), Fraction(0, 1), Fraction(1, 0));
    EXPECT_EQ(dev.LogicToPixel(Point(5, 5), zero), Point(0, 0));
    EXPECT_EQ(dev.PixelToLogic(Point(5, 5), zero), Point(0, 0));
}

// A drawing that puts its own (0, 0) at a point of the device's mode (as a chart drawn into its
// place on a page does) lands exactly there, whatever the two units and scales are.
TEST(MapMode, OriginsMoveBetweenModesWithoutRoundingThroughPixels)
{
    Canvas dev;
    const MapMode page(MAP_10TH_MM, Point(7, -3), Fraction(1, 1), Fraction(1, 1));
    const MapMode chart(MAP_10TH_MM);
    // Same unit and scale: the origins simply add up.
    EXPECT_EQ(dev.DeviceLogicToLogic(Point(100, 200), page, chart), Point(107, 197));
    // Another unit: one rounding, of the exact value (254 tenths of a millimetre are 96 px).
    EXPECT_EQ(dev.DeviceLogicToLogic(Point(254, 508), MapMode(MAP_10TH_MM), MapMode(MAP_PIXEL)),
              Point(96, 192));
    EXPECT_EQ(dev.DeviceLogicToLogic(Point(1, 1), MapMode(MAP_10TH_MM), MapMode(MAP_100TH_MM)),
              Point(10, 10));
    // A third of the scale: 10 units are 3.33 plain ones, and 30 exactly 10.
    const MapMode zoomed(MAP_10TH_MM, Point(), Fraction(1, 3), Fraction(1, 3));
    EXPECT_EQ(dev.DeviceLogicToLogic(Point(10, 10), zoomed, MapMode(MAP_10TH_MM)), Point(3, 3));
    EXPECT_EQ(dev.DeviceLogicToLogic(Size(30, -30), zoomed, MapMode(MAP_10TH_MM)), Size(10, -10));

    // Drawing at (0, 0) after the origin moved to (254, 127) of the zoomed page mode.
    dev.ChangeMapMode(MapMode(MAP_10TH_MM, Point(0, 0), Fraction(2, 1), Fraction(2, 1)));
    MapMode moved(MAP_10TH_MM, Point(), Fraction(2, 1), Fraction(2, 1));
    moved.ChangeOrigin(dev.DeviceLogicToLogic(Point(64, 32), dev.GetMapMode(), moved));
    dev.ChangeMapMode(moved);
    EXPECT_EQ(dev.LogicToPixel(Point(0, 0)), Point(48, 24));
    dev.ChangePen(Pen(PEN_NULL));
    dev.ChangeFillInBrush(Brush(Color(COL_BLACK)));
    dev.DrawRect(Rectangle(0, 0, 4, 4));
    EXPECT_TRUE(dev.IsBlack(48, 24));
    EXPECT_TRUE(dev.IsWhite(47, 24));
    EXPECT_TRUE(dev.IsWhite(48, 23));
}

TEST(MapMode, LogicToLogicRoundsOnceWithoutWholePixels)
{
    const MapMode pixel(MAP_PIXEL);
    const MapMode tenth(MAP_10TH_MM);
    // One pixel is 2.6458 tenths of a millimetre; through whole pixels 1 tenth would be 0.
    EXPECT_EQ(OutputDevice::LogicToLogic(Size(1, 1), pixel, tenth), Size(3, 3));
    EXPECT_EQ(OutputDevice::LogicToLogic(Size(1, 10), tenth, MapMode(MAP_100TH_MM)), Size(10, 100));
    EXPECT_EQ(OutputDevice::LogicToLogic(Size(127, 254), tenth, MapMode(MAP_100TH_INCH)),
              Size(50, 100));
    // Halves away from zero, both signs.
    const MapMode half(MAP_PIXEL, Point(), Fraction(1, 2), Fraction(1, 2));
    EXPECT_EQ(OutputDevice::LogicToLogic(Point(3, -3), half, pixel), Point(2, -2));
    EXPECT_EQ(OutputDevice::LogicToLogic(Point(1, -1), half, pixel), Point(1, -1));
    // Origins: added in the source, taken off in the target.
    const MapMode from(MAP_MM, Point(10, 0), Fraction(1, 1), Fraction(1, 1));
    const MapMode to(MAP_10TH_MM, Point(-5, 7), Fraction(1, 1), Fraction(1, 1));
    EXPECT_EQ(OutputDevice::LogicToLogic(Point(1, 2), from, to), Point(115, 13));
    EXPECT_EQ(OutputDevice::LogicToLogic(Size(1, 2), from, to), Size(10, 20));
}

TEST(MapMode, AppFontUnitsFollowTheApplicationFont)
{
    Canvas dev;
    OutputDevice::SetAppFontMetric(8, 16);
    EXPECT_EQ(dev.LogicToPixel(Size(4, 8), MapMode(MAP_APPFONT)), Size(8, 16));
    EXPECT_EQ(dev.LogicToPixel(Size(40, 12), MapMode(MAP_APPFONT)), Size(80, 24));

    // The application font sets them as the desktop did: the average of the 52 letters,
    // rounded (not the font's own average width, which is the narrower one here), and the
    // height of a line.
    Font font(String("MS Sans Serif"), Size(0, 12));
    font.ChangeWeight(WEIGHT_BOLD);
    GetpApp()->ChangeAppFont(font);
    dev.ChangeFont(font);
    const int32_t letters =
        dev.GetTextSize(String("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")).Width();
    const Size cell((letters / 26 + 1) / 2, dev.GetTextSize(String("X")).Height());
    EXPECT_EQ(cell, Size(8, 14));
    EXPECT_EQ(dev.LogicToPixel(Size(4, 8), MapMode(MAP_APPFONT)), cell);
    GetpApp()->ChangeAppFont(Font(String("MS Sans Serif"), Size(0, 12)));
    OutputDevice::SetAppFontMetric(6, 14);
}

TEST(Drawing, RectanglesIncludeTheirEdgesAndFillInside)
{
    Canvas dev;
    dev.ChangePen(Pen(Color(COL_BLACK)));
    dev.ChangeFillInBrush(Brush(Color(COL_RED)));
    dev.DrawRect(Rectangle(10, 10, 19, 14));
    EXPECT_TRUE(dev.IsBlack(10, 10));
    EXPECT_TRUE(dev.IsBlack(19, 14));
    EXPECT_TRUE(dev.IsWhite(20, 14));
    EXPECT_TRUE(dev.IsWhite(19, 15));
    EXPECT_EQ(dev.At(11, 11), Color(COL_RED));
    EXPECT_EQ(dev.Count(Color(COL_RED), Rectangle(10, 10, 19, 14)), 8 * 3);
    // No pen: the fill covers the whole rectangle.
    dev.ChangePen(Pen(PEN_NULL));
    dev.DrawRect(Rectangle(30, 10, 31, 11));
    EXPECT_EQ(dev.Count(Color(COL_RED), Rectangle(30, 10, 31, 11)), 4);
    // Lines include both ends.
    dev.ChangePen(Pen(Color(COL_BLUE)));
    dev.DrawLine(Point(5, 30), Point(9, 30));
    EXPECT_EQ(dev.Count(Color(COL_BLUE), Rectangle(0, 30, 63, 30)), 5);
}

TEST(Drawing, XorWithABlackPenInvertsAndRestoresWhenDrawnTwice)
{
    Canvas dev;
    dev.ChangeFillInBrush(Brush(Color(COL_YELLOW)));
    dev.ChangePen(Pen(PEN_NULL));
    dev.DrawRect(Rectangle(0, 0, 31, 47)); // half yellow, half white
    const std::vector<uint32_t> before = dev.Pixels();

    struct Case
    {
        Pen pen;
        Brush fill;
    };
    const Case cases[] = {
        {Pen(Color(COL_BLACK), 0, PEN_DOT), Brush(BRUSH_NULL)},
        {Pen(Color(COL_BLACK), 2, PEN_SOLID), Brush(BRUSH_NULL)},
        {Pen(Color(COL_BLACK), 0, PEN_DASH), Brush(BRUSH_NULL)},
    };
    for (const Case& c : cases) {
        dev.ChangeRasterOp(ROP_XOR);
        dev.ChangePen(c.pen);
        dev.ChangeFillInBrush(c.fill);
        dev.DrawRect(Rectangle(20, 5, 45, 30));
        dev.DrawLine(Point(0, 40), Point(63, 40));
        // Visible: white pixels under the frame turn black, yellow ones blue.
        EXPECT_TRUE(dev.IsBlack(32, 5));
        EXPECT_EQ(dev.At(20, 5), Color(COL_LIGHTBLUE));
        EXPECT_NE(dev.Pixels(), before);
        dev.DrawRect(Rectangle(20, 5, 45, 30));
        dev.DrawLine(Point(0, 40), Point(63, 40));
        dev.ChangeRasterOp(ROP_OVERPAINT);
        EXPECT_EQ(dev.Pixels(), before)
            << "pen style " << c.pen.GetStyle() << " width " << c.pen.GetWidth();
    }
    // A white pen in XOR leaves everything as it is.
    dev.ChangeRasterOp(ROP_XOR);
    dev.ChangePen(Pen(Color(COL_WHITE)));
    dev.DrawRect(Rectangle(2, 2, 40, 40));
    EXPECT_EQ(dev.Pixels(), before);
}

TEST(Drawing, HighlightAndInvertRestoreWhenRepeated)
{
    Canvas dev;
    const std::vector<uint32_t> before = dev.Pixels();
    dev.HighlightRect(Rectangle(4, 4, 13, 9));
    EXPECT_TRUE(dev.IsBlack(4, 4));
    EXPECT_TRUE(dev.IsBlack(13, 9));
    EXPECT_TRUE(dev.IsWhite(14, 9));
    EXPECT_EQ(dev.Count(Color(COL_BLACK), Rectangle(0, 0, 63, 47)), 10 * 6);
    dev.HighlightRect(Rectangle(4, 4, 13, 9));
    EXPECT_EQ(dev.Pixels(), before);
    dev.InvertRect(Rectangle(0, 0, 1, 1));
    dev.InvertRect(Rectangle(0, 0, 1, 1));
    EXPECT_EQ(dev.Pixels(), before);
}

TEST(Drawing, TextStartsAtTheTopLeftOfItsCell)
{
    Canvas dev(120, 60);
    Font font(String("MS Sans Serif"), Size(0, 20));
    font.ChangeColor(Color(COL_BLACK));
    dev.ChangeFont(font);
    const Size size = dev.GetTextSize(String("HX"));
    const FontMetric metric = dev.GetFontMetric();
    EXPECT_GT(size.Width(), 10);
    EXPECT_EQ(size.Height(), metric.ascent + metric.descent);
    EXPECT_NEAR(dev.GetTextSize(String("HXHX")).Width(), 2 * size.Width(), 1);

    dev.DrawText(Point(30, 20), String("HX"));
    // Ink only inside the cell, and the capital's top reaches near the cell's top.
    Rectangle ink;
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 120; ++x)
            if (dev.At(x, y).GetRed8() < 128)
                ink.Union(Rectangle(x, y, x, y));
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.Left(), 30);
    EXPECT_GE(ink.Top(), 20);
    EXPECT_LE(ink.Right(), 30 + size.Width());
    EXPECT_LE(ink.Bottom(), 20 + size.Height());
    EXPECT_LE(ink.Top(), 20 + metric.ascent / 3);

    // An opaque font fills its cell with the fill colour.
    font.ChangeTransparent(false);
    font.ChangeFillColor(Color(COL_YELLOW));
    dev.ChangeFont(font);
    dev.DrawText(Point(0, 0), String("i"));
    EXPECT_EQ(dev.At(0, 0), Color(COL_YELLOW));
    EXPECT_EQ(dev.At(0, size.Height() - 1), Color(COL_YELLOW));
}

// Layout tests state exact numbers: with fixed metrics a text measures by the font's height.
TEST(Drawing, FixedTextMetricsMeasureByTheFontHeightAlone)
{
    Canvas dev;
    TestSeam::SetFixedTextMetrics(true);
    dev.ChangeMapMode(MapMode(MAP_10TH_MM));
    dev.ChangeFont(Font(String("MS Sans Serif"), Size(0, 40)));
    EXPECT_EQ(dev.GetTextSize(String("XXXXX")), Size(100, 40));
    EXPECT_EQ(dev.GetFontMetric().ascent, 32);
    dev.ChangeFont(Font(String("Courier"), Size(12, 40)));
    EXPECT_EQ(dev.GetTextSize(String("XX100%")), Size(72, 40));
    // Unsized: 12 points, 16 px, 42 tenths of a millimetre; never 0 high.
    dev.ChangeFont(Font());
    EXPECT_EQ(dev.GetTextSize(String("X")), Size(21, 42));
    dev.ChangeFont(Font(String(""), Size(0, 1)));
    EXPECT_EQ(dev.GetTextSize(String("X")), Size(1, 1));
    TestSeam::SetFixedTextMetrics(false);
    dev.ChangeFont(Font(String("MS Sans Serif"), Size(0, 40)));
    EXPECT_NE(dev.GetTextSize(String("iiiii")).Width(), dev.GetTextSize(String("WWWWW")).Width());
}

TEST(Drawing, FontsStretchedFarStillDraw)
{
    // Text 64 pixels high made 30000 wide: the stretch is limited, the text drawn.
    Canvas dev;
    Font font(String("Courier"), Size(30000, 64));
    font.ChangeTransparent(false);
    font.ChangeFillColor(Color(COL_BLACK));
    dev.ChangeFont(font);
    dev.DrawText(Point(0, 0), String("\xa9"
                                     "e"));
    EXPECT_TRUE(dev.IsBlack(2, 2));
}

TEST(Drawing, FaceNamesMapToThePackagedFonts)
{
    Canvas dev;
    Font courier(String("Courier"), Size(0, 16));
    dev.ChangeFont(courier);
    // A fixed face: every character advances the same.
    EXPECT_EQ(dev.GetTextSize(String("iiii")).Width(), dev.GetTextSize(String("WWWW")).Width());
    Font sans(String("MS Sans Serif"), Size(0, 16));
    dev.ChangeFont(sans);
    EXPECT_LT(dev.GetTextSize(String("iiii")).Width(), dev.GetTextSize(String("WWWW")).Width());
    // An unsized font is 12 points high.
    dev.ChangeFont(Font());
    Font twelve(String(""), Size(0, 16));
    const int32_t h = dev.GetTextHeight();
    dev.ChangeFont(twelve);
    EXPECT_EQ(h, dev.GetTextHeight());
}

TEST(Drawing, BrushPatternsCoverTheirShare)
{
    Canvas dev;
    dev.ChangePen(Pen(PEN_NULL));
    dev.ChangeFillInBrush(Brush(Color(COL_BLACK), Color(COL_WHITE), BRUSH_25));
    dev.DrawRect(Rectangle(0, 0, 15, 15));
    EXPECT_EQ(dev.Count(Color(COL_BLACK), Rectangle(0, 0, 15, 15)), 64);
    dev.ChangeFillInBrush(Brush(Color(COL_BLACK), Color(COL_WHITE), BRUSH_50));
    dev.DrawRect(Rectangle(16, 0, 31, 15));
    EXPECT_EQ(dev.Count(Color(COL_BLACK), Rectangle(16, 0, 31, 15)), 128);
    // A transparent pattern leaves the other pixels alone.
    Brush pattern(Color(COL_BLACK), Color(COL_WHITE), BRUSH_25);
    pattern.ChangeTransparent(true);
    dev.ChangeFillInBrush(Brush(Color(COL_RED)));
    dev.DrawRect(Rectangle(32, 0, 47, 15));
    dev.ChangeFillInBrush(pattern);
    dev.DrawRect(Rectangle(32, 0, 47, 15));
    EXPECT_EQ(dev.Count(Color(COL_BLACK), Rectangle(32, 0, 47, 15)), 64);
    EXPECT_EQ(dev.Count(Color(COL_RED), Rectangle(32, 0, 47, 15)), 192);
}

TEST(Drawing, ClipRegionAndPushPop)
{
    Canvas dev;
    dev.ChangeMapMode(MapMode(MAP_PIXEL));
    dev.Push();
    dev.ChangePen(Pen(PEN_NULL));
    dev.ChangeFillInBrush(Brush(Color(COL_BLACK)));
    dev.ChangeClipRegion(Region(Rectangle(10, 10, 19, 19)));
    dev.ChangeRasterOp(ROP_XOR);
    dev.ChangeMapMode(MapMode(MAP_10TH_MM));
    EXPECT_TRUE(dev.IsClipRegion());
    dev.Pop();
    EXPECT_FALSE(dev.IsClipRegion());
    EXPECT_EQ(dev.GetRasterOp(), ROP_OVERPAINT);
    EXPECT_EQ(dev.GetMapMode(), MapMode(MAP_PIXEL));
    EXPECT_EQ(dev.GetPen(), Pen());

    dev.ChangePen(Pen(PEN_NULL));
    dev.ChangeFillInBrush(Brush(Color(COL_BLACK)));
    dev.ChangeClipRegion(Region(Rectangle(10, 10, 19, 19)));
    dev.DrawRect(Rectangle(0, 0, 63, 47));
    EXPECT_EQ(dev.Count(Color(COL_BLACK), Rectangle(0, 0, 63, 47)), 100);
    EXPECT_EQ(dev.GetClipRegion(), Region(Rectangle(10, 10, 19, 19)));
    dev.MoveClipRegion(20, 0);
    dev.IntersectClipRegion(Rectangle(30, 10, 34, 40));
    dev.ChangeFillInBrush(Brush(Color(COL_RED)));
    dev.DrawRect(Rectangle(0, 0, 63, 47));
    EXPECT_EQ(dev.Count(Color(COL_RED), Rectangle(0, 0, 63, 47)), 50);
    dev.ChangeClipRegion();
    EXPECT_FALSE(dev.IsClipRegion());
    // A polygon region clips to its inside.
    dev.ChangeClipRegion(Region(Polygon(Rectangle(40, 30, 49, 39))));
    dev.ChangeFillInBrush(Brush(Color(COL_BLUE)));
    dev.DrawRect(Rectangle(0, 0, 63, 47));
    EXPECT_GT(dev.Count(Color(0, 0, 0x8080), Rectangle(40, 30, 49, 39)), 60);
    EXPECT_EQ(dev.Count(Color(0, 0, 0x8080), Rectangle(0, 0, 39, 47)), 0);
}

TEST(Drawing, DashedLinesFarBeyondTheDeviceDrawOnlyWhatShows)
{
    // A dashed line of two thousand million pixels: drawn at once, dashes where it crosses.
    Canvas dev;
    dev.ChangePen(Pen(Color(COL_BLACK), 0, PEN_DASH));
    dev.DrawLine(Point(-1000000000, 5), Point(1000000000, 5));
    dev.DrawRect(Rectangle(-1000000000, 20, 1000000000, 30));
    const int black = dev.Count(Color(COL_BLACK), Rectangle(0, 5, 63, 5));
    EXPECT_GT(black, 16);
    EXPECT_LT(black, 64);
    EXPECT_GT(dev.Count(Color(COL_BLACK), Rectangle(0, 20, 63, 20)), 16);
    // The dashes run on from where the line starts, as if it were drawn in full.
    Canvas near;
    near.ChangePen(Pen(Color(COL_BLACK), 0, PEN_DASH));
    near.DrawLine(Point(-100, 5), Point(63, 5));
    Canvas far;
    far.ChangePen(Pen(Color(COL_BLACK), 0, PEN_DASH));
    far.DrawLine(Point(-100, 5), Point(100000, 5));
    for (int32_t x = 0; x < 64; ++x)
        EXPECT_EQ(near.At(x, 5), far.At(x, 5)) << x;
}

TEST(Drawing, ClipPolygonsFarBeyondTheDeviceClipWhatShows)
{
    // The same diagonal through the device, once from a triangle that ends at its corner and
    // once from one that reaches a million pixels away: the same pixels.
    auto draw = [](int32_t far) {
        Canvas dev;
        const Point corners[3] = {Point(0, 0), Point(far, 0), Point(far, far * 3 / 4)};
        dev.ChangeClipRegion(Region(Polygon(3, corners)));
        dev.ChangeFillInBrush(Brush(Color(COL_BLACK)));
        dev.DrawRect(Rectangle(0, 0, 63, 47));
        return dev.Pixels();
    };
    const std::vector<uint32_t> near = draw(64);
    EXPECT_EQ(draw(1000000), near);
    EXPECT_EQ(draw(100000000), near);
    EXPECT_EQ(near[1 * 64 + 60], 0u);        // inside: black
    EXPECT_EQ(near[40 * 64 + 2], 0xFFFFFFu); // outside
}

TEST(Drawing, PiesRunCounterClockwiseFromStartToEnd)
{
    Canvas dev(41, 41);
    dev.ChangePen(Pen(PEN_NULL));
    dev.ChangeFillInBrush(Brush(Color(COL_BLACK)));
    // From the radial to the right (3 o'clock) to the one upwards: the upper right quarter.
    dev.DrawPie(Rectangle(0, 0, 40, 40), Point(40, 20), Point(20, 0));
    EXPECT_TRUE(dev.IsBlack(30, 10));
    EXPECT_TRUE(dev.IsWhite(10, 10));
    EXPECT_TRUE(dev.IsWhite(10, 30));
    EXPECT_TRUE(dev.IsWhite(30, 30));
    // Equal radials: the whole ellipse.
    Canvas full(41, 41);
    full.ChangePen(Pen(PEN_NULL));
    full.ChangeFillInBrush(Brush(Color(COL_BLACK)));
    full.DrawPie(Rectangle(0, 0, 40, 40), Point(40, 20), Point(40, 20));
    EXPECT_TRUE(full.IsBlack(10, 30));
    EXPECT_TRUE(full.IsBlack(30, 10));
    EXPECT_TRUE(full.IsWhite(1, 1));
}

TEST(MetaFile, RecordsEveryCallAndPlaysBackTheSamePixels)
{
    Canvas original;
    GDIMetaFile mtf;
    mtf.Record(original);
    original.ChangeMapMode(MapMode(MAP_PIXEL));
    original.ChangePen(Pen(Color(COL_RED), 0, PEN_DOT));
    original.ChangeFillInBrush(Brush(Color(COL_GREEN)));
    original.DrawRect(Rectangle(2, 3, 30, 20));
    original.Push();
    original.ChangeRasterOp(ROP_XOR);
    original.ChangePen(Pen(Color(COL_BLACK)));
    original.DrawLine(Point(0, 0), Point(63, 47));
    original.Pop();
    Polygon triangle(3);
    triangle.SetPoint(Point(40, 40), 0);
    triangle.SetPoint(Point(60, 40), 1);
    triangle.SetPoint(Point(50, 25), 2);
    original.DrawPolygon(triangle);
    original.HighlightRect(Rectangle(5, 30, 15, 40));
    mtf.Stop();
    original.DrawLine(Point(0, 47), Point(63, 0)); // not recorded

    ASSERT_EQ(mtf.GetActionCount(), 11u);
    EXPECT_EQ(mtf.GetAction(0)->GetType(), META_MAPMODE_ACTION);
    EXPECT_EQ(mtf.GetAction(3)->GetType(), META_RECT_ACTION);
    EXPECT_EQ(mtf.GetAction(4)->GetType(), META_PUSH_ACTION);
    EXPECT_EQ(static_cast<const GDILineAct*>(mtf.GetAction(7))->GetEndPoint(), Point(63, 47));
    EXPECT_EQ(mtf.GetAction(10)->GetType(), META_HIGHLIGHTRECT_ACTION);

    Canvas replay;
    const GDIMetaFile copy(mtf);
    copy.Play(replay);
    Canvas expected;
    mtf.Play(expected);
    EXPECT_EQ(replay.Pixels(), expected.Pixels());
    EXPECT_TRUE(replay.IsWhite(63, 0)); // the line after Stop is not in the drawing
    EXPECT_EQ(replay.At(10, 10), Color(0, 0x8080, 0));
}

TEST(MetaFile, PlaysScaledIntoARectangle)
{
    GDIMetaFile mtf;
    mtf.ChangePrefMapMode(MapMode(MAP_10TH_MM));
    mtf.ChangePrefSize(Size(100, 100));
    ASSERT_TRUE(mtf.AddAction(new GDIPenAct(Pen(PEN_NULL))));
    ASSERT_TRUE(mtf.AddAction(new GDIFillBrushAct(Brush(Color(COL_BLACK)))));
    ASSERT_TRUE(mtf.AddAction(new GDIRectAct(Rectangle(0, 0, 49, 99)))); // the left half
    Canvas dev;
    mtf.Play(dev, Point(10, 8), Size(40, 20));
    EXPECT_TRUE(dev.IsBlack(10, 8));
    EXPECT_TRUE(dev.IsBlack(29, 27));
    EXPECT_TRUE(dev.IsWhite(31, 20));
    EXPECT_TRUE(dev.IsWhite(9, 8));
    EXPECT_TRUE(dev.IsWhite(20, 29));
    EXPECT_EQ(dev.GetMapMode(), MapMode(MAP_PIXEL)); // restored
}

TEST(Bitmap, ResourcesDrawInTheNamedColours)
{
    const Bitmap bmp{ResId(9401)};
    ASSERT_FALSE(bmp.IsEmpty());
    EXPECT_EQ(bmp.GetSizePixel(), Size(16, 16));
    EXPECT_EQ(bmp.GetBitCount(), 4);
    EXPECT_EQ(bmp.GetPixelRgb(0, 0), 0xC0C0C0u); // light grey
    EXPECT_EQ(bmp.GetPixelRgb(1, 1), 0x000000u);
    EXPECT_EQ(bmp.GetPixelRgb(2, 2), 0x000080u); // blue
    EXPECT_EQ(bmp.GetPixelRgb(4, 2), 0xFFFFFFu);
    Canvas dev;
    dev.DrawBitmap(Point(20, 10), bmp);
    EXPECT_EQ(dev.At(22, 12), Color(COL_BLUE));
    EXPECT_TRUE(dev.IsBlack(21, 11));
    EXPECT_TRUE(Bitmap(ResId(1)).IsEmpty());
}

TEST(Bitmap, SetDIBChecksEverySizeAndKeepsTheBytes)
{
    BitmapHeader h;
    h.width = 3;
    h.height = 2;
    h.bitCount = 8;
    const uint8_t palette[8] = {0, 0, 255, 0, 255, 0, 0, 0}; // red, blue
    const uint8_t bits[8] = {0, 1, 0, 0, 1, 1, 0, 0};
    Bitmap bmp;
    ASSERT_TRUE(bmp.SetDIB(h, palette, 8, bits, 8));
    EXPECT_EQ(bmp.GetPixelRgb(0, 1), 0xFF0000u); // bottom row first in the bits
    EXPECT_EQ(bmp.GetPixelRgb(1, 1), 0x0000FFu);
    EXPECT_EQ(bmp.GetPixelRgb(0, 0), 0x0000FFu);
    EXPECT_EQ(bmp.GetBits(), std::vector<uint8_t>(bits, bits + 8));

    struct Case
    {
        const char* what;
        BitmapHeader header;
        uint32_t paletteBytes;
        uint32_t bitsBytes;
    };
    BitmapHeader wide = h;
    wide.width = 40000;
    BitmapHeader depth = h;
    depth.bitCount = 7;
    BitmapHeader rle = h;
    rle.compression = BMP_RLE4;
    BitmapHeader zero = h;
    zero.height = 0;
    const Case bad[] = {
        {"rows longer than the bits", h, 8, 7},
        {"palette not in entries of 4", h, 7, 8},
        {"too wide", wide, 8, 8},
        {"odd depth", depth, 8, 8},
        {"RLE4 at 8 bits", rle, 8, 8},
        {"no rows", zero, 8, 8},
    };
    for (const Case& c : bad) {
        Bitmap b = bmp;
        EXPECT_FALSE(b.SetDIB(c.header, palette, c.paletteBytes, bits, c.bitsBytes)) << c.what;
        EXPECT_EQ(b, bmp) << c.what;
    }

    // RLE8: runs, an absolute run, end of line, end of bitmap; runs past the edge are cut.
    BitmapHeader r8 = h;
    r8.compression = BMP_RLE8;
    const uint8_t rle8[] = {2, 1, 0, 0, 0, 3, 1, 0, 1, 0, 0, 1, 9, 1};
    ASSERT_TRUE(bmp.SetDIB(r8, palette, 8, rle8, sizeof(rle8)));
    EXPECT_EQ(bmp.GetPixelRgb(0, 1), 0x0000FFu);
    EXPECT_EQ(bmp.GetPixelRgb(2, 1), 0x000000u);
    EXPECT_EQ(bmp.GetPixelRgb(0, 0), 0x0000FFu);
    EXPECT_EQ(bmp.GetPixelRgb(1, 0), 0xFF0000u);
}

} // namespace

// The painter is kept between calls and its clipping is switched off for unclipped drawing;
// every later region, empty or of many rectangles, must clip again.
TEST(OutputDevice, ClipRegionsHoldAfterUnclippedDrawing)
{
    Canvas dev;
    dev.ChangeFillInBrush(Brush(Color(COL_BLACK)));
    dev.ChangeClipRegion(Region(Rectangle(0, 0, 9, 9)));
    dev.DrawRect(Rectangle(0, 0, 63, 47));
    EXPECT_EQ(dev.Count(Color(COL_BLACK), Rectangle(0, 0, 63, 47)), 100);
    dev.ChangeClipRegion();
    dev.DrawRect(Rectangle(20, 20, 21, 21));
    EXPECT_EQ(dev.Count(Color(COL_BLACK), Rectangle(0, 0, 63, 47)), 104);
    dev.ChangeClipRegion(Region(Rectangle()));
    dev.DrawRect(Rectangle(0, 0, 63, 47));
    EXPECT_EQ(dev.Count(Color(COL_BLACK), Rectangle(0, 0, 63, 47)), 104);
    // A triangle is a region of many rectangles: nothing outside it may be painted.
    dev.ChangeClipRegion();
    dev.DrawRect(Rectangle(20, 20, 21, 21));
    const Point corners[3] = {Point(40, 0), Point(63, 0), Point(63, 23)};
    dev.ChangeClipRegion(Region(Polygon(3, corners)));
    dev.DrawRect(Rectangle(0, 0, 63, 47));
    EXPECT_EQ(dev.Count(Color(COL_BLACK), Rectangle(0, 24, 39, 47)), 0);
    EXPECT_TRUE(dev.IsBlack(62, 1));
}
