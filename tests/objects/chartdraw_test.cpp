#include "tests/objects/objectfixture.h"

#include "objects/chartobject.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/metaaction.h"
#include "toolkit/win/virtualdevice.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// One drawing call as a chart made it, with the brush and pen it was made with.
struct Drawn
{
    MetaActionType type;
    Rectangle rect;
    Point a, b; // line ends; pie start and end points; text position in a
    Polygon polygon;
    std::string text;
    Brush fill;
    Pen pen;
};

// Draws a chart on a white off-screen device while a recording runs, and keeps the drawing
// calls in the chart's own coordinates (tenths of a millimetre from its top-left corner).
class ChartDrawTest : public ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        TestSeam::SetFixedTextMetrics(true); // "X" is 14 x 28 in the chart's 8-point font
        device.ChangeBackgroundBrush(Brush(Color(COL_WHITE)));
        ASSERT_TRUE(device.SetOutputSizePixel(Size(400, 300)));
        device.ChangeMapMode(MapMode(MAP_10TH_MM));
    }

    std::unique_ptr<ChartObject> MakeChart(int32_t c1, int32_t r1, int32_t c2, int32_t r2)
    {
        Mark(c1, r1, c2, r2);
        return std::make_unique<ChartObject>(frame.get(), &pane, Rectangle(0, 0, 1, 1),
                                             Rectangle(0, 0, 99, 99), *sheet);
    }

    // The chart drawn into rect (tenths of a millimetre of the device).
    std::vector<Drawn> Record(ChartObject& chart, const Rectangle& rect)
    {
        GDIMetaFile recording;
        recording.Record(device);
        chart.Draw(device, rect);
        recording.Stop();
        std::vector<Drawn> calls;
        Brush fill;
        Pen pen;
        for (uint32_t i = 0; i < recording.GetActionCount(); ++i) {
            const MetaAction* action = recording.GetAction(i);
            Drawn d{action->GetType(), Rectangle(), Point(), Point(), Polygon(), "", fill, pen};
            switch (action->GetType()) {
            case META_FILLBRUSH_ACTION:
                fill = static_cast<const GDIFillBrushAct*>(action)->GetBrush();
                continue;
            case META_PEN_ACTION:
                pen = static_cast<const GDIPenAct*>(action)->GetPen();
                continue;
            case META_LINE_ACTION:
                d.a = static_cast<const GDILineAct*>(action)->GetStartPoint();
                d.b = static_cast<const GDILineAct*>(action)->GetEndPoint();
                break;
            case META_RECT_ACTION:
                d.rect = static_cast<const GDIRectAct*>(action)->GetRect();
                break;
            case META_ELLIPSE_ACTION:
                d.rect = static_cast<const GDIElipAct*>(action)->GetRect();
                break;
            case META_PIE_ACTION: {
                const auto* pie = static_cast<const GDIPieAct*>(action);
                d.rect = pie->GetRect();
                d.a = pie->GetStartPoint();
                d.b = pie->GetEndPoint();
                break;
            }
            case META_POLYGON_ACTION:
                d.polygon = static_cast<const GDIPolygonAct*>(action)->GetPolygon();
                break;
            case META_TEXT_ACTION:
                d.a = static_cast<const GDITextAct*>(action)->GetPoint();
                d.text = static_cast<const GDITextAct*>(action)->GetText().GetStr();
                break;
            default:
                break;
            }
            calls.push_back(d);
        }
        return calls;
    }

    static std::vector<Drawn> OfType(const std::vector<Drawn>& calls, MetaActionType type)
    {
        std::vector<Drawn> found;
        for (const Drawn& d : calls)
            if (d.type == type)
                found.push_back(d);
        return found;
    }
    // The filled rectangles in a series colour (legend boxes and markers included).
    static std::vector<Drawn> Blocks(const std::vector<Drawn>& calls)
    {
        std::vector<Drawn> found;
        for (const Drawn& d : OfType(calls, META_RECT_ACTION))
            if (d.fill.GetColor() != Color(COL_WHITE))
                found.push_back(d);
        return found;
    }
    static std::vector<std::string> Texts(const std::vector<Drawn>& calls)
    {
        std::vector<std::string> texts;
        for (const Drawn& d : OfType(calls, META_TEXT_ACTION))
            texts.push_back(d.text);
        return texts;
    }

    // A 1000 x 600 drawing area once the 2 units of margin are off.
    const Rectangle AREA = Rectangle(0, 0, 1001, 601);
    VirtualDevice device;
};

TEST_F(ChartDrawTest, WithoutDataOnlyTheCrossIsDrawnUntilNumbersArrive)
{
    Text(1, 1, "only");
    auto chart = MakeChart(1, 1, 3, 3);
    std::vector<Drawn> calls = Record(*chart, Rectangle(10, 20, 109, 69));
    EXPECT_FALSE(chart->HasData());
    ASSERT_EQ(calls.size(), 5u); // brushes and pens are not listed
    EXPECT_EQ(calls[0].type, META_PUSH_ACTION);
    EXPECT_EQ(calls[1].type, META_MAPMODE_ACTION);
    EXPECT_EQ(calls[2].type, META_LINE_ACTION);
    EXPECT_EQ(calls[2].a, Point(0, 0));
    EXPECT_EQ(calls[2].b, Point(100, 50));
    EXPECT_EQ(calls[3].a, Point(0, 50));
    EXPECT_EQ(calls[3].b, Point(100, 0));
    EXPECT_EQ(calls[4].type, META_POP_ACTION);

    Number(2, 2, 4);
    calls = Record(*chart, Rectangle(10, 20, 109, 69));
    EXPECT_TRUE(chart->HasData());
    EXPECT_GT(calls.size(), 5u);
}

TEST_F(ChartDrawTest, StatisticsCountPresentNumbersAndEmptyCells)
{
    struct Case
    {
        uint16_t type;
        double values[4]; // B2..E2; NaN: a text, 1e9: no cell
        double minimum, maximum, sum;
    };
    const double TEXT = std::nan("");
    const double NONE = 1e9;
    const Case cases[] = {
        {CT_PIE, {3, -2, TEXT, NONE}, -2, 3, 5}, // magnitudes for a pie
        {CT_PILE, {3, -2, 0, NONE}, -2, 3, 5},
        {CT_PIE, {0, 0, TEXT, NONE}, 0, 1, 1}, // all zero: 1, no division by zero
        {CT_PIE, {4, 6, 0, 0}, 0, 6, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        sheet->Clear();
        for (int32_t i = 0; i < 4; ++i) {
            if (c.values[i] != c.values[i])
                Text(1 + i, 1, "t");
            else if (c.values[i] != NONE)
                Number(1 + i, 1, c.values[i]);
        }
        Number(1, 0, 1); // a number above the range, so the corner decides nothing
        auto chart = MakeChart(1, 1, 4, 1);
        chart->SetChartType(c.type);
        (void)Record(*chart, AREA);
        EXPECT_EQ(chart->GetMinimum(), c.minimum);
        EXPECT_EQ(chart->GetMaximum(), c.maximum);
        EXPECT_EQ(chart->GetSum(), c.sum);
    }
    // Columns sum the signed values.
    sheet->Clear();
    Number(1, 1, 3);
    Number(2, 1, -2);
    auto chart = MakeChart(1, 1, 2, 1);
    (void)Record(*chart, AREA);
    EXPECT_EQ(chart->GetSum(), 1);
}

TEST(ChartNiceScale, StepsOfOneTwoFiveOrTen)
{
    struct Case
    {
        double minimum, maximum;
        int32_t most;
        double low, high;
        int32_t ticks, factor, decade;
    };
    const Case cases[] = {
        {0, 37, 8, 0, 40, 8, 5, 0},
        {-12, 37, 8, -20, 40, 6, 10, 0},
        {0, 95, 2, 0, 100, 2, 5, 1}, // nothing fits at 10^0: one decade up
        {0, 1, 10, 0, 1, 10, 1, -1},
        {-5, 0, 5, -5, 0, 5, 10, -1}, // tenths: 50 of them in 5 steps of 10
        {0, 2500, 6, 0, 2500, 5, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        const ChartObject::AxisScale s = ChartObject::NiceScale(c.minimum, c.maximum, c.most);
        EXPECT_DOUBLE_EQ(s.low, c.low);
        EXPECT_DOUBLE_EQ(s.high, c.high);
        EXPECT_EQ(s.ticks, c.ticks);
        EXPECT_EQ(s.factor, c.factor);
        EXPECT_EQ(s.decade, c.decade);
    }
}

// The legend names the series and the category strip the categories: with values in rows the
// series are the columns, named by the text row; with values in columns the other way round.
TEST_F(ChartDrawTest, LegendAndCategoryLabelsPairWithTheOrientation)
{
    Text(2, 1, "north");
    Text(3, 1, "south");
    Text(1, 2, "jan");
    Text(1, 3, "feb");
    Text(1, 4, "mar");
    for (int32_t c = 2; c <= 3; ++c)
        for (int32_t r = 2; r <= 4; ++r)
            Number(c, r, c * r);
    struct Case
    {
        bool valuesInColumns;
        std::vector<std::string> legend, categories;
    };
    const Case cases[] = {
        {false, {"north", "south"}, {"jan", "feb", "mar"}},
        {true, {"jan", "feb", "mar"}, {"north", "south"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valuesInColumns);
        auto chart = MakeChart(1, 1, 3, 4);
        chart->SetFlags(true, true, false, c.valuesInColumns);
        const std::vector<Drawn> calls = Record(*chart, AREA);
        // The legend takes the right quarter, the strip one text line at the bottom.
        EXPECT_EQ(chart->GetLegendArea(), Rectangle(Point(750, 0), Size(250, 600)));
        EXPECT_EQ(chart->GetCategoryStrip(), Rectangle(Point(70, 572), Size(680, 28)));
        std::vector<std::string> legend, categories;
        for (const Drawn& d : OfType(calls, META_TEXT_ACTION)) {
            if (d.a.X() == 750 + 3 * 30)
                legend.push_back(d.text);
            else if (d.a.Y() == 572)
                categories.push_back(d.text);
        }
        EXPECT_EQ(legend, c.legend);
        EXPECT_EQ(categories, c.categories);
        // Legend boxes in the series colours 1, 2, ... from the top.
        std::vector<Drawn> boxes;
        for (const Drawn& d : Blocks(calls))
            if (d.rect.Left() == 750 + 30)
                boxes.push_back(d);
        ASSERT_EQ(boxes.size(), c.legend.size());
        EXPECT_EQ(boxes[0].fill.GetColor(), Color(ColorName(1)));
        EXPECT_EQ(boxes[1].fill.GetColor(), Color(ColorName(2)));
    }

    // One flag alone: values in rows with only the text column gives categories, no legend.
    auto chart = MakeChart(1, 1, 3, 4);
    chart->SetFlags(false, true, false, false);
    (void)Record(*chart, AREA);
    EXPECT_TRUE(chart->GetLegendArea().IsEmpty());
    EXPECT_FALSE(chart->GetCategoryStrip().IsEmpty());
}

// Two categories of one series: 30 and -10 on an axis from -10 to 30 (8 steps of 5). The
// plot is 930 x 544 from (70, 28); the zero line at 436; each column has a fifth of its slot
// as gap on both sides; the negative one hangs below the zero line.
TEST_F(ChartDrawTest, ColumnsShareTheWidthEvenlyAndNegativeOnesHang)
{
    Number(1, 1, 30);
    Number(2, 1, -10);
    auto chart = MakeChart(1, 1, 2, 1);
    ASSERT_TRUE(chart->IsValuesInColumns());
    chart->SetFlags(false, false, false, true);
    const std::vector<Drawn> calls = Record(*chart, AREA);
    EXPECT_DOUBLE_EQ(chart->GetMinimum(), -10);
    EXPECT_DOUBLE_EQ(chart->GetMaximum(), 30);
    EXPECT_DOUBLE_EQ(chart->GetScale(), 544.0 / 40);
    const std::vector<Drawn> blocks = Blocks(calls);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].rect, Rectangle(163, 28, 442, 436));
    EXPECT_EQ(blocks[1].rect, Rectangle(628, 436, 907, 572));
    // The colour starts again with each category.
    EXPECT_EQ(blocks[0].fill.GetColor(), Color(ColorName(1)));
    EXPECT_EQ(blocks[1].fill.GetColor(), Color(ColorName(1)));
    const std::vector<std::string> labels = {"-10", "-5", "0", "5", "10", "15", "20", "25", "30"};
    EXPECT_EQ(Texts(calls), labels);

    // Values in rows: both cells are series of one category, side by side in colours 1 and 2.
    chart->SetFlags(false, false, false, false);
    const std::vector<Drawn> rows = Blocks(Record(*chart, AREA));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rect.Left(), 163);
    EXPECT_EQ(rows[1].rect.Left(), 628);
    EXPECT_EQ(rows[1].fill.GetColor(), Color(ColorName(2)));
}

// In 3-D each column first gets its side and top in the 25 % pattern of its colour, and the
// value axis a dotted floor.
TEST_F(ChartDrawTest, ThreeDAddsPatternedSidesTopsAndFloor)
{
    Number(1, 1, 30);
    Number(2, 1, 10);
    auto chart = MakeChart(1, 1, 2, 1);
    const std::vector<Drawn> calls = Record(*chart, AREA);
    const std::vector<Drawn> polygons = OfType(calls, META_POLYGON_ACTION);
    ASSERT_EQ(polygons.size(), 5u); // the floor, then side and top of each column
    EXPECT_EQ(polygons[0].fill, Brush(Color(COL_LIGHTGRAY), BRUSH_25));
    for (size_t i = 1; i < polygons.size(); ++i)
        EXPECT_EQ(polygons[i].fill, Brush(Color(ColorName(1)), BRUSH_25));
    // A back point is 5 mm to the right and 5 mm up.
    const Polygon& side = polygons[1].polygon;
    ASSERT_EQ(side.GetSize(), 4);
    EXPECT_EQ(side.GetPoint(2), side.GetPoint(1) + Point(50, -50));
    EXPECT_EQ(side.GetPoint(3), side.GetPoint(0) + Point(50, -50));
}

TEST_F(ChartDrawTest, PileStepsFollowThePlotHeightAndEachCategoryFillsIt)
{
    Number(1, 1, 1);
    Number(1, 2, 3);
    Number(1, 3, -4);
    Number(2, 1, 0);
    Number(2, 2, 0);
    Number(2, 3, 0);
    struct Case
    {
        int32_t height; // of the drawing area
        size_t labels;
    };
    const Case cases[] = {
        {150, 2},  // plot 150 - 56 = 94: 2 lines of 33 -> 0 % and 100 % only
        {250, 5},  // 194: 5 lines -> 4 steps
        {400, 9},  // 344: 10 lines -> 8 steps
        {600, 11}, // 544: 16 lines -> ten steps of 10 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        auto chart = MakeChart(1, 1, 2, 3);
        chart->SetChartType(CT_PILE);
        chart->SetFlags(false, false, false, true);
        const std::vector<Drawn> calls = Record(*chart, Rectangle(0, 0, 1001, c.height + 1));
        size_t percent = 0;
        for (const std::string& t : Texts(calls))
            percent += t.back() == '%';
        EXPECT_EQ(percent, c.labels);
        if (c.height != 600)
            continue;
        // The plot is 916 wide from x 84 ("XX100%"), two slots of 458 with a tenth as gap on
        // the left. Column B: 1 and 3 of 4 fill it from its bottom (572) to its top (28); -4
        // adds nothing. Column C sums to 0, drawn as if 1: three blocks of no height.
        const std::vector<Drawn> blocks = Blocks(calls);
        ASSERT_EQ(blocks.size(), 6u);
        EXPECT_EQ(blocks[0].rect, Rectangle(84 + 45, 436, 84 + 458, 572));
        EXPECT_EQ(blocks[1].rect, Rectangle(84 + 45, 28, 84 + 458, 436));
        EXPECT_EQ(blocks[2].rect, Rectangle(84 + 45, 28, 84 + 458, 28));
        EXPECT_EQ(blocks[3].rect.Left(), 84 + 458 + 45);
        EXPECT_EQ(blocks[3].rect.Top(), 572);
        EXPECT_EQ(blocks[5].rect.Top(), 572);
    }
}

// Angles run from straight down towards the right; labels left of or above the centre move
// by their own size so that they stay outside the pie.
TEST_F(ChartDrawTest, PieSegmentsStartDownwardsAndRunTowardsTheRight)
{
    Number(1, 1, 1);
    Number(2, 1, 1);
    Number(3, 1, 2);
    auto chart = MakeChart(1, 1, 3, 1);
    chart->SetChartType(CT_PIE);
    chart->SetFlags(false, false, false, false);
    const std::vector<Drawn> calls = Record(*chart, AREA);
    // Plot: 1000 - 2 * 84 = 832 wide from x 84, 600 - 56 = 544 high from y 28: r = 272.
    const Point centre(84 + 415, 28 + 271);
    const std::vector<Drawn> pies = OfType(calls, META_PIE_ACTION);
    ASSERT_EQ(pies.size(), 3u);
    EXPECT_EQ(pies[0].rect, Rectangle(Point(84, 28), Size(832, 544)));
    EXPECT_EQ(pies[0].a, centre + Point(0, 272));
    EXPECT_EQ(pies[0].b, centre + Point(272, 0));
    EXPECT_EQ(pies[1].a, centre + Point(272, 0));
    EXPECT_EQ(pies[1].b, centre + Point(0, -272));
    EXPECT_EQ(pies[2].b, centre + Point(0, 272));
    EXPECT_EQ(pies[2].fill.GetColor(), Color(ColorName(3)));
    const std::vector<Drawn> texts = OfType(calls, META_TEXT_ACTION);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "25%");
    // 45 degrees: right and below the centre, at its point.
    EXPECT_EQ(texts[0].a, centre + Point(192, 192));
    // 135 degrees: right and above: moved up by its height.
    EXPECT_EQ(texts[1].a, centre + Point(192, -192 - 28));
    // 270 degrees: straight left: moved left by its width ("50%" is 3 x 14).
    EXPECT_EQ(texts[2].text, "50%");
    EXPECT_EQ(texts[2].a, centre + Point(-272 - 42, 0));
}

// A segment of no size never paints the whole pie: decided by the angle, not the end points.
TEST_F(ChartDrawTest, Regression_ZeroSegmentsNeverFillTheWholePie)
{
    struct Case
    {
        double values[3];
        size_t pies, ellipses;
    };
    const Case cases[] = {
        {{0, 5, 0}, 0, 1},    // one value: the whole ellipse, and nothing for the zeros
        {{0, 0, 0}, 0, 0},    // all zero: nothing but the 0 % labels
        {{1e-9, 5, 5}, 2, 0}, // too small for its end points to differ
        {{2, 3, 0}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values[1]);
        sheet->Clear();
        for (int32_t i = 0; i < 3; ++i)
            Number(1 + i, 1, c.values[i]);
        auto chart = MakeChart(1, 1, 3, 1);
        chart->SetChartType(CT_PIE);
        const std::vector<Drawn> calls = Record(*chart, AREA);
        EXPECT_EQ(OfType(calls, META_PIE_ACTION).size(), c.pies);
        EXPECT_EQ(OfType(calls, META_ELLIPSE_ACTION).size(), c.ellipses);
        EXPECT_EQ(OfType(calls, META_TEXT_ACTION).size(), 3u);
    }
}

TEST_F(ChartDrawTest, LinesMarkEveryPointButTheFirstAndRibbonIn3D)
{
    Number(1, 1, 10);
    Number(1, 2, 20);
    Number(1, 3, 30);
    auto chart = MakeChart(1, 1, 1, 3); // values in rows: one series down the column
    chart->SetChartType(CT_LINES);
    chart->SetFlags(false, false, false, false);
    std::vector<Drawn> calls = Record(*chart, AREA);
    const std::vector<Drawn> markers = Blocks(calls);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].rect.GetSize(), Size(7, 7));
    EXPECT_EQ(markers[0].fill, Brush(Color(ColorName(1)), BRUSH_25));
    EXPECT_EQ(markers[0].pen.GetColor(), Color(ColorName(1)));
    // Points step by a third of the plot width (916 from x 84) from its left edge; 10 to 30
    // on an axis of 0 to 30 (15 steps of 2) at 544 / 30 units each, truncated.
    EXPECT_EQ(markers[0].rect.Center(), Point(84 + 305, 209));
    EXPECT_EQ(markers[1].rect.Center(), Point(84 + 610, 572 - 544));

    chart->SetFlags(false, false, true, false);
    calls = Record(*chart, AREA);
    EXPECT_TRUE(Blocks(calls).empty());
    size_t ribbons = 0;
    for (const Drawn& d : OfType(calls, META_POLYGON_ACTION))
        ribbons += d.fill == Brush(Color(ColorName(1)), BRUSH_25);
    EXPECT_EQ(ribbons, 2u);
}

// Whatever a chart draws, the device comes back with its pen, brushes, font, map mode, clip
// and raster operation, and a caller's clip cuts the chart.
TEST_F(ChartDrawTest, EveryTypeRestoresTheDeviceState)
{
    Text(2, 1, "a");
    Text(1, 2, "x");
    Number(2, 2, 5);
    Number(3, 2, -3);
    Text(3, 1, "b");
    const MapMode page(MAP_10TH_MM, Point(30, 40), Fraction(1, 2), Fraction(1, 2));
    const Pen pen(Color(COL_RED), 3, PEN_DASH);
    const Brush fill(Color(COL_GREEN), BRUSH_CROSS);
    const Brush background{Color(COL_YELLOW)};
    const Font font(String("Courier"), Size(0, 77));
    const Region clip(Rectangle(0, 0, 500, 400));
    for (uint16_t type = 0; type <= 4; ++type) {
        for (bool threeD : {false, true}) {
            SCOPED_TRACE(type * 10 + threeD);
            device.ChangeMapMode(page);
            device.ChangePen(pen);
            device.ChangeFillInBrush(fill);
            device.ChangeBackgroundBrush(background);
            device.ChangeFont(font);
            device.ChangeClipRegion(clip);
            const Region clipBefore = device.GetClipRegion(); // as the device reads it back
            device.ChangeRasterOp(ROP_OVERPAINT);
            auto chart = MakeChart(1, 1, 3, 2);
            chart->SetChartType(type);
            chart->SetFlags(true, true, threeD, false);
            chart->SetHeadline(String("Title"));
            (void)Record(*chart, Rectangle(100, 100, 900, 700));
            EXPECT_EQ(device.GetMapMode(), page);
            EXPECT_EQ(device.GetPen(), pen);
            EXPECT_EQ(device.GetFillInBrush(), fill);
            EXPECT_EQ(device.GetBackgroundBrush(), background);
            EXPECT_EQ(device.GetFont(), font);
            EXPECT_TRUE(device.IsClipRegion());
            EXPECT_EQ(device.GetClipRegion(), clipBefore);
            EXPECT_EQ(device.GetRasterOp(), ROP_OVERPAINT);
        }
    }
    device.ChangeClipRegion();
}

// Tiny or unsized fonts never divide by a text height of 0.
TEST_F(ChartDrawTest, Regression_AFontOfNoHeightDividesByNothing)
{
    Text(2, 1, "a");
    Text(1, 2, "x");
    Number(2, 2, 5);
    for (uint16_t type = 0; type <= 3; ++type) {
        auto chart = MakeChart(1, 1, 2, 2);
        chart->SetChartType(type);
        Font tiny(String(""), Size(0, 1));
        chart->SetFonts(tiny, tiny);
        (void)Record(*chart, AREA);
        EXPECT_TRUE(chart->HasData());
        chart->SetFonts(Font(), Font());
        (void)Record(*chart, Rectangle(0, 0, 3, 3)); // a chart of almost no size
    }
}

// ---- Pictures

class ChartPictureTest : public ChartDrawTest
{
protected:
    void SetUp() override
    {
        ChartDrawTest::SetUp();
        device.ChangeMapMode(MapMode(MAP_PIXEL));
        // Two series of three categories.
        const double values[2][3] = {{4, 7, 2}, {3, 5, 6}};
        for (int32_t s = 0; s < 2; ++s)
            for (int32_t k = 0; k < 3; ++k)
                Number(1 + k, 1 + s, values[s][k]);
    }
    // A point of the chart's drawing (tenths of a millimetre) as a pixel of the device.
    Point ToPixel(const Point& p) const { return device.LogicToPixel(p, MapMode(MAP_10TH_MM)); }
    Color At(const Point& pixel) const { return TestSeam::GetPixel(device, pixel); }
    // How many pixels of the 4 x 4 box at pixel have the colour.
    int CountAround(const Point& pixel, const Color& color) const
    {
        int n = 0;
        for (int32_t y = pixel.Y() - 2; y < pixel.Y() + 2; ++y)
            for (int32_t x = pixel.X() - 2; x < pixel.X() + 2; ++x)
                n += At(Point(x, y)) == color;
        return n;
    }
    static Point Centre(const Polygon& p)
    {
        int32_t x = 0, y = 0;
        for (uint16_t i = 0; i < p.GetSize(); ++i) {
            x += p.GetPoint(i).X();
            y += p.GetPoint(i).Y();
        }
        return Point(x / p.GetSize(), y / p.GetSize());
    }
};

// Each type flat and in 3-D on a 400 x 300 image: the series colours where the drawing put
// them, solid fronts, the 25 % pattern on sides, tops, ribbons and the floor.
TEST_F(ChartPictureTest, EveryTypeFlatAndIn3DShowsItsColoursWhereItDrawsThem)
{
    const Color first(ColorName(1));
    const Color second(ColorName(2));
    for (uint16_t type = CT_PIE; type <= CT_PILE; ++type) {
        for (bool threeD : {false, true}) {
            SCOPED_TRACE(type * 10 + threeD);
            device.Erase();
            auto chart = MakeChart(1, 1, 3, 2);
            chart->SetChartType(type);
            chart->SetFlags(false, false, threeD, true);
            const std::vector<Drawn> calls = Record(*chart, Rectangle());
            if (type == CT_PIE) {
                // The first segment, 4 of 27, starts straight down: halfway along it.
                const std::vector<Drawn> pies = OfType(calls, META_PIE_ACTION);
                ASSERT_EQ(pies.size(), 6u);
                const Point c = pies[0].rect.Center();
                const double half = 4.0 / 27 * 3.14159265 / 2;
                const int32_t r = pies[0].rect.GetHeight() / 4;
                const Point inside(c.X() + int32_t(std::sin(half) * r),
                                   c.Y() + int32_t(std::cos(half) * r));
                EXPECT_EQ(At(ToPixel(inside)), first);
                // Straight up is 13.5 of 27: the third segment, the 7 of the first series.
                EXPECT_EQ(At(ToPixel(Point(c.X(), c.Y() - r))), first);
                // 300 degrees are 22.5: the last segment, the 6 of the second series.
                EXPECT_EQ(At(ToPixel(Point(c.X() - r * 866 / 1000, c.Y() + r / 2))), second);
                continue;
            }
            if (type == CT_LINES) {
                // Between the first two points of the first series, a line in its colour.
                const std::vector<Drawn> lines = OfType(calls, META_LINE_ACTION);
                const Drawn* line = nullptr;
                for (const Drawn& d : lines)
                    if (d.pen.GetColor() == first && !line)
                        line = &d;
                ASSERT_NE(line, nullptr);
                const Point middle((line->a.X() + line->b.X()) / 2,
                                   (line->a.Y() + line->b.Y()) / 2);
                EXPECT_GT(CountAround(ToPixel(middle), first), 0);
                const std::vector<Drawn> ribbons = OfType(calls, META_POLYGON_ACTION);
                if (threeD) {
                    const Drawn& ribbon = ribbons.back();
                    EXPECT_EQ(CountAround(ToPixel(Centre(ribbon.polygon)), second), 4);
                }
                continue;
            }
            // Columns and piles: the first block's front is solid in the first colour.
            const std::vector<Drawn> blocks = Blocks(calls);
            ASSERT_FALSE(blocks.empty());
            EXPECT_EQ(CountAround(ToPixel(blocks[0].rect.Center()), first), 16);
            const std::vector<Drawn> polygons = OfType(calls, META_POLYGON_ACTION);
            if (!threeD) {
                EXPECT_TRUE(polygons.empty());
                continue;
            }
            // Its side: a quarter of the pixels in its colour, the rest white.
            const Drawn& side = polygons[type == CT_COLUMNS ? 1 : 0];
            EXPECT_EQ(CountAround(ToPixel(Centre(side.polygon)), first), 4);
            EXPECT_EQ(CountAround(ToPixel(Centre(side.polygon)), Color(COL_WHITE)), 12);
            if (type == CT_COLUMNS) {
                const Point floor = ToPixel(Centre(polygons[0].polygon));
                EXPECT_EQ(CountAround(floor, Color(COL_LIGHTGRAY)), 4);
            }
        }
    }
}

// What the chart's own window shows is the drawing on any other device, pixel for pixel.
TEST_F(ChartPictureTest, TheWindowShowsTheSamePixelsAsAnImage)
{
    TestSeam::SetFixedTextMetrics(false);
    for (uint16_t type : {CT_COLUMNS, CT_PIE}) {
        SCOPED_TRACE(type);
        Text(1, 0, "title");
        auto chart = MakeChart(1, 1, 3, 2);
        chart->SetChartType(type);
        chart->SetHeadline(String("Sales"));
        chart->SetPosSizePixel(Point(10, 10), Size(240, 180));
        chart->Show();
        chart->Invalidate();
        TestSeam::ProcessEvents();
        VirtualDevice image;
        image.ChangeBackgroundBrush(Brush(Color(COL_WHITE)));
        ASSERT_TRUE(image.SetOutputSizePixel(Size(240, 180)));
        chart->Draw(image, Rectangle());
        int differences = 0;
        for (int32_t y = 0; y < 180; ++y)
            for (int32_t x = 0; x < 240; ++x)
                differences += TestSeam::GetPixel(*chart, Point(x, y)) !=
                               TestSeam::GetPixel(image, Point(x, y));
        EXPECT_EQ(differences, 0);
        EXPECT_NE(TestSeam::GetPixel(*chart, Point(120, 120)), Color(COL_WHITE));
    }
}

} // namespace
