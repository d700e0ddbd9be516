/*
 * Draws text, shapes and bitmaps with a QPainter in the logical units of a map mode, and can
 * record the calls into a metafile. A drawing call records itself, asks Impl::Painter for a
 * painter set up with clip and raster operation, converts its coordinates to pixels, paints, and
 * calls Drawn. The painter is the external one if set, else one kept open on the target image,
 * which must be ended before the image is read or replaced. Pen, brushes, font, map mode, raster
 * operation and clip sit in a DeviceState that Push and Pop save and restore.
 */
#include "toolkit/win/outputdevice.h"

#include "toolkit/tools/memory.h"
#include "toolkit/win/bitmap.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/metaaction.h"
#include "toolkit/win/qtbridge.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Shared by all devices; it is the resolution of a device whose own is 0.
int32_t g_screenDpi = 96;
bool g_fixedTextMetrics = false;
// About 134 million pixels, so the sum or difference of two such values still fits in 32 bits.
constexpr int32_t DRAW_LIMIT = 1 << 27;
// The application font's metrics in screen pixels at 96 dpi; MAP_APPFONT follows them.
int32_t g_appFontWidth = 6;
int32_t g_appFontHeight = 14;

// ---- Conversions --------------------------------------------------------------------------

int32_t Saturate(__int128 v)
{
    // Pins an overflowing result to the nearest limit, where a plain cast could come out with the
    // wrong sign.
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return int32_t(v);
}

// n / d rounded to the nearest integer, halves away from zero (d != 0).
int32_t RoundDiv(__int128 n, __int128 d)
{
    // Moves the sign to n, so that the rounding below has to look at n alone.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // Integer division truncates toward zero, so a negative value is rounded as a positive one and
    // negated: 5 / 2 gives (10 + 2) / 4 = 3, and -5 / 2 gives -3.
    const __int128 q = n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
    return Saturate(q);
}

// Pixels per logical unit as num / den for one axis.
struct Ratio
{
    int64_t num;
    int64_t den;
};

// Gives one unit as an exact fraction of pixels; keeping num and den apart leaves all rounding to
// RoundDiv. At 96 dpi MAP_MM gives 960 / 254, so 254 mm are 960 pixels.
Ratio PixelsPerUnit(MapUnit unit, int32_t dpi, bool vertical)
{
    switch (unit) {
    case MAP_100TH_MM:
        return {dpi, 2540};
    case MAP_10TH_MM:
        return {dpi, 254};
    case MAP_MM:
        return {int64_t(dpi) * 10, 254};
    case MAP_CM:
        return {int64_t(dpi) * 100, 254};
    case MAP_1000TH_INCH:
        return {dpi, 1000};
    case MAP_100TH_INCH:
        return {dpi, 100};
    case MAP_10TH_INCH:
        return {dpi, 10};
    case MAP_INCH:
        return {dpi, 1};
    case MAP_POINT:
        return {dpi, 72};
    case MAP_TWIP:
        return {dpi, 1440};
    // With the default 6 by 14 font at 96 dpi a unit is 576 / 384 = 1.5 pixels wide and 1344 / 768
    // = 1.75 pixels high.
    case MAP_SYSFONT:
    case MAP_APPFONT:
        // A quarter of the average character width, an eighth of the height, at 96 dpi.
        return vertical ? Ratio{int64_t(g_appFontHeight) * dpi, 8 * 96}
                        : Ratio{int64_t(g_appFontWidth) * dpi, 4 * 96};
    case MAP_PIXEL:
    default:
        return {1, 1};
    }
}

// The whole mapping of one axis: unit, resolution and scale are merged in num / den, and the
// origin is in logical units because it is added before scaling.
struct Axis
{
    int64_t num; // pixel = (logic + origin) * num / den
    int64_t den;
    int32_t origin;
};

// The map mode's scale multiplies the unit's ratio: MAP_TWIP at 96 dpi with a scale of 1 / 2 gives
// 96 / 2880, so 1440 twips become 48 pixels.
Axis MakeAxis(const MapMode& map, int32_t dpi, bool vertical)
{
    const Ratio r = PixelsPerUnit(map.GetMapUnit(), dpi, vertical);
    const Fraction& scale = vertical ? map.GetScaleY() : map.GetScaleX();
    const int32_t origin = vertical ? map.GetOrigin().Y() : map.GetOrigin().X();
    return {r.num * scale.GetNumerator(), r.den * scale.GetDenominator(), origin};
}

// withOrigin is true for positions and false for lengths, which the origin must not shift. A zero
// denominator yields 0 instead of a division by zero.
int32_t ToPixel(int32_t v, const Axis& a, bool withOrigin)
{
    if (a.den == 0)
        return 0;
    const __int128 logic = __int128(v) + (withOrigin ? a.origin : 0);
    return RoundDiv(logic * a.num, a.den);
}

// The inverse of ToPixel: scale first, then take the origin off. With twips at 96 dpi, 10 pixels
// give 10 * 1440 / 96 = 150. Several logical values can share a pixel, so a value may change on
// the way to pixels and back.
int32_t ToLogic(int32_t px, const Axis& a, bool withOrigin)
{
    if (a.num == 0)
        return 0;
    const __int128 logic = RoundDiv(__int128(px) * a.den, a.num);
    return Saturate(logic - (withOrigin ? a.origin : 0));
}

// v of one map mode as the value of another that lands on the same pixel, rounded once.
int32_t ToOtherLogic(int32_t v, const Axis& from, const Axis& to, bool withOrigin)
{
    if (from.den == 0 || to.num == 0)
        return 0;
    // Going through whole pixels would round twice: at 96 dpi 100 twips are 6.67 pixels, taken as
    // 7, which give 185 hundredths of a millimetre, while the direct way gives 100 * 2540 / 1440 =
    // 176.
    const __int128 logic = __int128(v) + (withOrigin ? from.origin : 0);
    const int32_t value =
        RoundDiv(logic * from.num * to.den, __int128(from.den) * __int128(to.num));
    return Saturate(__int128(value) - (withOrigin ? to.origin : 0));
}

// ---- Qt values ----------------------------------------------------------------------------

QColor ToQ(const Color& c)
{
    return QColor(c.GetRed8(), c.GetGreen8(), c.GetBlue8());
}

QRect ToQRect(const Rectangle& r)
{
    // r is justified and not empty: both edges are inside.
    return QRect(QPoint(r.Left(), r.Top()), QPoint(r.Right(), r.Bottom()));
}

QPolygon ToQPolygon(const Polygon& poly)
{
    QPolygon q(poly.GetSize());
    for (uint16_t i = 0; i < poly.GetSize(); ++i)
        q.setPoint(i, poly.GetPoint(i).X(), poly.GetPoint(i).Y());
    return q;
}

// 8 x 8 patterns, one byte per row, bit 7 the left pixel.
const uint8_t PATTERN_25[8] = {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22};
const uint8_t PATTERN_50[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
const uint8_t PATTERN_75[8] = {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD};

// Builds a tile that Qt repeats as a texture. Set bits take the brush colour; clear bits take the
// fill colour, or alpha 0 for a transparent brush so that the ground shows through. The tiles
// start at the painter's brush origin, which Painter sets to 0, 0, so neighbouring fills line up.
QBrush PatternBrush(const uint8_t* rows, const QColor& color, const QColor& fill, bool transparent)
{
    QImage tile(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool on = (rows[y] >> (7 - x)) & 1;
            tile.setPixel(x, y, on ? color.rgba() : (transparent ? 0u : fill.rgba()));
        }
    QBrush brush;
    brush.setTextureImage(tile);
    return brush;
}

// The three shades become texture brushes that carry their own background. Hatches become Qt's
// hatch styles, which paint only the lines, so a caller that wants an opaque hatch has to fill the
// ground first, as DrawRect does. A style named in neither switch ends up solid.
QBrush ToQBrush(const Brush& b)
{
    const QColor color = ToQ(b.GetColor());
    const QColor fill = ToQ(b.GetFillColor());
    switch (b.GetStyle()) {
    case BRUSH_NULL:
        return QBrush(Qt::NoBrush);
    case BRUSH_SOLID:
        return QBrush(color);
    case BRUSH_25:
        return PatternBrush(PATTERN_25, color, fill, b.IsTransparent());
    case BRUSH_50:
        return PatternBrush(PATTERN_50, color, fill, b.IsTransparent());
    case BRUSH_75:
        return PatternBrush(PATTERN_75, color, fill, b.IsTransparent());
    default:
        break;
    }
    Qt::BrushStyle hatch = Qt::SolidPattern;
    switch (b.GetStyle()) {
    case BRUSH_HORZ:
        hatch = Qt::HorPattern;
        break;
    case BRUSH_VERT:
        hatch = Qt::VerPattern;
        break;
    case BRUSH_CROSS:
        hatch = Qt::CrossPattern;
        break;
    case BRUSH_DIAGCROSS:
        hatch = Qt::DiagCrossPattern;
        break;
    case BRUSH_UPDIAG:
        hatch = Qt::BDiagPattern;
        break;
    case BRUSH_DOWNDIAG:
        hatch = Qt::FDiagPattern;
        break;
    default:
        break;
    }
    return QBrush(color, hatch);
}

// Relies on the hatch styles standing next to each other in the enum, from BRUSH_HORZ to
// BRUSH_DOWNDIAG.
bool IsHatch(BrushStyle style)
{
    return style >= BRUSH_HORZ && style <= BRUSH_DOWNDIAG;
}

// ROP_XOR inverts the source before the exclusive or: black flips every colour bit of a pixel and
// white leaves it as it is. Drawing the same thing twice restores the pixels, provided each pixel
// is touched once per call. Operations not listed paint with the ordinary blend.
QPainter::CompositionMode ToComposition(RasterOp rop)
{
    switch (rop) {
    case ROP_XOR:
        return QPainter::RasterOp_NotSourceXorDestination;
    case ROP_0:
        return QPainter::RasterOp_ClearDestination;
    case ROP_1:
        return QPainter::RasterOp_SetDestination;
    case ROP_INVERT:
        return QPainter::RasterOp_NotDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// Dash patterns in pixels per pen width: on, off, on, off ...
std::vector<int> DashPattern(PenStyle style)
{
    // An empty pattern stands for a solid line, and callers test for it. At pen width 2, PEN_DASH
    // is 12 pixels on and 4 off.
    switch (style) {
    case PEN_DOT:
        return {1, 1};
    case PEN_DASH:
        return {6, 2};
    case PEN_DASHDOT:
        return {6, 2, 1, 2};
    default:
        return {};
    }
}

// name is matched without regard to case; face is the font name handed to Qt.
struct FaceEntry
{
    const char* name;
    const char* face;
};

// The face names the program's resources and files use, mapped to the fonts we ship with, so
// that text measures the same on every machine.
const FaceEntry FACE_TABLE[] = {
    {"MS Sans Serif", "DejaVu Sans"},
    {"Helv", "DejaVu Sans"},
    {"Helvetica", "DejaVu Sans"},
    {"Arial", "DejaVu Sans"},
    {"System", "DejaVu Sans"},
    {"MS Shell Dlg", "DejaVu Sans"},
    {"Small Fonts", "DejaVu Sans"},
    {"Swiss", "DejaVu Sans"},
    {"DejaVu Sans", "DejaVu Sans"},
    {"Courier", "DejaVu Sans Mono"},
    {"Courier New", "DejaVu Sans Mono"},
    {"Fixedsys", "DejaVu Sans Mono"},
    {"Terminal", "DejaVu Sans Mono"},
    {"Modern", "DejaVu Sans Mono"},
    {"DejaVu Sans Mono", "DejaVu Sans Mono"},
    {"MS Serif", "DejaVu Serif"},
    {"Tms Rmn", "DejaVu Serif"},
    {"Times New Roman", "DejaVu Serif"},
    {"Times", "DejaVu Serif"},
    {"Roman", "DejaVu Serif"},
    {"DejaVu Serif", "DejaVu Serif"},
};

int QtWeight(FontWeight weight)
{
    switch (weight) {
    case WEIGHT_THIN:
        return QFont::Thin;
    case WEIGHT_ULTRALIGHT:
        return QFont::ExtraLight;
    case WEIGHT_LIGHT:
        return QFont::Light;
    // QFont has no named weight here; 350 lies midway between Light, 300, and Normal, 400.
    case WEIGHT_SEMILIGHT:
        return 350;
    case WEIGHT_MEDIUM:
        return QFont::Medium;
    case WEIGHT_SEMIBOLD:
        return QFont::DemiBold;
    case WEIGHT_BOLD:
        return QFont::Bold;
    case WEIGHT_ULTRABOLD:
        return QFont::ExtraBold;
    case WEIGHT_BLACK:
        return QFont::Black;
    default:
        return QFont::Normal;
    }
}

// A plain QCoreApplication, or none at all, counts as no GUI. QFontMetrics cannot be used then, so
// text measuring falls back to estimates.
bool HaveGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

// ---- Fonts --------------------------------------------------------------------------------

QString QtBridge::MapFaceName(const Font& font)
{
    // The table wins over the font's attributes. For other names a fixed pitch is tested before
    // the roman family, so a fixed pitch roman font becomes the mono face; what matches nothing
    // becomes sans.
    const String& name = font.GetName();
    for (const FaceEntry& e : FACE_TABLE)
        if (name.EqualsIgnoreCase(String(e.name)))
            return QString::fromLatin1(e.face);
    if (font.GetPitch() == PITCH_FIXED || font.GetFamily() == FAMILY_MODERN)
        return QStringLiteral("DejaVu Sans Mono");
    if (font.GetFamily() == FAMILY_ROMAN)
        return QStringLiteral("DejaVu Serif");
    return QStringLiteral("DejaVu Sans");
}

QFont QtBridge::ToQFont(const Font& font, int32_t pixelHeight, int32_t pixelWidth)
{
    QFont q(MapFaceName(font));
    // Qt takes only positive pixel sizes, so 0 or less is raised to 1.
    q.setPixelSize(std::clamp<int32_t>(pixelHeight, 1, 8000));
    q.setWeight(QFont::Weight(QtWeight(font.GetWeight())));
    q.setItalic(font.IsItalic());
    q.setUnderline(font.GetUnderline() != UNDERLINE_NONE);
    q.setStrikeOut(font.GetStrikeout() != STRIKEOUT_NONE);
    // With kerning and hinting off, a character's advance depends neither on its neighbour nor on
    // fitting to the pixel grid, which keeps whole runs in step with text placed character by
    // character.
    q.setKerning(false);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    // The natural average width is measured before a stretch is set, since the stretch is a
    // percentage of it: 12 wanted over 8 natural gives 150. A width of 0 leaves the font
    // unstretched.
    if (pixelWidth > 0 && HaveGui()) {
        const int natural = QFontMetrics(q).averageCharWidth();
        // Qt's glyph cache fails (and crashes) on glyphs of some thousand pixels: keep a
        // stretched glyph within about 1000 pixels.
        const int most = std::clamp(102400 / std::max(1, q.pixelSize()), 100, 4000);
        // The upper bound falls with the size: at 200 pixels it is 102400 / 200 = 512, at 16
        // pixels 6400 is cut to 4000. It never goes below 100, the natural width.
        if (natural > 0)
            q.setStretch(std::clamp<int>(int(int64_t(pixelWidth) * 100 / natural), 1, most));
    }
    return q;
}

QFont QtBridge::ToScreenQFont(const Font& font)
{
    // Takes the font's size as pixels without any map mode, with 16 where the height is not
    // positive.
    const int32_t h = font.GetSize().Height();
    return ToQFont(font, h > 0 ? h : 16, font.GetSize().Width());
}

// ---- Device state -------------------------------------------------------------------------

struct DeviceState
{
    // The members here are what Push copies and Pop brings back; the targets, the connected
    // metafile and the output switch live in Impl and are left alone by both.
    MapMode map;
    Pen pen;
    Brush fill;
    Brush background;
    Font font;
    RasterOp rop = ROP_OVERPAINT;
    // Tells no clipping, which is false, from clipping everything away, which is true with an
    // empty pixelClip.
    bool clipOn = false;
    Region clip;       // as given, in logical units of the map mode then
    // This is the form that clips the painting. It is computed when the clip is set, so a later
    // change of map mode does not move it.
    QRegion pixelClip; // the same in pixels
};

struct OutputDevice::Impl
{
    OutputDevice* owner;
    OutDevType type;
    DeviceState cur;
    std::vector<DeviceState> stack;
    int32_t dpiX = 0; // 0: the screen resolution
    int32_t dpiY = 0;
    // Neither this image nor the external painter is owned; when both are set, Painter uses the
    // external one.
    QImage* image = nullptr;
    QPainter* external = nullptr;
    // Opened on the image at first need and kept for later calls. It must be reset before the
    // image is replaced or read, since a QPainter holds on to its device until it ends.
    std::unique_ptr<QPainter> cached;
    // A second clip, in pixels, which the clip set by the program can narrow but not widen.
    std::optional<QRegion> paintClip;
    // Set while a metafile records. The metafile's m_device points back, and Record, Stop and the
    // device's destructor keep the two ends in step.
    GDIMetaFile* meta = nullptr;
    bool output = true;

    int32_t DpiX() const { return dpiX ? dpiX : g_screenDpi; }
    int32_t DpiY() const { return dpiY ? dpiY : g_screenDpi; }
    // An unsized font is 12 points high.
    int32_t UnsizedFontHeightPx() const { return (12 * DpiY() + 36) / 72; }
    Axis AxisX(const MapMode& m) const { return MakeAxis(m, DpiX(), false); }
    Axis AxisY(const MapMode& m) const { return MakeAxis(m, DpiY(), true); }

    // Pixels for drawing, kept within a range where Qt's integer geometry cannot overflow
    // (no device is nearly that large).
    static int32_t Drawable(int32_t px) { return std::clamp(px, -DRAW_LIMIT, DRAW_LIMIT); }
    // Drawing uses this clamped form; the public LogicToPixel returns the value without the
    // drawing limit.
    Point ToPx(const Point& p) const
    {
        return Point(Drawable(ToPixel(p.X(), AxisX(cur.map), true)),
                     Drawable(ToPixel(p.Y(), AxisY(cur.map), true)));
    }
    int32_t WidthPx(int32_t w) const { return Drawable(ToPixel(w, AxisX(cur.map), false)); }
    int32_t HeightPx(int32_t h) const { return Drawable(ToPixel(h, AxisY(cur.map), false)); }
    // A justified pixel rectangle, or nullopt when the logical one is empty.
    std::optional<Rectangle> ToPxRect(const Rectangle& r) const
    {
        if (r.IsEmpty())
            return std::nullopt;
        Rectangle px(ToPx(r.TopLeft()), ToPx(r.BottomRight()));
        // Where a negative scale swaps the corners, this puts them back in order, which ToQRect
        // relies on.
        px.Justify();
        return px;
    }

    // Takes over the action: it goes to the metafile, or is deleted if none is connected. A null
    // action is accepted, so the result of TryNew can be passed on untested.
    void Record(MetaAction* action)
    {
        if (action && meta)
            meta->AddAction(action);
        else
            delete action;
    }
    // Builds the action only while a metafile is connected, so a device that is not recording pays
    // for one test and no allocation.
    template <class A, class... Args> void Rec(Args&&... args)
    {
        if (meta)
            Record(TryNew<A>(std::forward<Args>(args)...));
    }

    QRegion ToPixelRegion(const Region& region) const;
    QPainter* Painter(RasterOp rop);
    // Tells the owner about changes to an image target only; painting through an external painter
    // is not reported.
    void Drawn()
    {
        if (image && !external)
            owner->ImplDrawn();
    }
    // A width of 0, or one that rounds to 0 pixels, still gives a line of one pixel.
    int32_t PenWidthPx() const
    {
        const int32_t w = WidthPx(cur.pen.GetWidth());
        return std::clamp(w, 1, 0xFFFF);
    }
    /// The Qt font for the current font, kept while the font and its pixel size stay: a new
    /// QFont looks its font engine up again, and a sheet changes the font for every cell.
    const QFont& CurrentQFont() const;

    // font, height and width are the key, qfont is the result. Because the sizes are in pixels, a
    // change of map mode or resolution misses the cache by itself and nobody has to clear it.
    struct QFontCache
    {
        Font font;
        int32_t height = 0;
        int32_t width = 0;
        QFont qfont;
        bool valid = false;
    };
    mutable QFontCache qfontCache;
};

namespace {

// The part of a polygon inside a window of pixels (clipped edge by edge against each side), so
// that regions of polygons reaching far outside the device stay small: building Qt's polygon
// regions takes time that grows with the square of their height (and gives up on very large
// ones). Combining clipped polygons by the even-odd rule gives the same area inside the window.
QPolygon ClipToWindow(const Polygon& poly, int32_t width, int32_t height)
{
    // This lower edge lies 2 pixels outside the device, as the upper ones do through the + 2 in
    // ToPixelRegion, so that edges made by the clipping stay out of sight.
    constexpr int32_t LOW = -2;
    std::vector<QPoint> in, out;
    for (uint16_t i = 0; i < poly.GetSize(); ++i)
        in.emplace_back(poly.GetPoint(i).X(), poly.GetPoint(i).Y());
    // Each pass cuts the polygon at one side, in the order left, right, top, bottom, and its
    // output feeds the next pass. A polygon wholly outside becomes empty, which ends the loop.
    for (int side = 0; side < 4 && !in.empty(); ++side) {
        auto inside = [&](const QPoint& p) {
            switch (side) {
            case 0:
                return p.x() >= LOW;
            case 1:
                return p.x() <= width;
            case 2:
                return p.y() >= LOW;
            default:
                return p.y() <= height;
            }
        };
        // Called only for an edge with one end on each side, so b0 - a0 cannot be 0. Example for
        // the left side at -2: from (-12, 0) to (8, 10) other is 0 + 10 * 10 / 20 = 5, the point
        // (-2, 5). The products need 64 bits.
        auto cross = [&](const QPoint& a, const QPoint& b) {
            const bool vertical = side < 2;
            const int64_t edge = side % 2 ? (vertical ? width : height) : LOW;
            const int64_t a0 = vertical ? a.x() : a.y(), b0 = vertical ? b.x() : b.y();
            const int64_t a1 = vertical ? a.y() : a.x(), b1 = vertical ? b.y() : b.x();
            const int64_t other = a1 + (b1 - a1) * (edge - a0) / (b0 - a0);
            return vertical ? QPoint(int(edge), int(other)) : QPoint(int(other), int(edge));
        };
        out.clear();
        for (size_t i = 0; i < in.size(); ++i) {
            const QPoint& cur = in[i];
            // The index wraps round, so the closing edge from the last corner to the first is
            // clipped too.
            const QPoint& prev = in[(i + in.size() - 1) % in.size()];
            // On the way in, the crossing comes before the corner; on the way out it is the only
            // point added. This order keeps the outline connected.
            if (inside(cur)) {
                if (!inside(prev))
                    out.push_back(cross(prev, cur));
                out.push_back(cur);
            } else if (inside(prev)) {
                out.push_back(cross(prev, cur));
            }
        }
        in.swap(out);
    }
    return QPolygon(QList<QPoint>(in.begin(), in.end()));
}

} // namespace

QRegion OutputDevice::Impl::ToPixelRegion(const Region& region) const
{
    switch (region.GetType()) {
    case REGION_EMPTY:
        return QRegion();
    case REGION_RECTANGLE: {
        const std::optional<Rectangle> r = ToPxRect(region.GetBoundRect());
        return r ? QRegion(ToQRect(*r)) : QRegion();
    }
    case REGION_POLYGON:
    case REGION_POLYPOLYGON: {
        // The device's area, and at least 4096 pixels square, should it grow (a clip region
        // is made for the drawing that follows it).
        QSize area(0, 0);
        if (image)
            area = image->size();
        else if (external && external->device())
            area = QSize(external->device()->width(), external->device()->height());
        const int32_t width = std::max(area.width(), 4096) + 2;
        const int32_t height = std::max(area.height(), 4096) + 2;
        QRegion result;
        const PolyPolygon& polys = region.GetPolyPolygon();
        for (uint16_t i = 0; i < polys.Count(); ++i) {
            Polygon px(polys[i].GetSize());
            for (uint16_t k = 0; k < polys[i].GetSize(); ++k)
                px.SetPoint(ToPx(polys[i].GetPoint(k)), k);
            // The exclusive or applies the even-odd rule across polygons: where two overlap the
            // area drops out, so a polygon inside another cuts a hole.
            result ^= QRegion(ClipToWindow(px, width, height), Qt::OddEvenFill);
        }
        if (region.HasLimit())
            if (const std::optional<Rectangle> lim = ToPxRect(region.GetLimitRect()))
                result &= QRegion(ToQRect(*lim));
        return result;
    }
    default:
        return QRegion();
    }
}

// The painter for one drawing call, set up with clipping and raster operation; nullptr when
// the device draws nowhere.
QPainter* OutputDevice::Impl::Painter(RasterOp rop)
{
    // With output off the caller gets nullptr and paints nothing, although its action has already
    // been recorded.
    if (!output)
        return nullptr;
    QPainter* p = external;
    if (!p) {
        if (!image || image->isNull())
            return nullptr;
        if (!cached)
            cached = std::make_unique<QPainter>(image);
        p = cached.get();
    }
    // The settings are made anew for each call, because the painter is shared between calls and an
    // external one may have been changed in between.
    p->setRenderHint(QPainter::Antialiasing, false);
    // Text is smoothed only when overpainting; the bitwise operations get whole glyph pixels
    // without blended edges.
    p->setRenderHint(QPainter::TextAntialiasing, rop == ROP_OVERPAINT);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Raster operations exist only on images; on printers everything overpaints.
    p->setCompositionMode(external ? QPainter::CompositionMode_SourceOver : ToComposition(rop));
    // Drops the translation, rotation and scale that DrawTextRun leaves behind. It has to come
    // before setClipRegion, which reads the region in the painter's current coordinates, while
    // both clips are in device pixels.
    p->setTransform(QTransform());
    p->setBrushOrigin(0, 0);
    if (cur.clipOn || paintClip) {
        QRegion clip = cur.clipOn ? cur.pixelClip : *paintClip;
        if (cur.clipOn && paintClip)
            clip &= *paintClip;
        // A painter whose clipping was switched off ignores a later region of several
        // rectangles (or an empty one) unless clipping is switched on again first.
        p->setClipping(true);
        p->setClipRegion(clip);
    } else {
        p->setClipping(false);
    }
    return p;
}

const QFont& OutputDevice::Impl::CurrentQFont() const
{
    // Signs are dropped from the size. Height 0 means unsized: (12 * 96 + 36) / 72 = 16 pixels at
    // 96 dpi. Width 0 stays 0, which ToQFont takes as the natural width. The returned reference
    // points into the cache and changes with the next font that misses it, so a caller that needs
    // the font for longer must copy it.
    const Size size = cur.font.GetSize();
    int32_t h = std::abs(HeightPx(size.Height()));
    if (size.Height() == 0)
        h = UnsizedFontHeightPx();
    h = std::max(1, h);
    const int32_t w = size.Width() ? std::abs(WidthPx(size.Width())) : 0;
    QFontCache& c = qfontCache;
    if (!c.valid || c.height != h || c.width != w || !(c.font == cur.font)) {
        c.qfont = QtBridge::ToQFont(cur.font, h, w);
        c.font = cur.font;
        c.height = h;
        c.width = w;
        c.valid = true;
    }
    return c.qfont;
}

QFont QtBridge::CurrentQFont(const OutputDevice& device)
{
    return device.m_impl->CurrentQFont();
}

// ---- Construction and targets -------------------------------------------------------------

OutputDevice::OutputDevice(OutDevType type) : m_impl(std::make_unique<Impl>())
{
    m_impl->owner = this;
    m_impl->type = type;
}

OutputDevice::~OutputDevice()
{
    // The metafile may outlive the device; clearing its pointer makes a later Stop return at once
    // instead of reaching into a destroyed device.
    if (m_impl->meta)
        m_impl->meta->m_device = nullptr;
}

void GDIMetaFile::Record(OutputDevice& device)
{
    // Both ends are freed first, this metafile from its former device and the device from its
    // former metafile, so that each is connected to at most one partner.
    Stop();
    if (device.m_impl->meta)
        device.m_impl->meta->Stop();
    m_device = &device;
    device.m_impl->meta = this;
}

void GDIMetaFile::Stop()
{
    if (!m_device)
        return;
    m_device->m_impl->meta = nullptr;
    m_device = nullptr;
}

void QtBridge::SetImageTarget(OutputDevice& device, QImage* image)
{
    // Ends the painter on the old image before the pointer changes, so the old image must still
    // exist at this point. The device deletes neither image.
    device.m_impl->cached.reset();
    device.m_impl->image = image;
}

void QtBridge::SetPainterTarget(OutputDevice& device, QPainter* painter)
{
    device.m_impl->cached.reset();
    // The painter is not owned, and nullptr sends drawing back to the image.
    device.m_impl->external = painter;
}

void QtBridge::FlushImage(OutputDevice& device)
{
    device.m_impl->cached.reset();
}

const QImage* QtBridge::GetImage(const OutputDevice& device)
{
    // Ends the painter even though the device is const, so that none is active on the image while
    // the caller reads it. The next drawing call opens a new one.
    device.m_impl->cached.reset();
    return device.m_impl->image;
}

void QtBridge::SetPaintClip(OutputDevice& device, const QRegion* region)
{
    // The region is copied, so the caller's own may go away. nullptr removes the limit, whereas an
    // empty region lets nothing through.
    if (region)
        device.m_impl->paintClip = *region;
    else
        device.m_impl->paintClip.reset();
}

void QtBridge::SetResolution(OutputDevice& device, int32_t dpiX, int32_t dpiY)
{
    // 0 or less makes the device follow the screen resolution, also when that is changed later.
    device.m_impl->dpiX = std::max(0, dpiX);
    device.m_impl->dpiY = std::max(0, dpiY);
}

OutDevType OutputDevice::GetOutDevType() const
{
    return m_impl->type;
}

void OutputDevice::SetFixedTextMetrics(bool on)
{
    // The switch is global, so it changes the metrics of every device at once.
    g_fixedTextMetrics = on;
}

bool OutputDevice::HasFixedTextMetrics()
{
    return g_fixedTextMetrics;
}

void OutputDevice::SetScreenDPI(int32_t dpi)
{
    // At least 1, because a resolution of 0 would turn conversions into 0.
    g_screenDpi = std::clamp(dpi, 1, 9600);
}

int32_t OutputDevice::GetScreenDPI()
{
    return g_screenDpi;
}

void OutputDevice::SetAppFontMetric(int32_t averageWidthPx, int32_t heightPx)
{
    // Affects the conversions of every device from now on. The lower limit of 1 keeps font based
    // units from shrinking to nothing.
    g_appFontWidth = std::max(1, averageWidthPx);
    g_appFontHeight = std::max(1, heightPx);
}

// ---- Attributes ---------------------------------------------------------------------------

Pen OutputDevice::ChangePen(const Pen& pen)
{
    // The attribute setters share one scheme: record the change, store the new value and return
    // the old one, so that a caller can put it back with a second call.
    m_impl->Rec<GDIPenAct>(pen);
    Pen old = m_impl->cur.pen;
    m_impl->cur.pen = pen;
    return old;
}

const Pen& OutputDevice::GetPen() const
{
    return m_impl->cur.pen;
}

Brush OutputDevice::ChangeFillInBrush(const Brush& brush)
{
    m_impl->Rec<GDIFillBrushAct>(brush);
    Brush old = m_impl->cur.fill;
    m_impl->cur.fill = brush;
    return old;
}

const Brush& OutputDevice::GetFillInBrush() const
{
    return m_impl->cur.fill;
}

Brush OutputDevice::ChangeBackgroundBrush(const Brush& brush)
{
    m_impl->Rec<GDIBkBrushAct>(brush);
    Brush old = m_impl->cur.background;
    m_impl->cur.background = brush;
    return old;
}

const Brush& OutputDevice::GetBackgroundBrush() const
{
    return m_impl->cur.background;
}

Font OutputDevice::ChangeFont(const Font& font)
{
    m_impl->Rec<GDIFontAct>(font);
    Font old = m_impl->cur.font;
    m_impl->cur.font = font;
    // Called after the new font is stored, so that GetFont already returns it inside the handler.
    ImplFontChanged();
    return old;
}

const Font& OutputDevice::GetFont() const
{
    return m_impl->cur.font;
}

RasterOp OutputDevice::ChangeRasterOp(RasterOp rop)
{
    m_impl->Rec<GDIRasterAct>(rop);
    const RasterOp old = m_impl->cur.rop;
    m_impl->cur.rop = rop;
    return old;
}

RasterOp OutputDevice::GetRasterOp() const
{
    return m_impl->cur.rop;
}

// ---- Map mode -----------------------------------------------------------------------------

MapMode OutputDevice::ChangeMapMode(const MapMode& mapMode)
{
    m_impl->Rec<GDIMapAct>(mapMode);
    MapMode old = m_impl->cur.map;
    // Only later coordinates are read in the new mode. A clip already set keeps its pixels, and
    // the Qt font is rebuilt at its next use if its pixel size comes out differently.
    m_impl->cur.map = mapMode;
    return old;
}

const MapMode& OutputDevice::GetMapMode() const
{
    return m_impl->cur.map;
}

Point OutputDevice::LogicToPixel(const Point& p) const
{
    return LogicToPixel(p, m_impl->cur.map);
}

Size OutputDevice::LogicToPixel(const Size& s) const
{
    return LogicToPixel(s, m_impl->cur.map);
}

Rectangle OutputDevice::LogicToPixel(const Rectangle& r) const
{
    return LogicToPixel(r, m_impl->cur.map);
}

Polygon OutputDevice::LogicToPixel(const Polygon& p) const
{
    Polygon result(p.GetSize());
    for (uint16_t i = 0; i < p.GetSize(); ++i)
        result.SetPoint(LogicToPixel(p.GetPoint(i)), i);
    return result;
}

Point OutputDevice::LogicToPixel(const Point& p, const MapMode& m) const
{
    return Point(ToPixel(p.X(), m_impl->AxisX(m), true), ToPixel(p.Y(), m_impl->AxisY(m), true));
}

Size OutputDevice::LogicToPixel(const Size& s, const MapMode& m) const
{
    return Size(ToPixel(s.Width(), m_impl->AxisX(m), false),
                ToPixel(s.Height(), m_impl->AxisY(m), false));
}

Rectangle OutputDevice::LogicToPixel(const Rectangle& r, const MapMode& m) const
{
    // RECT_EMPTY marks an empty right or bottom edge and is not a coordinate, so it passes through
    // unconverted; scaling it would make an empty rectangle look like a real one.
    const Axis ax = m_impl->AxisX(m);
    const Axis ay = m_impl->AxisY(m);
    return Rectangle(ToPixel(r.Left(), ax, true), ToPixel(r.Top(), ay, true),
                     r.Right() == RECT_EMPTY ? RECT_EMPTY : ToPixel(r.Right(), ax, true),
                     r.Bottom() == RECT_EMPTY ? RECT_EMPTY : ToPixel(r.Bottom(), ay, true));
}

Point OutputDevice::PixelToLogic(const Point& p) const
{
    return PixelToLogic(p, m_impl->cur.map);
}

Size OutputDevice::PixelToLogic(const Size& s) const
{
    return PixelToLogic(s, m_impl->cur.map);
}

Rectangle OutputDevice::PixelToLogic(const Rectangle& r) const
{
    return PixelToLogic(r, m_impl->cur.map);
}

Polygon OutputDevice::PixelToLogic(const Polygon& p) const
{
    Polygon result(p.GetSize());
    for (uint16_t i = 0; i < p.GetSize(); ++i)
        result.SetPoint(PixelToLogic(p.GetPoint(i)), i);
    return result;
}

Point OutputDevice::PixelToLogic(const Point& p, const MapMode& m) const
{
    return Point(ToLogic(p.X(), m_impl->AxisX(m), true), ToLogic(p.Y(), m_impl->AxisY(m), true));
}

Size OutputDevice::PixelToLogic(const Size& s, const MapMode& m) const
{
    return Size(ToLogic(s.Width(), m_impl->AxisX(m), false),
                ToLogic(s.Height(), m_impl->AxisY(m), false));
}

namespace {

// v in one map mode to another through the common pixel scale, rounded once.
int32_t LogicToLogicAxis(int32_t v, const Axis& from, const Axis& to, bool withOrigin)
{
    // The same arithmetic as ToOtherLogic, here for the static LogicToLogic, so a change to one
    // belongs in the other too. 1440 twips become 1440 * 2540 / 1440 = 2540 in MAP_100TH_MM.
    if (from.den == 0 || to.num == 0)
        return 0;
    const __int128 logic = __int128(v) + (withOrigin ? from.origin : 0);
    const int32_t r = RoundDiv(logic * from.num * to.den, __int128(from.den) * to.num);
    return Saturate(__int128(r) - (withOrigin ? to.origin : 0));
}

} // namespace

Point OutputDevice::LogicToLogic(const Point& p, const MapMode& from, const MapMode& to)
{
    // There is no device here, so the screen resolution is used. It cancels out between two modes
    // that both scale with the resolution and matters when just one of them is MAP_PIXEL.
    return Point(LogicToLogicAxis(p.X(), MakeAxis(from, g_screenDpi, false),
                                  MakeAxis(to, g_screenDpi, false), true),
                 LogicToLogicAxis(p.Y(), MakeAxis(from, g_screenDpi, true),
                                  MakeAxis(to, g_screenDpi, true), true));
}

Size OutputDevice::LogicToLogic(const Size& s, const MapMode& from, const MapMode& to)
{
    return Size(LogicToLogicAxis(s.Width(), MakeAxis(from, g_screenDpi, false),
                                 MakeAxis(to, g_screenDpi, false), false),
                LogicToLogicAxis(s.Height(), MakeAxis(from, g_screenDpi, true),
                                 MakeAxis(to, g_screenDpi, true), false));
}

Rectangle OutputDevice::PixelToLogic(const Rectangle& r, const MapMode& m) const
{
    const Axis ax = m_impl->AxisX(m);
    const Axis ay = m_impl->AxisY(m);
    return Rectangle(ToLogic(r.Left(), ax, true), ToLogic(r.Top(), ay, true),
                     r.Right() == RECT_EMPTY ? RECT_EMPTY : ToLogic(r.Right(), ax, true),
                     r.Bottom() == RECT_EMPTY ? RECT_EMPTY : ToLogic(r.Bottom(), ay, true));
}

Point OutputDevice::DeviceLogicToLogic(const Point& p, const MapMode& from, const MapMode& to) const
{
    // Uses the device's own resolution, so that a conversion to or from MAP_PIXEL agrees with what
    // this device draws.
    return Point(ToOtherLogic(p.X(), m_impl->AxisX(from), m_impl->AxisX(to), true),
                 ToOtherLogic(p.Y(), m_impl->AxisY(from), m_impl->AxisY(to), true));
}

Size OutputDevice::DeviceLogicToLogic(const Size& s, const MapMode& from, const MapMode& to) const
{
    return Size(ToOtherLogic(s.Width(), m_impl->AxisX(from), m_impl->AxisX(to), false),
                ToOtherLogic(s.Height(), m_impl->AxisY(from), m_impl->AxisY(to), false));
}

int32_t OutputDevice::GetDPIX() const
{
    return m_impl->DpiX();
}

int32_t OutputDevice::GetDPIY() const
{
    return m_impl->DpiY();
}

Size OutputDevice::GetOutputSizePixel() const
{
    // The image decides the size when both targets are set; without a target the result is Size().
    if (m_impl->image)
        return Size(m_impl->image->width(), m_impl->image->height());
    if (m_impl->external && m_impl->external->device())
        return Size(m_impl->external->device()->width(), m_impl->external->device()->height());
    return Size();
}

uint32_t OutputDevice::GetColorCount() const
{
    // 16777216 colours, 8 bits each for red, green and blue, which is what ToQ hands to Qt.
    return 1u << 24;
}

// ---- Clipping -----------------------------------------------------------------------------

Region OutputDevice::ChangeClipRegion(const Region& region)
{
    m_impl->Rec<GDIClipAct>(region);
    Region old = GetClipRegion();
    // A null region switches clipping off; an empty one goes on below and clips everything away.
    if (region.IsNull()) {
        m_impl->cur.clipOn = false;
        m_impl->cur.clip = Region();
        return old;
    }
    m_impl->cur.clipOn = true;
    m_impl->cur.clip = region;
    m_impl->cur.pixelClip = m_impl->ToPixelRegion(region);
    return old;
}

Region OutputDevice::ChangeClipRegion()
{
    m_impl->Rec<GDIClipAct>();
    Region old = GetClipRegion();
    m_impl->cur.clipOn = false;
    m_impl->cur.clip = Region();
    return old;
}

Region OutputDevice::GetClipRegion() const
{
    // A clip that is one rectangle in pixels is converted back with the current map mode, so it
    // fits even after the mode has changed, but it is rounded to whole pixels. Other shapes come
    // back as they were given, in the units of the mode then in force.
    const DeviceState& s = m_impl->cur;
    if (!s.clipOn)
        return Region();
    // Region(Rectangle()) stands for a clip that lets nothing through, where Region() above says
    // that there is no clip.
    if (s.pixelClip.isEmpty())
        return Region(Rectangle());
    if (s.pixelClip.rectCount() == 1) {
        const QRect b = s.pixelClip.boundingRect();
        return Region(PixelToLogic(Rectangle(b.left(), b.top(), b.right(), b.bottom())));
    }
    return s.clip;
}

bool OutputDevice::IsClipRegion() const
{
    return m_impl->cur.clipOn;
}

void OutputDevice::MoveClipRegion(int32_t dx, int32_t dy)
{
    m_impl->Rec<GDIMoveClipAct>(dx, dy);
    DeviceState& s = m_impl->cur;
    if (!s.clipOn)
        return;
    // Both forms are moved, the pixel one by the converted distance without the origin, so the
    // pixel region need not be built again from its polygons.
    s.clip.Move(dx, dy);
    s.pixelClip.translate(m_impl->WidthPx(dx), m_impl->HeightPx(dy));
}

void OutputDevice::IntersectClipRegion(const Rectangle& rect)
{
    m_impl->Rec<GDIInClipAct>(rect);
    DeviceState& s = m_impl->cur;
    const std::optional<Rectangle> px = m_impl->ToPxRect(rect);
    // An empty rectangle gives an empty pixel region, after which nothing is painted until the
    // clip is changed.
    const QRegion r = px ? QRegion(ToQRect(*px)) : QRegion();
    // Without a clip the whole plane is open, so the intersection is the rectangle itself.
    if (!s.clipOn) {
        s.clipOn = true;
        s.clip = Region(rect);
        s.pixelClip = r;
        return;
    }
    s.clip.Intersect(rect);
    s.pixelClip &= r;
}

void OutputDevice::Push()
{
    m_impl->Rec<GDIPushAct>();
    m_impl->stack.push_back(m_impl->cur);
}

void OutputDevice::Pop()
{
    m_impl->Rec<GDIPopAct>();
    // A Pop without a matching Push leaves the state alone, though it is recorded like any other.
    if (m_impl->stack.empty())
        return;
    // Compared before the move below, which empties the saved state. ImplFontChanged then runs
    // only when the restored font really differs.
    const bool fontChanges = !(m_impl->stack.back().font == m_impl->cur.font);
    m_impl->cur = std::move(m_impl->stack.back());
    m_impl->stack.pop_back();
    if (fontChanges)
        ImplFontChanged();
}

// ---- Text ---------------------------------------------------------------------------------

namespace {

// The characters [index, index + len) of text that exist.
String Part(const String& text, uint16_t index, uint16_t len)
{
    if (index == 0 && len >= text.Len())
        return text;
    return text.Copy(index, len);
}

} // namespace

FontMetric OutputDevice::GetFontMetric() const
{
    FontMetric m;
    // The numbers come from the font's size alone, so layouts do not depend on real glyphs. A
    // height of 10 gives ascent 8, descent 2 and average width 5; the descent is the remainder, so
    // the two add up to the height.
    if (HasFixedTextMetrics()) {
        const Size size = m_impl->cur.font.GetSize();
        const int32_t unsized = PixelToLogic(Size(0, m_impl->UnsizedFontHeightPx())).Height();
        m.height = std::max<int32_t>(1, size.Height() ? std::abs(size.Height()) : unsized);
        m.ascent = m.height * 4 / 5;
        m.descent = m.height - m.ascent;
        m.averageWidth = std::max(1, size.Width() ? std::abs(size.Width()) : m.height / 2);
        return m;
    }
    if (!HaveGui()) {
        // Without a display there are no fonts; estimate so that layouts stay positive.
        const int32_t h = m_impl->cur.font.GetSize().Height();
        const Size cell = PixelToLogic(Size(0, 0));
        m.height = h ? std::abs(h) : std::max<int32_t>(1, cell.Height() + 16);
        m.ascent = m.height * 4 / 5;
        m.descent = m.height - m.ascent;
        m.averageWidth = std::max(1, m.height / 2);
        return m;
    }
    const QFontMetrics fm(m_impl->CurrentQFont());
    const Size a = PixelToLogic(Size(fm.averageCharWidth(), fm.ascent()));
    const Size d = PixelToLogic(Size(0, fm.descent()));
    m.ascent = a.Height();
    m.descent = d.Height();
    // Converted from the pixel sum instead of adding the two rounded parts, so that the height
    // agrees with GetTextSize, which converts the same sum.
    m.height = PixelToLogic(Size(0, fm.ascent() + fm.descent())).Height();
    m.averageWidth = a.Width();
    return m;
}

Size OutputDevice::GetTextSize(const String& text, uint16_t index, uint16_t len) const
{
    const String part = Part(text, index, len);
    // Every character counts as one average width: 4 characters of width 5 are 20 wide. The
    // condition covers the same cases in which GetFontMetric estimates, so text sizes and metrics
    // agree.
    if (!HaveGui() || HasFixedTextMetrics()) {
        const FontMetric m = GetFontMetric();
        return Size(m.averageWidth * part.Len(), m.height);
    }
    const QFontMetrics fm(m_impl->CurrentQFont());
    const int w = fm.horizontalAdvance(QtBridge::ToQString(part));
    return PixelToLogic(Size(w, fm.ascent() + fm.descent()));
}

namespace {

// Draws a text run at pixel position (x, y) = top left of its cell, with the font's alignment,
// background and rotation. xs holds explicit x offsets (pixels from x) per character, or is
// empty; stretch scales the run horizontally.
void DrawTextRun(QPainter* p, const Font& font, const QFont& qf, int32_t x, int32_t y,
                 const QString& text, const std::vector<int32_t>& xs, double stretch)
{
    const QFontMetrics fm(qf);
    // y is the line named by the font's alignment, and top becomes the upper edge of the cell:
    // with an ascent of 12, a baseline at 100 puts the top at 88.
    int32_t top = y;
    if (font.GetAlign() == ALIGN_BASELINE)
        top = y - fm.ascent();
    else if (font.GetAlign() == ALIGN_BOTTOM)
        top = y - fm.ascent() - fm.descent();
    // The order matters: move to the cell's corner, turn about it, then scale along the turned
    // run. The orientation counts tenths of a degree counter-clockwise, while Qt turns clockwise
    // for positive angles, so 900 becomes rotate(-90).
    p->translate(x, top);
    if (font.GetLineOrientation() != 0)
        p->rotate(-font.GetLineOrientation() / 10.0);
    if (stretch != 1.0)
        p->scale(stretch, 1.0);
    // The background is painted first, as it would cover the text. It ends with the last
    // character: at the run's natural advance or, with explicit offsets, at the last offset plus
    // that character's advance.
    if (!font.IsTransparent()) {
        const int width = xs.empty() ? fm.horizontalAdvance(text)
                                     : xs.back() + fm.horizontalAdvance(text.right(1));
        p->fillRect(QRect(0, 0, width, fm.ascent() + fm.descent()), ToQ(font.GetFillColor()));
    }
    p->setFont(qf);
    p->setPen(ToQ(font.GetColor()));
    if (xs.empty()) {
        p->drawText(QPoint(0, fm.ascent()), text);
        return;
    }
    // xs must hold one offset for each character of text. The y value is the ascent because
    // drawText takes the baseline, not the top.
    for (int i = 0; i < text.size(); ++i)
        p->drawText(QPoint(xs[size_t(i)], fm.ascent()), QString(text[i]));
}

} // namespace

void OutputDevice::DrawText(const Point& pos, const String& text, uint16_t index, uint16_t len)
{
    m_impl->Rec<GDITextAct>(pos, text, index, len);
    const String part = Part(text, index, len);
    QPainter* p = m_impl->Painter(m_impl->cur.rop);
    if (!p || part.IsEmpty())
        return;
    const Point px = m_impl->ToPx(pos);
    DrawTextRun(p, m_impl->cur.font, m_impl->CurrentQFont(), px.X(), px.Y(),
                QtBridge::ToQString(part), {}, 1.0);
    m_impl->Drawn();
}

void OutputDevice::DrawKernText(const Point& pos, const String& text, uint16_t index, uint16_t len,
                                const int32_t* dx, uint16_t dxCount)
{
    // The recorded distances have 16 bits, so larger ones are pinned to the limits for the
    // metafile; the drawing below uses the full values.
    if (m_impl->meta) {
        std::vector<int16_t> dx16;
        for (uint16_t i = 0; dx && i < dxCount; ++i)
            dx16.push_back(int16_t(std::clamp<int32_t>(dx[i], INT16_MIN, INT16_MAX)));
        m_impl->Rec<GDIKernTextAct>(pos, text, index, len, dx16);
    }
    const String part = Part(text, index, len);
    QPainter* p = m_impl->Painter(m_impl->cur.rop);
    if (!p || part.IsEmpty())
        return;
    const QFont qf = m_impl->CurrentQFont();
    const QFontMetrics fm(qf);
    const QString qs = QtBridge::ToQString(part);
    std::vector<int32_t> xs(size_t(qs.size()), 0);
    int32_t logicX = 0;
    int32_t naturalPx = 0;
    // The first character stays at offset 0. The logical distances are summed before each
    // conversion, so that rounding does not build up: with twips at 96 dpi, distances of 22 give
    // sums 22, 44 and 66 and offsets 1, 3 and 4, where rounding each distance would give 1, 2 and
    // 3.
    for (int i = 1; i < qs.size(); ++i) {
        naturalPx += fm.horizontalAdvance(qs[i - 1]);
        if (dx && i - 1 < dxCount) {
            logicX += dx[i - 1];
            xs[size_t(i)] = m_impl->WidthPx(logicX);
        } else {
            // Past the end of dx, or without it, each character follows the one before at its
            // natural advance.
            xs[size_t(i)] = xs[size_t(i) - 1] + fm.horizontalAdvance(qs[i - 1]);
        }
    }
    const Point px = m_impl->ToPx(pos);
    DrawTextRun(p, m_impl->cur.font, qf, px.X(), px.Y(), qs, xs, 1.0);
    m_impl->Drawn();
}

void OutputDevice::DrawStretchText(const Point& pos, int32_t width, const String& text,
                                   uint16_t index, uint16_t len)
{
    // The recorded width is unsigned with 16 bits, so it is pinned to 0 to 65535; the drawing uses
    // the full width.
    m_impl->Rec<GDIStrechAct>(pos, uint16_t(std::clamp<int32_t>(width, 0, UINT16_MAX)), text, index,
                              len);
    const String part = Part(text, index, len);
    QPainter* p = m_impl->Painter(m_impl->cur.rop);
    if (!p || part.IsEmpty())
        return;
    const QFont qf = m_impl->CurrentQFont();
    const QString qs = QtBridge::ToQString(part);
    const int natural = QFontMetrics(qf).horizontalAdvance(qs);
    const int32_t target = m_impl->WidthPx(width);
    // Scales the natural width to the wanted one: 150 pixels over 100 give 1.5. If either is not
    // positive, the text is drawn unstretched.
    const double stretch = natural > 0 && target > 0 ? double(target) / natural : 1.0;
    const Point px = m_impl->ToPx(pos);
    DrawTextRun(p, m_impl->cur.font, qf, px.X(), px.Y(), qs, {}, stretch);
    m_impl->Drawn();
}

// ---- Shapes -------------------------------------------------------------------------------

namespace {

// Fills a run of pixel rectangles exactly once each (raster operations stay exact).
void FillBands(QPainter* p, const std::vector<QRect>& bands, const QColor& color)
{
    // Bands may come in empty, such as the sides of a rectangle no taller than its two outlines;
    // these are skipped.
    for (const QRect& r : bands)
        if (r.isValid())
            p->fillRect(r, color);
}

// The dashes of a horizontal or vertical run of pixels from a to b (inclusive, a <= b), as far
// as they can reach the painter's device; the phase runs on over the whole run.
void DashRun(std::vector<QRect>& out, const QPainter* p, int32_t a, int32_t b, int32_t fixed,
             int32_t width, bool horizontal, const std::vector<int>& pattern, int32_t& phase)
{
    // Centres the pen on the line: width 3 gives -1, so the pixels fixed - 1 to fixed + 1 are
    // covered.
    const int32_t offset = -(width - 1) / 2;
    int32_t total = 0;
    for (int v : pattern)
        total += v * width;
    const QPaintDevice* device = p->device();
    const int64_t extent = device ? (horizontal ? device->width() : device->height()) : 0;
    // Only the pixels from one pen width before the device to one behind it are walked, so the
    // work is bounded by the device's extent even if the line is millions of pixels long.
    const int64_t first = std::max<int64_t>(a, -int64_t(width));
    const int64_t last = std::min<int64_t>(b, extent + width);
    // phase is the place within one period of the pattern. Skipped pixels have to move it as well,
    // or the dashes would shift when part of the line lies outside: with a period of 8, skipping
    // 20 pixels from phase 0 gives 4.
    auto advance = [&](int64_t n) { phase = int32_t((phase + n % total) % total); };
    if (first > last) {
        advance(int64_t(b) - a + 1);
        return;
    }
    advance(first - a);
    for (int32_t pos = int32_t(first); pos <= last; ++pos, advance(1)) {
        int32_t t = phase % total;
        bool on = true;
        // Finds the segment that holds t; even ones are drawn, odd ones are gaps. For {6, 2} at
        // width 1, t = 5 is drawn, while t = 6 falls into the gap.
        for (size_t i = 0; i < pattern.size(); ++i) {
            const int32_t seg = pattern[i] * width;
            if (t < seg) {
                on = (i % 2) == 0;
                break;
            }
            t -= seg;
        }
        if (!on)
            continue;
        out.push_back(horizontal ? QRect(pos, fixed + offset, 1, width)
                                 : QRect(fixed + offset, pos, width, 1));
    }
    // Accounts for the pixels behind the device, so that the phase has moved by b - a + 1 in all,
    // as it does when nothing is skipped.
    advance(int64_t(b) - last);
}

QPen ToQPen(const Pen& pen, int32_t widthPx)
{
    if (pen.GetStyle() == PEN_NULL)
        return QPen(Qt::NoPen);
    QPen q(ToQ(pen.GetColor()));
    // Width 0 is Qt's cosmetic pen, which is one device pixel wide.
    q.setWidth(widthPx <= 1 ? 0 : widthPx);
    // Flat caps end each dash at its nominal length, where square ones would reach into the gaps.
    // Qt counts dash lengths in pen widths, just as DashPattern does.
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
    const std::vector<int> dashes = DashPattern(pen.GetStyle());
    if (!dashes.empty()) {
        QList<qreal> list;
        for (int d : dashes)
            list.append(d);
        q.setDashPattern(list);
    }
    return q;
}

} // namespace

void OutputDevice::DrawPixel(const Point& pos, const Color& color)
{
    m_impl->Rec<GDIPixAct>(pos, color);
    // The current raster operation and pen play no part here, but the clip still applies.
    QPainter* p = m_impl->Painter(ROP_OVERPAINT);
    if (!p)
        return;
    const Point px = m_impl->ToPx(pos);
    p->fillRect(QRect(px.X(), px.Y(), 1, 1), ToQ(color));
    m_impl->Drawn();
}

void OutputDevice::DrawPoint(const Point& pos)
{
    m_impl->Rec<GDIPtAct>(pos);
    QPainter* p = m_impl->Painter(m_impl->cur.rop);
    // The point is one pixel in the pen's colour, whatever the pen's width or dashes; a null pen
    // draws none.
    if (!p || m_impl->cur.pen.GetStyle() == PEN_NULL)
        return;
    const Point px = m_impl->ToPx(pos);
    p->fillRect(QRect(px.X(), px.Y(), 1, 1), ToQ(m_impl->cur.pen.GetColor()));
    m_impl->Drawn();
}

void OutputDevice::DrawLine(const Point& start, const Point& end)
{
    m_impl->Rec<GDILineAct>(start, end);
    QPainter* p = m_impl->Painter(m_impl->cur.rop);
    const Pen& pen = m_impl->cur.pen;
    if (!p || pen.GetStyle() == PEN_NULL)
        return;
    const Point a = m_impl->ToPx(start);
    const Point b = m_impl->ToPx(end);
    const int32_t w = m_impl->PenWidthPx();
    const QColor color = ToQ(pen.GetColor());
    if (a.X() == b.X() || a.Y() == b.Y()) {
        // Straight lines pixel by pixel: every pixel once, both ends included.
        const bool horizontal = a.Y() == b.Y() && a.X() != b.X();
        // When both ends are the same pixel, horizontal is false and the line becomes a vertical
        // run of length to - from + 1 = 1.
        const int32_t from = horizontal ? std::min(a.X(), b.X()) : std::min(a.Y(), b.Y());
        const int32_t to = horizontal ? std::max(a.X(), b.X()) : std::max(a.Y(), b.Y());
        const int32_t fixed = horizontal ? a.Y() : a.X();
        std::vector<QRect> bands;
        const std::vector<int> pattern = DashPattern(pen.GetStyle());
        if (pattern.empty()) {
            const int32_t off = -(w - 1) / 2;
            bands.push_back(horizontal ? QRect(from, fixed + off, to - from + 1, w)
                                       : QRect(fixed + off, from, w, to - from + 1));
        } else {
            int32_t phase = 0;
            DashRun(bands, p, from, to, fixed, w, horizontal, pattern, phase);
        }
        FillBands(p, bands, color);
    } else {
        p->setPen(ToQPen(pen, w));
        p->drawLine(a.X(), a.Y(), b.X(), b.Y());
    }
    m_impl->Drawn();
}

void OutputDevice::DrawRect(const Rectangle& rect, uint16_t horzRound, uint16_t vertRound)
{
    m_impl->Rec<GDIRectAct>(rect, horzRound, vertRound);
    QPainter* p = m_impl->Painter(m_impl->cur.rop);
    const std::optional<Rectangle> r = m_impl->ToPxRect(rect);
    if (!p || !r)
        return;
    const Pen& pen = m_impl->cur.pen;
    const Brush& fill = m_impl->cur.fill;
    const QRect qr = ToQRect(*r);
    if (horzRound || vertRound) {
        p->setPen(ToQPen(pen, m_impl->PenWidthPx()));
        p->setBrush(ToQBrush(fill));
        // Qt's outline of a rectangle with a one pixel pen reaches one pixel beyond its width and
        // height, so both are cut by 1 to keep it inside. The ellipse, arc and pie do the same.
        p->drawRoundedRect(qr.adjusted(0, 0, -1, -1), m_impl->WidthPx(horzRound),
                           m_impl->HeightPx(vertRound));
        m_impl->Drawn();
        return;
    }
    // The outline lies inside the rectangle; the fill covers the rest, every pixel once.
    const int32_t w = pen.GetStyle() == PEN_NULL
                          ? 0
                          : std::min(m_impl->PenWidthPx(), std::min(qr.width(), qr.height()));
    // What the outline leaves over: 10 by 8 with width 1 gives 8 by 6. If nothing is left, as with
    // width 3 on 10 by 5, the rectangle is invalid and no fill takes place.
    const QRect inner = qr.adjusted(w, w, -w, -w);
    if (fill.GetStyle() != BRUSH_NULL && inner.isValid()) {
        // This is the ground under an opaque hatch; the shaded patterns need none, as their tiles
        // contain it.
        if (IsHatch(fill.GetStyle()) && !fill.IsTransparent())
            p->fillRect(inner, ToQ(fill.GetFillColor()));
        p->fillRect(inner, ToQBrush(fill));
    }
    if (w == 0) {
        m_impl->Drawn();
        return;
    }
    std::vector<QRect> bands;
    const std::vector<int> pattern = DashPattern(pen.GetStyle());
    if (pattern.empty()) {
        // Top and bottom take the full width and the sides only the rows between them, so the
        // corners are not painted twice, which would undo them under ROP_XOR or ROP_INVERT.
        bands.push_back(QRect(qr.left(), qr.top(), qr.width(), w));
        bands.push_back(QRect(qr.left(), qr.bottom() - w + 1, qr.width(), w));
        bands.push_back(QRect(qr.left(), qr.top() + w, w, qr.height() - 2 * w));
        bands.push_back(QRect(qr.right() - w + 1, qr.top() + w, w, qr.height() - 2 * w));
    } else {
        // Clockwise from the top left corner, the pattern running on; each pixel once.
        const int32_t c = (w - 1) / 2; // keep the dashes inside: DashRun centres them
        int32_t phase = 0;
        DashRun(bands, p, qr.left(), qr.right(), qr.top() + c, w, true, pattern, phase);
        // The sides have rows of their own only when some remain between the top and bottom bands.
        if (qr.height() > 2 * w)
            DashRun(bands, p, qr.top() + w, qr.bottom() - w, qr.right() - w + 1 + c, w, false,
                    pattern, phase);
        if (qr.height() > w)
            DashRun(bands, p, qr.left(), qr.right(), qr.bottom() - w + 1 + c, w, true, pattern,
                    phase);
        if (qr.height() > 2 * w)
            DashRun(bands, p, qr.top() + w, qr.bottom() - w, qr.left() + c, w, false, pattern,
                    phase);
    }
    FillBands(p, bands, ToQ(pen.GetColor()));
    m_impl->Drawn();
}

namespace {

// The Qt angle (degrees, counter-clockwise from 3 o'clock) of the radial through pt.
double RadialAngle(const QRectF& r, const Point& pt)
{
    // Dividing by the radii turns the ellipse into a unit circle before the angle is taken. The
    // lower limit of 0.5 prevents a division by zero when the rectangle has no width or height.
    const double rx = std::max(0.5, r.width() / 2);
    const double ry = std::max(0.5, r.height() / 2);
    const double dx = (pt.X() - r.center().x()) / rx;
    const double dy = (pt.Y() - r.center().y()) / ry;
    if (dx == 0 && dy == 0)
        return 0;
    // The y axis points down, so dy is negated to count counter-clockwise: a point straight above
    // the centre gives a positive first argument and 0, which is 90 degrees.
    return std::atan2(-dy, dx) * 180.0 / M_PI;
}

// Start angle and span in 1/16 degree, counter-clockwise; equal radials give a full turn.
void ArcAngles(const QRectF& r, const Point& start, const Point& end, int& a16, int& span16)
{
    const double a = RadialAngle(r, start);
    const double b = RadialAngle(r, end);
    // Both angles lie between -180 and 180, so adding 720 keeps the dividend positive and fmod
    // yields the counter-clockwise span: from 90 to 0 it is 630 modulo 360 = 270.
    double span = std::fmod(b - a + 720.0, 360.0);
    if (span == 0)
        span = 360.0;
    a16 = int(std::lround(a * 16));
    span16 = int(std::lround(span * 16));
}

} // namespace

void OutputDevice::DrawEllipse(const Rectangle& rect)
{
    m_impl->Rec<GDIElipAct>(rect);
    QPainter* p = m_impl->Painter(m_impl->cur.rop);
    const std::optional<Rectangle> r = m_impl->ToPxRect(rect);
    if (!p || !r)
        return;
    p->setPen(ToQPen(m_impl->cur.pen, m_impl->PenWidthPx()));
    p->setBrush(ToQBrush(m_impl->cur.fill));
    p->drawEllipse(ToQRect(*r).adjusted(0, 0, -1, -1));
    m_impl->Drawn();
}

void OutputDevice::DrawArc(const Rectangle& rect, const Point& start, const Point& end)
{
    m_impl->Rec<GDIArcAct>(rect, start, end);
    QPainter* p = m_impl->Painter(m_impl->cur.rop);
    const std::optional<Rectangle> r = m_impl->ToPxRect(rect);
    if (!p || !r)
        return;
    const QRectF qr = QRectF(ToQRect(*r).adjusted(0, 0, -1, -1));
    int a16 = 0;
    int span16 = 0;
    // The two points need not lie on the ellipse, as only their direction from its centre counts.
    // The arc runs counter-clockwise from start to end.
    ArcAngles(qr, m_impl->ToPx(start), m_impl->ToPx(end), a16, span16);
    p->setPen(ToQPen(m_impl->cur.pen, m_impl->PenWidthPx()));
    p->setBrush(Qt::NoBrush);
    p->drawArc(qr, a16, span16);
    m_impl->Drawn();
}

void OutputDevice::DrawPie(const Rectangle& rect, const Point& start, const Point& end)
{
    m_impl->Rec<GDIPieAct>(rect, start, end);
    QPainter* p = m_impl->Painter(m_impl->cur.rop);
    const std::optional<Rectangle> r = m_impl->ToPxRect(rect);
    if (!p || !r)
        return;
    const QRectF qr = QRectF(ToQRect(*r).adjusted(0, 0, -1, -1));
    int a16 = 0;
    int span16 = 0;
    ArcAngles(qr, m_impl->ToPx(start), m_impl->ToPx(end), a16, span16);
    p->setPen(ToQPen(m_impl->cur.pen, m_impl->PenWidthPx()));
    p->setBrush(ToQBrush(m_impl->cur.fill));
    // A full turn, 5760 sixteenths of a degree, is drawn as an ellipse, because drawPie would add
    // a line from the centre to the edge.
    if (span16 >= 360 * 16)
        p->drawEllipse(qr);
    else
        p->drawPie(qr, a16, span16);
    m_impl->Drawn();
}

void OutputDevice::DrawPolyLine(const Polygon& polygon)
{
    m_impl->Rec<GDIPolLinAct>(polygon);
    QPainter* p = m_impl->Painter(m_impl->cur.rop);
    if (!p || polygon.GetSize() < 2 || m_impl->cur.pen.GetStyle() == PEN_NULL)
        return;
    p->setPen(ToQPen(m_impl->cur.pen, m_impl->PenWidthPx()));
    p->setBrush(Qt::NoBrush);
    Polygon px(polygon.GetSize());
    for (uint16_t i = 0; i < polygon.GetSize(); ++i)
        px.SetPoint(m_impl->ToPx(polygon.GetPoint(i)), i);
    p->drawPolyline(ToQPolygon(px));
    m_impl->Drawn();
}

void OutputDevice::DrawPolygon(const Polygon& polygon)
{
    m_impl->Rec<GDIPolygonAct>(polygon);
    QPainter* p = m_impl->Painter(m_impl->cur.rop);
    // A null pen does not end the call as it does in DrawPolyLine, since the brush may still fill
    // the area.
    if (!p || polygon.GetSize() < 2)
        return;
    p->setPen(ToQPen(m_impl->cur.pen, m_impl->PenWidthPx()));
    p->setBrush(ToQBrush(m_impl->cur.fill));
    Polygon px(polygon.GetSize());
    for (uint16_t i = 0; i < polygon.GetSize(); ++i)
        px.SetPoint(m_impl->ToPx(polygon.GetPoint(i)), i);
    p->drawPolygon(ToQPolygon(px), Qt::OddEvenFill);
    m_impl->Drawn();
}

void OutputDevice::DrawPolyPolygon(const PolyPolygon& polyPolygon)
{
    m_impl->Rec<GDIPolyPolyAct>(polyPolygon);
    QPainter* p = m_impl->Painter(m_impl->cur.rop);
    if (!p || polyPolygon.Count() == 0)
        return;
    // The polygons go into a single path, so that the even-odd rule works across them and an inner
    // polygon becomes a hole; drawn one at a time, each would be filled on its own.
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (uint16_t k = 0; k < polyPolygon.Count(); ++k) {
        const Polygon& poly = polyPolygon[k];
        Polygon px(poly.GetSize());
        for (uint16_t i = 0; i < poly.GetSize(); ++i)
            px.SetPoint(m_impl->ToPx(poly.GetPoint(i)), i);
        QPolygonF qp(ToQPolygon(px));
        // addPolygon leaves the outline open, so the first point is repeated to make the pen draw
        // the closing edge. An empty polygon has no first point to repeat.
        if (!qp.isEmpty())
            qp.append(qp.first());
        path.addPolygon(qp);
    }
    p->setPen(ToQPen(m_impl->cur.pen, m_impl->PenWidthPx()));
    p->setBrush(ToQBrush(m_impl->cur.fill));
    p->drawPath(path);
    m_impl->Drawn();
}

void OutputDevice::InvertRect(const Rectangle& rect)
{
    m_impl->Rec<GDIInAct>(rect);
    // ROP_INVERT is passed in place of the current operation. On an image the result then depends
    // on the destination alone, so the fill colour does not matter and a second call restores the
    // pixels.
    QPainter* p = m_impl->Painter(ROP_INVERT);
    const std::optional<Rectangle> r = m_impl->ToPxRect(rect);
    if (!p || !r)
        return;
    p->fillRect(ToQRect(*r), Qt::black);
    m_impl->Drawn();
}

void OutputDevice::HighlightRect(const Rectangle& rect)
{
    // Paints as InvertRect does but records an action of its own, so that a metafile keeps the two
    // apart.
    m_impl->Rec<GDIHighAct>(rect);
    QPainter* p = m_impl->Painter(ROP_INVERT);
    const std::optional<Rectangle> r = m_impl->ToPxRect(rect);
    if (!p || !r)
        return;
    p->fillRect(ToQRect(*r), Qt::black);
    m_impl->Drawn();
}

void OutputDevice::DrawBitmap(const Point& pos, const Bitmap& bitmap)
{
    m_impl->Rec<GDIBmpAct>(pos, bitmap);
    QPainter* p = m_impl->Painter(m_impl->cur.rop);
    if (!p || bitmap.IsEmpty())
        return;
    const Point px = m_impl->ToPx(pos);
    // The bitmap keeps its size in pixels; the map mode affects only its position.
    p->drawImage(QPoint(px.X(), px.Y()), QtBridge::ToQImage(bitmap));
    m_impl->Drawn();
}

void OutputDevice::DrawBitmap(const Point& pos, const Size& size, const Bitmap& bitmap)
{
    m_impl->Rec<GDIBmpScalAct>(pos, size, bitmap);
    QPainter* p = m_impl->Painter(m_impl->cur.rop);
    if (!p || bitmap.IsEmpty())
        return;
    const Point px = m_impl->ToPx(pos);
    const int32_t w = m_impl->WidthPx(size.Width());
    const int32_t h = m_impl->HeightPx(size.Height());
    // A size that rounds to 0 pixels in either direction draws nothing.
    if (w == 0 || h == 0)
        return;
    p->drawImage(QRect(px.X(), px.Y(), w, h), QtBridge::ToQImage(bitmap));
    m_impl->Drawn();
}

Color OutputDevice::GetPixel(const Point& pos) const
{
    // Ends the cached painter before the image is read. A device without an image, or a position
    // outside it, gives Color().
    m_impl->cached.reset();
    const QImage* image = m_impl->image;
    const Point px = m_impl->ToPx(pos);
    if (!image || !image->valid(px.X(), px.Y()))
        return Color();
    const QRgb c = image->pixel(px.X(), px.Y());
    return Color::FromRgb8(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
}

// ---- Recording ----------------------------------------------------------------------------

void OutputDevice::EnableOutput(bool enable)
{
    // Stops the painting but not the recording, so drawing calls can fill a metafile without
    // touching the target.
    m_impl->output = enable;
}

bool OutputDevice::IsOutputEnabled() const
{
    return m_impl->output;
}

GDIMetaFile* OutputDevice::GetConnectMetaFile() const
{
    // The device does not own the metafile; the result is nullptr while none is recording.
    return m_impl->meta;
}
