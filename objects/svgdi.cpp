/*
 * Stores a recorded drawing as a byte stream and builds it again from one. Writing takes the
 * actions in order: a single Record buffer gathers an action's fields behind a length slot, the
 * length is patched in, and a bitmap's image follows outside that length. Reading mirrors this:
 * FieldReader pulls the fields in the written order, ReadAction builds the action and compares the
 * stored length with the length its fields take. Both directions keep field order and sizes in
 * step by hand, so a change to a writer needs the same change in its reader and in the expected
 * length. Errors travel through the stream's own state.
 */
#include "objects/svgdi.h"

#include "objects/bmpfile.h"
#include "objects/placeablemetafile.h"
#include "toolkit/system/sysdepen.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/metaaction.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// Spelled as single characters so that there is no terminating zero: sizeof is 5, which is the
// number of bytes written and compared.
const char SIGNATURE[5] = {'S', 'V', 'G', 'D', 'I'};
constexpr uint32_t FONT_NAME_BYTES = 32;

// Region types of the clip record.
constexpr uint16_t CLIP_NONE = 0;
// These numbers are stored in the stream, apart from the toolkit's own region types, so
// renumbering them would make existing drawings unreadable.
constexpr uint16_t CLIP_RECTANGLE = 1;
constexpr uint16_t CLIP_POLYGON = 2;
constexpr uint16_t CLIP_POLYPOLYGON = 3;

// ---- Writing ------------------------------------------------------------------------------

// One record, built in memory so that its length is known before it is written.
class Record
{
public:
    // Drops the previous record's bytes and reserves the length slot. The drawing's header is
    // built without this call, which is why it carries no length.
    void Start()
    {
        m_bytes.assign(4, 0); // the length, filled in by Length
    }
    void U8(uint8_t v) { m_bytes.push_back(v); }
    // Low byte first, whatever the byte order of the machine; I32 builds on this, so its low half
    // comes first too.
    void U16(uint16_t v)
    {
        U8(uint8_t(v));
        U8(uint8_t(v >> 8));
    }
    void I32(int32_t v)
    {
        const uint32_t u = uint32_t(v);
        U16(uint16_t(u));
        U16(uint16_t(u >> 16));
    }
    // Caps instead of cutting off: 70000 is stored as 65535. The reader keeps the low 16 bits, so
    // without the cap it would get 4464.
    void U16As32(uint32_t v) { I32(int32_t(std::min<uint32_t>(v, 0xFFFF))); }
    // Limits to -32768..32767. 40000 is stored as 32767; unlimited, the reader's 16-bit cast would
    // turn it into -25536.
    void Coord(int32_t v) { I32(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }
    void Pt(const Point& p)
    {
        Coord(p.X());
        Coord(p.Y());
    }
    void Rect(const Rectangle& r)
    {
        Coord(r.Left());
        Coord(r.Top());
        Coord(r.Right());
        Coord(r.Bottom());
    }
    void Col(const Color& c)
    {
        U16(c.GetRed());
        U16(c.GetGreen());
        U16(c.GetBlue());
    }
    void Bytes(const void* data, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + n);
    }
    // Takes 4 + 8 * n bytes, so 28 for a triangle. FieldReader::Poly adds up the same sum for the
    // length check.
    void Poly(const Polygon& poly)
    {
        U16As32(poly.GetSize());
        for (uint16_t i = 0; i < poly.GetSize(); ++i)
            Pt(poly.GetPoint(i));
    }
    void PolyPoly(const PolyPolygon& pp)
    {
        U16As32(pp.Count());
        for (uint16_t i = 0; i < pp.Count(); ++i)
            Poly(pp[i]);
    }
    // Writes no count; the callers put the text length in a field of its own before this. The
    // closing zero is not part of that length.
    void Text(const String& text)
    {
        Bytes(text.GetStr(), text.Len());
        U8(0);
    }
    /// The bytes as they are (no length), e.g. a header.
    bool WritePlain(Stream& out) const { return out.WriteBytes(m_bytes.data(), m_bytes.size()); }
    /// The kind, then the record with its length.
    bool WriteTo(Stream& out, uint16_t kind)
    {
        // The length counts its own four bytes but not the kind. A pen record is 4 + 6 (colour) +
        // 4 (width) + 2 (style) = 16.
        const uint32_t n = uint32_t(m_bytes.size());
        // Overwrites the four bytes that Start reserved, low byte first; without Start this would
        // destroy the first fields or write past an empty buffer.
        for (int i = 0; i < 4; ++i)
            m_bytes[size_t(i)] = uint8_t(n >> (8 * i));
        return out.WriteU16(kind) && out.WriteBytes(m_bytes.data(), m_bytes.size());
    }

private:
    std::vector<uint8_t> m_bytes;
};

// The 16 bytes that open every text record: point 8, index 4, count 4. ReadTextFields takes them
// back in this order.
void TextFields(Record& r, const GDITextShapeAct& a)
{
    r.Pt(a.GetPoint());
    r.U16As32(a.GetIndex());
    r.U16As32(a.GetCount());
}

void BrushFields(Record& r, const Brush& b)
{
    r.Col(b.GetColor());
    r.Col(b.GetFillColor());
    r.U16(b.GetStyle());
    r.U16(b.IsTransparent() ? 1 : 0);
}

// Writes a fixed part of type, limit flag and limit rectangle (20 bytes, 24 with the length), then
// the shape that the type calls for.
void ClipFields(Record& r, const GDIClipAct& a)
{
    const Region& region = a.GetRegion();
    uint16_t type = CLIP_NONE;
    // An action that does not clip keeps type none, whatever its region holds; so does a region
    // type without a case below.
    if (a.IsClipping()) {
        switch (region.GetType()) {
        // An empty region is stored as a rectangle, with a default Rectangle for its shape. It
        // must not become type none, which reads back as an action without a region.
        case REGION_EMPTY:
        case REGION_RECTANGLE:
            type = CLIP_RECTANGLE;
            break;
        case REGION_POLYGON:
            type = CLIP_POLYGON;
            break;
        case REGION_POLYPOLYGON:
            type = CLIP_POLYPOLYGON;
            break;
        default:
            break;
        }
    }
    // A polygon region limited by rectangles keeps its limit, flagged, so that it reads back
    // as it was.
    const bool limited = type != CLIP_NONE && type != CLIP_RECTANGLE && region.HasLimit();
    r.U16(type);
    r.U16(limited ? 1 : 0);
    // The limit rectangle is written even when there is none, so that the shape starts at the same
    // place in every clip record.
    if (type == CLIP_NONE)
        r.Rect(Rectangle(0, 0, 0, 0));
    else
        r.Rect(limited ? region.GetLimitRect() : Rectangle());
    // A rectangle brings the record to 24 + 16 = 40 bytes; type none adds nothing and stays at 24.
    if (type == CLIP_RECTANGLE)
        r.Rect(region.IsEmpty() ? Rectangle() : region.GetBoundRect());
    else if (type == CLIP_POLYGON)
        r.Poly(region.GetPolyPolygon()[0]);
    else if (type == CLIP_POLYPOLYGON)
        r.PolyPoly(region.GetPolyPolygon());
}

// Unit, origin and the two scales: the header's and the map mode record's.
void MapFields(Record& r, const MapMode& m)
{
    // These fields take 2 + 8 + 16 = 26 bytes. The size matters twice: in the 42-byte header and
    // in the map mode record's length of 30.
    r.U16(m.GetMapUnit());
    r.Pt(m.GetOrigin());
    r.I32(m.GetScaleX().GetNumerator());
    r.I32(m.GetScaleX().GetDenominator());
    r.I32(m.GetScaleY().GetNumerator());
    r.I32(m.GetScaleY().GetDenominator());
}

// Writes 74 bytes: colours 12, name 32, size 8, nine 16-bit values 18, four flags 4. ReadAction
// expects 78, the length slot included.
void FontFields(Record& r, const Font& f)
{
    r.Col(f.GetColor());
    r.Col(f.GetFillColor());
    // The field is zeroed first and at most 31 bytes are copied, so the rest is padding and the
    // last byte stays zero.
    uint8_t name[FONT_NAME_BYTES] = {};
    std::memcpy(name, f.GetName().GetStr(), std::min<size_t>(f.GetName().Len(), 31));
    r.Bytes(name, sizeof name);
    r.Coord(f.GetSize().Width());
    r.Coord(f.GetSize().Height());
    // A negative orientation is stored as its 16-bit pattern; ReadFont casts it back to int16_t to
    // recover the sign.
    r.U16(uint16_t(f.GetCharOrientation()));
    r.U16(uint16_t(f.GetLineOrientation()));
    r.U16(f.GetCharSet());
    r.U16(f.GetFamily());
    r.U16(f.GetPitch());
    r.U16(f.GetAlign());
    r.U16(f.GetWeight());
    r.U16(f.GetUnderline());
    r.U16(f.GetStrikeout());
    r.U8(f.IsItalic() ? 1 : 0);
    r.U8(f.IsOutline() ? 1 : 0);
    r.U8(f.IsShadow() ? 1 : 0);
    r.U8(f.IsTransparent() ? 1 : 0);
}

// The record of an action, and for bitmaps the bitmap that follows it.
void WriteFields(Record& r, const MetaAction& action, const Bitmap*& bitmap)
{
    // The casts rely on GetType naming the action's real class. The caller passes bitmap as
    // nullptr, and it stays so except for the two bitmap kinds. A kind that adds no fields, such
    // as push or pop, gives a record of just its four length bytes.
    switch (action.GetType()) {
    case META_PIXEL_ACTION: {
        const auto& a = static_cast<const GDIPixAct&>(action);
        r.Pt(a.GetPoint());
        r.Col(a.GetColor());
        break;
    }
    case META_POINT_ACTION:
        r.Pt(static_cast<const GDIPtAct&>(action).GetPoint());
        break;
    case META_LINE_ACTION: {
        const auto& a = static_cast<const GDILineAct&>(action);
        r.Pt(a.GetStartPoint());
        r.Pt(a.GetEndPoint());
        break;
    }
    case META_RECT_ACTION: {
        const auto& a = static_cast<const GDIRectAct&>(action);
        r.Rect(a.GetRect());
        r.U16As32(a.GetHorzRound());
        r.U16As32(a.GetVertRound());
        break;
    }
    case META_ELLIPSE_ACTION:
    case META_INVERTRECT_ACTION:
    case META_HIGHLIGHTRECT_ACTION:
    case META_INTERSECTCLIPREGION_ACTION:
        r.Rect(static_cast<const GDIRectShapeAct&>(action).GetRect());
        break;
    case META_ARC_ACTION:
    case META_PIE_ACTION: {
        const auto& a = static_cast<const GDIArcShapeAct&>(action);
        r.Rect(a.GetRect());
        r.Pt(a.GetStartPoint());
        r.Pt(a.GetEndPoint());
        break;
    }
    case META_POLYLINE_ACTION:
        r.Poly(static_cast<const GDIPolLinAct&>(action).GetPolygon());
        break;
    case META_POLYGON_ACTION:
        r.Poly(static_cast<const GDIPolygonAct&>(action).GetPolygon());
        break;
    case META_POLYPOLYGON_ACTION:
        r.PolyPoly(static_cast<const GDIPolyPolyAct&>(action).GetPolyPolygon());
        break;
    case META_TEXT_ACTION: {
        const auto& a = static_cast<const GDITextAct&>(action);
        TextFields(r, a);
        r.U16As32(a.GetText().Len());
        r.Text(a.GetText());
        break;
    }
    case META_KERNTEXT_ACTION: {
        const auto& a = static_cast<const GDIKernTextAct&>(action);
        const uint16_t n = a.GetText().Len();
        // One spacing per gap between characters: "ABCD" has 3, a text of one character or none
        // has 0. The reader rejects a larger count.
        const uint32_t c = n >= 2 ? n - 1u : 0u;
        TextFields(r, a);
        r.U16As32(n);
        r.I32(int32_t(c));
        r.Text(a.GetText());
        const std::vector<int16_t>& dx = a.GetDXArray();
        // The loop runs over the announced count, not the array: missing spacings become 0 and
        // surplus ones are dropped, so the count always fits the data.
        for (uint32_t i = 0; i < c; ++i)
            r.I32(i < dx.size() ? dx[i] : 0);
        break;
    }
    case META_STRETCHTEXT_ACTION: {
        const auto& a = static_cast<const GDIStrechAct&>(action);
        TextFields(r, a);
        r.U16As32(a.GetWidth());
        r.U16As32(a.GetText().Len());
        r.Text(a.GetText());
        break;
    }
    // Two zeros stand in the record; nothing of the icon itself is stored.
    case META_ICON_ACTION:
        r.I32(0);
        r.I32(0);
        break;
    case META_BMP_ACTION: {
        const auto& a = static_cast<const GDIBmpAct&>(action);
        r.Pt(a.GetPoint());
        // Points into the action and is not a copy. WriteMetaFile writes the image once the record
        // is out, so the image is not in the record's length.
        bitmap = &a.GetBitmap();
        break;
    }
    case META_BMPSCALE_ACTION: {
        const auto& a = static_cast<const GDIBmpScalAct&>(action);
        r.Pt(a.GetPoint());
        r.Coord(a.GetSize().Width());
        r.Coord(a.GetSize().Height());
        bitmap = &a.GetBitmap();
        break;
    }
    case META_PEN_ACTION: {
        const Pen& p = static_cast<const GDIPenAct&>(action).GetPen();
        r.Col(p.GetColor());
        r.U16As32(p.GetWidth());
        r.U16(p.GetStyle());
        break;
    }
    case META_FONT_ACTION:
        FontFields(r, static_cast<const GDIFontAct&>(action).GetFont());
        break;
    case META_BKBRUSH_ACTION:
        BrushFields(r, static_cast<const GDIBkBrushAct&>(action).GetBrush());
        break;
    case META_FILLBRUSH_ACTION:
        BrushFields(r, static_cast<const GDIFillBrushAct&>(action).GetBrush());
        break;
    case META_MAPMODE_ACTION:
        MapFields(r, static_cast<const GDIMapAct&>(action).GetMapMode());
        break;
    case META_CLIPREGION_ACTION:
        ClipFields(r, static_cast<const GDIClipAct&>(action));
        break;
    case META_RASTEROP_ACTION:
        r.U16(static_cast<const GDIRasterAct&>(action).GetRasterOp());
        break;
    case META_PUSH_ACTION:
    case META_POP_ACTION:
        break;
    case META_MOVECLIPREGION_ACTION: {
        const auto& a = static_cast<const GDIMoveClipAct&>(action);
        r.Coord(a.GetHorzMove());
        r.Coord(a.GetVertMove());
        break;
    }
    }
}

// ---- Reading ------------------------------------------------------------------------------

// Reads the fields of one record; the first failure fails the stream and sticks.
class FieldReader
{
public:
    explicit FieldReader(Stream& in) : m_in(in) {}
    bool Ok() const { return m_in.IsOk(); }
    void Fail() { m_in.SetError(SE_FORMAT); }
    // Gives 0 at or beyond the end instead of letting the unsigned subtraction wrap to a huge
    // number, which would defeat the size checks built on it.
    uint64_t Left() const
    {
        return m_in.GetSize() > m_in.Tell() ? m_in.GetSize() - m_in.Tell() : 0;
    }

    // The readers return plain values and report no failure; callers read a run of fields and test
    // Ok afterwards. Starting from zero keeps the value from being indeterminate when the read
    // fails.
    uint8_t U8()
    {
        uint8_t v = 0;
        (void)m_in.ReadU8(v);
        return v;
    }
    uint16_t U16()
    {
        uint16_t v = 0;
        (void)m_in.ReadU16(v);
        return v;
    }
    int32_t I32()
    {
        int32_t v = 0;
        (void)m_in.ReadI32(v);
        return v;
    }
    // Keeps the low 16 bits without a range check: a stored 65536 reads as 0.
    uint16_t U16Of32() { return uint16_t(I32()); }
    int32_t Coord() { return int16_t(I32()); }
    Point Pt()
    {
        // x needs its own statement because C++ does not fix the order in which arguments are
        // evaluated; two reads inside the call could swap x and y. Rect, Col and the size and pen
        // reads hold back their last read for the same reason.
        const int32_t x = Coord();
        return Point(x, Coord());
    }
    Rectangle Rect()
    {
        const int32_t l = Coord(), t = Coord(), r = Coord();
        return Rectangle(l, t, r, Coord());
    }
    Color Col()
    {
        const uint16_t r = U16(), g = U16();
        return Color(r, g, U16());
    }
    // A polygon of a count and its points; false (failed) when they cannot all be there.
    bool Poly(Polygon& poly, uint64_t& bytes)
    {
        const uint16_t n = U16Of32();
        // Checked before SetSize, so a damaged count cannot cause a large allocation: 1000 points
        // need 8000 bytes still in the stream.
        if (!Ok() || uint64_t(n) * 8 > Left()) {
            Fail();
            return false;
        }
        poly.SetSize(n);
        for (uint16_t i = 0; i < n; ++i)
            poly.SetPoint(Pt(), i);
        // Adds to the caller's running total, which ends up as the expected record length.
        bytes += 4 + 8ull * n;
        return Ok();
    }
    bool PolyPoly(PolyPolygon& pp, uint64_t& bytes)
    {
        const uint16_t count = U16Of32();
        // Each polygon takes at least the 4 bytes of its count, which gives the lower bound here;
        // Poly then checks the points of each one.
        if (!Ok() || uint64_t(count) * 4 > Left()) {
            Fail();
            return false;
        }
        bytes += 4;
        for (uint16_t i = 0; i < count; ++i) {
            Polygon poly;
            if (!Poly(poly, bytes))
                return false;
            pp.Insert(poly);
        }
        return true;
    }
    // n characters and their zero byte.
    bool Text(String& text, uint32_t n)
    {
        // The sum is done in 64 bits so that n + 1 cannot wrap, and the length limit comes before
        // n is narrowed to 16 bits below. On failure text is left as it was.
        if (n > STRING_MAXLEN || uint64_t(n) + 1 > Left()) {
            Fail();
            return false;
        }
        std::vector<char> bytes(size_t(n) + 1);
        if (!m_in.ReadBytes(bytes.data(), bytes.size()))
            return false;
        text = String(bytes.data(), uint16_t(n));
        return true;
    }
    bool Skip(uint64_t n)
    {
        // Tested before seeking, so a length that points beyond the data is a format error and not
        // a move past the end.
        if (n > Left()) {
            Fail();
            return false;
        }
        return m_in.Seek(m_in.Tell() + n);
    }
    Stream& GetStream() { return m_in; }

private:
    Stream& m_in;
};

Brush ReadBrush(FieldReader& f)
{
    Brush b(f.Col());
    b.ChangeFillColor(f.Col());
    b.ChangeStyle(BrushStyle(f.U16()));
    // Only the low byte of the flag counts: 0x0001 means transparent, 0x0100 does not.
    b.ChangeTransparent((f.U16() & 0xFF) != 0);
    return b;
}

MapMode ReadMapMode(FieldReader& f)
{
    const MapUnit unit = MapUnit(f.U16());
    const Point origin = f.Pt();
    const int32_t xn = f.I32(), xd = f.I32(), yn = f.I32(), yd = f.I32();
    return MapMode(unit, origin, Fraction(xn, xd), Fraction(yn, yd));
}

Font ReadFont(FieldReader& f)
{
    Font font;
    font.ChangeColor(f.Col());
    font.ChangeFillColor(f.Col());
    // One byte longer than the stored field, so the name ends in a zero even if all 32 bytes are
    // filled.
    char name[FONT_NAME_BYTES + 1] = {};
    for (uint32_t i = 0; i < FONT_NAME_BYTES; ++i)
        name[i] = char(f.U8());
    font.ChangeName(String(name));
    const int32_t w = f.Coord();
    font.ChangeSize(Size(w, f.Coord()));
    font.ChangeCharOrientation(int16_t(f.U16()));
    font.ChangeLineOrientation(int16_t(f.U16()));
    font.ChangeCharSet(f.U16());
    font.ChangeFamily(FontFamily(f.U16()));
    font.ChangePitch(FontPitch(f.U16()));
    font.ChangeAlign(FontAlign(f.U16()));
    font.ChangeWeight(FontWeight(f.U16()));
    font.ChangeUnderline(FontUnderline(f.U16()));
    font.ChangeStrikeout(FontStrikeout(f.U16()));
    font.ChangeItalic(f.U8() != 0);
    font.ChangeOutline(f.U8() != 0);
    font.ChangeShadow(f.U8() != 0);
    font.ChangeTransparent(f.U8() != 0);
    return font;
}

// Index and count within the text, so that no later use reads past it.
void LimitText(GDITextShapeAct& a)
{
    // The text must already be set. Index goes first, because count is limited to what remains
    // after it: with 5 characters, index 3 and count 10 become 3 and 2, while index 9 becomes 5
    // and count 0.
    const uint16_t n = a.GetText().Len();
    a.ChangeIndex(std::min(a.GetIndex(), n));
    a.ChangeCount(std::min<uint16_t>(a.GetCount(), uint16_t(n - a.GetIndex())));
}

// The index and count are taken as stored; the callers run LimitText once the text itself has been
// read.
bool ReadTextFields(FieldReader& f, GDITextShapeAct& a)
{
    a.ChangePoint(f.Pt());
    a.ChangeIndex(f.U16Of32());
    a.ChangeCount(f.U16Of32());
    return f.Ok();
}

// The action of a known kind with its record read (the length already read), or nullptr
// when the record is damaged (the stream has failed).
MetaAction* ReadAction(FieldReader& f, uint16_t kind, int32_t length)
{
    uint64_t expected = 0; // the length its fields take
    MetaAction* action = nullptr;
    switch (kind) {
    case META_PIXEL_ACTION: {
        // When no memory is left the fields stay unread. That does no harm to later records,
        // because the null check after the switch fails the stream and ends the reading.
        auto* a = TryNew<GDIPixAct>();
        if (a) {
            a->ChangePoint(f.Pt());
            a->ChangeColor(f.Col());
        }
        action = a;
        // The length slot 4, the point 8 and the colour 6. The other fixed lengths below are
        // summed in the same way.
        expected = 18;
        break;
    }
    case META_POINT_ACTION: {
        auto* a = TryNew<GDIPtAct>();
        if (a)
            a->ChangePoint(f.Pt());
        action = a;
        expected = 12;
        break;
    }
    case META_LINE_ACTION: {
        auto* a = TryNew<GDILineAct>();
        if (a) {
            a->ChangeStartPoint(f.Pt());
            a->ChangeEndPoint(f.Pt());
        }
        action = a;
        expected = 20;
        break;
    }
    case META_RECT_ACTION: {
        auto* a = TryNew<GDIRectAct>();
        if (a) {
            a->ChangeRect(f.Rect());
            a->ChangeHorzRound(f.U16Of32());
            a->ChangeVertRound(f.U16Of32());
        }
        action = a;
        expected = 28;
        break;
    }
    case META_ELLIPSE_ACTION:
    case META_INVERTRECT_ACTION:
    case META_HIGHLIGHTRECT_ACTION:
    case META_INTERSECTCLIPREGION_ACTION: {
        GDIRectShapeAct* a = nullptr;
        if (kind == META_ELLIPSE_ACTION)
            a = TryNew<GDIElipAct>();
        else if (kind == META_INVERTRECT_ACTION)
            a = TryNew<GDIInAct>();
        else if (kind == META_HIGHLIGHTRECT_ACTION)
            a = TryNew<GDIHighAct>();
        else
            a = TryNew<GDIInClipAct>();
        if (a)
            a->ChangeRect(f.Rect());
        action = a;
        expected = 20;
        break;
    }
    case META_ARC_ACTION:
    case META_PIE_ACTION: {
        // The two classes have no common pointer type that the conditional operator would find by
        // itself, so one side is cast to the shared base.
        GDIArcShapeAct* a = kind == META_ARC_ACTION
                                ? static_cast<GDIArcShapeAct*>(TryNew<GDIArcAct>())
                                : TryNew<GDIPieAct>();
        if (a) {
            a->ChangeRect(f.Rect());
            a->ChangeStartPoint(f.Pt());
            a->ChangeEndPoint(f.Pt());
        }
        action = a;
        expected = 36;
        break;
    }
    case META_POLYLINE_ACTION:
    case META_POLYGON_ACTION: {
        Polygon poly;
        expected = 4;
        // Poly has already failed the stream, and no action exists yet, so there is nothing to set
        // or delete here.
        if (!f.Poly(poly, expected))
            return nullptr;
        if (kind == META_POLYLINE_ACTION)
            action = TryNew<GDIPolLinAct>(poly);
        else
            action = TryNew<GDIPolygonAct>(poly);
        break;
    }
    case META_POLYPOLYGON_ACTION: {
        PolyPolygon pp;
        expected = 4;
        if (!f.PolyPoly(pp, expected))
            return nullptr;
        action = TryNew<GDIPolyPolyAct>(pp);
        break;
    }
    case META_TEXT_ACTION: {
        auto* a = TryNew<GDITextAct>();
        uint32_t n = 0;
        String text;
        // The && operators fix the order: common fields, then the length, then the text. n is set
        // inside the call because the expected length needs it: "Hello" gives 24 + 5 + 1 = 30.
        if (a && ReadTextFields(f, *a) && f.Text(text, n = f.U16Of32())) {
            a->ChangeText(text);
            LimitText(*a);
        }
        action = a;
        expected = 24ull + n + 1;
        break;
    }
    case META_KERNTEXT_ACTION: {
        auto* a = TryNew<GDIKernTextAct>();
        uint32_t n = 0, c = 0;
        String text;
        if (a && ReadTextFields(f, *a)) {
            n = f.U16Of32();
            c = uint32_t(f.I32());
            // Both limits come before the array is allocated. A negative stored count turns into a
            // huge unsigned one and fails here as well.
            if (f.Ok() && (c > (n >= 2 ? n - 1 : 0) || 4ull * c > f.Left())) {
                f.Fail();
            } else if (f.Text(text, n)) {
                std::vector<int16_t> dx(c);
                for (uint32_t i = 0; i < c; ++i)
                    dx[i] = int16_t(f.I32());
                a->ChangeText(text);
                a->ChangeDXArray(dx);
                LimitText(*a);
            }
        }
        action = a;
        expected = 28ull + n + 1 + 4ull * c;
        break;
    }
    case META_BMP_ACTION: {
        auto* a = TryNew<GDIBmpAct>();
        if (a) {
            a->ChangePoint(f.Pt());
            // The image lies behind the record and is not counted in its length of 4 + 8 = 12.
            // With any other length the record is rejected below, so the image is not attempted.
            if (f.Ok() && length == 12)
                ReadBmp(f.GetStream(), a->GetBitmap());
        }
        action = a;
        expected = 12;
        break;
    }
    case META_BMPSCALE_ACTION: {
        auto* a = TryNew<GDIBmpScalAct>();
        if (a) {
            a->ChangePoint(f.Pt());
            const int32_t w = f.Coord();
            a->ChangeSize(Size(w, f.Coord()));
            if (f.Ok() && length == 20)
                ReadBmp(f.GetStream(), a->GetBitmap());
        }
        action = a;
        expected = 20;
        break;
    }
    case META_PEN_ACTION: {
        const Color color = f.Col();
        const uint16_t width = f.U16Of32();
        action = TryNew<GDIPenAct>(Pen(color, width, PenStyle(f.U16())));
        expected = 16;
        break;
    }
    case META_FONT_ACTION:
        action = TryNew<GDIFontAct>(ReadFont(f));
        expected = 78;
        break;
    case META_BKBRUSH_ACTION:
        action = TryNew<GDIBkBrushAct>(ReadBrush(f));
        expected = 20;
        break;
    case META_FILLBRUSH_ACTION:
        action = TryNew<GDIFillBrushAct>(ReadBrush(f));
        expected = 20;
        break;
    case META_MAPMODE_ACTION:
        action = TryNew<GDIMapAct>(ReadMapMode(f));
        expected = 30;
        break;
    case META_CLIPREGION_ACTION: {
        const uint16_t type = f.U16();
        const uint16_t limited = f.U16();
        const Rectangle limit = f.Rect();
        // The part common to all types: length 4, type 2, flag 2, limit 16. The shape's bytes are
        // added in the branches.
        expected = 24;
        Region region;
        if (type == CLIP_RECTANGLE) {
            region = Region(f.Rect());
            expected += 16;
        } else if (type == CLIP_POLYGON) {
            Polygon poly;
            if (!f.Poly(poly, expected))
                return nullptr;
            region = Region(poly);
        } else if (type == CLIP_POLYPOLYGON) {
            PolyPolygon pp;
            if (!f.PolyPoly(pp, expected))
                return nullptr;
            region = Region(pp);
        } else if (type != CLIP_NONE) {
            f.Fail();
            return nullptr;
        }
        // The limit is applied to the finished region. For type none the rectangle was read just
        // to move past it.
        if (type != CLIP_NONE && limited)
            region.Intersect(limit);
        action = type == CLIP_NONE ? TryNew<GDIClipAct>() : TryNew<GDIClipAct>(region);
        break;
    }
    case META_RASTEROP_ACTION:
        action = TryNew<GDIRasterAct>(RasterOp(f.U16()));
        expected = 6;
        break;
    case META_PUSH_ACTION:
        action = TryNew<GDIPushAct>();
        expected = 4;
        break;
    case META_POP_ACTION:
        action = TryNew<GDIPopAct>();
        expected = 4;
        break;
    case META_MOVECLIPREGION_ACTION: {
        const int32_t dx = f.Coord();
        action = TryNew<GDIMoveClipAct>(dx, f.Coord());
        expected = 12;
        break;
    }
    default:
        break;
    }
    // Damaged polygons and unknown clip types have returned by now, so for the kinds that
    // ReadMetaFile lets through, a null action means that the allocation failed.
    if (!action) {
        f.GetStream().SetError(SE_READ); // no memory
        return nullptr;
    }
    // The fields are read first and compared afterwards; a record that is longer or shorter than
    // its fields is refused, not skipped to its stated end. The action still belongs to this
    // function, hence the delete.
    if (!f.Ok() || uint64_t(uint32_t(length)) != expected) {
        f.Fail();
        delete action;
        return nullptr;
    }
    return action;
}

bool IsReadKind(uint16_t kind)
{
    // Relies on the numeric order of the action kinds; the gap between the ranges leaves out
    // stretched texts and icons. A kind admitted here also needs a case in ReadAction, or it ends
    // in a read error.
    return (kind >= META_PIXEL_ACTION && kind <= META_KERNTEXT_ACTION) ||
           (kind >= META_BMP_ACTION && kind <= META_INTERSECTCLIPREGION_ACTION);
}

} // namespace

void WriteMetaFile(Stream& out, const GDIMetaFile& mtf)
{
    if (Sysdepen::IsSysMetaFile(mtf)) {
        // The result is turned into the stream's failure state, since this function returns
        // nothing to its caller.
        if (!WritePlaceableMetaFile(mtf, out))
            out.SetError(SE_WRITE);
        return;
    }
    // Adds up to 2 + 2 + 8 + 26 + 4 = 42 bytes, the SIZE written as its first field.
    Record header;
    header.U16(MetaFileHeader::SIZE);
    header.U16(MetaFileHeader::VERSION);
    header.Coord(mtf.GetPrefSize().Width());
    header.Coord(mtf.GetPrefSize().Height());
    MapFields(header, mtf.GetPrefMapMode());
    // Counts the actions that the reader will skip too, because their records are written and each
    // uses up one pass of the reading loop.
    header.I32(int32_t(mtf.GetActionCount()));
    if (!out.WriteBytes(SIGNATURE, sizeof SIGNATURE) || !header.WritePlain(out))
        return;
    Record r;
    for (uint32_t i = 0; i < mtf.GetActionCount(); ++i) {
        const MetaAction* action = mtf.GetAction(i);
        // Cleared on each pass; otherwise the image of an earlier bitmap action would be written
        // again after the next record.
        const Bitmap* bitmap = nullptr;
        r.Start();
        WriteFields(r, *action, bitmap);
        if (!r.WriteTo(out, action->GetType()))
            return;
        if (bitmap) {
            WriteBmp(out, *bitmap);
            if (!out.IsOk())
                return;
        }
    }
}

void ReadMetaFile(Stream& in, GDIMetaFile& mtf)
{
    // Kept so that the placeable reader can begin at the same byte, which need not be the start of
    // the stream.
    const uint64_t start = in.Tell();
    char signature[sizeof SIGNATURE] = {};
    if (!in.ReadBytes(signature, sizeof signature))
        return;
    if (std::memcmp(signature, SIGNATURE, sizeof SIGNATURE) != 0) {
        in.Seek(start);
        (void)ReadPlaceableMetaFile(mtf, in);
        return;
    }
    FieldReader f(in);
    (void)f.U16(); // the header size is not used: the header is always 42 bytes
    const uint16_t version = f.U16();
    const int32_t width = f.Coord(), height = f.Coord();
    const MapMode map = ReadMapMode(f);
    const uint32_t count = uint32_t(f.I32());
    if (!f.Ok())
        return;
    // Tested before the drawing is touched, so another version leaves mtf as it was.
    if (version != MetaFileHeader::VERSION) {
        f.Fail();
        return;
    }
    mtf.ChangePrefSize(Size(width, height));
    mtf.ChangePrefMapMode(map);
    // The count from the stream just bounds the loop and reserves nothing. The state test also
    // ends the loop after a Skip that failed.
    for (uint32_t i = 0; i < count && in.IsOk(); ++i) {
        const uint16_t kind = f.U16();
        const int32_t length = f.I32();
        if (!f.Ok())
            return;
        // The length includes its own four bytes; a smaller value would make the subtraction below
        // wrap to a huge skip.
        if (length < 4) {
            f.Fail();
            return;
        }
        // The length field itself has been read already, so an icon's record of 12 bytes has 8
        // left to skip.
        if (!IsReadKind(kind)) {
            (void)f.Skip(uint64_t(length) - 4);
            continue;
        }
        MetaAction* action = ReadAction(f, kind, length);
        if (!action)
            return;
        if (!mtf.AddAction(action)) {
            in.SetError(SE_READ);
            return;
        }
    }
}
