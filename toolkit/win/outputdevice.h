#pragma once
// The drawing surface shared by windows, virtual devices, printers and the print preview.
#include "toolkit/tools/pair.h"
#include "toolkit/tools/rectangle.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/brush.h"
#include "toolkit/win/font.h"
#include "toolkit/win/mapmode.h"
#include "toolkit/win/pen.h"
#include "toolkit/win/polygon.h"
#include "toolkit/win/polypolygon.h"
#include "toolkit/win/region.h"

#include <cstdint>
#include <memory>

class Bitmap;
class GDIMetaFile;

/// How drawing combines with the pixels already there. ROP_XOR inverts under a black pen and
/// leaves pixels under a white pen alone, so drawing the same thing twice restores the image.
enum RasterOp : uint16_t
{
    ROP_OVERPAINT = 0,
    ROP_XOR = 1,
    ROP_0 = 2,
    ROP_1 = 3,
    ROP_INVERT = 4
};

enum OutDevType : uint16_t
{
    OUTDEV_DONTKNOW = 0,
    OUTDEV_WINDOW = 1,
    OUTDEV_PRINTER = 2,
    OUTDEV_VIRDEV = 3
};

/// Font measurements in logical units of the device.
struct FontMetric
{
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t height = 0; // ascent + descent: the height of a text cell
    int32_t averageWidth = 0;
};

/// An output device: the current map mode, pen, fill brush, background brush, font, raster
/// operation and clip region, and drawing in logical coordinates.
///
/// Coordinates: pixel = round((logic + origin) * scale * pixels per unit), rounded to the
/// nearest integer with halves away from zero; PixelToLogic is the inverse with the same
/// rounding. Windows and virtual devices have the fixed screen resolution (GetScreenDPI, 96 by
/// default), printers their own, so nothing computed from these conversions depends on the
/// display.
///
/// Drawing rules: rectangles include their right and bottom edges; outlines use the pen (width
/// 0 is one pixel), interiors the fill brush; text is placed by the top-left corner of its text
/// cell (unless the font's alignment says otherwise) and fills the cell with the font's fill
/// colour unless the font is transparent; nothing is antialiased except text drawn with
/// ROP_OVERPAINT. A device connected to a GDIMetaFile records every call; EnableOutput(false)
/// stops the pixels, not the recording.
class OutputDevice
{
public:
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;
    virtual ~OutputDevice();

    OutDevType GetOutDevType() const;

    // Attributes; each Change returns the previous value
    Pen ChangePen(const Pen& pen);
    const Pen& GetPen() const;
    Brush ChangeFillInBrush(const Brush& brush);
    const Brush& GetFillInBrush() const;
    /// The background: windows erase with it before Paint; BRUSH_25 patterns are drawn over it.
    Brush ChangeBackgroundBrush(const Brush& brush);
    const Brush& GetBackgroundBrush() const;
    Font ChangeFont(const Font& font);
    const Font& GetFont() const;
    RasterOp ChangeRasterOp(RasterOp rop);
    RasterOp GetRasterOp() const;

    // Map mode and conversions
    MapMode ChangeMapMode(const MapMode& mapMode);
    const MapMode& GetMapMode() const;
    Point LogicToPixel(const Point& p) const;
    Size LogicToPixel(const Size& s) const;
    /// Empty sides stay empty.
    Rectangle LogicToPixel(const Rectangle& r) const;
    Polygon LogicToPixel(const Polygon& p) const;
    Point LogicToPixel(const Point& p, const MapMode& mapMode) const;
    Size LogicToPixel(const Size& s, const MapMode& mapMode) const;
    Rectangle LogicToPixel(const Rectangle& r, const MapMode& mapMode) const;
    Point PixelToLogic(const Point& p) const;
    Size PixelToLogic(const Size& s) const;
    Rectangle PixelToLogic(const Rectangle& r) const;
    Polygon PixelToLogic(const Polygon& p) const;
    Point PixelToLogic(const Point& p, const MapMode& mapMode) const;
    Size PixelToLogic(const Size& s, const MapMode& mapMode) const;
    Rectangle PixelToLogic(const Rectangle& r, const MapMode& mapMode) const;
    /// From one map mode to another at the screen resolution, rounded once (halves away from
    /// zero) rather than through whole pixels, so fine units keep their precision.
    static Point LogicToLogic(const Point& p, const MapMode& from, const MapMode& to);
    static Size LogicToLogic(const Size& s, const MapMode& from, const MapMode& to);
    /// The same at this device's resolution: a point (or length) given in from as the point
    /// (length) of to that lands on the same spot of this device, in one exact step rounded
    /// once. Putting the logical (0, 0) of a map mode m at point p of the current mode: m's
    /// origin becomes DeviceLogicToLogic(p, GetMapMode(), m with origin (0, 0)).
    Point DeviceLogicToLogic(const Point& p, const MapMode& from, const MapMode& to) const;
    Size DeviceLogicToLogic(const Size& s, const MapMode& from, const MapMode& to) const;
    /// Pixels per inch of this device.
    int32_t GetDPIX() const;
    int32_t GetDPIY() const;
    /// The drawable area in pixels, and in logical units of the current map mode.
    virtual Size GetOutputSizePixel() const;
    Size GetOutputSize() const { return PixelToLogic(GetOutputSizePixel()); }
    /// Colours the device shows: 2^24 here (2 for a monochrome printer).
    uint32_t GetColorCount() const;

    // Clipping; the region is given in logical units of the current map mode
    Region ChangeClipRegion(const Region& region);
    /// Switches clipping off; returns the previous region.
    Region ChangeClipRegion();
    Region GetClipRegion() const;
    bool IsClipRegion() const;
    void MoveClipRegion(int32_t dx, int32_t dy);
    void IntersectClipRegion(const Rectangle& rect);

    /// Saves map mode, pen, fill and background brush, font, raster operation and clip region;
    /// Pop restores the last saved state (nothing when none is saved).
    void Push();
    void Pop();

    // Text, in the current font
    /// The advance width and the cell height (ascent + descent) of the characters
    /// [index, index + len) of text. With SetFixedTextMetrics on, every font measures
    /// by its height alone: the cell is the font's height (an unsized font 12 points), every
    /// character half as wide (or the font's width when it has one), the ascent 4/5.
    Size GetTextSize(const String& text, uint16_t index = 0, uint16_t len = STRING_LEN) const;
    int32_t GetTextHeight() const { return GetFontMetric().height; }
    FontMetric GetFontMetric() const;
    void DrawText(const Point& pos, const String& text, uint16_t index = 0,
                  uint16_t len = STRING_LEN);
    /// Character i + 1 at the logical distance dx[i] from character i; characters without a
    /// distance (beyond dxCount) keep their natural spacing.
    void DrawKernText(const Point& pos, const String& text, uint16_t index, uint16_t len,
                      const int32_t* dx, uint16_t dxCount);
    /// The text squeezed or stretched to the given logical width.
    void DrawStretchText(const Point& pos, int32_t width, const String& text, uint16_t index = 0,
                         uint16_t len = STRING_LEN);

    // Shapes
    void DrawPixel(const Point& pos, const Color& color);
    /// One pixel in the pen's colour.
    void DrawPoint(const Point& pos);
    /// Both end points are drawn.
    void DrawLine(const Point& start, const Point& end);
    /// Rounded corners with the given logical radii when not 0.
    void DrawRect(const Rectangle& rect, uint16_t horzRound = 0, uint16_t vertRound = 0);
    void DrawEllipse(const Rectangle& rect);
    /// Arcs and pies run counter-clockwise (on the screen) from the radial through start to the
    /// radial through end; equal radials give the whole ellipse.
    void DrawArc(const Rectangle& rect, const Point& start, const Point& end);
    void DrawPie(const Rectangle& rect, const Point& start, const Point& end);
    void DrawPolyLine(const Polygon& polygon);
    void DrawPolygon(const Polygon& polygon);
    void DrawPolyPolygon(const PolyPolygon& polyPolygon);
    /// Inverts every pixel of the rectangle (raster operation and brushes do not matter).
    void InvertRect(const Rectangle& rect);
    /// Marks the rectangle as highlighted by inverting it; doing it again restores it.
    void HighlightRect(const Rectangle& rect);
    /// At its own size in pixels, or scaled to the logical size.
    void DrawBitmap(const Point& pos, const Bitmap& bitmap);
    void DrawBitmap(const Point& pos, const Size& size, const Bitmap& bitmap);
    /// The colour of a pixel of the device's image (black when it has none).
    Color GetPixel(const Point& pos) const;

    // Recording and output
    void EnableOutput(bool enable);
    bool IsOutputEnabled() const;
    /// The drawing this device records into, or nullptr.
    GDIMetaFile* GetConnectMetaFile() const;

    // Screen resolution used by windows and virtual devices
    static void SetScreenDPI(int32_t dpi);
    static int32_t GetScreenDPI();
    /// The application font's average character width (of the letters A to Z and a to z) and
    /// height in screen pixels, which define MAP_APPFONT (a quarter of the width and an eighth
    /// of the height). Set by Application::ChangeAppFont.
    static void SetAppFontMetric(int32_t averageWidthPx, int32_t heightPx);
    /// On: every font measures by its height alone (see GetTextSize), so that layouts computed
    /// from text sizes are the same numbers on every machine (tests). Drawing still uses the
    /// real fonts. Off at start.
    static void SetFixedTextMetrics(bool on);
    static bool HasFixedTextMetrics();

protected:
    explicit OutputDevice(OutDevType type);
    /// Called after drawing changed pixels of the device's image (a window shows them).
    virtual void ImplDrawn() {}
    /// Called after the current font changed (ChangeFont, or Pop bringing back another one);
    /// system-drawn controls pass it on to their widget.
    virtual void ImplFontChanged() {}

private:
    friend class GDIMetaFile;
    friend class QtBridge;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
