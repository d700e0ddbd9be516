/*
 * Walks the records of a Windows metafile and repeats them as drawing calls on an OutputDevice, in
 * pixels. Play checks the header and hands the rest to a Player, whose Run cuts the bytes into
 * records and passes them to Record. State records change the player's own fields; drawing records
 * convert their coordinates and bring the device up to date through ApplyClip, Prepare or Fill.
 * The clip has to be applied before pen, brush and font are set, because applying it pops the
 * device state.
 */
#include "toolkit/system/wmfplayer.h"

#include "toolkit/system/wmfrecords.h"
#include "toolkit/win/bitmap.h"
#include "toolkit/win/outputdevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Both limits bound what a file can make the player store. Object numbers are 16-bit words, and
// the table takes numbers 0 to 0xFFFE; creations beyond that and saves beyond 4096 are dropped.
constexpr size_t MAX_OBJECTS = 0xFFFF;
constexpr size_t MAX_SAVED = 4096;
constexpr double PI = 3.14159265358979323846;

// Builds the word from single bytes, low byte first, so neither the alignment of p nor the
// machine's byte order matters: 0x34 0x12 gives 0x1234. Two bytes must be readable at p.
uint16_t Get16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

int32_t Round(double v)
{
    // Both tests are negated so that a NaN, which fails every comparison, leaves here too instead
    // of reaching lround. The limits lie inside int32_t and leave room for small sums such as the
    // - 1 in PixelRect.
    if (!(v > -2e9))
        return -2000000000;
    if (!(v < 2e9))
        return 2000000000;
    return int32_t(std::lround(v));
}

// Red is the low byte of the first word, green its high byte, blue the low byte of the second:
// 0x2010 and 0x0030 give red 0x10, green 0x20, blue 0x30.
Color FromColorRef(uint16_t low, uint16_t high)
{
    return Color::FromRgb8(uint8_t(low), uint8_t(low >> 8), uint8_t(high));
}

Color Inverted(const Color& c)
{
    return Color(uint16_t(~c.GetRed()), uint16_t(~c.GetGreen()), uint16_t(~c.GetBlue()));
}

// One record's parameters; words past the end read as 0.
struct Params
{
    const uint8_t* p = nullptr;
    uint32_t count = 0; // words
    uint16_t U(uint32_t i) const { return i < count ? Get16(p + 2 * size_t(i)) : 0; }
    int16_t S(uint32_t i) const { return int16_t(U(i)); }
    uint32_t U32(uint32_t i) const { return uint32_t(U(i)) | uint32_t(U(i + 1)) << 16; }
    // Bytes checks nothing, unlike U, so callers take the size from BytesFrom or compare the
    // length with count first. With 10 words, BytesFrom(2) is 16 and BytesFrom(10) is 0.
    const uint8_t* Bytes(uint32_t i) const { return p + 2 * size_t(i); }
    uint32_t BytesFrom(uint32_t i) const { return i < count ? 2 * (count - i) : 0; }
};

struct PenObj
{
    uint16_t style = wmf::PS_SOLID;
    int16_t width = 0;
    Color color = Color(COL_BLACK);
};

struct BrushObj
{
    uint16_t style = wmf::BS_SOLID;
    Color color = Color(COL_WHITE);
    uint16_t hatch = 0;
    Brush pattern; // for pattern brushes
};

struct FontObj
{
    int16_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    bool italic = false, underline = false, strikeout = false;
    uint8_t charSet = wmf::DEFAULT_CHARSET, pitchAndFamily = 0;
    String face;
};

// One slot of the object table; kind tells which member below counts. EMPTY marks a slot that
// CreateObject may fill again. OTHER keeps the place of an object the player has no use for,
// because the records still count it when they number objects.
struct Object
{
    enum Kind
    {
        EMPTY,
        PEN,
        BRUSH,
        FONT,
        REGION,
        OTHER
    } kind = EMPTY;
    PenObj pen;
    BrushObj brush;
    FontObj font;
    std::vector<Rectangle> rects; // region: rectangles with exclusive right and bottom edges
};

// The state that SAVEDC stores and RESTOREDC brings back. Selected objects are held as copies, so
// deleting a slot leaves the current pen, brush and font alone. winOrg, winExt and cur are in
// metafile units and are converted when used; clip is already converted, so a later window change
// does not move it.
struct Dc
{
    PenObj pen;
    BrushObj brush;
    FontObj font;
    Color textColor = Color(COL_BLACK);
    Color bkColor = Color(COL_WHITE);
    uint16_t bkMode = wmf::OPAQUE;
    uint16_t rop2 = wmf::R2_COPYPEN;
    uint16_t textAlign = 0;
    uint16_t mapMode = 0; // 0: never set
    Point winOrg;
    Size winExt;
    bool hasExt = false;
    Point cur;
    bool clipOn = false;
    Region clip; // in pixels
};

FontWeight WeightOf(int16_t weight)
{
    if (weight <= 0)
        return WEIGHT_DONTKNOW;
    // The limits are exclusive and must stay in ascending order, since the first one above the
    // value wins: 400 is below 450 and gives WEIGHT_NORMAL, 700 is below 750 and gives
    // WEIGHT_BOLD. From 850 on the loop finds nothing and WEIGHT_BLACK is returned.
    static const struct
    {
        int16_t at;
        FontWeight weight;
    } steps[] = {{150, WEIGHT_THIN},      {250, WEIGHT_ULTRALIGHT}, {325, WEIGHT_LIGHT},
                 {375, WEIGHT_SEMILIGHT}, {450, WEIGHT_NORMAL},     {550, WEIGHT_MEDIUM},
                 {650, WEIGHT_SEMIBOLD},  {750, WEIGHT_BOLD},       {850, WEIGHT_ULTRABOLD}};
    for (const auto& s : steps)
        if (weight < s.at)
            return s.weight;
    return WEIGHT_BLACK;
}

FontFamily FamilyOf(uint8_t pitchAndFamily)
{
    // The high four bits hold the family; SetFont takes the pitch from the low two. 0x22 is
    // FAMILY_SWISS here and PITCH_VARIABLE there.
    switch (pitchAndFamily >> 4) {
    case 1:
        return FAMILY_ROMAN;
    case 2:
        return FAMILY_SWISS;
    case 3:
        return FAMILY_MODERN;
    case 4:
        return FAMILY_SCRIPT;
    case 5:
        return FAMILY_DECORATIVE;
    default:
        return FAMILY_DONTKNOW;
    }
}

BrushStyle HatchStyle(uint16_t hatch)
{
    switch (hatch) {
    case wmf::HS_VERTICAL:
        return BRUSH_VERT;
    case wmf::HS_FDIAGONAL:
        return BRUSH_DOWNDIAG;
    case wmf::HS_BDIAGONAL:
        return BRUSH_UPDIAG;
    case wmf::HS_CROSS:
        return BRUSH_CROSS;
    case wmf::HS_DIAGCROSS:
        return BRUSH_DIAGCROSS;
    // Hatch numbers that are not listed also get horizontal lines, so a hatched brush still shows
    // a hatch.
    default:
        return BRUSH_HORZ;
    }
}

// A brush of a DIB pattern: our dot patterns when it is one of them, else its mean colour.
Brush PatternBrush(const uint8_t* dib, uint32_t size)
{
    Bitmap bmp;
    if (!bmp.SetPackedDIB(dib, size))
        return Brush(Color(COL_BLACK));
    const Size s = bmp.GetSizePixel();
    if (s.Width() == 8 && s.Height() == 8 && bmp.GetBitCount() == 1) {
        static const struct
        {
            BrushStyle style;
            uint8_t row0, row1;
        } patterns[] = {{BRUSH_25, 0x88, 0x22}, {BRUSH_50, 0xAA, 0x55}, {BRUSH_75, 0x77, 0xDD}};
        // A bit in rows is set where a pixel differs from the one at (0, 0), so that corner's own
        // bit stays 0. A pattern with its first bit set can therefore match only in inverted form,
        // which is why both forms are tried. A bitmap of one colour leaves every row 0, matches no
        // pattern and goes on to the mean colour.
        const uint32_t first = bmp.GetPixelRgb(0, 0);
        uint32_t other = first;
        uint8_t rows[8] = {};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const uint32_t c = bmp.GetPixelRgb(x, y);
                if (c != first)
                    other = c;
                rows[y] = uint8_t(rows[y] | (c != first ? 0x80 >> x : 0));
            }
        for (const auto& p : patterns)
            for (int invert = 0; invert < 2; ++invert) {
                bool same = true;
                for (int y = 0; y < 8 && same; ++y) {
                    const uint8_t want = y % 2 ? p.row1 : p.row0;
                    same = rows[y] == uint8_t(invert ? ~want : want);
                }
                if (!same)
                    continue;
                // Bits set in "want" are the pattern's colour.
                const uint32_t on = invert ? first : other;
                // In an inverted match the set bits of "want" are the pixels equal to first, so
                // the two colours swap roles.
                const uint32_t off = invert ? other : first;
                return Brush(Color::FromRgb8(uint8_t(on >> 16), uint8_t(on >> 8), uint8_t(on)),
                             Color::FromRgb8(uint8_t(off >> 16), uint8_t(off >> 8), uint8_t(off)),
                             p.style);
            }
    }
    uint64_t r = 0, g = 0, b = 0;
    const uint64_t n = uint64_t(s.Width()) * uint64_t(s.Height());
    // Larger bitmaps are sampled instead of read in full: 256 x 256 pixels give a step of 16 and
    // 4096 samples, while anything below 8192 pixels has a step of 1.
    const int32_t step = std::max<int32_t>(1, s.Width() * s.Height() / 4096);
    uint64_t taken = 0;
    for (uint64_t i = 0; i < n; i += uint64_t(step), ++taken) {
        const uint32_t c =
            bmp.GetPixelRgb(int32_t(i % uint64_t(s.Width())), int32_t(i / uint64_t(s.Width())));
        r += c >> 16 & 0xFF;
        g += c >> 8 & 0xFF;
        b += c & 0xFF;
    }
    // A bitmap without pixels yields no sample; the minimum of 1 keeps the divisions valid and the
    // result is black.
    taken = std::max<uint64_t>(taken, 1);
    return Brush(Color::FromRgb8(uint8_t(r / taken), uint8_t(g / taken), uint8_t(b / taken)));
}

class Player
{
public:
    Player(OutputDevice& device, const Point& pos, const Size& size, const Size& defaultWindow);
    ~Player();
    void Run(const uint8_t* records, uint32_t bytes);

private:
    // Coordinates
    void UpdateTransform();
    // Metafile units to pixels, with the origin and scale that UpdateTransform left. With m_ox =
    // 100 and m_sx = 0.5, x = 30 becomes pixel 115.
    int32_t X(int32_t x) const { return Round(m_ox + x * m_sx); }
    int32_t Y(int32_t y) const { return Round(m_oy + y * m_sy); }
    Point P(int32_t x, int32_t y) const { return Point(X(x), Y(y)); }
    // Lengths leave out the origin and the sign of the scale, so a mirrored axis still gives a
    // width or height of 0 or more.
    int32_t LenX(int32_t w) const { return Round(std::fabs(w * m_sx)); }
    int32_t LenY(int32_t h) const { return Round(std::fabs(h * m_sy)); }
    // The pixel rectangle (both edges inside) of a metafile rectangle; false when empty.
    bool PixelRect(int32_t l, int32_t t, int32_t r, int32_t b, Rectangle& out) const;
    // True when exactly one axis is mirrored, which reverses the sense of rotation. Mirroring both
    // is a half turn and keeps it.
    bool Flipped() const { return (m_sx < 0) != (m_sy < 0); }

    // The device
    void ApplyClip();
    // Sets pen, fill and raster operation for a drawing; false when nothing is to be drawn.
    bool Prepare(bool fill);
    void SetFont();
    void Fill(const Rectangle& r, const Brush& brush);

    void Record(uint16_t function, const Params& a);
    void CreateObject(uint16_t function, const Params& a);
    void SelectObject(uint16_t index);
    void SetClipRegion(const std::vector<Rectangle>* rects);
    void IntersectClip(const Rectangle& px);
    void ExcludeClip(const Rectangle& px);
    void Text(const Params& a, bool extended);
    void Blit(uint16_t function, const Params& a);
    void PatBlt(uint32_t rop, int32_t x, int32_t y, int32_t w, int32_t h);
    void Chord(const Rectangle& r, Point start, Point end);

    OutputDevice& m_device;
    Point m_posPx;
    Size m_sizePx;
    Size m_defaultWindow;
    // The clip the caller had on the device, read in pixels by the constructor. ApplyClip and
    // ExcludeClip use it to stay within the caller's area.
    Region m_baseClip;
    bool m_baseClipOn = false;
    Dc m_dc;
    std::vector<Dc> m_saved;
    std::vector<Object> m_objects;
    double m_sx = 1, m_sy = 1, m_ox = 0, m_oy = 0;
    // Set by every step that changes the clip in m_dc. The device follows only at the next
    // drawing, so a run of clip records costs a single pop and push.
    bool m_clipDirty = false;
};

Player::Player(OutputDevice& device, const Point& pos, const Size& size, const Size& defaultWindow)
    : m_device(device), m_defaultWindow(defaultWindow)
{
    // Both conversions need the caller's map mode, so they come before the switch to MAP_PIXEL.
    m_posPx = device.LogicToPixel(pos);
    m_sizePx = device.LogicToPixel(size);
    // Keeps the caller's state for the destructor.
    device.Push();
    device.ChangeMapMode(MapMode(MAP_PIXEL));
    m_baseClipOn = device.IsClipRegion();
    if (m_baseClipOn)
        m_baseClip = device.GetClipRegion();
    // The working layer, which ApplyClip drops and makes anew. Below it lies the caller's state
    // with only the map mode changed, so popping it returns to pixels and to the caller's clip.
    device.Push();
    UpdateTransform();
}

Player::~Player()
{
    // The first pop drops the working layer, the second gives the caller its own state back.
    m_device.Pop();
    m_device.Pop();
}

void Player::UpdateTransform()
{
    // Has to run after each change of map mode, window origin or extent, since X, Y and the length
    // functions read only the four values set here. Fixed map modes scale by the resolution,
    // MM_TEXT takes a unit as a pixel, and the rest, a mode never set included, stretch the window
    // over the target size. Without a usable window the scale is 1.
    const uint16_t mode = m_dc.mapMode;
    double ppu = 0; // pixels per unit of a fixed map mode
    switch (mode) {
    // The divisor is the number of units in an inch. At 96 dpi a tenth of a millimetre is 96 /
    // 254, about 0.378 pixels.
    case wmf::MM_LOMETRIC:
        ppu = m_device.GetDPIX() / 254.0;
        break;
    case wmf::MM_HIMETRIC:
        ppu = m_device.GetDPIX() / 2540.0;
        break;
    case wmf::MM_LOENGLISH:
        ppu = m_device.GetDPIX() / 100.0;
        break;
    case wmf::MM_HIENGLISH:
        ppu = m_device.GetDPIX() / 1000.0;
        break;
    case wmf::MM_TWIPS:
        ppu = m_device.GetDPIX() / 1440.0;
        break;
    default:
        break;
    }
    Point org = m_dc.winOrg;
    Size ext = m_dc.winExt;
    if (ppu > 0) {
        m_sx = ppu;
        // In the fixed modes y grows upwards, on the device downwards.
        m_sy = -ppu;
    } else if (mode != wmf::MM_TEXT &&
               (m_dc.hasExt || (m_defaultWindow.Width() > 0 && m_defaultWindow.Height() > 0))) {
        if (!m_dc.hasExt)
            ext = m_defaultWindow;
        // An extent of 0 falls back to a scale of 1 instead of dividing by zero. A negative extent
        // gives a negative scale and so mirrors that axis.
        m_sx = ext.Width() ? double(m_sizePx.Width()) / ext.Width() : 1.0;
        m_sy = ext.Height() ? double(m_sizePx.Height()) / ext.Height() : 1.0;
        if (mode == wmf::MM_ISOTROPIC) {
            // Both axes take the smaller scale but keep their own signs. A window of 100 x 100 on
            // 200 x 100 pixels has scales 2 and 1 and is drawn at 1 in both directions.
            const double k = std::min(std::fabs(m_sx), std::fabs(m_sy));
            m_sx = m_sx < 0 ? -k : k;
            m_sy = m_sy < 0 ? -k : k;
        }
    } else {
        m_sx = m_sy = 1;
    }
    // Places the window origin on the target position: with position 50, origin 10 and scale 2,
    // m_ox is 30 and X(10) is 50 again.
    m_ox = m_posPx.X() - org.X() * m_sx;
    m_oy = m_posPx.Y() - org.Y() * m_sy;
}

bool Player::PixelRect(int32_t l, int32_t t, int32_t r, int32_t b, Rectangle& out) const
{
    // Metafile rectangles leave out their right and bottom edges, device rectangles include them,
    // hence the - 1: 0 to 10 at scale 1 becomes pixels 0 to 9. The minimum and maximum put the
    // edges in order when an axis is mirrored or the record names them the wrong way round. Edges
    // that round to the same pixel make the rectangle empty, and out is left untouched.
    const int32_t x0 = X(l), x1 = X(r), y0 = Y(t), y1 = Y(b);
    const int32_t left = std::min(x0, x1), right = std::max(x0, x1) - 1;
    const int32_t top = std::min(y0, y1), bottom = std::max(y0, y1) - 1;
    if (right < left || bottom < top)
        return false;
    out = Rectangle(left, top, right, bottom);
    return true;
}

// Has to come before pen, brush, font or raster operation are set for a drawing, because the pop
// throws away what was set since the last push. When the clip has not changed, the device keeps
// its state.
void Player::ApplyClip()
{
    if (!m_clipDirty)
        return;
    m_clipDirty = false;
    // Back to the state the player started in, then this metafile's clipping on top of it.
    m_device.Pop();
    m_device.Push();
    if (!m_dc.clipOn)
        return;
    const Region& c = m_dc.clip;
    // A rectangle is intersected with the clip the pop brought back, so the caller's clip stays in
    // force. An empty region becomes an empty rectangle here rather than counting as no clipping.
    if (c.GetType() == REGION_RECTANGLE || c.IsEmpty()) {
        m_device.IntersectClipRegion(c.IsEmpty() ? Rectangle() : c.GetBoundRect());
        return;
    }
    // Other shapes are cut with the bounds of the caller's clip on a copy, so m_dc.clip keeps the
    // metafile's own clip for later records.
    Region r = c;
    if (m_baseClipOn)
        r.Intersect(m_baseClip.GetBoundRect());
    m_device.ChangeClipRegion(r);
}

bool Player::Prepare(bool fill)
{
    // Comes first because its pop may bring back older attributes. The code below then compares
    // with what the device holds now and sets just what differs, so a run of equal drawings causes
    // no further changes.
    ApplyClip();
    RasterOp rop = ROP_OVERPAINT;
    bool invert = false;
    switch (m_dc.rop2) {
    case wmf::R2_NOP:
        return false;
    case wmf::R2_BLACK:
        rop = ROP_0;
        break;
    case wmf::R2_WHITE:
        rop = ROP_1;
        break;
    case wmf::R2_NOT:
        rop = ROP_INVERT;
        break;
    case wmf::R2_NOTXORPEN:
        rop = ROP_XOR;
        break;
    case wmf::R2_XORPEN: // pen ^ screen is not(not pen ^ screen)
        rop = ROP_XOR;
        invert = true;
        break;
    case 4: // not pen
        invert = true;
        break;
    // Raster operations not listed are drawn as a plain overpaint with the pen's own colour.
    default:
        break;
    }
    if (m_device.GetRasterOp() != rop)
        m_device.ChangeRasterOp(rop);

    const PenObj& po = m_dc.pen;
    PenStyle style = PEN_SOLID;
    switch (po.style & wmf::PS_STYLEMASK) {
    case wmf::PS_NULL:
        style = PEN_NULL;
        break;
    case wmf::PS_DASH:
        style = PEN_DASH;
        break;
    case wmf::PS_DOT:
        style = PEN_DOT;
        break;
    case wmf::PS_DASHDOT:
    case wmf::PS_DASHDOTDOT:
        style = PEN_DASHDOT;
        break;
    default:
        break;
    }
    // The width follows the horizontal scale. One pixel or less becomes 0, and the upper limit
    // keeps the value within uint16_t: at scale 0.1 a pen of 12 units gets width 0, one of 50 gets
    // 5.
    const int32_t width = LenX(po.width);
    const Pen pen(invert ? Inverted(po.color) : po.color,
                  uint16_t(width <= 1 ? 0 : std::min(width, 0xFFFF)), style);
    if (m_device.GetPen() != pen)
        m_device.ChangePen(pen);
    // Lines, pixels and text stop here, so the brush on the device may be an older one until the
    // next filled shape.
    if (!fill)
        return true;
    const BrushObj& bo = m_dc.brush;
    Brush brush;
    switch (bo.style) {
    case wmf::BS_NULL:
        brush = Brush(BRUSH_NULL);
        break;
    case wmf::BS_HATCHED:
        brush = Brush(bo.color, m_dc.bkColor, HatchStyle(bo.hatch));
        // The background mode decides whether the gaps between hatch lines show what is below or
        // the background colour.
        brush.ChangeTransparent(m_dc.bkMode == wmf::TRANSPARENT);
        break;
    case wmf::BS_PATTERN:
    case wmf::BS_DIBPATTERN:
        brush = bo.pattern;
        break;
    default:
        brush = Brush(bo.color);
        break;
    }
    // Both colours are inverted, since hatches and dot patterns paint with two. It happens on the
    // local copy, so the selected brush in m_dc keeps its colours.
    if (invert) {
        brush.ChangeColor(Inverted(brush.GetColor()));
        brush.ChangeFillColor(Inverted(brush.GetFillColor()));
    }
    if (m_device.GetFillInBrush() != brush)
        m_device.ChangeFillInBrush(brush);
    return true;
}

void Player::SetFont()
{
    const FontObj& fo = m_dc.font;
    Font font(fo.face, Size(LenX(fo.width), LenY(fo.height)));
    font.ChangeWeight(WeightOf(fo.weight));
    font.ChangeItalic(fo.italic);
    font.ChangeUnderline(fo.underline ? UNDERLINE_SINGLE : UNDERLINE_NONE);
    font.ChangeStrikeout(fo.strikeout ? STRIKEOUT_SINGLE : STRIKEOUT_NONE);
    font.ChangeCharSet(fo.charSet == wmf::ANSI_CHARSET     ? CHARSET_ANSI
                       : fo.charSet == wmf::SYMBOL_CHARSET ? CHARSET_SYMBOL
                                                           : CHARSET_DONTKNOW);
    font.ChangeFamily(FamilyOf(fo.pitchAndFamily));
    font.ChangePitch((fo.pitchAndFamily & 3) == 1   ? PITCH_FIXED
                     : (fo.pitchAndFamily & 3) == 2 ? PITCH_VARIABLE
                                                    : PITCH_DONTKNOW);
    // With one axis mirrored, text turns the other way, so the angle of the line changes sign.
    font.ChangeLineOrientation(Flipped() ? int16_t(-fo.escapement) : fo.escapement);
    font.ChangeCharOrientation(fo.orientation);
    // Text has a colour of its own instead of the pen's, so the inversion made in Prepare is
    // repeated for it under the same two raster operations.
    const bool invert = m_dc.rop2 == wmf::R2_XORPEN || m_dc.rop2 == 4;
    font.ChangeColor(invert ? Inverted(m_dc.textColor) : m_dc.textColor);
    font.ChangeFillColor(m_dc.bkColor);
    font.ChangeTransparent(m_dc.bkMode == wmf::TRANSPARENT);
    const uint16_t v = m_dc.textAlign & wmf::TA_VERTMASK;
    font.ChangeAlign(v == wmf::TA_BASELINE ? ALIGN_BASELINE
                     : v == wmf::TA_BOTTOM ? ALIGN_BOTTOM
                                           : ALIGN_TOP);
    if (m_device.GetFont() != font)
        m_device.ChangeFont(font);
}

void Player::Fill(const Rectangle& r, const Brush& brush)
{
    // The clip goes first, as its pop would undo the three settings below. They are not put back
    // afterwards; the next Prepare compares with the device and replaces them.
    ApplyClip();
    m_device.ChangePen(Pen(PEN_NULL));
    m_device.ChangeFillInBrush(brush);
    m_device.ChangeRasterOp(ROP_OVERPAINT);
    m_device.DrawRect(r);
}

void Player::Run(const uint8_t* records, uint32_t bytes)
{
    uint32_t at = 0;
    // An accepted record fits into what is left, so at does not pass bytes and the unsigned
    // difference cannot wrap.
    while (bytes - at >= 2 * wmf::RECORD_MIN_WORDS) {
        const uint8_t* r = records + at;
        const uint32_t words = uint32_t(Get16(r)) | uint32_t(Get16(r + 2)) << 16;
        const uint16_t function = Get16(r + 4);
        // The length counts words and includes the record's own size and function. One below the
        // minimum could keep the loop from advancing, and one beyond the rest would read past the
        // end. Either ends the run, and what was drawn so far stays.
        if (words < wmf::RECORD_MIN_WORDS || words > (bytes - at) / 2)
            return;
        if (function == wmf::EOF_RECORD)
            return;
        Params a;
        a.p = r + 6;
        a.count = words - wmf::RECORD_MIN_WORDS;
        Record(function, a);
        at += words * 2;
    }
}

void Player::Record(uint16_t function, const Params& a)
{
    // Records hold their parameters last one first, so y stands before x, and a rectangle is read
    // as bottom, right, top, left from words 0 to 3. That is why the indexes below run backwards.
    switch (function) {
    case wmf::SETWINDOWORG:
        m_dc.winOrg = Point(a.S(1), a.S(0));
        UpdateTransform();
        break;
    case wmf::SETWINDOWEXT:
        m_dc.winExt = Size(a.S(1), a.S(0));
        m_dc.hasExt = true;
        UpdateTransform();
        break;
    case wmf::OFFSETWINDOWORG:
        m_dc.winOrg = Point(m_dc.winOrg.X() + a.S(1), m_dc.winOrg.Y() + a.S(0));
        UpdateTransform();
        break;
    case wmf::SCALEWINDOWEXT: {
        const int16_t yDen = a.S(0), yNum = a.S(1), xDen = a.S(2), xNum = a.S(3);
        // A zero denominator on either axis drops the whole record. The products are made in 64
        // bits before the division: an extent of 1000 scaled by 1/2 becomes 500. Without an extent
        // of its own the metafile scales the default window.
        if (xDen && yDen) {
            const Size base = m_dc.hasExt ? m_dc.winExt : m_defaultWindow;
            m_dc.winExt = Size(int32_t(int64_t(base.Width()) * xNum / xDen),
                               int32_t(int64_t(base.Height()) * yNum / yDen));
            m_dc.hasExt = true;
            UpdateTransform();
        }
        break;
    }
    case wmf::SETMAPMODE:
        m_dc.mapMode = a.U(0);
        UpdateTransform();
        break;
    case wmf::SAVEDC:
        if (m_saved.size() < MAX_SAVED)
            m_saved.push_back(m_dc);
        break;
    case wmf::RESTOREDC: {
        const int16_t n = a.S(0);
        size_t keep = 0; // states left on the stack
        // A negative number counts back from the newest save, a positive one names a save from the
        // bottom. With three saved states, -1 brings back the third and keeps two, and 1 brings
        // back the first and keeps none. Zero or a number out of range changes nothing.
        if (n < 0 && size_t(-int32_t(n)) <= m_saved.size())
            keep = m_saved.size() - size_t(-int32_t(n));
        else if (n > 0 && size_t(n) <= m_saved.size())
            keep = size_t(n) - 1;
        else
            break;
        m_dc = m_saved[keep];
        m_saved.resize(keep);
        // The restored clip may differ from the one on the device.
        m_clipDirty = true;
        UpdateTransform();
        break;
    }
    case wmf::SETBKCOLOR:
        m_dc.bkColor = FromColorRef(a.U(0), a.U(1));
        break;
    case wmf::SETTEXTCOLOR:
        m_dc.textColor = FromColorRef(a.U(0), a.U(1));
        break;
    case wmf::SETBKMODE:
        m_dc.bkMode = a.U(0);
        break;
    case wmf::SETROP2:
        m_dc.rop2 = a.U(0);
        break;
    case wmf::SETTEXTALIGN:
        m_dc.textAlign = a.U(0);
        break;
    case wmf::SETPOLYFILLMODE:
        break; // our polygons fill by the even-odd rule either way
    case wmf::CREATEPENINDIRECT:
    case wmf::CREATEBRUSHINDIRECT:
    case wmf::CREATEFONTINDIRECT:
    case wmf::DIBCREATEPATTERNBRUSH:
    case wmf::CREATEPATTERNBRUSH:
    case wmf::CREATEPALETTE:
    case wmf::CREATEREGION:
        CreateObject(function, a);
        break;
    case wmf::SELECTOBJECT:
        SelectObject(a.U(0));
        break;
    case wmf::DELETEOBJECT:
        // The slot is emptied but not removed, so the numbers of later objects do not shift.
        if (a.U(0) < m_objects.size())
            m_objects[a.U(0)] = Object();
        break;
    case wmf::SELECTCLIPREGION: {
        const uint16_t i = a.U(0);
        SetClipRegion(i < m_objects.size() && m_objects[i].kind == Object::REGION
                          ? &m_objects[i].rects
                          : nullptr);
        break;
    }
    case wmf::INTERSECTCLIPRECT:
    case wmf::EXCLUDECLIPRECT: {
        Rectangle px;
        const bool some = PixelRect(a.S(3), a.S(2), a.S(1), a.S(0), px);
        // An empty rectangle matters when intersecting, as nothing remains visible, but excluding
        // it changes nothing.
        if (function == wmf::INTERSECTCLIPRECT)
            IntersectClip(some ? px : Rectangle());
        else if (some)
            ExcludeClip(px);
        break;
    }
    case wmf::OFFSETCLIPRGN:
        if (m_dc.clipOn) {
            // An offset is a distance, so it takes the scale with its sign but not the origin.
            m_dc.clip.Move(Round(a.S(1) * m_sx), Round(a.S(0) * m_sy));
            m_clipDirty = true;
        }
        break;
    case wmf::MOVETO:
        m_dc.cur = Point(a.S(1), a.S(0));
        break;
    case wmf::LINETO: {
        const Point to(a.S(1), a.S(0));
        if (Prepare(false))
            m_device.DrawLine(P(m_dc.cur.X(), m_dc.cur.Y()), P(to.X(), to.Y()));
        // The position moves even when the raster operation draws nothing, since the next line
        // starts from it.
        m_dc.cur = to;
        break;
    }
    case wmf::RECTANGLE:
    case wmf::ELLIPSE: {
        Rectangle r;
        if (!PixelRect(a.S(3), a.S(2), a.S(1), a.S(0), r) || !Prepare(true))
            break;
        if (function == wmf::RECTANGLE)
            m_device.DrawRect(r);
        else
            m_device.DrawEllipse(r);
        break;
    }
    case wmf::ROUNDRECT: {
        Rectangle r;
        if (!PixelRect(a.S(5), a.S(4), a.S(3), a.S(2), r) || !Prepare(true))
            break;
        // The record gives the full width and height of the corner ellipse, and half of each is
        // passed on: 20 units at scale 1 become 10.
        m_device.DrawRect(r, uint16_t(std::min(LenX(a.S(1)) / 2, 0xFFFF)),
                          uint16_t(std::min(LenY(a.S(0)) / 2, 0xFFFF)));
        break;
    }
    case wmf::ARC:
    case wmf::PIE:
    case wmf::CHORD: {
        Rectangle r;
        // An arc encloses no area, so only pie and chord set the brush.
        if (!PixelRect(a.S(7), a.S(6), a.S(5), a.S(4), r) || !Prepare(function != wmf::ARC))
            break;
        Point start = P(a.S(3), a.S(2));
        Point end = P(a.S(1), a.S(0));
        if (Flipped())
            std::swap(start, end); // mirrored: the same arc runs the other way round
        if (function == wmf::ARC)
            m_device.DrawArc(r, start, end);
        else if (function == wmf::PIE)
            m_device.DrawPie(r, start, end);
        else
            Chord(r, start, end);
        break;
    }
    case wmf::POLYLINE:
    case wmf::POLYGON: {
        const uint32_t n = a.U(0);
        // The points need 2 words each after the count, so three points take 7 words. A record too
        // short for its count is dropped whole rather than drawn with the zeros that U returns
        // past the end.
        if (n == 0 || 1 + 2 * n > a.count)
            break;
        Polygon poly{uint16_t(n)};
        for (uint32_t i = 0; i < n; ++i)
            poly.SetPoint(P(a.S(1 + 2 * i), a.S(2 + 2 * i)), uint16_t(i));
        if (!Prepare(function == wmf::POLYGON))
            break;
        if (function == wmf::POLYLINE)
            m_device.DrawPolyLine(poly);
        else
            m_device.DrawPolygon(poly);
        break;
    }
    case wmf::POLYPOLYGON: {
        const uint32_t polys = a.U(0);
        if (polys == 0 || 1 + polys > a.count)
            break;
        // The counts come first for all polygons, then the points in one run. Adding them up in 64
        // bits beforehand lets the length be checked once, before memory is taken for points the
        // record does not have.
        uint64_t total = 0;
        for (uint32_t i = 0; i < polys; ++i)
            total += a.U(1 + i);
        if (1 + polys + 2 * total > a.count)
            break;
        PolyPolygon pp;
        uint32_t at = 1 + polys;
        for (uint32_t i = 0; i < polys; ++i) {
            const uint16_t n = a.U(1 + i);
            Polygon poly(n);
            for (uint16_t k = 0; k < n; ++k, at += 2)
                poly.SetPoint(P(a.S(at), a.S(at + 1)), k);
            pp.Insert(poly);
        }
        if (Prepare(true))
            m_device.DrawPolyPolygon(pp);
        break;
    }
    case wmf::SETPIXEL:
        if (Prepare(false))
            m_device.DrawPixel(P(a.S(3), a.S(2)), FromColorRef(a.U(0), a.U(1)));
        break;
    case wmf::TEXTOUT:
        Text(a, false);
        break;
    case wmf::EXTTEXTOUT:
        Text(a, true);
        break;
    case wmf::PATBLT:
        PatBlt(a.U32(0), a.S(5), a.S(4), a.S(3), a.S(2));
        break;
    case wmf::DIBBITBLT:
    case wmf::DIBSTRETCHBLT:
    case wmf::STRETCHDIB:
        Blit(function, a);
        break;
    default:
        break; // skipped by its size
    }
}

void Player::CreateObject(uint16_t function, const Params& a)
{
    Object o;
    switch (function) {
    case wmf::CREATEPENINDIRECT:
        o.kind = Object::PEN;
        // Word 2 is skipped: the width is stored as a point, and only its x part is used.
        o.pen.style = a.U(0);
        o.pen.width = a.S(1);
        o.pen.color = FromColorRef(a.U(3), a.U(4));
        break;
    case wmf::CREATEBRUSHINDIRECT:
        o.kind = Object::BRUSH;
        o.brush.style = a.U(0);
        o.brush.color = FromColorRef(a.U(1), a.U(2));
        o.brush.hatch = a.U(3);
        if (o.brush.style == wmf::BS_PATTERN || o.brush.style == wmf::BS_DIBPATTERN)
            o.brush.style = wmf::BS_SOLID; // such brushes come by their own records
        break;
    case wmf::DIBCREATEPATTERNBRUSH:
        o.kind = Object::BRUSH;
        o.brush.style = wmf::BS_DIBPATTERN;
        // Word 0 is the brush style and word 1 the colour usage; the bitmap starts at word 2. It
        // is turned into a brush once, here, so selecting it later only copies the result.
        o.brush.pattern = PatternBrush(a.Bytes(2), a.BytesFrom(2));
        break;
    case wmf::CREATEPATTERNBRUSH: // a device-dependent bitmap: grey stands in for it
        o.kind = Object::BRUSH;
        o.brush.style = wmf::BS_SOLID;
        o.brush.color = Color(COL_GRAY);
        break;
    case wmf::CREATEFONTINDIRECT: {
        o.kind = Object::FONT;
        FontObj& f = o.font;
        f.height = a.S(0);
        f.width = a.S(1);
        f.escapement = a.S(2);
        f.orientation = a.S(3);
        f.weight = a.S(4);
        // From word 5 on the fields are single bytes, two to a word with the first in the low
        // half: italic and underline, then strikeout and character set.
        f.italic = (a.U(5) & 0xFF) != 0;
        f.underline = (a.U(5) >> 8) != 0;
        f.strikeout = (a.U(6) & 0xFF) != 0;
        f.charSet = uint8_t(a.U(6) >> 8);
        f.pitchAndFamily = uint8_t(a.U(8) >> 8);
        // The face name ends at its NUL, at the end of the record or at FACE_BYTES, whichever
        // comes first, so a name without a NUL is not read beyond the record.
        const uint32_t faceBytes = std::min<uint32_t>(a.BytesFrom(9), wmf::FACE_BYTES);
        const char* face = reinterpret_cast<const char*>(a.Bytes(9));
        uint32_t len = 0;
        while (len < faceBytes && face[len])
            ++len;
        f.face = String(face, uint16_t(len));
        break;
    }
    case wmf::CREATEREGION: {
        o.kind = Object::REGION;
        // nextInChain, type, count (2), size, scans, max scan, bounding box (4), then scans:
        // count of edges, top, bottom, the edges in pairs, the count again.
        const uint32_t scans = a.U(5);
        uint32_t at = 11;
        // A scan that does not fit into the record ends the loop, and the rectangles found so far
        // are kept.
        for (uint32_t s = 0; s < scans && at + 3 <= a.count; ++s) {
            const uint32_t edges = a.U(at);
            const int16_t top = a.S(at + 1), bottom = a.S(at + 2);
            if (at + 4 + edges > a.count)
                break;
            // Edges pair up as left and right: a scan with 4 edges gives two rectangles of the
            // same height and takes 4 + 4 = 8 words. A single edge left over is ignored.
            for (uint32_t e = 0; e + 1 < edges; e += 2)
                o.rects.push_back(Rectangle(a.S(at + 3 + e), top, a.S(at + 4 + e), bottom));
            at += 4 + edges;
        }
        break;
    }
    default:
        // Palettes have no effect here but must take a slot, or the objects after them would get
        // the wrong numbers.
        o.kind = Object::OTHER;
        break;
    }
    // Records refer to objects by slot number, and a new object gets the lowest free one, so this
    // search order must stay. With a pen in slot 0 and a brush in 1, deleting 0 and creating a
    // font puts the font into 0.
    for (Object& slot : m_objects)
        if (slot.kind == Object::EMPTY) {
            slot = std::move(o);
            return;
        }
    if (m_objects.size() < MAX_OBJECTS)
        m_objects.push_back(std::move(o));
}

void Player::SelectObject(uint16_t index)
{
    // A number beyond the table, an empty slot or an object of no use leaves the current selection
    // as it is.
    if (index >= m_objects.size())
        return;
    const Object& o = m_objects[index];
    switch (o.kind) {
    case Object::PEN:
        m_dc.pen = o.pen;
        break;
    case Object::BRUSH:
        m_dc.brush = o.brush;
        break;
    case Object::FONT:
        m_dc.font = o.font;
        break;
    case Object::REGION:
        SetClipRegion(&o.rects);
        break;
    default:
        break;
    }
}

void Player::SetClipRegion(const std::vector<Rectangle>* rects)
{
    m_clipDirty = true;
    // Null switches the metafile's clipping off. An empty list is different: clipping is on and
    // nothing is visible.
    if (!rects) {
        m_dc.clipOn = false;
        m_dc.clip = Region();
        return;
    }
    m_dc.clipOn = true;
    PolyPolygon pp;
    Rectangle single;
    size_t n = 0;
    for (const Rectangle& r : *rects) {
        Rectangle px;
        if (!PixelRect(r.Left(), r.Top(), r.Right(), r.Bottom(), px))
            continue;
        single = px;
        ++n;
        pp.Insert(Polygon(px));
    }
    // A single rectangle is kept as one instead of as a polygon, so ApplyClip can take its
    // rectangle branch.
    m_dc.clip = n == 0 ? Region(Rectangle()) : n == 1 ? Region(single) : Region(pp);
}

void Player::IntersectClip(const Rectangle& px)
{
    m_clipDirty = true;
    // With no clip so far the area counts as unlimited, so the intersection is the rectangle
    // itself.
    if (!m_dc.clipOn) {
        m_dc.clipOn = true;
        m_dc.clip = Region(px);
        return;
    }
    m_dc.clip.Intersect(px);
}

void Player::ExcludeClip(const Rectangle& px)
{
    // The area left is the clip minus the rectangle: a frame of polygons by the even-odd rule.
    Rectangle outer =
        m_dc.clipOn ? m_dc.clip.GetBoundRect() : Rectangle(Point(), m_device.GetOutputSizePixel());
    if (!m_dc.clipOn && m_baseClipOn)
        outer = m_baseClip.GetBoundRect();
    // The hole is cut down to the outer area first, because by the even-odd rule a part sticking
    // out would count as inside.
    const Rectangle hole = px.GetIntersection(outer);
    m_clipDirty = true;
    m_dc.clipOn = true;
    if (hole.IsEmpty()) {
        if (m_dc.clip.IsNull())
            m_dc.clip = Region(outer);
        return;
    }
    PolyPolygon pp;
    if (m_dc.clip.GetType() == REGION_POLYGON || m_dc.clip.GetType() == REGION_POLYPOLYGON)
        pp = m_dc.clip.GetPolyPolygon();
    else
        pp.Insert(Polygon(outer));
    pp.Insert(Polygon(hole));
    m_dc.clip = Region(pp);
}

void Player::Text(const Params& a, bool extended)
{
    uint32_t count = 0, textAt = 0;
    int32_t x = 0, y = 0;
    uint16_t options = 0;
    Rectangle box;
    bool hasBox = false;
    if (!extended) {
        count = a.U(0);
        textAt = 1;
        // Text is padded to whole words and followed by y and x. Five characters take 3 words, so
        // the record needs 1 + 3 + 2 = 6, with y in word 4 and x in word 5.
        const uint32_t textWords = (count + 1) / 2;
        if (1 + textWords + 2 > a.count)
            return;
        y = a.S(1 + textWords);
        x = a.S(2 + textWords);
    } else {
        y = a.S(0);
        x = a.S(1);
        count = a.U(2);
        options = a.U(3);
        textAt = 4;
        // The box is present only with one of these two options, and it moves the text from word 4
        // to word 8. Its words are in the order left, top, right, bottom, unlike the rectangles of
        // the shape records.
        if (options & (wmf::ETO_OPAQUE | wmf::ETO_CLIPPED)) {
            hasBox = PixelRect(a.S(4), a.S(5), a.S(6), a.S(7), box);
            textAt = 8;
        }
        if (textAt + (count + 1) / 2 > a.count)
            return;
    }
    // Painted before Prepare, because Fill changes the raster operation that the text needs. It
    // also comes before the test for an empty text, so a record without characters can still fill
    // its box.
    if (hasBox && (options & wmf::ETO_OPAQUE))
        Fill(box, Brush(m_dc.bkColor));
    if (count == 0 || !Prepare(false))
        return;
    // After Prepare, whose pop could drop the font again, and before the text is measured with it.
    SetFont();
    const String text(reinterpret_cast<const char*>(a.Bytes(textAt)), uint16_t(count));
    const bool useCurrent = m_dc.textAlign & wmf::TA_UPDATECP;
    Point pos = useCurrent ? P(m_dc.cur.X(), m_dc.cur.Y()) : P(x, y);
    const int32_t width = m_device.GetTextSize(text).Width();
    // The device draws from the left end, so right-aligned text moves back by its width and
    // centred text by half: at x = 200 with a width of 60 it starts at 140 or 170.
    const uint16_t horz = m_dc.textAlign & wmf::TA_HORZMASK;
    if (horz == wmf::TA_RIGHT)
        pos = Point(pos.X() - width, pos.Y());
    else if (horz == wmf::TA_CENTER)
        pos = Point(pos.X() - width / 2, pos.Y());
    if (hasBox && (options & wmf::ETO_CLIPPED)) {
        // A layer of its own limits the clip to this text; the pop below removes it and keeps the
        // working layer in place.
        m_device.Push();
        m_device.IntersectClipRegion(box);
    }
    const uint32_t dxAt = textAt + (count + 1) / 2;
    // The distances between characters are optional and are used only if the record has one for
    // each. They are scaled but not summed, one entry per character.
    if (extended && dxAt + count <= a.count) {
        std::vector<int32_t> dx(count);
        for (uint32_t i = 0; i < count; ++i)
            dx[i] = LenX(a.S(dxAt + i));
        m_device.DrawKernText(pos, text, 0, uint16_t(count), dx.data(), uint16_t(count));
    } else {
        m_device.DrawText(pos, text);
    }
    if (hasBox && (options & wmf::ETO_CLIPPED))
        m_device.Pop();
    // The width is in pixels and the current position in metafile units, hence the division: 60
    // pixels at scale 0.5 move it by 120 units.
    if (useCurrent && m_sx != 0)
        m_dc.cur = Point(m_dc.cur.X() + Round(width / m_sx), m_dc.cur.Y());
}

void Player::PatBlt(uint32_t rop, int32_t x, int32_t y, int32_t w, int32_t h)
{
    Rectangle r;
    // A negative width or height is fine, since PixelRect orders the edges: x = 50 with w = -20
    // covers 30 to 50.
    if (!PixelRect(x, y, x + w, y + h, r))
        return;
    switch (rop) {
    case wmf::DSTINVERT:
        ApplyClip();
        m_device.InvertRect(r);
        break;
    case wmf::BLACKNESS:
        Fill(r, Brush(Color(COL_BLACK)));
        break;
    case wmf::WHITENESS:
        Fill(r, Brush(Color(COL_WHITE)));
        break;
    case wmf::PATINVERT: {
        // pattern ^ screen: our XOR with the colours inverted.
        if (!Prepare(true))
            break;
        // Starts from the brush Prepare has just set. The changed brush stays on the device, and
        // the next Prepare with a fill sets the selected one again.
        Brush b = m_device.GetFillInBrush();
        b.ChangeColor(Inverted(b.GetColor()));
        b.ChangeFillColor(Inverted(b.GetFillColor()));
        m_device.ChangeFillInBrush(b);
        m_device.ChangePen(Pen(PEN_NULL));
        m_device.ChangeRasterOp(ROP_XOR);
        m_device.DrawRect(r);
        break;
    }
    default: // the pattern
        if (!Prepare(true))
            break;
        // Pattern blits have no outline, so the pen that Prepare set is replaced.
        m_device.ChangePen(Pen(PEN_NULL));
        m_device.DrawRect(r);
        break;
    }
}

void Player::Blit(uint16_t function, const Params& a)
{
    const uint32_t rop = a.U32(0);
    // Without a bitmap the record is as long as its function number says, and paints the
    // pattern like a pattern blit.
    if (a.count == uint32_t(function >> 8)) {
        const uint32_t n = a.count;
        // Height, width, y and x of the destination are the last four words in both the short and
        // the long layout, so counting from the end serves each of them.
        PatBlt(rop, a.S(n - 1), a.S(n - 2), a.S(n - 3), a.S(n - 4));
        return;
    }
    int32_t srcX = 0, srcY = 0, srcW = 0, srcH = 0, dx = 0, dy = 0, dw = 0, dh = 0;
    uint32_t dibAt = 0;
    bool fromBottom = false;
    // A plain blit has one size for source and destination; the two stretching records carry both.
    // The third layout has one more word after the raster operation, so its fields lie one word
    // further on.
    if (function == wmf::DIBBITBLT) {
        srcY = a.S(2), srcX = a.S(3), dh = srcH = a.S(4), dw = srcW = a.S(5);
        dy = a.S(6), dx = a.S(7);
        dibAt = 8;
    } else if (function == wmf::DIBSTRETCHBLT) {
        srcH = a.S(2), srcW = a.S(3), srcY = a.S(4), srcX = a.S(5);
        dh = a.S(6), dw = a.S(7), dy = a.S(8), dx = a.S(9);
        dibAt = 10;
    } else {
        srcH = a.S(3), srcW = a.S(4), srcY = a.S(5), srcX = a.S(6);
        dh = a.S(7), dw = a.S(8), dy = a.S(9), dx = a.S(10);
        dibAt = 11;
        fromBottom = true; // the source's y counts from the bottom row
    }
    Bitmap bmp;
    if (!bmp.SetPackedDIB(a.Bytes(dibAt), a.BytesFrom(dibAt)))
        return;
    Rectangle dest;
    if (!PixelRect(dx, dy, dx + dw, dy + dh, dest))
        return;
    const Size px = bmp.GetSizePixel();
    srcW = std::abs(srcW);
    srcH = std::abs(srcH);
    if (srcW == 0 || srcH == 0)
        return;
    // The pop comes before the check of the raster operation, which an earlier shape or text may
    // have left at something other than overpaint.
    ApplyClip();
    if (m_device.GetRasterOp() != ROP_OVERPAINT)
        m_device.ChangeRasterOp(ROP_OVERPAINT);
    // With a bitmap 100 rows high, a part of 30 rows starting 10 above the bottom begins at row 60
    // from the top.
    const int32_t top = fromBottom ? px.Height() - srcY - srcH : srcY;
    const Size destSize(dest.GetWidth(), dest.GetHeight());
    if (srcX == 0 && top == 0 && srcW == px.Width() && srcH == px.Height()) {
        m_device.DrawBitmap(dest.TopLeft(), destSize, bmp);
        return;
    }
    // Part of the bitmap: the whole of it, scaled and placed so that the part fills the
    // destination, clipped to it.
    const double kx = double(destSize.Width()) / srcW, ky = double(destSize.Height()) / srcH;
    // The surplus around the part is cut off by a clip that lasts for this bitmap only.
    m_device.Push();
    m_device.IntersectClipRegion(dest);
    m_device.DrawBitmap(Point(dest.Left() - Round(srcX * kx), dest.Top() - Round(top * ky)),
                        Size(Round(px.Width() * kx), Round(px.Height() * ky)), bmp);
    m_device.Pop();
}

void Player::Chord(const Rectangle& r, Point start, Point end)
{
    // Builds the outline as a polygon along the ellipse; closing it draws the straight edge. start
    // and end need not lie on the ellipse, as only their directions from the centre are used.
    const double cx = (r.Left() + r.Right()) / 2.0, cy = (r.Top() + r.Bottom()) / 2.0;
    const double rx = (r.Right() - r.Left()) / 2.0, ry = (r.Bottom() - r.Top()) / 2.0;
    // Angles counter-clockwise on the screen (y grows downwards).
    const double a0 = std::atan2(cy - start.Y(), start.X() - cx);
    double a1 = std::atan2(cy - end.Y(), end.X() - cx);
    // Makes the arc run counter-clockwise from start to end. From 90 to 0 degrees it becomes 90 to
    // 360, and equal directions give the full ellipse.
    if (a1 <= a0)
        a1 += 2 * PI;
    // About one step for 2 pixels of arc: a half circle of radius 100 gets 157. The lower limit
    // keeps small arcs round, and the upper one keeps the polygon at 721 points or fewer.
    const int steps = std::clamp(int((a1 - a0) * std::max(rx, ry) / 2), 8, 720);
    Polygon poly;
    for (int i = 0; i <= steps; ++i) {
        const double t = a0 + (a1 - a0) * i / steps;
        poly.Insert(Point(Round(cx + rx * std::cos(t)), Round(cy - ry * std::sin(t))));
    }
    m_device.DrawPolygon(poly);
}

} // namespace

bool WmfPlayer::Play(const uint8_t* bytes, uint32_t byteCount, OutputDevice& device,
                     const Point& pos, const Size& size, const Size& defaultWindow)
{
    if (!bytes || byteCount < wmf::HEADER_BYTES)
        return false;
    // The header states its own length, so the records are found behind it even when it is longer
    // than the minimum. Both checks together keep the rest passed to Run from going negative.
    const uint16_t headerWords = Get16(bytes + 2);
    if (headerWords < wmf::HEADER_WORDS || uint32_t(headerWords) * 2 > byteCount)
        return false;
    Player player(device, pos, size, defaultWindow);
    player.Run(bytes + headerWords * 2, byteCount - headerWords * 2u);
    // The result tells only that the header was usable; records that end early or are damaged
    // still count as played.
    return true;
}
