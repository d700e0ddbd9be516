#pragma once
// What the column header and the row header share: raised cells lined up with the grid pane,
// marking whole lines with the mouse and dragging a line's far border to size it.
#include "toolkit/tools/list.h"
#include "toolkit/tools/pair.h"
#include "toolkit/win/brush.h"
#include "toolkit/win/font.h"
#include "toolkit/win/pen.h"
#include "toolkit/win/timer.h"
#include "toolkit/win/window.h"

#include <cstdint>

class SheetModel;

/// A hit rectangle over the far border of one visible line (position to position + size -
/// (1, 1)); line is the column or row whose border it covers. Zones not in use lie off the
/// header.
struct BorderZone
{
    Point pos;
    Size size;
    uint16_t line = 0;

    bool Contains(const Point& p) const
    {
        return p.X() >= pos.X() && p.Y() >= pos.Y() && p.X() < pos.X() + size.Width() &&
               p.Y() < pos.Y() + size.Height();
    }
};

/// The base of ColumnHeader and RowHeader (owned by the sheet window). It reads the model
/// for what it shows and changes the model's mark, sizing line and line sizes itself; it tells
/// the sheet window through the main frame's dispatcher (selection changed, size drag start,
/// move and end). The two headers differ only in their axis and in a few pixels of drawing.
class SheetHeader : public Window
{
public:
    ~SheetHeader() override;

    void Paint(const Rectangle& rect) override;
    void MouseButtonDown(const MouseEvent& event) override;
    void MouseMove(const MouseEvent& event) override;
    void MouseButtonUp(const MouseEvent& event) override;
    long AutoScrollHdl(AutoTimer* timer);
    /// Places one zone over the far border of every visible line but the last.
    void UpdateBorderZones();

    // State, for the sheet window and tests
    bool IsResizing() const { return m_resizing != 0; }
    uint32_t GetZoneCount() const { return m_zones.Count(); }
    const BorderZone* GetZone(uint32_t index) const { return m_zones.GetObject(index); }

protected:
    SheetHeader(Window* parent, SheetModel* model, bool vertical);
    /// The column (row) under a coordinate along the axis; a coordinate on a border belongs to
    /// the line before it.
    int32_t LineFromPos(int32_t pos) const;

private:
    void PaintLine(int32_t line, const Rectangle& update);
    void DrawRaised(const Rectangle& rect);
    void DrawLabel(int32_t line, const Rectangle& rect);
    const BorderZone* FindZone(const Point& pos, bool fromLast) const;
    bool IsInsideOutput(const Point& pos) const;
    void SetPointerIfOther(PointerStyle style);
    void Send(uint16_t id);
    int32_t Along(const Point& p) const { return m_vertical ? p.Y() : p.X(); }

    Font m_font;
    SheetModel* m_model = nullptr; // not owned
    Brush m_faceBrush;
    Pen m_lightPen;
    Pen m_darkPen;
    List<BorderZone> m_zones; // owned; the list only grows
    Point m_mousePos;
    Point m_dragStart;
    uint16_t m_sizingIndex = 0;
    AutoTimer m_autoScrollTimer;
    uint8_t m_resizing = 0;
    uint8_t m_selecting = 0; // a press outside the zones marks lines until the release
    bool m_vertical = false; // a row header
};
