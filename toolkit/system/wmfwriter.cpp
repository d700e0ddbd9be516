/*
 * Turns a recorded list of drawing actions into the bytes of a standard Windows metafile. The
 * encoder takes the actions one by one and keeps two states: what the recording has asked for, and
 * what the records written so far have given the player. Attribute actions change only the first;
 * a drawing action first writes the records that bring the second into line, then its own. Records
 * gather as 16-bit words, and the window setup and header are put in front at the end, when the
 * extent, object count and largest record are known. Recordings that wrap a system metafile bypass
 * all this.
 */
#include "toolkit/system/wmfwriter.h"

#include "toolkit/system/globalmemory.h"
#include "toolkit/system/metafile.h"
#include "toolkit/system/wmfrecords.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/metaaction.h"
#include "toolkit/win/outputdevice.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Clamps instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536 and throw
// the point to the other side of the picture. Negative values keep their two's complement bits, so
// -1 is stored as 0xFFFF.
uint16_t Word(int32_t v)
{
    return uint16_t(int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)));
}

// Red sits in the lowest byte, so red 255, green 128, blue 0 gives 0x000080FF. The top byte stays
// 0. Records take the low word first.
uint32_t ColorRef(const Color& c)
{
    return uint32_t(c.GetRed8()) | uint32_t(c.GetGreen8()) << 8 | uint32_t(c.GetBlue8()) << 16;
}

uint16_t PenStyleOf(PenStyle style)
{
    switch (style) {
    case PEN_NULL:
        return wmf::PS_NULL;
    case PEN_DOT:
        return wmf::PS_DOT;
    case PEN_DASH:
        return wmf::PS_DASH;
    case PEN_DASHDOT:
        return wmf::PS_DASHDOT;
    default:
        return wmf::PS_SOLID;
    }
}

// Called only for styles that pass IsHatch, so the default stands for horizontal lines.
uint16_t HatchOf(BrushStyle style)
{
    switch (style) {
    case BRUSH_VERT:
        return wmf::HS_VERTICAL;
    case BRUSH_CROSS:
        return wmf::HS_CROSS;
    case BRUSH_DIAGCROSS:
        return wmf::HS_DIAGCROSS;
    case BRUSH_UPDIAG:
        return wmf::HS_BDIAGONAL;
    case BRUSH_DOWNDIAG:
        return wmf::HS_FDIAGONAL;
    default:
        return wmf::HS_HORIZONTAL;
    }
}

// A range test: it relies on the hatched styles lying together in the enum, from BRUSH_HORZ to
// BRUSH_DOWNDIAG.
bool IsHatch(BrushStyle style)
{
    return style >= BRUSH_HORZ && style <= BRUSH_DOWNDIAG;
}

// The 8 x 8 dot patterns of our devices, one byte per row from the top, bit 7 the left pixel.
const uint8_t* PatternRows(BrushStyle style)
{
    // The share of 1 bits gives the density: 0x88 sets 2 of 8 pixels, 0xAA 4 of 8, 0x77 6 of 8.
    // Alternate rows are shifted so that the dots don't line up in columns. A null result tells
    // NeedBrush that the style is not a dot pattern.
    static const uint8_t p25[8] = {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22};
    static const uint8_t p50[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    static const uint8_t p75[8] = {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD};
    switch (style) {
    case BRUSH_25:
        return p25;
    case BRUSH_50:
        return p50;
    case BRUSH_75:
        return p75;
    default:
        return nullptr;
    }
}

// The table is indexed by the enum's value, so its order must follow FontWeight. A value past the
// end gives 0, which leaves the weight to the font mapper.
uint16_t WeightOf(FontWeight weight)
{
    static const uint16_t weights[] = {0, 300, 400, 700, 100, 200, 350, 500, 600, 800, 900};
    return weight < sizeof weights / sizeof weights[0] ? weights[weight] : 0;
}

uint8_t CharSetOf(uint16_t charSet)
{
    switch (charSet) {
    case CHARSET_ANSI:
        return wmf::ANSI_CHARSET;
    case CHARSET_SYMBOL:
        return wmf::SYMBOL_CHARSET;
    default:
        return wmf::DEFAULT_CHARSET;
    }
}

// The family fills the high four bits and the pitch the low two: a fixed pitch FAMILY_MODERN font
// gives 0x31. Unknown values leave their part 0, meaning no preference.
uint8_t PitchAndFamilyOf(const Font& font)
{
    uint8_t family = 0;
    switch (font.GetFamily()) {
    case FAMILY_ROMAN:
        family = 0x10;
        break;
    case FAMILY_SWISS:
        family = 0x20;
        break;
    case FAMILY_MODERN:
        family = 0x30;
        break;
    case FAMILY_SCRIPT:
        family = 0x40;
        break;
    case FAMILY_DECORATIVE:
        family = 0x50;
        break;
    default:
        break;
    }
    const uint8_t pitch = font.GetPitch() == PITCH_FIXED      ? 1
                          : font.GetPitch() == PITCH_VARIABLE ? 2
                                                              : 0;
    return uint8_t(family | pitch);
}

// R2_NOTXORPEN gives the complement of pen xor destination: white leaves the destination as it is,
// and drawing the same thing twice restores it.
uint16_t Rop2Of(RasterOp rop)
{
    switch (rop) {
    case ROP_XOR:
        return wmf::R2_NOTXORPEN;
    case ROP_0:
        return wmf::R2_BLACK;
    case ROP_1:
        return wmf::R2_WHITE;
    case ROP_INVERT:
        return wmf::R2_NOT;
    default:
        return wmf::R2_COPYPEN;
    }
}

// The drawing state of the recording, as the actions set it.
struct ToolState
{
    // Pen widths and font sizes stay in logical units and are converted by the map mode in force
    // when a drawing needs them. The clip is different: it is converted as soon as it is set.
    MapMode map;
    Pen pen;
    Brush fill;
    Font font;
    RasterOp rop = ROP_OVERPAINT;
    Region clip; // in metafile coordinates, rectangles with exclusive right and bottom edges
};

// What the metafile's device context has been given so far; -1: not set yet.
struct DcState
{
    // The whole record serves as the key: equal words would create an equal object, so the
    // selected one can be used again.
    std::vector<uint16_t> pen, brush, font; // the creating record's function and parameters
    int32_t penSlot = -1, brushSlot = -1, fontSlot = -1;
    // Wider than a colour value, so that -1 can't equal a real colour, not even one with all bits
    // set.
    int64_t textColor = -1, bkColor = -1;
    int32_t bkMode = -1, rop2 = -1, textAlign = -1;
    Region clip; // null: no clipping yet
};

// Actions must arrive in recording order, because each drawing depends on the attributes before
// it. Finish comes once, after the last action, as it appends the end record.
class Encoder
{
public:
    explicit Encoder(const GDIMetaFile& mtf);
    void Action(const MetaAction& action);
    std::vector<uint8_t> Finish();

private:
    // Records
    void Begin(uint16_t function)
    {
        // Only one start is remembered, so records can't nest: attribute and object records must
        // be complete before a drawing record begins. The two zeros hold the place of the size
        // that End fills in.
        m_start = m_words.size();
        m_words.insert(m_words.end(), {0, 0, function});
    }
    void Put(uint16_t w) { m_words.push_back(w); }
    void Put32(uint32_t v)
    {
        Put(uint16_t(v));
        Put(uint16_t(v >> 16));
    }
    void PutXY(const Point& p)
    {
        Put(Word(p.Y()));
        Put(Word(p.X()));
    }
    void PutBytes(const uint8_t* bytes, size_t n) // padded to whole words
    {
        // The first byte of each pair goes into the low half. Bytes 41 42 43 (hex) become the
        // words 0x4241 and 0x0043, an odd last byte being padded with zero.
        for (size_t i = 0; i < n; i += 2)
            Put(uint16_t(bytes[i] | (i + 1 < n ? bytes[i + 1] << 8 : 0)));
    }
    void End()
    {
        // The size is in words and includes the three leading ones, so a line record with y and x
        // has size 5.
        const uint32_t size = uint32_t(m_words.size() - m_start);
        m_words[m_start] = uint16_t(size);
        m_words[m_start + 1] = uint16_t(size >> 16);
        m_maxRecord = std::max(m_maxRecord, size);
    }
    void Record(uint16_t function, std::initializer_list<uint16_t> params)
    {
        Begin(function);
        m_words.insert(m_words.end(), params);
        End();
    }

    // Objects: each is put into the lowest free slot, as players number them.
    uint16_t Create(const std::vector<uint16_t>& record);
    void Select(const std::vector<uint16_t>& record, std::vector<uint16_t>& current, int32_t& slot);
    // The object must no longer be selected when this is called. Its slot becomes free for the
    // next Create, just as it does in the player.
    void Delete(uint16_t slot)
    {
        Record(wmf::DELETEOBJECT, {slot});
        m_slots[slot] = false;
    }

    // Coordinates of the metafile
    Point ToWmf(const Point& p)
    {
        // Each converted point also widens the drawn bounds, which Finish uses when the metafile
        // has no preferred size.
        const Point w = OutputDevice::LogicToLogic(p, m_state.map, m_frame);
        m_minX = std::min(m_minX, w.X());
        m_minY = std::min(m_minY, w.Y());
        m_maxX = std::max(m_maxX, w.X());
        m_maxY = std::max(m_maxY, w.Y());
        return w;
    }
    // A size has no position, so it leaves the bounds alone.
    Size ToWmf(const Size& s) { return OutputDevice::LogicToLogic(s, m_state.map, m_frame); }
    // A rectangle with its right and bottom edges one screen pixel further; false when empty.
    bool ToWmf(const Rectangle& r, Rectangle& out);
    Region ToWmf(const Region& region);

    // Attributes, written when the next drawing needs them
    void NeedPen();
    void NeedBrush();
    void NeedFont();
    void NeedRop();
    void NeedClip();
    // Shared by text and hatched brushes, which use the same background mode and colour of the
    // device context; each sets its own before drawing.
    void NeedBackground(bool transparent, const Color& color);
    // Must run before Begin, since any of these calls may write records of its own.
    void NeedFill()
    {
        NeedClip();
        NeedRop();
        NeedPen();
        NeedBrush();
    }

    // The extra words go in front of the rectangle, where a rounded rectangle has its corner size.
    void DrawRect(uint16_t function, const Rectangle& r, std::initializer_list<uint16_t> extra);
    void DrawArc(uint16_t function, const GDIArcShapeAct& a);
    void DrawPoly(uint16_t function, const Polygon& poly);
    // Without distances (dx null) the player spaces the characters itself; otherwise dx must hold
    // at least one entry for each character drawn.
    void DrawText(const GDITextShapeAct& a, const std::vector<int32_t>* dx);
    void DrawBitmap(const Point& pos, const Size& size, const Bitmap& bmp);
    void Invert(const Rectangle& r);

    std::vector<uint16_t> m_words; // the records after the header
    size_t m_start = 0;
    uint32_t m_maxRecord = 0;
    // True for a slot in use; the index is the object's number in select and delete records. The
    // vector never shrinks, so its length is the largest number of slots needed so far.
    std::vector<bool> m_slots;
    uint16_t m_maxObjects = 0;
    MapMode m_frame; // the preferred map mode without its origin
    Size m_prefSize;
    // One screen pixel in the metafile's units, added to right and bottom edges to make them
    // exclusive.
    Size m_onePixel;
    ToolState m_state;
    std::vector<ToolState> m_stack;
    DcState m_dc;
    // Starts inverted, so the first point sets all four; a maximum still below the minimum means
    // that no point was converted.
    int32_t m_minX = INT32_MAX, m_minY = INT32_MAX, m_maxX = INT32_MIN, m_maxY = INT32_MIN;
};

Encoder::Encoder(const GDIMetaFile& mtf)
{
    const MapMode& pref = mtf.GetPrefMapMode();
    // The origin is dropped here but kept in the starting map mode below, so that the offset shows
    // up in the coordinates while the window can begin at 0, 0.
    m_frame = MapMode(pref.GetMapUnit(), Point(), pref.GetScaleX(), pref.GetScaleY());
    m_prefSize = mtf.GetPrefSize();
    m_state.map = pref; // actions before the first map mode are in the preferred one
    m_onePixel = OutputDevice::LogicToLogic(Size(1, 1), MapMode(MAP_PIXEL), m_frame);
}

// A create record doesn't name its slot, so the numbering here must match the player's. With slots
// 0 to 2 taken and 1 deleted, the next object gets 1; only when none is free does the table grow.
// The first word of the record is the function.
uint16_t Encoder::Create(const std::vector<uint16_t>& record)
{
    uint16_t slot = 0;
    while (slot < m_slots.size() && m_slots[slot])
        ++slot;
    if (slot == m_slots.size())
        m_slots.push_back(true);
    m_slots[slot] = true;
    m_maxObjects = std::max<uint16_t>(m_maxObjects, uint16_t(m_slots.size()));
    Begin(record[0]);
    m_words.insert(m_words.end(), record.begin() + 1, record.end());
    End();
    return slot;
}

void Encoder::Select(const std::vector<uint16_t>& record, std::vector<uint16_t>& current,
                     int32_t& slot)
{
    // The slot is tested too, because before the first selection there is no object to reuse.
    if (slot >= 0 && record == current)
        return;
    // The new object is selected before the old one is deleted, since a selected object must not
    // be deleted. Both exist for a moment, so changing the pen in slot 0 puts the new one into
    // another slot, and the header's object count includes this overlap.
    const uint16_t created = Create(record);
    Record(wmf::SELECTOBJECT, {created});
    if (slot >= 0)
        Delete(uint16_t(slot));
    slot = created;
    current = record;
}

bool Encoder::ToWmf(const Rectangle& r, Rectangle& out)
{
    if (r.IsEmpty())
        return false;
    Rectangle j(r);
    // Puts a rectangle dragged from right to left in order. The minimum and maximum below are
    // still needed, as a map mode may mirror an axis.
    j.Justify();
    const Point a = ToWmf(j.TopLeft());
    const Point b = ToWmf(j.BottomRight());
    // At one unit per pixel, a rectangle from 0 to 9 covers ten pixels and gets a right edge of
    // 10.
    out = Rectangle(std::min(a.X(), b.X()), std::min(a.Y(), b.Y()),
                    std::max(a.X(), b.X()) + m_onePixel.Width(),
                    std::max(a.Y(), b.Y()) + m_onePixel.Height());
    return true;
}

Region Encoder::ToWmf(const Region& region)
{
    switch (region.GetType()) {
    case REGION_NULL:
        return Region();
    case REGION_RECTANGLE: {
        Rectangle r;
        if (ToWmf(region.GetBoundRect(), r))
            return Region(r);
        // An empty region shuts out all drawing, while a null one would lift the clipping, so the
        // two must not be confused.
        return Region(Rectangle());
    }
    case REGION_POLYGON:
    case REGION_POLYPOLYGON: {
        // Only the bounding rectangle can be a clip region here.
        Rectangle r;
        if (ToWmf(region.GetBoundRect(), r))
            return Region(r);
        return Region(Rectangle());
    }
    default:
        return Region(Rectangle());
    }
}

void Encoder::NeedPen()
{
    const Pen& pen = m_state.pen;
    // Width 0 stays 0, which Windows draws as a line one pixel wide at any scale. The 0 after the
    // width in the record is the unused y half of a point.
    const uint16_t width = pen.GetWidth() ? Word(ToWmf(Size(pen.GetWidth(), 0)).Width()) : 0;
    const uint32_t color = ColorRef(pen.GetColor());
    Select({wmf::CREATEPENINDIRECT, PenStyleOf(pen.GetStyle()), width, 0, uint16_t(color),
            uint16_t(color >> 16)},
           m_dc.pen, m_dc.penSlot);
}

void Encoder::NeedBrush()
{
    const Brush& brush = m_state.fill;
    const uint32_t color = ColorRef(brush.GetColor());
    if (const uint8_t* rows = PatternRows(brush.GetStyle())) {
        // An 8 x 8 DIB of 1 bit: 0 the fill colour, 1 the pattern's colour; rows bottom-up.
        std::vector<uint16_t> record = {wmf::DIBCREATEPATTERNBRUSH, wmf::BS_DIBPATTERN,
                                        wmf::DIB_RGB_COLORS};
        // Header 40 bytes, two palette entries of 4, and eight rows padded to 4 bytes each: 80
        // bytes, or 40 words. The header fields set are its size, width, height, planes, bits per
        // pixel and colours used; all fit in their lowest byte.
        uint8_t dib[40 + 8 + 32] = {};
        dib[0] = 40;
        dib[4] = 8;
        dib[8] = 8;
        dib[12] = 1;
        dib[14] = 1;
        dib[32] = 2;
        const uint32_t fill = ColorRef(brush.GetFillColor());
        // DIB palettes store blue first, the reverse of the colour value's byte order.
        const uint8_t palette[8] = {uint8_t(fill >> 16),  uint8_t(fill >> 8),  uint8_t(fill),  0,
                                    uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color), 0};
        std::memcpy(dib + 40, palette, 8);
        // Row 0, the top one, goes to byte 76, the start of the last row. Only the first byte of a
        // row carries pixels.
        for (int y = 0; y < 8; ++y)
            dib[48 + (7 - y) * 4] = rows[y];
        for (size_t i = 0; i < sizeof dib; i += 2)
            record.push_back(uint16_t(dib[i] | dib[i + 1] << 8));
        Select(record, m_dc.brush, m_dc.brushSlot);
        return;
    }
    uint16_t style = wmf::BS_SOLID;
    uint16_t hatch = 0;
    if (brush.GetStyle() == BRUSH_NULL) {
        style = wmf::BS_NULL;
    } else if (IsHatch(brush.GetStyle())) {
        style = wmf::BS_HATCHED;
        hatch = HatchOf(brush.GetStyle());
        // In opaque mode the gaps between the hatch lines take the background colour, so it must
        // be set along with the brush. Solid and null brushes don't depend on it.
        NeedBackground(brush.IsTransparent(), brush.GetFillColor());
    }
    Select({wmf::CREATEBRUSHINDIRECT, style, uint16_t(color), uint16_t(color >> 16), hatch},
           m_dc.brush, m_dc.brushSlot);
}

void Encoder::NeedFont()
{
    const Font& font = m_state.font;
    const Size size = font.GetSize();
    // An unsized font is 12 points high on our devices: 16 pixels.
    const int32_t height =
        size.Height()
            ? ToWmf(Size(0, size.Height())).Height()
            : OutputDevice::LogicToLogic(Size(0, 16), MapMode(MAP_PIXEL), m_frame).Height();
    // Width 0 lets the player choose the width that suits the height.
    const int32_t width = size.Width() ? ToWmf(Size(size.Width(), 0)).Width() : 0;
    std::vector<uint16_t> record = {
        wmf::CREATEFONTINDIRECT,
        Word(-std::abs(height)), // negative: the character height, as our fonts are sized
        Word(std::abs(width)),
        uint16_t(font.GetLineOrientation()),
        uint16_t(font.GetCharOrientation()),
        WeightOf(font.GetWeight()),
        uint16_t((font.IsItalic() ? 1 : 0) | (font.GetUnderline() != UNDERLINE_NONE ? 1 : 0) << 8),
        uint16_t((font.GetStrikeout() != STRIKEOUT_NONE ? 1 : 0) | CharSetOf(font.GetCharSet())
                                                                       << 8),
        0,
        uint16_t(PitchAndFamilyOf(font) << 8)};
    // At most 31 bytes of the name are copied, so the zeroed field always ends with a zero byte.
    uint8_t face[wmf::FACE_BYTES] = {};
    const String& name = font.GetName();
    std::memcpy(face, name.GetStr(), std::min<size_t>(name.Len(), wmf::FACE_BYTES - 1));
    for (size_t i = 0; i < sizeof face; i += 2)
        record.push_back(uint16_t(face[i] | face[i + 1] << 8));
    Select(record, m_dc.font, m_dc.fontSlot);

    // Colour and alignment belong to the device context and not to the font object, so they are
    // tracked apart and can change without a new font.
    const uint32_t color = ColorRef(font.GetColor());
    if (m_dc.textColor != color) {
        Record(wmf::SETTEXTCOLOR, {uint16_t(color), uint16_t(color >> 16)});
        m_dc.textColor = color;
    }
    const uint16_t align = font.GetAlign() == ALIGN_BASELINE ? wmf::TA_BASELINE
                           : font.GetAlign() == ALIGN_BOTTOM ? wmf::TA_BOTTOM
                                                             : 0;
    if (m_dc.textAlign != align) {
        Record(wmf::SETTEXTALIGN, {align});
        m_dc.textAlign = align;
    }
    NeedBackground(font.IsTransparent(), font.GetFillColor());
}

void Encoder::NeedBackground(bool transparent, const Color& color)
{
    const uint16_t mode = transparent ? wmf::TRANSPARENT : wmf::OPAQUE;
    if (m_dc.bkMode != mode) {
        Record(wmf::SETBKMODE, {mode});
        m_dc.bkMode = mode;
    }
    const uint32_t ref = ColorRef(color);
    // A transparent background doesn't use the colour, so it is left unwritten, and the remembered
    // value remains the one the player really has.
    if (!transparent && m_dc.bkColor != ref) {
        Record(wmf::SETBKCOLOR, {uint16_t(ref), uint16_t(ref >> 16)});
        m_dc.bkColor = ref;
    }
}

void Encoder::NeedRop()
{
    const uint16_t rop2 = Rop2Of(m_state.rop);
    if (m_dc.rop2 != rop2) {
        Record(wmf::SETROP2, {rop2});
        m_dc.rop2 = rop2;
    }
}

void Encoder::NeedClip()
{
    // Both start out null, so a recording that never clips writes no region at all.
    if (m_state.clip == m_dc.clip)
        return;
    // A region of the rectangle (or of everything, or of nothing), selected and dropped again:
    // selecting a clip region copies it.
    Rectangle r(INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX);
    // With no clipping wanted, r keeps the full 16-bit range: a clip set earlier is lifted by
    // selecting a region that covers everything.
    bool empty = false;
    if (m_state.clip.IsEmpty())
        empty = true;
    else if (!m_state.clip.IsNull())
        r = m_state.clip.GetBoundRect();
    std::vector<uint16_t> record = {wmf::CREATEREGION, 0, wmf::REGION_OBJECT, 0, 0};
    const uint16_t l = Word(r.Left()), t = Word(r.Top()), rt = Word(r.Right()),
                   b = Word(r.Bottom());
    // The first word is the region's size in bytes, counted from the word after the function: 4 +
    // 7 words make 22 for the empty region, 4 + 13 make 34 for one rectangle. The latter has one
    // scan of two x values, with its bounds in front and the count repeated at the end.
    if (empty) {
        record.insert(record.end(), {22, 0, 0, 0, 0, 0, 0});
    } else {
        record.insert(record.end(), {34, 1, 2, l, t, rt, b, 2, t, b, l, rt, 2});
    }
    const uint16_t slot = Create(record);
    Record(wmf::SELECTCLIPREGION, {slot});
    Delete(slot);
    m_dc.clip = m_state.clip;
}

void Encoder::DrawRect(uint16_t function, const Rectangle& rect,
                       std::initializer_list<uint16_t> extra)
{
    Rectangle r;
    // An empty rectangle returns before any attribute is written, so it leaves no trace in the
    // metafile.
    if (!ToWmf(rect, r))
        return;
    NeedFill();
    Begin(function);
    m_words.insert(m_words.end(), extra);
    Put(Word(r.Bottom()));
    Put(Word(r.Right()));
    Put(Word(r.Top()));
    Put(Word(r.Left()));
    End();
}

void Encoder::DrawArc(uint16_t function, const GDIArcShapeAct& a)
{
    Rectangle r;
    if (!ToWmf(a.GetRect(), r))
        return;
    NeedFill();
    Begin(function);
    // Parameters run in reverse order of the call, so the end point comes before the start point
    // and the rectangle last.
    PutXY(ToWmf(a.GetEndPoint()));
    PutXY(ToWmf(a.GetStartPoint()));
    Put(Word(r.Bottom()));
    Put(Word(r.Right()));
    Put(Word(r.Top()));
    Put(Word(r.Left()));
    End();
}

void Encoder::DrawPoly(uint16_t function, const Polygon& poly)
{
    if (poly.GetSize() == 0)
        return;
    NeedFill();
    Begin(function);
    Put(poly.GetSize());
    for (uint16_t i = 0; i < poly.GetSize(); ++i) {
        const Point p = ToWmf(poly.GetPoint(i));
        // Points of a polygon are stored as an array, x before y, unlike the single positions
        // PutXY writes.
        Put(Word(p.X()));
        Put(Word(p.Y()));
    }
    End();
}

void Encoder::DrawText(const GDITextShapeAct& a, const std::vector<int32_t>* dx)
{
    const String& text = a.GetText();
    // Limiting the index first keeps the subtraction below from going negative. For a text of 5
    // characters, index 3 and count 10 give 2 characters.
    const uint16_t index = std::min(a.GetIndex(), text.Len());
    const uint16_t count = std::min<uint16_t>(a.GetCount(), uint16_t(text.Len() - index));
    if (count == 0)
        return;
    NeedClip();
    NeedRop();
    NeedFont();
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.GetStr()) + index;
    const Point p = ToWmf(a.GetPoint());
    if (!dx) {
        Begin(wmf::TEXTOUT);
        Put(count);
        PutBytes(bytes, count);
        PutXY(p);
        End();
        return;
    }
    Begin(wmf::EXTTEXTOUT);
    PutXY(p);
    Put(count);
    // No options, so no rectangle follows and the text comes directly after this word.
    Put(0);
    PutBytes(bytes, count);
    for (uint16_t i = 0; i < count; ++i)
        Put(Word((*dx)[i]));
    End();
}

void Encoder::DrawBitmap(const Point& pos, const Size& size, const Bitmap& bmp)
{
    if (bmp.IsEmpty())
        return;
    NeedClip();
    const Point p = ToWmf(pos);
    const Size d = ToWmf(size);
    // The result is not needed; the call makes the bounds include the bitmap's far corner.
    ToWmf(pos + Point(size.Width(), size.Height()));
    const Size px = bmp.GetSizePixel();
    const std::vector<uint8_t> dib = bmp.GetPackedDIB();
    Begin(wmf::STRETCHDIB);
    // The raster operation is part of this record, so the drawing mode set by NeedRop plays no
    // role here.
    Put32(wmf::SRCCOPY);
    Put(wmf::DIB_RGB_COLORS);
    Put(Word(px.Height()));
    Put(Word(px.Width()));
    // The source offset is 0, 0, so together with the pixel size above the whole bitmap is drawn.
    Put(0);
    Put(0);
    Put(Word(d.Height()));
    Put(Word(d.Width()));
    PutXY(p);
    PutBytes(dib.data(), dib.size());
    End();
}

void Encoder::Invert(const Rectangle& rect)
{
    Rectangle r;
    if (!ToWmf(rect, r))
        return;
    NeedClip();
    Begin(wmf::PATBLT);
    // This operation depends on the destination alone, so neither pen nor brush has to be
    // selected.
    Put32(wmf::DSTINVERT);
    Put(Word(r.Bottom() - r.Top()));
    Put(Word(r.Right() - r.Left()));
    Put(Word(r.Top()));
    Put(Word(r.Left()));
    End();
}

void Encoder::Action(const MetaAction& action)
{
    switch (action.GetType()) {
    case META_PIXEL_ACTION:
    case META_POINT_ACTION: {
        const bool pixel = action.GetType() == META_PIXEL_ACTION;
        const Point& pt = pixel ? static_cast<const GDIPixAct&>(action).GetPoint()
                                : static_cast<const GDIPtAct&>(action).GetPoint();
        const uint32_t color = ColorRef(pixel ? static_cast<const GDIPixAct&>(action).GetColor()
                                              : m_state.pen.GetColor());
        // The pixel record carries its own colour, so clipping is the only attribute it needs. A
        // point action takes that colour from the current pen.
        NeedClip();
        Begin(wmf::SETPIXEL);
        Put32(color);
        PutXY(ToWmf(pt));
        End();
        break;
    }
    case META_LINE_ACTION: {
        const auto& a = static_cast<const GDILineAct&>(action);
        NeedClip();
        NeedRop();
        NeedPen();
        Begin(wmf::MOVETO);
        PutXY(ToWmf(a.GetStartPoint()));
        End();
        Begin(wmf::LINETO);
        PutXY(ToWmf(a.GetEndPoint()));
        End();
        break;
    }
    case META_RECT_ACTION: {
        const auto& a = static_cast<const GDIRectAct&>(action);
        if (a.GetHorzRound() || a.GetVertRound()) {
            // The recording holds corner radii, while the record wants the full width and height
            // of the corner ellipse: radius 5 gives 10.
            const Size d = ToWmf(Size(2 * a.GetHorzRound(), 2 * a.GetVertRound()));
            DrawRect(wmf::ROUNDRECT, a.GetRect(), {Word(d.Height()), Word(d.Width())});
        } else {
            DrawRect(wmf::RECTANGLE, a.GetRect(), {});
        }
        break;
    }
    case META_ELLIPSE_ACTION:
        DrawRect(wmf::ELLIPSE, static_cast<const GDIElipAct&>(action).GetRect(), {});
        break;
    case META_ARC_ACTION:
        DrawArc(wmf::ARC, static_cast<const GDIArcAct&>(action));
        break;
    case META_PIE_ACTION:
        DrawArc(wmf::PIE, static_cast<const GDIPieAct&>(action));
        break;
    case META_INVERTRECT_ACTION:
    case META_HIGHLIGHTRECT_ACTION:
        Invert(static_cast<const GDIRectShapeAct&>(action).GetRect());
        break;
    case META_POLYLINE_ACTION:
        DrawPoly(wmf::POLYLINE, static_cast<const GDIPolLinAct&>(action).GetPolygon());
        break;
    case META_POLYGON_ACTION:
        DrawPoly(wmf::POLYGON, static_cast<const GDIPolygonAct&>(action).GetPolygon());
        break;
    case META_POLYPOLYGON_ACTION: {
        const PolyPolygon& polys = static_cast<const GDIPolyPolyAct&>(action).GetPolyPolygon();
        // Empty polygons are left out both here and in the list of sizes, so the count matches the
        // sizes that follow. All sizes come before the first point.
        uint16_t n = 0;
        for (uint16_t i = 0; i < polys.Count(); ++i)
            n += polys[i].GetSize() ? 1 : 0;
        if (n == 0)
            break;
        NeedFill();
        Begin(wmf::POLYPOLYGON);
        Put(n);
        for (uint16_t i = 0; i < polys.Count(); ++i)
            if (polys[i].GetSize())
                Put(polys[i].GetSize());
        for (uint16_t i = 0; i < polys.Count(); ++i)
            for (uint16_t k = 0; k < polys[i].GetSize(); ++k) {
                const Point p = ToWmf(polys[i].GetPoint(k));
                Put(Word(p.X()));
                Put(Word(p.Y()));
            }
        End();
        break;
    }
    case META_TEXT_ACTION:
        DrawText(static_cast<const GDITextAct&>(action), nullptr);
        break;
    case META_KERNTEXT_ACTION: {
        const auto& a = static_cast<const GDIKernTextAct&>(action);
        const std::vector<int16_t>& given = a.GetDXArray();
        if (given.empty()) {
            DrawText(a, nullptr);
            break;
        }
        // The distances not given follow the average of those that are.
        int64_t sum = 0;
        std::vector<int32_t> dx;
        for (int16_t d : given) {
            dx.push_back(ToWmf(Size(d, 0)).Width());
            sum += dx.back();
        }
        // Given 10, 12 and 14 for a text of five characters, the last two get 12. The list isn't
        // empty here, so the division is defined.
        const int32_t average = int32_t(sum / int64_t(dx.size()));
        dx.resize(std::max<size_t>(dx.size(), a.GetText().Len()), average);
        DrawText(a, &dx);
        break;
    }
    case META_STRETCHTEXT_ACTION: {
        const auto& a = static_cast<const GDIStrechAct&>(action);
        // The same limits as in DrawText, so that dx has exactly one entry for each character
        // drawn.
        const uint16_t index = std::min(a.GetIndex(), a.GetText().Len());
        const uint16_t count =
            std::min<uint16_t>(a.GetCount(), uint16_t(a.GetText().Len() - index));
        if (count == 0)
            break;
        const int32_t width = ToWmf(Size(a.GetWidth(), 0)).Width();
        std::vector<int32_t> dx(count);
        // Taking differences of rounded positions makes the distances add up to the full width: 10
        // over three characters gives 3, 3 and 4. The 64-bit product can't overflow.
        for (uint16_t i = 0; i < count; ++i)
            dx[i] = int32_t(int64_t(width) * (i + 1) / count - int64_t(width) * i / count);
        DrawText(a, &dx);
        break;
    }
    case META_ICON_ACTION:
        break;
    case META_BMP_ACTION: {
        const auto& a = static_cast<const GDIBmpAct&>(action);
        const Size px = a.GetBitmap().GetSizePixel();
        // One bitmap pixel is to cover one screen pixel, so the pixel size is expressed in the
        // current map mode, which DrawBitmap then converts from.
        const Size logic = OutputDevice::LogicToLogic(px, MapMode(MAP_PIXEL), m_state.map);
        DrawBitmap(a.GetPoint(), logic, a.GetBitmap());
        break;
    }
    case META_BMPSCALE_ACTION: {
        const auto& a = static_cast<const GDIBmpScalAct&>(action);
        DrawBitmap(a.GetPoint(), a.GetSize(), a.GetBitmap());
        break;
    }
    case META_PEN_ACTION:
        m_state.pen = static_cast<const GDIPenAct&>(action).GetPen();
        break;
    case META_FONT_ACTION:
        m_state.font = static_cast<const GDIFontAct&>(action).GetFont();
        break;
    case META_BKBRUSH_ACTION: // windows erase with it; a metafile has no such thing
        break;
    case META_FILLBRUSH_ACTION:
        m_state.fill = static_cast<const GDIFillBrushAct&>(action).GetBrush();
        break;
    case META_MAPMODE_ACTION:
        m_state.map = static_cast<const GDIMapAct&>(action).GetMapMode();
        break;
    case META_CLIPREGION_ACTION: {
        const auto& a = static_cast<const GDIClipAct&>(action);
        // Converted at once, so a later change of map mode doesn't move the clip.
        m_state.clip = a.IsClipping() ? ToWmf(a.GetRegion()) : Region();
        if (a.IsClipping() && m_state.clip.IsNull())
            m_state.clip = Region(Rectangle(INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX));
        break;
    }
    case META_RASTEROP_ACTION:
        m_state.rop = static_cast<const GDIRasterAct&>(action).GetRasterOp();
        break;
    case META_PUSH_ACTION:
        // Saved and restored only on our side, with no save or restore records. After a pop, the
        // next drawing compares the restored state with the player's and writes what differs.
        m_stack.push_back(m_state);
        break;
    case META_POP_ACTION:
        // A pop without a matching push is ignored.
        if (!m_stack.empty()) {
            m_state = m_stack.back();
            m_stack.pop_back();
        }
        break;
    case META_MOVECLIPREGION_ACTION: {
        const auto& a = static_cast<const GDIMoveClipAct&>(action);
        // The clip is already in metafile coordinates, so the distance must be converted too.
        const Size d = ToWmf(Size(a.GetHorzMove(), a.GetVertMove()));
        m_state.clip.Move(d.Width(), d.Height());
        break;
    }
    case META_INTERSECTCLIPREGION_ACTION: {
        Rectangle r;
        if (ToWmf(static_cast<const GDIInClipAct&>(action).GetRect(), r))
            m_state.clip.Intersect(r);
        else
            m_state.clip = Region(Rectangle());
        break;
    }
    }
}

// The setup records are built apart from the drawing records because the extent may depend on
// everything drawn, yet they must be played first.
std::vector<uint8_t> Encoder::Finish()
{
    Record(wmf::EOF_RECORD, {});
    // The window: the preferred size, or what was drawn.
    Size ext = m_prefSize;
    // If the preferred size is missing, the window runs from 0, 0 to just past the furthest point:
    // a largest x of 99 gives a width of 100. An extent is never less than 1, so the player has no
    // zero to divide by.
    if (ext.Width() <= 0 || ext.Height() <= 0)
        ext =
            m_maxX >= m_minX ? Size(std::max(1, m_maxX + 1), std::max(1, m_maxY + 1)) : Size(1, 1);
    std::vector<uint16_t> setup;
    auto add = [&](uint16_t function, std::initializer_list<uint16_t> params) {
        const uint32_t size = uint32_t(3 + params.size());
        setup.insert(setup.end(), {uint16_t(size), uint16_t(size >> 16), function});
        setup.insert(setup.end(), params);
    };
    // This mode scales both axes independently, so the window can be stretched to any target
    // rectangle.
    add(wmf::SETMAPMODE, {wmf::MM_ANISOTROPIC});
    add(wmf::SETWINDOWORG, {0, 0});
    add(wmf::SETWINDOWEXT, {Word(ext.Height()), Word(ext.Width())});
    // The helper above doesn't track record sizes; its longest ones are the window records, with 3
    // + 2 words.
    m_maxRecord = std::max<uint32_t>(m_maxRecord, 5);

    // Counted in words, header included.
    const uint32_t total = wmf::HEADER_WORDS + uint32_t(setup.size() + m_words.size());
    const uint16_t header[wmf::HEADER_WORDS] = {
        wmf::TYPE_MEMORY,      wmf::HEADER_WORDS,           wmf::VERSION_300,
        uint16_t(total),       uint16_t(total >> 16),       m_maxObjects,
        uint16_t(m_maxRecord), uint16_t(m_maxRecord >> 16), 0};
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(total) * 2);
    // The low byte goes first whatever the byte order of the machine.
    auto out = [&](uint16_t w) {
        bytes.push_back(uint8_t(w));
        bytes.push_back(uint8_t(w >> 8));
    };
    for (uint16_t w : header)
        out(w);
    for (uint16_t w : setup)
        out(w);
    for (uint16_t w : m_words)
        out(w);
    return bytes;
}

} // namespace

std::vector<uint8_t> WmfWriter::Write(const GDIMetaFile& mtf)
{
    // A wrapped system metafile is already in its final format, so its bytes are fetched and
    // returned without going through the encoder.
    if (mtf.IsSysMetaFile()) {
        std::vector<uint8_t> bytes;
        (void)GetMetaFileBytes(mtf.GetSysMetaFile(), bytes);
        return bytes;
    }
    // Slots, attributes and bounds belong to a single metafile, so each call starts with a fresh
    // encoder.
    Encoder encoder(mtf);
    for (uint32_t i = 0; i < mtf.GetActionCount(); ++i)
        encoder.Action(*mtf.GetAction(i));
    return encoder.Finish();
}
