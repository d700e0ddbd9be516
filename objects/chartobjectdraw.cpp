// ChartObject: drawing a chart from the current cells, in tenths of a millimetre on any device.
#include "objects/chartobject.h"

#include "core/cell.h"
#include "core/numberformat.h"
#include "core/sheetmodel.h"
#include "toolkit/win/brush.h"
#include "toolkit/win/outputdevice.h"
#include "toolkit/win/pen.h"
#include "toolkit/win/polygon.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Degrees to radians, with pi taken as 3.141592654.
const double DEGREE = 0.017453292522222223;
// Room the headline must leave for the plot, or it is not taken from the plot's height.
const int32_t MIN_PLOT_HEIGHT = 10;
const Color WHITE(COL_WHITE);
const Color FLOOR(COL_LIGHTGRAY);

// Truncation toward zero into the 32-bit coordinates of the device (saturated).
int32_t Trunc(double v)
{
    if (!(v == v))
        return 0;
    return int32_t(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
}

// The most steps of the percent axis that fit n lines of its labels.
int32_t PercentSteps(int32_t lines)
{
    if (lines > 10)
        return 10;
    if (lines >= 9)
        return 8;
    if (lines >= 5)
        return 4;
    if (lines >= 3)
        return 2;
    return 1;
}

Polygon Quad(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const Point points[] = {a, b, c, d};
    return Polygon(4, points);
}

// The smallest multiple of f not below v.
int64_t UpToMultiple(int64_t v, int64_t f)
{
    const int64_t q = v / f;
    return (q * f < v ? q + 1 : q) * f;
}

} // namespace

int32_t ChartObject::Plot::Bottom() const
{
    return rect.Bottom() == RECT_EMPTY ? rect.Top() : rect.Bottom();
}

int32_t ChartObject::Plot::Right() const
{
    return rect.Right() == RECT_EMPTY ? rect.Left() : rect.Right();
}

// ---- Cells

// The value of a cell for the drawing: the number of the record that governs it, anything
// else (a text, an empty or absent cell, an error) 0. An error is no number to draw, and asking
// its value would report to the evaluator from a paint.
double ChartObject::ValueAt(int32_t column, int32_t row) const
{
    const Cell* record = m_sheet.GetEffectiveCell(column, row);
    return record && record->value.IsNumber() ? record->value.GetVal() : 0.0;
}

int32_t ChartObject::GetCategoryCount() const
{
    if (m_dataArea.IsEmpty())
        return 0;
    return m_valuesInColumns ? m_dataArea.GetWidth() : m_dataArea.GetHeight();
}

int32_t ChartObject::GetSeriesCount() const
{
    if (m_dataArea.IsEmpty())
        return 0;
    return m_valuesInColumns ? m_dataArea.GetHeight() : m_dataArea.GetWidth();
}

// Values in columns: each column a category, each row a series; in rows the other way round.
Point ChartObject::CategorySeriesCell(int32_t category, int32_t series) const
{
    if (m_valuesInColumns)
        return Point(m_dataArea.Left() + category, m_dataArea.Top() + series);
    return Point(m_dataArea.Left() + series, m_dataArea.Top() + category);
}

// Minimum, maximum and sum over the present cells with a number or an empty value; the sum
// of a pie or a pile counts magnitudes. Minimum <= 0 <= maximum, and an all-zero chart gets a
// maximum and a sum of 1, so nothing below divides by zero.
void ChartObject::ComputeStatistics()
{
    m_minimum = m_maximum = m_sum = 0;
    if (!m_dataArea.IsEmpty()) {
        for (int32_t c = m_dataArea.Left(); c <= m_dataArea.Right(); ++c) {
            for (int32_t r = m_dataArea.Top(); r <= m_dataArea.Bottom(); ++r) {
                const Cell* cell = m_sheet.GetCell(c, r);
                if (!cell || !cell->IsNumberOrEmpty())
                    continue;
                const double v = cell->value.IsNumber() ? cell->value.GetVal() : 0.0;
                m_sum += IsStacked() ? std::fabs(v) : v;
                m_minimum = std::min(m_minimum, v);
                m_maximum = std::max(m_maximum, v);
                m_hasData = 1;
            }
        }
    }
    if (m_minimum == 0 && m_maximum == 0)
        m_sum = m_maximum = 1;
}

// The positive values of one category's present number or empty cells; 1 when there are none.
double ChartObject::SumCategory(int32_t category) const
{
    double sum = 0;
    for (int32_t s = 0; s < GetSeriesCount(); ++s) {
        const Point p = CategorySeriesCell(category, s);
        const Cell* cell = m_sheet.GetCell(p.X(), p.Y());
        if (cell && cell->value.IsNumber() && cell->value.GetVal() > 0)
            sum += cell->value.GetVal();
    }
    return sum == 0 ? 1 : sum;
}

Color ChartObject::SeriesColor(uint32_t series) const
{
    return Color(ColorName(series % COLOR_COUNT + 1));
}

String ChartObject::FormatNumber(double value) const
{
    NumberFormat format;
    format.Init();
    format.value = value;
    return format.FormatScientific(2);
}

// The height of "X" in the device's font, at least 1 so that no layout divides by zero.
int32_t ChartObject::GetTextHeight(OutputDevice& device) const
{
    return std::max<int32_t>(1, device.GetTextSize(String("X")).Height());
}

// ---- The frame of the drawing

void ChartObject::Draw(OutputDevice& device, const Rectangle& rect)
{
    m_hasData = 0;
    ComputeStatistics();
    device.Push();
    const MapMode old = device.GetMapMode();
    MapMode map = old;
    map.ChangeMapUnit(MAP_10TH_MM);
    if (rect.IsEmpty()) {
        device.ChangeMapMode(map);
        m_drawingArea = device.GetOutputSize();
    } else {
        // The drawing's (0, 0) is the rectangle's top-left corner.
        MapMode atZero = map;
        atZero.ChangeOrigin(Point());
        map.ChangeOrigin(device.DeviceLogicToLogic(rect.TopLeft(), old, atZero));
        m_drawingArea = device.DeviceLogicToLogic(rect.GetSize(), old, atZero);
        device.ChangeMapMode(map);
    }
    device.ChangeFillInBrush(Brush(WHITE));
    if (!m_hasData) {
        const int32_t w = m_drawingArea.Width();
        const int32_t h = m_drawingArea.Height();
        device.DrawLine(Point(0, 0), Point(w, h));
        device.DrawLine(Point(0, h), Point(w, 0));
    } else {
        DrawLayout(device);
    }
    device.Pop();
}

// Headline, legend and category strip take their room from the drawing area, then the chart.
void ChartObject::DrawLayout(OutputDevice& device)
{
    m_drawingArea = Size(m_drawingArea.Width() - 2, m_drawingArea.Height() - 2);
    device.ChangeBackgroundBrush(Brush(WHITE));
    device.ChangeFillInBrush(Brush(WHITE));
    device.ChangePen(Pen());
    m_headlineSize = Size();
    if (!m_headline.IsEmpty()) {
        device.ChangeFont(m_headlineFont);
        m_headlineSize = device.GetTextSize(m_headline);
        device.DrawText(Point((m_drawingArea.Width() - m_headlineSize.Width()) / 2, 0), m_headline);
    }
    device.ChangeFont(m_labelFont);
    if (m_chartType == CT_COLUMNS)
        m_templateSize = device.GetTextSize(String("XXXXX"));
    else if (m_chartType <= CT_PILE)
        m_templateSize = device.GetTextSize(String("XX100%"));
    LayOutLegendAndStrip(device);
    DrawLegend(device);
    switch (m_chartType) {
    case CT_PIE:
        DrawPieChart(device);
        break;
    case CT_COLUMNS:
        DrawColumnChart(device);
        break;
    case CT_LINES:
        DrawLineChart(device);
        break;
    default:
        DrawPileChart(device);
        break;
    }
    if (m_chartType != CT_PIE)
        DrawCategoryLabels(device);
}

// The legend takes the right quarter, the category labels a line at the bottom.
void ChartObject::LayOutLegendAndStrip(OutputDevice& device)
{
    m_legendArea = Rectangle();
    if (m_valuesInColumns ? m_textColumnFlag : m_textRowFlag) {
        const int32_t quarter = m_drawingArea.Width() / 4;
        m_legendArea = Rectangle(Point(3 * quarter, m_headlineSize.Height()),
                                 Size(quarter, m_drawingArea.Height()));
        m_drawingArea =
            Size(m_drawingArea.Width() - m_legendArea.GetWidth(), m_drawingArea.Height());
    }
    m_categoryStrip = Rectangle();
    if (m_valuesInColumns ? m_textRowFlag : m_textColumnFlag) {
        const int32_t h = device.GetTextSize(String("X")).Height();
        m_categoryStrip = Rectangle(Point(m_templateSize.Width(), m_drawingArea.Height() - h),
                                    Size(m_drawingArea.Width() - m_templateSize.Width(), h));
        m_drawingArea = Size(m_drawingArea.Width(), m_drawingArea.Height() - h);
    }
}

ChartObject::Plot ChartObject::ComputePlot() const
{
    int32_t w = m_drawingArea.Width();
    int32_t h = m_drawingArea.Height() - m_headlineSize.Height();
    if (h < MIN_PLOT_HEIGHT)
        h = m_drawingArea.Height();
    Plot plot;
    plot.y0 = m_headlineSize.Height() + m_templateSize.Height();
    if (m_chartType == CT_PIE) {
        w -= 2 * m_templateSize.Width();
    } else {
        plot.x0 = m_templateSize.Width();
        w -= m_templateSize.Width();
    }
    h -= 2 * m_templateSize.Height();
    if (m_threeD) {
        plot.y0 += DEPTH;
        w -= DEPTH;
        h -= m_chartType == CT_LINES ? 2 * DEPTH : DEPTH;
    }
    if (m_chartType == CT_PIE)
        plot.x0 = m_drawingArea.Width() / 2 - w / 2;
    plot.width = w;
    plot.height = h;
    plot.rect = Rectangle(Point(plot.x0, plot.y0), Size(w, h));
    return plot;
}

// ---- Axes

ChartObject::AxisScale ChartObject::NiceScale(double minimum, double maximum, int32_t maxTicks)
{
    static const int64_t FACTORS[] = {1, 2, 5, 10};
    const double a = std::fabs(minimum);
    const double total = std::min(a + maximum, DBL_MAX);
    AxisScale scale;
    scale.decade = int32_t(std::clamp(std::trunc(std::log10(total)), -300.0, 300.0)) - 1;
    // The second round, one decade up, always fits with 2 ticks or more.
    for (int round = 0; round < 2; ++round, ++scale.decade) {
        const double unit = std::pow(10.0, scale.decade);
        const int64_t low = int64_t(std::min(std::ceil(a / unit), 1e15));
        const int64_t high = int64_t(std::min(std::ceil(maximum / unit), 1e15));
        for (int64_t f : FACTORS) {
            const int64_t l = UpToMultiple(low, f);
            const int64_t u = UpToMultiple(high, f);
            if ((l + u) / f <= maxTicks || (round == 1 && f == 10)) {
                scale.factor = int32_t(f);
                scale.ticks = int32_t(std::min<int64_t>((l + u) / f, INT32_MAX));
                scale.step = double(f) * unit;
                scale.low = -(double(l) * unit);
                scale.high = double(u) * unit;
                return scale;
            }
        }
    }
    return scale;
}

void ChartObject::DrawValueAxis(OutputDevice& device, const Plot& plot)
{
    const int32_t left = plot.rect.Left();
    const int32_t bottom = plot.Bottom();
    const int32_t right = plot.Right();
    device.DrawLine(Point(left, plot.rect.Top()), Point(left, bottom));
    if (m_threeD) {
        device.DrawLine(BackPoint(Point(left, plot.rect.Top())), BackPoint(Point(left, bottom)));
        device.DrawLine(BackPoint(Point(right, bottom)), BackPoint(Point(left, bottom)));
        device.ChangeFillInBrush(Brush(FLOOR, BRUSH_25));
        device.DrawPolygon(Quad(Point(left, bottom), Point(right, bottom),
                                BackPoint(Point(right, bottom)), BackPoint(Point(left, bottom))));
    }
    device.ChangeFont(m_labelFont);
    const int32_t t = GetTextHeight(device);
    const AxisScale axis = NiceScale(m_minimum, m_maximum, std::max(2, plot.height / t));
    m_minimum = axis.low;
    m_maximum = axis.high;
    const int32_t ticks = std::max(2, axis.ticks);
    const double stepY = double(plot.height) / ticks;
    // The factor times 10^decade, except where the axis had fewer than 2 steps and now has 2:
    // the labels then still say the values at their ticks.
    const double stepValue = (axis.high - axis.low) / ticks;
    for (int32_t i = 0; i <= ticks; ++i) {
        const int32_t y = Trunc(bottom - i * stepY);
        device.DrawLine(Point(left + 10, y), Point(left - 10, y));
        const String label = FormatNumber(axis.low + i * stepValue);
        const int32_t w = device.GetTextSize(label).Width() + 5;
        device.DrawText(Point(left - w - 10, y - t / 2), label);
        if (m_threeD) {
            device.DrawLine(Point(left, y), BackPoint(Point(left, y)));
            device.DrawLine(BackPoint(Point(left, y)), BackPoint(Point(right, y)));
        }
    }
    m_scale = double(plot.height) / (m_maximum - m_minimum);
}

void ChartObject::DrawPercentAxis(OutputDevice& device, const Plot& plot)
{
    const int32_t left = plot.rect.Left();
    const int32_t bottom = plot.Bottom();
    device.ChangeFont(m_labelFont);
    const int32_t t = GetTextHeight(device);
    device.DrawLine(Point(left, plot.rect.Top()), Point(left, bottom));
    if (m_threeD)
        device.DrawLine(BackPoint(Point(left, bottom)), BackPoint(Point(left, plot.rect.Top())));
    const int32_t lineHeight = std::max(1, Trunc(t * 1.2));
    const int32_t steps = PercentSteps(plot.height / lineHeight);
    const int32_t stepY = plot.height / steps;
    const double stepPercent = 100.0 / steps;
    for (int32_t i = 0; i <= steps; ++i) {
        const int32_t y = Trunc(bottom - double(i) * stepY);
        device.DrawLine(Point(left, y), Point(left - 20, y));
        if (m_threeD)
            device.DrawLine(Point(left, y), BackPoint(Point(left, y)));
        device.DrawText(Point(0, y - t / 2), FormatNumber(i * stepPercent) + String("%"));
    }
}

// ---- Legend and category labels

// The legend names the series, the category labels the categories: which of the two label
// rectangles does which depends on whether the values of a category lie in a column or a row.
void ChartObject::DrawLegend(OutputDevice& device)
{
    const bool shown = m_valuesInColumns ? m_textColumnFlag : m_textRowFlag;
    const Rectangle& source = m_valuesInColumns ? m_textColumn : m_textRow;
    if (!shown || source.IsEmpty())
        return;
    device.ChangeFont(m_labelFont);
    const int32_t lh = GetTextHeight(device);
    const int32_t n = source.GetWidth() * source.GetHeight();
    const int32_t height = m_legendArea.GetHeight();
    const int32_t pad = std::max(0, (height - lh * n) / 2);
    const int32_t bw = height / 20;
    device.Push();
    device.IntersectClipRegion(m_legendArea);
    device.ChangePen(Pen());
    int32_t i = 0;
    for (int32_t c = source.Left(); c <= source.Right(); ++c) {
        for (int32_t r = source.Top(); r <= source.Bottom(); ++r, ++i) {
            const int32_t y = m_legendArea.Top() + pad + lh * i;
            device.ChangeFillInBrush(Brush(SeriesColor(uint32_t(i))));
            device.DrawRect(
                Rectangle(Point(m_legendArea.Left() + bw, y), Size(bw, std::max(0, lh - 10))));
            const Cell* record = m_sheet.GetEffectiveCell(c, r);
            if (record)
                device.DrawText(Point(m_legendArea.Left() + 3 * bw, y), record->GetDisplayText());
        }
    }
    device.Pop();
}

void ChartObject::DrawCategoryLabels(OutputDevice& device)
{
    const bool shown = m_valuesInColumns ? m_textRowFlag : m_textColumnFlag;
    const Rectangle& source = m_valuesInColumns ? m_textRow : m_textColumn;
    if (!shown || source.IsEmpty() || m_categoryStrip.IsEmpty())
        return;
    device.ChangeFont(m_labelFont);
    Point p = m_categoryStrip.TopLeft();
    const int32_t width = m_categoryStrip.GetWidth() - (m_threeD ? 2 * DEPTH : 0);
    const int32_t slot = width / (source.GetWidth() * source.GetHeight());
    const Size x = device.GetTextSize(String("X"));
    if (x.Width() > slot)
        return;
    device.ChangePen(Pen());
    for (int32_t c = source.Left(); c <= source.Right(); ++c) {
        for (int32_t r = source.Top(); r <= source.Bottom(); ++r) {
            const Cell* record = m_sheet.GetEffectiveCell(c, r);
            const String text = record ? record->GetDisplayText() : String();
            const int32_t w = device.GetTextSize(text).Width();
            // Within whatever clip the caller set (a page cuts the chart).
            device.Push();
            device.IntersectClipRegion(Rectangle(p, Size(slot, x.Height())));
            device.DrawText(Point(p.X() + (w > slot ? 0 : (slot - w) / 2), p.Y()), text);
            device.Pop();
            p = Point(p.X() + slot, p.Y());
        }
    }
}

// ---- The four types

// A column or a pile block: in 3-D first its side and (withTop) its top in the pattern of the
// series colour, then its front in the solid colour.
void ChartObject::DrawBlock(OutputDevice& device, const Rectangle& block, uint16_t series,
                            bool withTop)
{
    const Point topRight(block.Right(), block.Top());
    const Point bottomRight(block.Right(), block.Bottom());
    const Point topLeft(block.Left(), block.Top());
    const Color color = SeriesColor(series);
    if (m_threeD) {
        device.ChangeFillInBrush(Brush(color, BRUSH_25));
        device.DrawPolygon(
            Quad(topRight, bottomRight, BackPoint(bottomRight), BackPoint(topRight)));
        if (withTop)
            device.DrawPolygon(Quad(topRight, topLeft, BackPoint(topLeft), BackPoint(topRight)));
    }
    device.ChangeFillInBrush(Brush(color));
    device.DrawRect(block);
}

void ChartObject::DrawColumnChart(OutputDevice& device)
{
    device.ChangePen(Pen());
    const Plot plot = ComputePlot();
    DrawValueAxis(device, plot);
    const int32_t categories = GetCategoryCount();
    const int32_t series = GetSeriesCount();
    const int32_t slot = plot.width / std::max(1, categories * series);
    const int32_t gap = slot / 5;
    const int32_t baseline = Trunc(plot.y0 + plot.height - std::fabs(m_minimum) * m_scale);
    int32_t x = plot.x0;
    // All columns of all categories are spaced evenly; the colour restarts with each category.
    for (int32_t k = 0; k < categories; ++k) {
        for (int32_t s = 0; s < series; ++s, x += slot) {
            const Point cell = CategorySeriesCell(k, s);
            const double v = ValueAt(cell.X(), cell.Y());
            const int32_t end = Trunc(baseline - v * m_scale);
            const int32_t top = v >= 0 ? end : baseline;
            const int32_t bottom = v >= 0 ? baseline : end;
            DrawBlock(device, Rectangle(x + gap, top, x + slot - gap, bottom), uint16_t(s), true);
        }
    }
}

void ChartObject::DrawLineChart(OutputDevice& device)
{
    device.ChangePen(Pen());
    const Plot plot = ComputePlot();
    DrawValueAxis(device, plot);
    const int32_t count = GetCategoryCount();
    const int32_t step = plot.width / std::max(1, count);
    for (int32_t k = 0; k < GetSeriesCount(); ++k) {
        const Color color = SeriesColor(uint32_t(k));
        device.ChangePen(Pen(color, 0, PEN_SOLID));
        device.ChangeFillInBrush(Brush(color, BRUSH_25));
        Point previous;
        for (int32_t j = 0; j < count; ++j) {
            const Point cell = CategorySeriesCell(j, k);
            const double v = ValueAt(cell.X(), cell.Y());
            const Point q(plot.x0 + j * step,
                          Trunc(plot.y0 + plot.height - (v - m_minimum) * m_scale));
            if (j > 0) {
                if (m_threeD)
                    device.DrawPolygon(Quad(previous, BackPoint(previous), BackPoint(q), q));
                else
                    device.DrawRect(Rectangle(q.X() - 3, q.Y() - 3, q.X() + 3, q.Y() + 3));
                device.DrawLine(q, previous);
            }
            previous = q;
        }
    }
}

// Each category's column is 100 %: its positive values fill the plot height, negative ones
// add nothing.
void ChartObject::DrawPileChart(OutputDevice& device)
{
    device.ChangePen(Pen());
    const Plot plot = ComputePlot();
    DrawPercentAxis(device, plot);
    const int32_t count = GetCategoryCount();
    const int32_t series = GetSeriesCount();
    const int32_t slot = plot.width / std::max(1, count);
    const int32_t gap = slot / 10;
    for (int32_t k = 0; k < count; ++k) {
        m_scale = plot.height / SumCategory(k);
        int32_t bottom = plot.y0 + plot.height;
        const int32_t left = plot.x0 + k * slot + gap;
        const int32_t right = plot.x0 + (k + 1) * slot;
        for (int32_t s = 0; s < series; ++s) {
            const Point cell = CategorySeriesCell(k, s);
            const double v = ValueAt(cell.X(), cell.Y());
            const int32_t top = v >= 0 ? Trunc(bottom - m_scale * v) : bottom;
            DrawBlock(device, Rectangle(left, top, right, bottom), uint16_t(s), s == series - 1);
            bottom = top;
        }
    }
}

void ChartObject::DrawPieChart(OutputDevice& device)
{
    device.ChangePen(Pen());
    device.ChangeFont(m_labelFont);
    const Plot plot = ComputePlot();
    const int32_t radius = plot.height / 2;
    const double degreesPerUnit = 360.0 / m_sum;
    const double percentPerUnit = 100.0 / m_sum;
    const Point centre = plot.rect.Center();
    double a = 0;
    // Angles start straight down and run towards the right: counter-clockwise on the screen.
    for (int32_t k = 0; k < GetCategoryCount(); ++k) {
        for (int32_t s = 0; s < GetSeriesCount(); ++s) {
            const Point cell = CategorySeriesCell(k, s);
            const double v = std::fabs(ValueAt(cell.X(), cell.Y()));
            const double middle = degreesPerUnit * (a + v / 2) * DEGREE;
            const int32_t lx = Trunc(std::sin(middle) * radius);
            const int32_t ly = Trunc(std::cos(middle) * radius);
            device.ChangeFillInBrush(Brush(SeriesColor(uint32_t(s))));
            DrawPieSegment(device, plot, degreesPerUnit * a, degreesPerUnit * (a + v));
            a += v;
            const String label = FormatNumber(v * percentPerUnit) + String("%");
            const Size size = device.GetTextSize(label);
            device.DrawText(Point(centre.X() + lx - (lx < 0 ? size.Width() : 0),
                                  centre.Y() + ly - (ly < 0 ? size.Height() : 0)),
                            label);
        }
    }
}

// One segment from the angle from to the angle to (degrees from the bottom). The segment is
// decided by its angle, not by its end points: a segment of no size draws nothing, and one
// too small for its end points to differ draws nothing either, where the pie drawing would
// take equal points for the whole ellipse; the whole turn draws the ellipse.
void ChartObject::DrawPieSegment(OutputDevice& device, const Plot& plot, double from, double to)
{
    const double span = to - from;
    if (!(span > 0))
        return;
    if (span >= 360.0) {
        device.DrawEllipse(plot.rect);
        return;
    }
    const int32_t radius = plot.height / 2;
    const Point centre = plot.rect.Center();
    const auto radial = [&](double degrees) {
        const double theta = degrees * DEGREE;
        return Point(centre.X() + Trunc(std::sin(theta) * radius),
                     centre.Y() + Trunc(std::cos(theta) * radius));
    };
    const Point start = radial(from);
    const Point end = radial(to);
    if (start == end) {
        if (span > 180.0)
            device.DrawEllipse(plot.rect);
        return;
    }
    device.DrawPie(plot.rect, start, end);
}
