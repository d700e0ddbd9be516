/*
 * Checks that a drawing kept as a list of actions comes out right when it is played. The list is
 * made in two ways: by recording the calls on a Canvas, or by adding action objects by hand. It is
 * then played onto fresh canvases, plain or scaled into a rectangle, and the pixels are read back.
 * Comparing whole pixel sets works because the canvases start out alike.
 */
#include "tests/win/canvas.h"
#include "toolkit/win/bitmap.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/metaaction.h"
#include "toolkit/win/virtualdevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// One table supplies both the calls and the expected actions, so each row must record exactly one
// action. Rows also build on one another: brush, font and pen changes apply to those after them,
// and the map mode, clipping and raster operation set after Push hold until Pop.
TEST(GDIMetaFile, EveryDrawingCallRecordsItsActionAndPlaysBackAlike)
{
    const Point tri[3] = {Point(50, 40), Point(70, 40), Point(60, 60)};
    const uint32_t rgb[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
    const Bitmap bmp = Bitmap::FromRgb(2, 2, rgb);
    Font font(String("Courier"), Size(0, 12));
    font.ChangeColor(Color(COL_BLUE));
    // Two advances serve three characters: DrawKernText gets the count 2 beside the text length 3.
    const int32_t dx[2] = {9, 9};
    PolyPolygon pp(Polygon(3, tri));
    pp.Insert(Polygon(Rectangle(80, 2, 94, 12)));
    const struct
    {
        MetaActionType kind;
        // Some of the lambdas capture the shapes, font and bitmap above by reference, so those
        // must outlive the table.
        std::function<void(OutputDevice&)> call;
    } calls[] = {
        {META_PIXEL_ACTION, [](OutputDevice& d) { d.DrawPixel(Point(1, 1), Color(COL_RED)); }},
        {META_POINT_ACTION, [](OutputDevice& d) { d.DrawPoint(Point(3, 1)); }},
        {META_LINE_ACTION, [](OutputDevice& d) { d.DrawLine(Point(0, 63), Point(95, 50)); }},
        {META_RECT_ACTION, [](OutputDevice& d) { d.DrawRect(Rectangle(2, 4, 20, 14), 3, 3); }},
        {META_ELLIPSE_ACTION, [](OutputDevice& d) { d.DrawEllipse(Rectangle(22, 2, 40, 14)); }},
        {META_ARC_ACTION,
         [](OutputDevice& d) { d.DrawArc(Rectangle(2, 16, 20, 34), Point(20, 25), Point(2, 25)); }},
        {META_PIE_ACTION,
         [](OutputDevice& d) {
             // The centre is (31, 25), so the radials point right and up. Pies run
             // counter-clockwise, which makes this the upper right quarter.
             d.DrawPie(Rectangle(22, 16, 40, 34), Point(40, 25), Point(31, 16));
         }},
        {META_INVERTRECT_ACTION, [](OutputDevice& d) { d.InvertRect(Rectangle(5, 5, 9, 9)); }},
        {META_HIGHLIGHTRECT_ACTION,
         [](OutputDevice& d) { d.HighlightRect(Rectangle(30, 5, 34, 9)); }},
        {META_POLYLINE_ACTION, [&](OutputDevice& d) { d.DrawPolyLine(Polygon(3, tri)); }},
        {META_FILLBRUSH_ACTION,
         [](OutputDevice& d) { d.ChangeFillInBrush(Brush(Color(COL_GREEN), BRUSH_DIAGCROSS)); }},
        {META_POLYGON_ACTION, [&](OutputDevice& d) { d.DrawPolygon(Polygon(3, tri)); }},
        {META_POLYPOLYGON_ACTION, [&](OutputDevice& d) { d.DrawPolyPolygon(pp); }},
        {META_FONT_ACTION, [&](OutputDevice& d) { d.ChangeFont(font); }},
        {META_TEXT_ACTION, [](OutputDevice& d) { d.DrawText(Point(44, 2), String("xAbc"), 1, 2); }},
        {META_KERNTEXT_ACTION,
         [&](OutputDevice& d) { d.DrawKernText(Point(44, 16), String("ABC"), 0, 3, dx, 2); }},
        {META_STRETCHTEXT_ACTION,
         [](OutputDevice& d) { d.DrawStretchText(Point(2, 40), 40, String("Wide")); }},
        {META_BMP_ACTION, [&](OutputDevice& d) { d.DrawBitmap(Point(90, 58), bmp); }},
        {META_BMPSCALE_ACTION,
         [&](OutputDevice& d) { d.DrawBitmap(Point(80, 40), Size(8, 8), bmp); }},
        {META_PEN_ACTION, [](OutputDevice& d) { d.ChangePen(Pen(Color(COL_RED), 2, PEN_DASH)); }},
        {META_BKBRUSH_ACTION,
         [](OutputDevice& d) { d.ChangeBackgroundBrush(Brush(Color(COL_YELLOW))); }},
        {META_PUSH_ACTION, [](OutputDevice& d) { d.Push(); }},
        {META_MAPMODE_ACTION, [](OutputDevice& d) { d.ChangeMapMode(MapMode(MAP_10TH_MM)); }},
        {META_CLIPREGION_ACTION,
         [](OutputDevice& d) { d.ChangeClipRegion(Region(Rectangle(0, 0, 200, 150))); }},
        {META_MOVECLIPREGION_ACTION, [](OutputDevice& d) { d.MoveClipRegion(10, 0); }},
        {META_INTERSECTCLIPREGION_ACTION,
         [](OutputDevice& d) { d.IntersectClipRegion(Rectangle(0, 0, 100, 100)); }},
        {META_RASTEROP_ACTION, [](OutputDevice& d) { d.ChangeRasterOp(ROP_XOR); }},
        {META_RECT_ACTION, [](OutputDevice& d) { d.DrawRect(Rectangle(0, 0, 150, 150)); }},
        {META_POP_ACTION, [](OutputDevice& d) { d.Pop(); }},
    };
    Canvas original(96, 64);
    GDIMetaFile mtf;
    mtf.Record(original);
    for (const auto& c : calls)
        c.call(original);
    mtf.Stop();
    // Asserted first because the loop indexes the table by action number; more actions than rows
    // would read past its end.
    ASSERT_EQ(mtf.GetActionCount(), sizeof calls / sizeof calls[0]);
    for (uint32_t i = 0; i < mtf.GetActionCount(); ++i)
        EXPECT_EQ(mtf.GetAction(i)->GetType(), calls[i].kind) << "call " << i;
    // An index one past the last action gives null.
    EXPECT_EQ(mtf.GetAction(mtf.GetActionCount()), nullptr);

    // Played onto a fresh device, and a copy of it: the same pixels.
    Canvas replay(96, 64);
    mtf.Play(replay);
    EXPECT_EQ(replay.Pixels(), original.Pixels());
    // The copy is const and can still be played: Play does not change the drawing.
    const GDIMetaFile copy(mtf);
    Canvas fromCopy(96, 64);
    copy.Play(fromCopy);
    EXPECT_EQ(fromCopy.Pixels(), original.Pixels());
}

TEST(GDIMetaFile, TextPartsOutsideTheTextAreClampedWhenPlayed)
{
    GDIMetaFile mtf;
    Font font(String("Courier"), Size(0, 12));
    ASSERT_TRUE(mtf.AddAction(new GDIFontAct(font)));
    // Start 7 lies behind the three characters, so nothing is left to draw, whatever the length.
    ASSERT_TRUE(mtf.AddAction(new GDITextAct(Point(0, 0), String("abc"), 7, 40)));
    // From position 1 the length 900 is cut to the one character left, b.
    ASSERT_TRUE(mtf.AddAction(new GDIStrechAct(Point(0, 20), 30, String("ab"), 1, 900)));
    // From position 2 just c is left, although five characters are asked for and nine advances are
    // supplied.
    ASSERT_TRUE(mtf.AddAction(
        new GDIKernTextAct(Point(0, 40), String("abc"), 2, 5, std::vector<int16_t>(9, 4))));
    Canvas dev(48, 60);
    // Taken before playing, as the picture of an untouched device for both checks at the end.
    const std::vector<uint32_t> blank = dev.Pixels();
    mtf.Play(dev);
    const std::vector<uint32_t> drawn = dev.Pixels();
    // The first text draws nothing; the others their last characters.
    Canvas top(48, 60);
    // Played alone, because in the full drawing the other two texts would hide whether the first
    // one drew something.
    GDIMetaFile first;
    ASSERT_TRUE(first.AddAction(new GDIFontAct(font)));
    ASSERT_TRUE(first.AddAction(new GDITextAct(Point(0, 0), String("abc"), 7, 40)));
    first.Play(top);
    EXPECT_EQ(top.Pixels(), blank);
    EXPECT_NE(drawn, blank);
}

TEST(GDIMetaFile, PlaysMapModesInsideSavedStatesScaled)
{
    // A drawing in pixels of 40 x 40 whose second half is drawn in tenths of a millimetre
    // inside a saved state: scaled into 80 x 80 at (8, 8), both halves land in place.
    GDIMetaFile mtf;
    mtf.ChangePrefMapMode(MapMode(MAP_PIXEL));
    // 40 units go into 80 pixels, so a coordinate is doubled and then moved by 8.
    mtf.ChangePrefSize(Size(40, 40));
    // Without a pen the rectangles are pure fill, and no outline disturbs the edges that are
    // checked.
    ASSERT_TRUE(mtf.AddAction(new GDIPenAct(Pen(PEN_NULL))));
    ASSERT_TRUE(mtf.AddAction(new GDIFillBrushAct(Brush(Color(COL_BLACK)))));
    // Corners scale as points: 19 becomes 19 * 2 + 8 = 46, so column 46 is black and column 47 is
    // not.
    ASSERT_TRUE(mtf.AddAction(new GDIRectAct(Rectangle(0, 0, 19, 19))));
    ASSERT_TRUE(mtf.AddAction(new GDIPushAct()));
    // The new map mode has to be combined with the scaling of the whole drawing; taken as it
    // stands it would put the next rectangle at its unscaled place.
    ASSERT_TRUE(mtf.AddAction(new GDIMapAct(MapMode(MAP_10TH_MM))));
    ASSERT_TRUE(mtf.AddAction(new GDIRectAct(Rectangle(53, 53, 105, 105)))); // 20 to 40 px
    ASSERT_TRUE(mtf.AddAction(new GDIPopAct()));
    // In pixels again after the pop, 30 to 39 becomes 68 to 86. Had the tenths stayed in force,
    // the rectangle would end near column 37 and miss (70, 10).
    ASSERT_TRUE(mtf.AddAction(new GDIRectAct(Rectangle(30, 0, 39, 9))));
    Canvas dev(100, 100);
    mtf.Play(dev, Point(8, 8), Size(80, 80));
    auto black = [&](int32_t x, int32_t y) { return dev.GetPixel(Point(x, y)) == Color(); };
    EXPECT_TRUE(black(8, 8));
    EXPECT_TRUE(black(46, 46));
    EXPECT_FALSE(black(47, 30));
    EXPECT_TRUE(black(50, 50));
    EXPECT_TRUE(black(86, 86));
    EXPECT_TRUE(black(70, 10));
    EXPECT_FALSE(black(70, 30));
    // Neither the scaling nor the map mode inside the drawing stays behind on the device.
    EXPECT_EQ(dev.GetMapMode(), MapMode(MAP_PIXEL));
}
