/*
 * Draws the cells of a row or column header and turns mouse work on them into changes of the sheet
 * model. One flag, m_vertical, picks the axis throughout, so both headers share the code. Painting
 * walks the model's visible range and then moves the border zones to match. A press looks through
 * those zones to choose between sizing one line and marking whole lines, and sets the flag that
 * later moves follow until the release. The model is changed before a command is sent, because the
 * command carries only an id.
 */
#include "app/sheetheader.h"

#include "core/columnname.h"
#include "core/sheethost.h"
#include "core/sheetmodel.h"
#include "resources/commandids.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/application.h"
#include "toolkit/win/color.h"
#include "toolkit/win/system.h"

#include <algorithm>

namespace {

const uint32_t AUTO_SCROLL_MS = 100;

// Zone geometry: a column border's zone covers 4 pixels left of it to 3 right of it; a row
// border's from 6 to 2 pixels above it. Zones not in use are parked off the header.
const int32_t COLUMN_ZONE_WIDTH = 8;
const int32_t COLUMN_ZONE_BEFORE = 4;
const int32_t ROW_ZONE_HEIGHT = 5;
const int32_t ROW_ZONE_BEFORE = 6;
// Parking needs a zone to end below 0 along the axis: -104 + 8 = -96 for columns and -102 + 5 =
// -97 for rows, so no point inside the header can hit it.
const Point COLUMN_ZONE_PARKED(-104, -100);
const Point ROW_ZONE_PARKED(-100, -102);

// The model keeps sizes even; a drag of a single pixel would round down to a line of size 0,
// which the user could then no longer grab. So a line keeps at least 2 pixels.
const int32_t MIN_DRAG_SIZE = 2;

bool IsWaiting()
{
    const Application* app = GetpApp();
    return app && app->IsWait();
}

} // namespace

SheetHeader::SheetHeader(Window* parent, SheetModel* model, bool vertical)
    : Window(parent, 0), m_font(System::GetSystemFont()), m_model(model), m_vertical(vertical)
{
    ChangeMapMode(MapMode(MAP_PIXEL));
    m_font.ChangeTransparent(true);
    ChangeFont(m_font);
    // With two colours or fewer, the face and the light edge are both white and the dark edge is
    // black, so cells show by their outlines alone.
    const bool mono = GetColorCount() <= 2;
    m_faceBrush = Brush(Color(mono ? COL_WHITE : COL_3DFACE));
    m_lightPen = Pen(Color(mono ? COL_WHITE : COL_3DLIGHT), 0, PEN_SOLID);
    m_darkPen = Pen(Color(mono ? COL_BLACK : COL_3DSHADOW), 0, PEN_SOLID);
    ChangeBackgroundBrush(m_faceBrush);
    m_autoScrollTimer.ChangeTimeout(AUTO_SCROLL_MS);
    m_autoScrollTimer.ChangeTimeoutHdl(Link(this, &SheetHeader::AutoScrollHdl));
}

SheetHeader::~SheetHeader()
{
    // The timer's link points at this object, so it must not fire during or after destruction. The
    // zones are deleted one by one because the list holds only pointers.
    m_autoScrollTimer.Stop();
    if (IsMouseCaptured())
        ReleaseMouse();
    for (uint32_t i = 0; i < m_zones.Count(); ++i)
        delete m_zones.GetObject(i);
    m_zones.Clear();
}

void SheetHeader::Send(uint16_t id)
{
    GetSheetHost().SendCommand(id);
}

// ---- Painting

void SheetHeader::Paint(const Rectangle& rect)
{
    if (!m_model)
        return;
    const Rectangle& visible = m_model->GetVisibleRange();
    ChangeFillInBrush(m_faceBrush);
    const int32_t first = m_vertical ? visible.Top() : visible.Left();
    const int32_t last = m_vertical ? visible.Bottom() : visible.Right();
    for (int32_t line = first; line <= last; ++line)
        PaintLine(line, rect);
    // Zones are placed again after each paint, so they follow whatever scrolling or sizing caused
    // the repaint.
    UpdateBorderZones();
}

void SheetHeader::PaintLine(int32_t line, const Rectangle& update)
{
    const Rectangle& visible = m_model->GetVisibleRange();
    const Size out = GetOutputSizePixel();
    Rectangle cell;
    if (m_vertical) {
        const int32_t h = m_model->GetRowHeight(line);
        // A line of size 0 is hidden and draws nothing; without this the rectangle would end one
        // pixel before it starts.
        if (h == 0)
            return;
        const int32_t y = m_model->GetCellPos(visible.Left(), line).B();
        // Rectangles include their last pixel, hence the -1: a row at y 40 with height 20 covers
        // 40 to 59.
        cell = Rectangle(0, y, out.Width() - 1, y + h - 1);
    } else {
        const int32_t w = m_model->GetColumnWidth(line);
        if (w == 0)
            return;
        const int32_t x = m_model->GetCellPos(line, visible.Top()).A();
        cell = Rectangle(x, 0, x + w - 1, out.Height() - 1);
    }
    Rectangle u = update;
    // The update rectangle is put in order first, since the overlap test needs left before right
    // and top before bottom.
    u.Justify();
    if (!cell.IsOver(u))
        return;
    DrawRaised(cell);
    if (m_vertical)
        DrawLabel(line, cell);
    const int32_t l = cell.Left(), t = cell.Top(), r = cell.Right(), b = cell.Bottom();
    ChangePen(m_lightPen);
    if (m_vertical) {
        DrawLine(Point(l + 1, t + 1), Point(r - 2, t + 1));
        DrawLine(Point(l + 1, t + 1), Point(l + 1, b - 2));
    } else {
        DrawLine(Point(l + 1, t + 1), Point(l + 1, b - 2));
        DrawLine(Point(l + 1, t + 1), Point(r + 1, t + 1));
    }
    ChangePen(m_darkPen);
    DrawLine(Point(r - 1, t), Point(r - 1, b));
    if (m_vertical)
        DrawLine(Point(l, b - 1), Point(r, b - 1));
    else
        DrawLine(Point(l + 1, b - 1), Point(r - 1, b - 1));
    // A column's name is drawn after the edge lines and so lies over them; a row's number was
    // drawn before them.
    if (!m_vertical)
        DrawLabel(line, cell);
}

void SheetHeader::DrawRaised(const Rectangle& rect)
{
    ChangePen(Pen(Color(COL_BLACK), 0, PEN_SOLID));
    ChangeFillInBrush(m_faceBrush);
    DrawRect(rect);
}

void SheetHeader::DrawLabel(int32_t line, const Rectangle& rect)
{
    ChangePen(Pen(Color(COL_BLACK), 0, PEN_SOLID));
    ChangeFont(m_font);
    // Lines count from 0 in the model, so row 0 is shown as 1; columns pass their index to the
    // name function unchanged.
    if (m_vertical)
        DrawText(Point(rect.Left() + 2, rect.Top()), String(line + 1));
    else
        DrawText(Point(rect.Left() + 3, rect.Top() + 1), GetColumnName(uint16_t(line)));
}

void SheetHeader::UpdateBorderZones()
{
    if (!m_model)
        return;
    const Rectangle& visible = m_model->GetVisibleRange();
    const Size out = GetOutputSizePixel();
    const int32_t first = m_vertical ? visible.Top() : visible.Left();
    const int32_t last = m_vertical ? visible.Bottom() : visible.Right();
    const uint32_t needed = uint32_t(std::max(0, last - first));
    while (m_zones.Count() < needed) {
        BorderZone* zone = TryNew<BorderZone>();
        if (!zone)
            break; // fewer borders can be dragged; nothing else depends on the zones
        zone->size =
            m_vertical ? Size(out.Width(), ROW_ZONE_HEIGHT) : Size(COLUMN_ZONE_WIDTH, out.Height());
        m_zones.Insert(zone);
    }
    for (uint32_t i = 0; i < m_zones.Count(); ++i) {
        BorderZone& zone = *m_zones.GetObject(i);
        const int32_t line = first + int32_t(i);
        if (line > last - 1) {
            zone.pos = m_vertical ? ROW_ZONE_PARKED : COLUMN_ZONE_PARKED;
            continue;
        }
        if (m_vertical) {
            // A line's far border is where the next line begins. With that at y 100, the zone
            // starts at 94 and its five pixels reach 98.
            const int32_t border = m_model->GetCellPos(visible.Left(), line + 1).B();
            zone.pos = Point(0, border - ROW_ZONE_BEFORE);
        } else {
            const int32_t border = m_model->GetCellPos(line + 1, visible.Top()).A();
            zone.pos = Point(border - COLUMN_ZONE_BEFORE, 0);
        }
        zone.line = uint16_t(line);
    }
}

// ---- Mouse

int32_t SheetHeader::LineFromPos(int32_t pos) const
{
    const Rectangle& visible = m_model->GetVisibleRange();
    const int32_t limit = m_vertical ? MAX_ROWS - 1 : MAX_COLUMNS - 1;
    int32_t line = m_vertical ? visible.Top() : visible.Left();
    const int32_t target = std::max(0, pos);
    int64_t sum = m_vertical ? m_model->GetRowHeight(line) : m_model->GetColumnWidth(line);
    while (sum < target && line < limit) {
        ++line;
        sum += m_vertical ? m_model->GetRowHeight(line) : m_model->GetColumnWidth(line);
    }
    return line;
}

const BorderZone* SheetHeader::FindZone(const Point& pos, bool fromLast) const
{
    const uint32_t count = m_zones.Count();
    for (uint32_t n = 0; n < count; ++n) {
        const BorderZone* zone = m_zones.GetObject(fromLast ? count - 1 - n : n);
        if (zone->Contains(pos))
            return zone;
    }
    return nullptr;
}

bool SheetHeader::IsInsideOutput(const Point& pos) const
{
    const Size size = GetOutputSizePixel();
    return pos.X() >= 0 && pos.Y() >= 0 && pos.X() < size.Width() && pos.Y() < size.Height();
}

void SheetHeader::SetPointerIfOther(PointerStyle style)
{
    // Mouse moves come in quick succession, so the pointer is set only when it really differs.
    if (GetPointer() != Pointer(style))
        ChangePointer(Pointer(style));
}

void SheetHeader::MouseButtonDown(const MouseEvent& event)
{
    if (!m_model || !event.IsLeft() || IsWaiting())
        return;
    m_mousePos = event.GetPosPixel();
    const Rectangle& visible = m_model->GetVisibleRange();
    // The search runs from the last zone. A hidden line's far border lies on that of the line
    // before it, so both zones cover the same pixels; taking the later one lets the user drag the
    // hidden line open again.
    if (const BorderZone* zone = FindZone(m_mousePos, true)) {
        SetPointerIfOther(m_vertical ? POINTER_VSIZEBAR : POINTER_HSIZEBAR);
        m_resizing = 1;
        m_sizingIndex = zone->line;
        m_model->SetSizingLine(int16_t(zone->line));
        const Pair start = m_vertical ? m_model->GetCellPos(visible.Left(), zone->line)
                                      : m_model->GetCellPos(zone->line, visible.Top());
        // Holds the near edge of the line, not the point of the press, so that a drag can work out
        // the whole size from it.
        m_dragStart = Point(start.A(), start.B());
        Send(m_vertical ? CMD_ROWSIZE_START : CMD_COLSIZE_START);
    } else {
        SetPointerIfOther(POINTER_ARROW);
        const int32_t line = LineFromPos(Along(m_mousePos));
        if (m_vertical)
            m_model->MarkRow(line);
        else
            m_model->MarkColumn(line);
        m_selecting = 1;
        Send(CMD_SELECTION_CHANGED);
        // The timer runs only while marking; a size drag never scrolls by itself.
        m_autoScrollTimer.Start();
    }
    // Capture keeps moves and the release coming when the pointer leaves the header, which both
    // dragging and auto-scrolling rely on.
    CaptureMouse();
}

void SheetHeader::MouseMove(const MouseEvent& event)
{
    if (!m_model)
        return;
    m_mousePos = event.GetPosPixel();
    if (event.IsLeft()) {
        if (IsWaiting())
            return;
        if (m_resizing) {
            // With the near edge at 120 and the pointer at 185, the size is 65. At 121 or anywhere
            // before it the result is too small, so the line keeps its last size, though the move
            // command is still sent.
            const int32_t size = Along(m_mousePos) - Along(m_dragStart);
            if (size >= MIN_DRAG_SIZE) {
                if (m_vertical)
                    m_model->SetRowHeight(m_sizingIndex, size);
                else
                    m_model->SetColumnWidth(m_sizingIndex, size);
            }
            Send(m_vertical ? CMD_ROWSIZE_MOVE : CMD_COLSIZE_MOVE);
        } else if (m_selecting) {
            // Outside the header the mark is left alone here; the timer's handler extends it
            // instead, at a steady pace.
            if (IsInsideOutput(m_mousePos)) {
                const int32_t line = LineFromPos(Along(m_mousePos));
                if (m_vertical)
                    m_model->ExtendMarkToRow(line);
                else
                    m_model->ExtendMarkToColumn(line);
            }
            Send(CMD_SELECTION_CHANGED);
        }
        return;
    }
    // Without a button only the pointer changes: the sizing pointer over a border.
    if (IsInsideOutput(m_mousePos)) {
        // Only whether a zone is hit matters here, so the search direction makes no difference.
        const bool overZone = FindZone(m_mousePos, false) != nullptr;
        SetPointerIfOther(!overZone    ? POINTER_ARROW
                          : m_vertical ? POINTER_VSIZEBAR
                                       : POINTER_HSIZEBAR);
    } else {
        // With no button down, a capture still held has outlived its drag and is given back.
        if (IsMouseCaptured())
            ReleaseMouse();
        SetPointerIfOther(POINTER_ARROW);
    }
}

void SheetHeader::MouseButtonUp(const MouseEvent&)
{
    if (IsMouseCaptured())
        ReleaseMouse();
    m_autoScrollTimer.Stop();
    // Sent while the flag is still set, so a receiver that runs within the call still finds
    // IsResizing() true.
    if (m_resizing)
        Send(CMD_SIZE_END);
    m_resizing = 0;
    m_selecting = 0;
}

long SheetHeader::AutoScrollHdl(AutoTimer*)
{
    if (!m_model || IsWaiting())
        return 0;
    const Size size = GetOutputSizePixel();
    // A mouse held still sends no events, so each tick uses the last position stored by a press or
    // move. For a header 300 pixels long, -1 extends the mark backwards, 300 extends it forwards,
    // and 0 to 299 leaves it unchanged.
    const int32_t pos = Along(m_mousePos);
    const int32_t extent = m_vertical ? size.Height() : size.Width();
    const ChangeKind kind = m_vertical ? CK_ROWS : CK_COLUMNS;
    if (pos < 0) {
        if (m_vertical)
            m_model->ExtendMarkUp();
        else
            m_model->ExtendMarkLeft();
        // The kind is stored in the model before the command goes out, so that whoever handles the
        // command can already read it.
        m_model->SetChangeKind(kind);
    } else if (pos >= extent) {
        if (m_vertical)
            m_model->ExtendMarkDown();
        else
            m_model->ExtendMarkRight();
        m_model->SetChangeKind(kind);
    }
    Send(CMD_SELECTION_CHANGED);
    return 0;
}
