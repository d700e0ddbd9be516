/*
 * Turns drawing calls into objects that can be kept, edited, copied and played back on an
 * OutputDevice. Each concrete class hands its own kind number to MetaAction and holds the
 * arguments of one call; Execute passes them to the device and leaves the action unchanged. Some
 * actions draw, while others change the pen, font, brushes, mapping, raster operation or clipping
 * that later ones depend on, so a sequence has to be played in its recorded order. Intermediate
 * classes share the fields of rectangle, arc and text actions and stay abstract.
 */
#pragma once
// The actions a GDIMetaFile records: one class per drawing call or attribute change. The kind
// numbers are stored in the program's recorded-drawing stream and must not change.
#include "toolkit/tools/fraction.h"
#include "toolkit/tools/pair.h"
#include "toolkit/tools/rectangle.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/bitmap.h"
#include "toolkit/win/brush.h"
#include "toolkit/win/font.h"
#include "toolkit/win/mapmode.h"
#include "toolkit/win/outputdevice.h"
#include "toolkit/win/pen.h"
#include "toolkit/win/polygon.h"
#include "toolkit/win/polypolygon.h"
#include "toolkit/win/region.h"

#include <cstdint>
#include <vector>

// The numbers run from 1 to 29 without a gap, so 0 is not a valid kind. A new action takes a new
// number at the end, as existing streams rely on the present ones.
enum MetaActionType : uint16_t
{
    META_PIXEL_ACTION = 1,
    META_POINT_ACTION = 2,
    META_LINE_ACTION = 3,
    META_RECT_ACTION = 4,
    META_ELLIPSE_ACTION = 5,
    META_ARC_ACTION = 6,
    META_PIE_ACTION = 7,
    META_INVERTRECT_ACTION = 8,
    META_HIGHLIGHTRECT_ACTION = 9,
    META_POLYLINE_ACTION = 10,
    META_POLYGON_ACTION = 11,
    META_POLYPOLYGON_ACTION = 12,
    META_TEXT_ACTION = 13,
    META_KERNTEXT_ACTION = 14,
    META_STRETCHTEXT_ACTION = 15,
    META_ICON_ACTION = 16,
    META_BMP_ACTION = 17,
    META_BMPSCALE_ACTION = 18,
    META_PEN_ACTION = 19,
    META_FONT_ACTION = 20,
    META_BKBRUSH_ACTION = 21,
    META_FILLBRUSH_ACTION = 22,
    META_MAPMODE_ACTION = 23,
    META_CLIPREGION_ACTION = 24,
    META_RASTEROP_ACTION = 25,
    META_PUSH_ACTION = 26,
    META_POP_ACTION = 27,
    META_MOVECLIPREGION_ACTION = 28,
    // Numbered last, although its class stands with the other rectangle actions below; declaration
    // order and number are independent.
    META_INTERSECTCLIPREGION_ACTION = 29
};

/// One recorded action. Execute repeats it on a device, in that device's current mapping.
class MetaAction
{
public:
    // Each concrete class passes its own constant here, which keeps the number and the class in
    // step. Code that casts by GetType depends on that match.
    explicit MetaAction(MetaActionType type) : m_type(type) {}
    // Virtual because Clone returns a MetaAction pointer, so copies are deleted through the base
    // class.
    virtual ~MetaAction() = default;
    MetaActionType GetType() const { return m_type; }
    // Const, so the same action can be played repeatedly and on different devices.
    virtual void Execute(OutputDevice& device) const = 0;
    /// A copy; nullptr when memory runs out.
    virtual MetaAction* Clone() const = 0;

private:
    // Has no setter: the kind is fixed for the life of the object, though assigning one action to
    // another of the same class copies it along with the fields.
    MetaActionType m_type;
};

// Each action below has a default constructor (all fields zero or default) for readers, a
// constructor with its fields, getters, and setters named Change<Field>.

class GDIPixAct : public MetaAction
{
public:
    GDIPixAct() : MetaAction(META_PIXEL_ACTION) {}
    GDIPixAct(const Point& pt, const Color& color)
        : MetaAction(META_PIXEL_ACTION), m_pt(pt), m_color(color)
    {
    }
    const Point& GetPoint() const { return m_pt; }
    const Color& GetColor() const { return m_color; }
    void ChangePoint(const Point& pt) { m_pt = pt; }
    void ChangeColor(const Color& color) { m_color = color; }
    // The colour travels with the action, so no pen action has to come before it.
    void Execute(OutputDevice& d) const override { d.DrawPixel(m_pt, m_color); }
    MetaAction* Clone() const override;

private:
    Point m_pt;
    Color m_color;
};

// Stores a position but no colour, unlike GDIPixAct; what it looks like is up to the state of the
// device when it is played.
class GDIPtAct : public MetaAction
{
public:
    GDIPtAct() : MetaAction(META_POINT_ACTION) {}
    explicit GDIPtAct(const Point& pt) : MetaAction(META_POINT_ACTION), m_pt(pt) {}
    const Point& GetPoint() const { return m_pt; }
    void ChangePoint(const Point& pt) { m_pt = pt; }
    void Execute(OutputDevice& d) const override { d.DrawPoint(m_pt); }
    MetaAction* Clone() const override;

private:
    Point m_pt;
};

// Holds both ends as absolute points. Moving a line means changing the start and the end, since
// neither setter adjusts the other.
class GDILineAct : public MetaAction
{
public:
    GDILineAct() : MetaAction(META_LINE_ACTION) {}
    GDILineAct(const Point& start, const Point& end)
        : MetaAction(META_LINE_ACTION), m_start(start), m_end(end)
    {
    }
    const Point& GetStartPoint() const { return m_start; }
    const Point& GetEndPoint() const { return m_end; }
    void ChangeStartPoint(const Point& p) { m_start = p; }
    void ChangeEndPoint(const Point& p) { m_end = p; }
    void Execute(OutputDevice& d) const override { d.DrawLine(m_start, m_end); }
    MetaAction* Clone() const override;

private:
    Point m_start;
    Point m_end;
};

class GDIRectAct : public MetaAction
{
public:
    GDIRectAct() : MetaAction(META_RECT_ACTION) {}
    // With both roundings left at 0 the corners are square. The roundings are separate for the two
    // directions, so 10 and 4 give corners wider than they are high.
    GDIRectAct(const Rectangle& rect, uint16_t horzRound = 0, uint16_t vertRound = 0)
        : MetaAction(META_RECT_ACTION), m_rect(rect), m_horzRound(horzRound), m_vertRound(vertRound)
    {
    }
    const Rectangle& GetRect() const { return m_rect; }
    uint16_t GetHorzRound() const { return m_horzRound; }
    uint16_t GetVertRound() const { return m_vertRound; }
    void ChangeRect(const Rectangle& r) { m_rect = r; }
    void ChangeHorzRound(uint16_t v) { m_horzRound = v; }
    void ChangeVertRound(uint16_t v) { m_vertRound = v; }
    void Execute(OutputDevice& d) const override { d.DrawRect(m_rect, m_horzRound, m_vertRound); }
    MetaAction* Clone() const override;

private:
    // Kept here and not inherited from GDIRectShapeAct, so code handling that base class does not
    // reach plain rectangles.
    Rectangle m_rect;
    uint16_t m_horzRound = 0;
    uint16_t m_vertRound = 0;
};

/// Shared by the actions that hold just a rectangle.
class GDIRectShapeAct : public MetaAction
{
public:
    using MetaAction::MetaAction;
    // The kind comes from the derived class. The inherited one-argument constructor serves the
    // default constructors and leaves the rectangle at its default.
    GDIRectShapeAct(MetaActionType type, const Rectangle& rect) : MetaAction(type), m_rect(rect) {}
    const Rectangle& GetRect() const { return m_rect; }
    void ChangeRect(const Rectangle& r) { m_rect = r; }

protected:
    // Protected so that the Execute of each derived class can pass it straight to its own device
    // call.
    Rectangle m_rect;
};

// The rectangle bounds the ellipse; a square one gives a circle.
class GDIElipAct : public GDIRectShapeAct
{
public:
    GDIElipAct() : GDIRectShapeAct(META_ELLIPSE_ACTION) {}
    explicit GDIElipAct(const Rectangle& rect) : GDIRectShapeAct(META_ELLIPSE_ACTION, rect) {}
    void Execute(OutputDevice& d) const override { d.DrawEllipse(m_rect); }
    MetaAction* Clone() const override;
};

class GDIInAct : public GDIRectShapeAct
{
public:
    GDIInAct() : GDIRectShapeAct(META_INVERTRECT_ACTION) {}
    explicit GDIInAct(const Rectangle& rect) : GDIRectShapeAct(META_INVERTRECT_ACTION, rect) {}
    // Works on what the device already shows, so the result depends on the actions played before
    // it. Inverting the same rectangle twice brings the first picture back.
    void Execute(OutputDevice& d) const override { d.InvertRect(m_rect); }
    MetaAction* Clone() const override;
};

// Has the same data as GDIInAct but a separate kind and device call, so the two are not
// interchangeable in a recording.
class GDIHighAct : public GDIRectShapeAct
{
public:
    GDIHighAct() : GDIRectShapeAct(META_HIGHLIGHTRECT_ACTION) {}
    explicit GDIHighAct(const Rectangle& rect) : GDIRectShapeAct(META_HIGHLIGHTRECT_ACTION, rect) {}
    void Execute(OutputDevice& d) const override { d.HighlightRect(m_rect); }
    MetaAction* Clone() const override;
};

class GDIInClipAct : public GDIRectShapeAct
{
public:
    GDIInClipAct() : GDIRectShapeAct(META_INTERSECTCLIPREGION_ACTION) {}
    explicit GDIInClipAct(const Rectangle& rect)
        : GDIRectShapeAct(META_INTERSECTCLIPREGION_ACTION, rect)
    {
    }
    // Draws nothing: it narrows the clip region the device has at that moment. Played after a
    // GDIClipAct it cuts that region down; played before, its effect is replaced.
    void Execute(OutputDevice& d) const override { d.IntersectClipRegion(m_rect); }
    MetaAction* Clone() const override;
};

/// Arcs and pies: a rectangle and the points on the start and end radials.
class GDIArcShapeAct : public GDIRectShapeAct
{
public:
    using GDIRectShapeAct::GDIRectShapeAct;
    // The two points only give directions from the centre of the rectangle, so they need not lie
    // on the curve itself.
    GDIArcShapeAct(MetaActionType type, const Rectangle& rect, const Point& start, const Point& end)
        : GDIRectShapeAct(type, rect), m_start(start), m_end(end)
    {
    }
    const Point& GetStartPoint() const { return m_start; }
    const Point& GetEndPoint() const { return m_end; }
    // Start and end are not symmetrical: swapping them selects the other part of the ellipse.
    void ChangeStartPoint(const Point& p) { m_start = p; }
    void ChangeEndPoint(const Point& p) { m_end = p; }

protected:
    Point m_start;
    Point m_end;
};

class GDIArcAct : public GDIArcShapeAct
{
public:
    GDIArcAct() : GDIArcShapeAct(META_ARC_ACTION) {}
    GDIArcAct(const Rectangle& rect, const Point& start, const Point& end)
        : GDIArcShapeAct(META_ARC_ACTION, rect, start, end)
    {
    }
    // Draws only the curved line; GDIPieAct takes the same three values for the closed slice.
    void Execute(OutputDevice& d) const override { d.DrawArc(m_rect, m_start, m_end); }
    MetaAction* Clone() const override;
};

class GDIPieAct : public GDIArcShapeAct
{
public:
    GDIPieAct() : GDIArcShapeAct(META_PIE_ACTION) {}
    GDIPieAct(const Rectangle& rect, const Point& start, const Point& end)
        : GDIArcShapeAct(META_PIE_ACTION, rect, start, end)
    {
    }
    void Execute(OutputDevice& d) const override { d.DrawPie(m_rect, m_start, m_end); }
    MetaAction* Clone() const override;
};

class GDIPolLinAct : public MetaAction
{
public:
    GDIPolLinAct() : MetaAction(META_POLYLINE_ACTION) {}
    explicit GDIPolLinAct(const Polygon& poly) : MetaAction(META_POLYLINE_ACTION), m_poly(poly) {}
    const Polygon& GetPolygon() const { return m_poly; }
    // Gives direct access to the recorded polygon, so points can be edited in place; the next
    // Execute draws the changed shape.
    Polygon& GetPolygon() { return m_poly; }
    void ChangePolygon(const Polygon& p) { m_poly = p; }
    // Draws the points as an open line. The same points in a GDIPolygonAct make a closed shape.
    void Execute(OutputDevice& d) const override { d.DrawPolyLine(m_poly); }
    MetaAction* Clone() const override;

private:
    Polygon m_poly;
};

class GDIPolygonAct : public MetaAction
{
public:
    GDIPolygonAct() : MetaAction(META_POLYGON_ACTION) {}
    explicit GDIPolygonAct(const Polygon& poly) : MetaAction(META_POLYGON_ACTION), m_poly(poly) {}
    const Polygon& GetPolygon() const { return m_poly; }
    Polygon& GetPolygon() { return m_poly; }
    void ChangePolygon(const Polygon& p) { m_poly = p; }
    void Execute(OutputDevice& d) const override { d.DrawPolygon(m_poly); }
    MetaAction* Clone() const override;

private:
    Polygon m_poly;
};

// Keeps several polygons together in one action. Splitting them into single polygon actions could
// change the picture, because overlapping parts are drawn in one call.
class GDIPolyPolyAct : public MetaAction
{
public:
    GDIPolyPolyAct() : MetaAction(META_POLYPOLYGON_ACTION) {}
    explicit GDIPolyPolyAct(const PolyPolygon& poly)
        : MetaAction(META_POLYPOLYGON_ACTION), m_poly(poly)
    {
    }
    const PolyPolygon& GetPolyPolygon() const { return m_poly; }
    PolyPolygon& GetPolyPolygon() { return m_poly; }
    void ChangePolyPolygon(const PolyPolygon& p) { m_poly = p; }
    void Execute(OutputDevice& d) const override { d.DrawPolyPolygon(m_poly); }
    MetaAction* Clone() const override;

private:
    PolyPolygon m_poly;
};

/// Text actions: position, the whole text, and the drawn part [index, index + count).
/// Index and count are clamped to the text when the action is played.
class GDITextShapeAct : public MetaAction
{
public:
    using MetaAction::MetaAction;
    // Takes the values as they are, without checking index and count against the text. For
    // "ABCDEF", index 2 and count 3 select "CDE".
    GDITextShapeAct(MetaActionType type, const Point& pt, const String& text, uint16_t index,
                    uint16_t count)
        : MetaAction(type), m_pt(pt), m_text(text), m_index(index), m_count(count)
    {
    }
    const Point& GetPoint() const { return m_pt; }
    const String& GetText() const { return m_text; }
    uint16_t GetIndex() const { return m_index; }
    uint16_t GetCount() const { return m_count; }
    void ChangePoint(const Point& p) { m_pt = p; }
    // Leaves index and count alone. After a change from "ABCDEF" to "AB", an index of 2 points at
    // the end of the new text, so callers usually have to set all three.
    void ChangeText(const String& t) { m_text = t; }
    void ChangeIndex(uint16_t i) { m_index = i; }
    void ChangeCount(uint16_t c) { m_count = c; }

protected:
    Point m_pt;
    String m_text;
    uint16_t m_index = 0;
    // Zero by default, so an action made by the default constructor selects no characters until a
    // reader sets the count.
    uint16_t m_count = 0;
};

class GDITextAct : public GDITextShapeAct
{
public:
    GDITextAct() : GDITextShapeAct(META_TEXT_ACTION) {}
    GDITextAct(const Point& pt, const String& text, uint16_t index, uint16_t count)
        : GDITextShapeAct(META_TEXT_ACTION, pt, text, index, count)
    {
    }
    void Execute(OutputDevice& d) const override { d.DrawText(m_pt, m_text, m_index, m_count); }
    MetaAction* Clone() const override;
};

/// Text with explicit character distances (logical units, 16-bit as stored).
class GDIKernTextAct : public GDITextShapeAct
{
public:
    GDIKernTextAct() : GDITextShapeAct(META_KERNTEXT_ACTION) {}
    // The number of distances is not tied to count, and neither setter adjusts the other.
    GDIKernTextAct(const Point& pt, const String& text, uint16_t index, uint16_t count,
                   const std::vector<int16_t>& dx)
        : GDITextShapeAct(META_KERNTEXT_ACTION, pt, text, index, count), m_dx(dx)
    {
    }
    const std::vector<int16_t>& GetDXArray() const { return m_dx; }
    // Replaces the whole array; an empty one is accepted and leaves every character without an
    // explicit distance.
    void ChangeDXArray(const std::vector<int16_t>& dx) { m_dx = dx; }
    void Execute(OutputDevice& d) const override;
    MetaAction* Clone() const override;

private:
    // Stays 16-bit to match the stored form; Execute widens a copy for the device call.
    std::vector<int16_t> m_dx;
};

class GDIStrechAct : public GDITextShapeAct
{
public:
    GDIStrechAct() : GDITextShapeAct(META_STRETCHTEXT_ACTION) {}
    // The width comes second, between the point and the text, unlike in the other text actions.
    GDIStrechAct(const Point& pt, uint16_t width, const String& text, uint16_t index,
                 uint16_t count)
        : GDITextShapeAct(META_STRETCHTEXT_ACTION, pt, text, index, count), m_width(width)
    {
    }
    uint16_t GetWidth() const { return m_width; }
    void ChangeWidth(uint16_t w) { m_width = w; }
    void Execute(OutputDevice& d) const override
    {
        // Passes the width as the target for the selected characters, not for the whole of m_text.
        d.DrawStretchText(m_pt, m_width, m_text, m_index, m_count);
    }
    MetaAction* Clone() const override;

private:
    uint16_t m_width = 0;
};

/// Icons are not kept in recordings; the action draws nothing.
class GDIIconAct : public MetaAction
{
public:
    GDIIconAct() : MetaAction(META_ICON_ACTION) {}
    explicit GDIIconAct(const Point& pt) : MetaAction(META_ICON_ACTION), m_pt(pt) {}
    const Point& GetPoint() const { return m_pt; }
    void ChangePoint(const Point& p) { m_pt = p; }
    // Deliberately empty, so a recording that contains this kind still plays through to the
    // actions after it.
    void Execute(OutputDevice&) const override {}
    MetaAction* Clone() const override;

private:
    // Not used in drawing, but kept so that the position can be read back and is carried over by
    // Clone.
    Point m_pt;
};

class GDIBmpAct : public MetaAction
{
public:
    GDIBmpAct() : MetaAction(META_BMP_ACTION) {}
    GDIBmpAct(const Point& pt, const Bitmap& bmp)
        : MetaAction(META_BMP_ACTION), m_pt(pt), m_bmp(bmp)
    {
    }
    const Point& GetPoint() const { return m_pt; }
    const Bitmap& GetBitmap() const { return m_bmp; }
    Bitmap& GetBitmap() { return m_bmp; }
    void ChangePoint(const Point& p) { m_pt = p; }
    void ChangeBitmap(const Bitmap& b) { m_bmp = b; }
    // Passes no size, so the bitmap is drawn at the size the device gives it; GDIBmpScalAct is the
    // one that sets a target size.
    void Execute(OutputDevice& d) const override { d.DrawBitmap(m_pt, m_bmp); }
    MetaAction* Clone() const override;

private:
    Point m_pt;
    Bitmap m_bmp;
};

class GDIBmpScalAct : public MetaAction
{
public:
    GDIBmpScalAct() : MetaAction(META_BMPSCALE_ACTION) {}
    GDIBmpScalAct(const Point& pt, const Size& size, const Bitmap& bmp)
        : MetaAction(META_BMPSCALE_ACTION), m_pt(pt), m_size(size), m_bmp(bmp)
    {
    }
    const Point& GetPoint() const { return m_pt; }
    const Size& GetSize() const { return m_size; }
    const Bitmap& GetBitmap() const { return m_bmp; }
    Bitmap& GetBitmap() { return m_bmp; }
    void ChangePoint(const Point& p) { m_pt = p; }
    void ChangeSize(const Size& s) { m_size = s; }
    void ChangeBitmap(const Bitmap& b) { m_bmp = b; }
    // Selects the DrawBitmap overload with a size. The bitmap itself is not resampled in the
    // recording, so changing m_size later loses no detail.
    void Execute(OutputDevice& d) const override { d.DrawBitmap(m_pt, m_size, m_bmp); }
    MetaAction* Clone() const override;

private:
    Point m_pt;
    Size m_size;
    Bitmap m_bmp;
};

class GDIPenAct : public MetaAction
{
public:
    GDIPenAct() : MetaAction(META_PEN_ACTION) {}
    explicit GDIPenAct(const Pen& pen) : MetaAction(META_PEN_ACTION), m_pen(pen) {}
    const Pen& GetPen() const { return m_pen; }
    void ChangePen(const Pen& pen) { m_pen = pen; }
    // Draws nothing; the pen stays on the device for later actions until another pen action or a
    // matching pop replaces it.
    void Execute(OutputDevice& d) const override { d.ChangePen(m_pen); }
    MetaAction* Clone() const override;

private:
    Pen m_pen;
};

class GDIFontAct : public MetaAction
{
public:
    GDIFontAct() : MetaAction(META_FONT_ACTION) {}
    explicit GDIFontAct(const Font& font) : MetaAction(META_FONT_ACTION), m_font(font) {}
    const Font& GetFont() const { return m_font; }
    // Lets a caller adjust the recorded font in place, without copying it out and setting it again
    // through ChangeFont.
    Font& GetFont() { return m_font; }
    void ChangeFont(const Font& font) { m_font = font; }
    void Execute(OutputDevice& d) const override { d.ChangeFont(m_font); }
    MetaAction* Clone() const override;

private:
    Font m_font;
};

// Holds a brush just as GDIFillBrushAct does. Only the kind and the device call separate them, so
// a mix-up would compile and set the wrong brush.
class GDIBkBrushAct : public MetaAction
{
public:
    GDIBkBrushAct() : MetaAction(META_BKBRUSH_ACTION) {}
    explicit GDIBkBrushAct(const Brush& brush) : MetaAction(META_BKBRUSH_ACTION), m_brush(brush) {}
    const Brush& GetBrush() const { return m_brush; }
    void ChangeBrush(const Brush& b) { m_brush = b; }
    void Execute(OutputDevice& d) const override { d.ChangeBackgroundBrush(m_brush); }
    MetaAction* Clone() const override;

private:
    Brush m_brush;
};

class GDIFillBrushAct : public MetaAction
{
public:
    GDIFillBrushAct() : MetaAction(META_FILLBRUSH_ACTION) {}
    explicit GDIFillBrushAct(const Brush& brush) : MetaAction(META_FILLBRUSH_ACTION), m_brush(brush)
    {
    }
    const Brush& GetBrush() const { return m_brush; }
    void ChangeBrush(const Brush& b) { m_brush = b; }
    // Sets the brush for filling shapes; the background brush is left as it is.
    void Execute(OutputDevice& d) const override { d.ChangeFillInBrush(m_brush); }
    MetaAction* Clone() const override;

private:
    Brush m_brush;
};

class GDIMapAct : public MetaAction
{
public:
    GDIMapAct() : MetaAction(META_MAPMODE_ACTION) {}
    explicit GDIMapAct(const MapMode& map) : MetaAction(META_MAPMODE_ACTION), m_map(map) {}
    const MapMode& GetMapMode() const { return m_map; }
    void ChangeMapMode(const MapMode& m) { m_map = m; }
    // Coordinates in later actions are read in this mapping. Moving or dropping this action
    // therefore shifts or scales everything after it, although their stored points stay the same.
    void Execute(OutputDevice& d) const override { d.ChangeMapMode(m_map); }
    MetaAction* Clone() const override;

private:
    MapMode m_map;
};

/// Sets the clip region, or switches clipping off when the action has none.
class GDIClipAct : public MetaAction
{
public:
    // Without a region the action switches clipping off, which differs from clipping to an empty
    // region.
    GDIClipAct() : MetaAction(META_CLIPREGION_ACTION) {}
    explicit GDIClipAct(const Region& region)
        : MetaAction(META_CLIPREGION_ACTION), m_region(region), m_clip(true)
    {
    }
    const Region& GetRegion() const { return m_region; }
    bool IsClipping() const { return m_clip; }
    void ChangeRegion(const Region& r)
    {
        m_region = r;
        // Setting a region also turns clipping on; otherwise Execute would ignore the new region.
        m_clip = true;
    }
    // Changes only the flag and keeps the region, so clipping can be switched off and on again
    // without setting the region anew.
    void ChangeClipping(bool clip) { m_clip = clip; }
    void Execute(OutputDevice& d) const override;
    MetaAction* Clone() const override;

private:
    Region m_region;
    bool m_clip = false;
};

class GDIRasterAct : public MetaAction
{
public:
    GDIRasterAct() : MetaAction(META_RASTEROP_ACTION) {}
    explicit GDIRasterAct(RasterOp rop) : MetaAction(META_RASTEROP_ACTION), m_rop(rop) {}
    RasterOp GetRasterOp() const { return m_rop; }
    void ChangeRasterOp(RasterOp rop) { m_rop = rop; }
    void Execute(OutputDevice& d) const override { d.ChangeRasterOp(m_rop); }
    MetaAction* Clone() const override;

private:
    // Starts as ROP_OVERPAINT, so a default action returns the device to plain drawing.
    RasterOp m_rop = ROP_OVERPAINT;
};

class GDIPushAct : public MetaAction
{
public:
    GDIPushAct() : MetaAction(META_PUSH_ACTION) {}
    // Saves the state of the device, not of the action. It needs a later GDIPopAct in the same
    // recording, or the saved state is left behind on the device.
    void Execute(OutputDevice& d) const override { d.Push(); }
    MetaAction* Clone() const override;
};

class GDIPopAct : public MetaAction
{
public:
    GDIPopAct() : MetaAction(META_POP_ACTION) {}
    // Restores what the latest push saved, so pairs nest. Attribute actions between the two lose
    // their effect here.
    void Execute(OutputDevice& d) const override { d.Pop(); }
    MetaAction* Clone() const override;
};

class GDIMoveClipAct : public MetaAction
{
public:
    GDIMoveClipAct() : MetaAction(META_MOVECLIPREGION_ACTION) {}
    GDIMoveClipAct(int32_t dx, int32_t dy)
        : MetaAction(META_MOVECLIPREGION_ACTION), m_dx(dx), m_dy(dy)
    {
    }
    int32_t GetHorzMove() const { return m_dx; }
    int32_t GetVertMove() const { return m_dy; }
    void ChangeHorzMove(int32_t dx) { m_dx = dx; }
    void ChangeVertMove(int32_t dy) { m_dy = dy; }
    // Moves the current clip region by an offset, so repeats add up: an action with dx 5 played
    // twice moves it by 10.
    void Execute(OutputDevice& d) const override { d.MoveClipRegion(m_dx, m_dy); }
    MetaAction* Clone() const override;

private:
    // Signed, so the region can move either way; with both at 0 it stays where it is.
    int32_t m_dx = 0;
    int32_t m_dy = 0;
};
