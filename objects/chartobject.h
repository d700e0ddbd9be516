#pragma once
// A chart on a sheet: the numbers of a rectangle of cells as a pie, columns, lines or columns
// stacked to 100 %, flat or in 3-D.
#include "objects/sheetobject.h"
#include "toolkit/tools/pair.h"
#include "toolkit/tools/rectangle.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/font.h"

#include <cstdint>

class SheetModel;
struct Cell;

/// The chart types; any other number draws as CT_PILE.
enum ChartType : uint16_t
{
    CT_PIE = 0,
    CT_COLUMNS = 1,
    CT_LINES = 2,
    CT_PILE = 3 // columns stacked to 100 %
};

/// A chart over a range of cells of its sheet. It keeps no copy of the data: every drawing
/// reads the cells again, so it follows every change. Its persistent state is its place (of
/// SheetObject), the type, the data range, the four flags, the two fonts and the headline;
/// everything else is worked out by AnalyzeRange or by the last drawing. All chart drawing
/// is in tenths of a millimetre, so it looks the same on the screen, the printer and the
/// preview; the fonts keep their sizes in tenths of a millimetre too.
///
/// A single left click starts a move after 50 ms (a quicker click does nothing); a double
/// click opens the options dialog and takes its result on OK.
class ChartObject : public SheetObject
{
public:
    /// The largest range a chart shows, from the top-left cell of what it is given.
    static constexpr int32_t MAX_RANGE_SIZE = 50;
    /// Room the 3-D look takes from the plot area, and the offset of the back plane (5 mm to
    /// the right and 5 mm up).
    static constexpr int32_t DEPTH = 50;
    static constexpr uint16_t COLOR_COUNT = 14;

    /// A hidden chart over the sheet's current mark (cut to 50 x 50 cells), Columns in 3-D,
    /// with values in columns when the range has fewer rows than columns. sheet outlives the
    /// chart; the other arguments as for SheetObject.
    ChartObject(Window* parent, ObjectPane* pane, const Rectangle& anchor,
                const Rectangle& pixelRect, SheetModel& sheet);
    ~ChartObject() override;

    ObjectType GetType() const override { return OT_CHART; }
    /// Draws the whole chart from the current cells into rect (logical units of the device;
    /// empty: the whole output area). The device's pen, brushes, font, map mode, clip and
    /// raster operation are the same afterwards.
    void Draw(OutputDevice& device, const Rectangle& rect) override;

    // Persistent settings
    uint16_t GetChartType() const { return m_chartType; }
    void SetChartType(uint16_t type) { m_chartType = type; }
    /// The range the user chose (cells).
    const Rectangle& GetDataRange() const { return m_dataRange; }
    /// Takes the range as LimitRange makes it; AnalyzeRange is the caller's.
    void SetDataRange(const Rectangle& range) { m_dataRange = LimitRange(range); }
    bool HasTextRow() const { return m_textRowFlag != 0; }
    bool HasTextColumn() const { return m_textColumnFlag != 0; }
    bool IsThreeD() const { return m_threeD != 0; }
    /// True: each column of the data area is a category and each row a series.
    bool IsValuesInColumns() const { return m_valuesInColumns != 0; }
    void SetFlags(bool textRow, bool textColumn, bool threeD, bool valuesInColumns);
    const Font& GetHeadlineFont() const { return m_headlineFont; }
    const Font& GetLabelFont() const { return m_labelFont; }
    /// Sizes in tenths of a millimetre; the chart draws them transparent.
    void SetFonts(const Font& headline, const Font& label);
    const String& GetHeadline() const { return m_headline; }
    void SetHeadline(const String& headline) { m_headline = headline; }

    // The range analysis
    /// Splits the data range into the data area and the label cells of its first row (text
    /// row) and first column (text column), and sets the two text flags.
    void AnalyzeRange();
    const Rectangle& GetDataArea() const { return m_dataArea; }
    const Rectangle& GetTextRow() const { return m_textRow; }
    const Rectangle& GetTextColumn() const { return m_textColumn; }
    /// A range cut to the grid and to its top-left 50 x 50 cells; left and top never beyond
    /// right and bottom. An empty range stays empty.
    static Rectangle LimitRange(const Rectangle& range);

    // Results of the last drawing (tenths of a millimetre)
    /// Whether the data area held a present cell with a number or an empty value.
    bool HasData() const { return m_hasData != 0; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    double GetSum() const { return m_sum; }
    double GetScale() const { return m_scale; }
    const Rectangle& GetLegendArea() const { return m_legendArea; }
    const Rectangle& GetCategoryStrip() const { return m_categoryStrip; }

    // The value axis: ends, tick count and decade for the statistics of a chart
    struct AxisScale
    {
        double low = 0;     // the axis minimum, -(l * 10^decade)
        double high = 0;    // the axis maximum, u * 10^decade
        int32_t ticks = 0;  // steps between low and high
        int32_t factor = 0; // 1, 2, 5 or 10: the step in units of 10^decade
        int32_t decade = 0; // the exponent E
        double step = 0;    // factor * 10^decade
    };
    /// Nice steps of 1, 2, 5 or 10 times a power of ten from minimum (<= 0) to maximum (>= 0)
    /// in at most maxTicks steps (at least 2 are assumed).
    static AxisScale NiceScale(double minimum, double maximum, int32_t maxTicks);

    // Window handlers
    void MouseButtonDown(const MouseEvent& event) override;
    /// White, then the chart over the whole window.
    void Paint(const Rectangle& rect) override;
    /// A double click: the options dialog.
    void OpenObject() override;
    /// The options dialog, preset from the chart; OK takes its settings over, repaints and
    /// marks the sheet modified; Cancel changes nothing.
    void RunOptionsDialog();

private:
    // Drawing (chartobjectdraw.cpp); every length in tenths of a millimetre
    struct Plot
    {
        Rectangle rect; // the plot rectangle
        int32_t x0 = 0; // its left
        int32_t y0 = 0; // its top
        int32_t width = 0;
        int32_t height = 0;
        int32_t Bottom() const; // the bottom side, or the top when the rectangle is empty
        int32_t Right() const;  // the right side, or the left when empty
    };
    double ValueAt(int32_t column, int32_t row) const;
    bool IsStacked() const { return m_chartType != CT_COLUMNS && m_chartType != CT_LINES; }
    int32_t GetCategoryCount() const;
    int32_t GetSeriesCount() const;
    int32_t GetTextHeight(OutputDevice& device) const;
    Point CategorySeriesCell(int32_t category, int32_t series) const;
    void ComputeStatistics();
    double SumCategory(int32_t category) const;
    void DrawLayout(OutputDevice& device);
    void LayOutLegendAndStrip(OutputDevice& device);
    Plot ComputePlot() const;
    void DrawValueAxis(OutputDevice& device, const Plot& plot);
    void DrawPercentAxis(OutputDevice& device, const Plot& plot);
    void DrawLegend(OutputDevice& device);
    void DrawCategoryLabels(OutputDevice& device);
    void DrawPieChart(OutputDevice& device);
    void DrawPieSegment(OutputDevice& device, const Plot& plot, double from, double to);
    void DrawColumnChart(OutputDevice& device);
    void DrawLineChart(OutputDevice& device);
    void DrawPileChart(OutputDevice& device);
    void DrawBlock(OutputDevice& device, const Rectangle& block, uint16_t series, bool withTop);
    Color SeriesColor(uint32_t series) const;
    /// The point on the back plane behind p.
    static Point BackPoint(const Point& p) { return Point(p.X() + DEPTH, p.Y() - DEPTH); }
    String FormatNumber(double value) const;

    // Persistent settings
    uint16_t m_chartType = CT_COLUMNS;
    Rectangle m_dataRange;
    // Layout of the last drawing
    Rectangle m_legendArea;
    Rectangle m_categoryStrip;
    // The range analysis: cells
    Rectangle m_dataArea;
    Rectangle m_textRow;
    Rectangle m_textColumn;
    uint8_t m_textRowFlag = 0;
    uint8_t m_textColumnFlag = 0;
    uint8_t m_threeD = 1;
    uint8_t m_valuesInColumns = 0;
    uint8_t m_hasData = 0;
    Font m_headlineFont;
    Font m_labelFont;
    String m_headline;
    SheetModel& m_sheet; // not owned
    // Scratch values of the drawing: statistics, then the value axis
    double m_maximum = 0;
    double m_minimum = 0;
    double m_sum = 0;
    double m_scale = 0;
    Size m_drawingArea;
    Size m_headlineSize;
    Size m_templateSize;
};
