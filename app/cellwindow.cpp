#include "app/cellwindow.h"

#include "core/sheethost.h"
#include "core/sheetmodel.h"
#include "objects/sheetobject.h"
#include "resources/commandids.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/application.h"
#include "toolkit/win/brush.h"
#include "toolkit/win/color.h"
#include "toolkit/win/region.h"

#include <algorithm>

namespace {

const uint32_t AUTO_SCROLL_MS = 100;
const int32_t LAST_COLUMN = MAX_COLUMNS - 1;
const int32_t LAST_ROW = MAX_ROWS - 1;

// While a long operation runs, the mouse must not move the cursor, the mark or the origin: the
// operation works on them, and the commands that would redraw them are dropped meanwhile.
bool IsWaiting()
{
    const Application* app = GetpApp();
    return app && app->IsWait();
}

// Whether the strip of one line (both ends included) meets the update range of that axis.
bool StripMeets(int32_t from, int32_t to, int32_t updateFrom, int32_t updateTo)
{
    return from <= updateTo && to >= updateFrom;
}

} // namespace

CellWindow::CellWindow(Window* parent)
    : Window(parent, WB_CLIPCHILDREN), m_gridPen(Color(COL_LIGHTGRAY), 0, PEN_SOLID),
      m_xorPen(Color(COL_BLACK), 0, PEN_DOT)
{
    ChangeMapMode(MapMode(MAP_PIXEL));
    ChangeBackgroundBrush(Brush(Color(COL_WHITE)));
    m_updateRect = Rectangle(0, 0, INT32_MAX / 2, INT32_MAX / 2);
    ResetClip();
    m_autoScrollTimer.ChangeTimeout(AUTO_SCROLL_MS);
    m_autoScrollTimer.ChangeTimeoutHdl(Link(this, &CellWindow::AutoScrollHdl));
    for (std::unique_ptr<SizeHandle>& handle : m_handles) {
        handle = std::make_unique<SizeHandle>(this);
        handle->ChangeClickHdl(Link(this, &CellWindow::HandleHdl));
        handle->Hide();
    }
}

// The objects go before the handles, pens and timer.
CellWindow::~CellWindow()
{
    m_autoScrollTimer.Stop();
    if (IsMouseCaptured())
        ReleaseMouse();
    m_selectedObject = nullptr;
    while (SheetObject* object = m_objects.Remove(uint32_t(0)))
        delete object;
}

// "No clip" is kept as a clip to the whole pane: drawing that switches clipping off between two
// clipped paints can leave the next paint's clip to the update area ignored by the drawing
// engine, so the pane never switches it off.
void CellWindow::ResetClip()
{
    ChangeClipRegion(Region(Rectangle(-0x4000, -0x4000, 0x3FFF, 0x3FFF)));
}

Rectangle CellWindow::GetCellRect(int32_t column, int32_t row) const
{
    const Pair pos = m_model->GetCellPos(column, row);
    return Rectangle(Point(pos.A(), pos.B()),
                     Size(m_model->GetColumnWidth(column), m_model->GetRowHeight(row)));
}

// ---- Painting

void CellWindow::Paint(const Rectangle& rect)
{
    if (!m_model)
        return;
    const Size size = GetOutputSizePixel();
    const Rectangle visible = m_model->UpdateVisibleRange(Pair(size.Width(), size.Height()));
    m_updateRect = rect;
    m_updateRect.Justify();
    PlaceObjects(visible);
    PaintRange(FindRepaintCells(rect, visible));
    m_updateRect = Rectangle(0, 0, INT32_MAX / 2, INT32_MAX / 2);
}

// The columns and rows whose strips the update rectangle meets; when none does, the first
// visible one, so that there is always a range to paint.
Rectangle CellWindow::FindRepaintCells(const Rectangle& update, const Rectangle& visible) const
{
    Rectangle u = update;
    u.Justify();
    const Size size = GetOutputSizePixel();
    Rectangle cells(visible.Left(), visible.Top(), visible.Left(), visible.Top());
    bool found = false;
    int32_t x = 0;
    for (int32_t c = visible.Left(); c <= visible.Right(); ++c) {
        const int32_t w = m_model->GetColumnWidth(c);
        if (StripMeets(x, x + w, u.Left(), u.Right()) && 0 <= u.Bottom() &&
            size.Height() >= u.Top()) {
            if (!found)
                cells.Left() = c;
            cells.Right() = c;
            found = true;
        }
        x += w;
    }
    found = false;
    int32_t y = 0;
    for (int32_t r = visible.Top(); r <= visible.Bottom(); ++r) {
        const int32_t h = m_model->GetRowHeight(r);
        if (StripMeets(y, y + h, u.Top(), u.Bottom()) && 0 <= u.Right() &&
            size.Width() >= u.Left()) {
            if (!found)
                cells.Top() = r;
            cells.Bottom() = r;
            found = true;
        }
        y += h;
    }
    return cells;
}

void CellWindow::PaintRange(const Rectangle& cells)
{
    if (!m_model)
        return;
    if (m_model->HasGridLines())
        PaintGrid(cells);
    PaintBackgrounds(cells);
    PaintTexts(cells);
    ResetClip();
    PaintMark(cells);
    DrawCursor(m_drawnCursor);
}

// Each cell's left and top edge; the right and bottom edges of the range are the next cells'.
void CellWindow::PaintGrid(const Rectangle& cells)
{
    const Pair first = m_model->GetCellPos(cells.Left(), cells.Top());
    const Pair last = m_model->GetCellPos(cells.Right(), cells.Bottom());
    const int32_t bottom = last.B() + m_model->GetRowHeight(cells.Bottom());
    const int32_t right = last.A() + m_model->GetColumnWidth(cells.Right());
    ChangePen(m_gridPen);
    for (int32_t c = cells.Left(); c <= cells.Right(); ++c) {
        const int32_t x = m_model->GetCellPos(c, cells.Top()).A();
        DrawLine(Point(x, first.B()), Point(x, bottom));
    }
    for (int32_t r = cells.Top(); r <= cells.Bottom(); ++r) {
        const int32_t y = m_model->GetCellPos(cells.Left(), r).B();
        DrawLine(Point(first.A(), y), Point(right, y));
    }
}

// White is the pane's own background, so only other colours are filled.
void CellWindow::PaintBackgrounds(const Rectangle& cells)
{
    ChangePen(Pen(PEN_NULL));
    for (int32_t c = cells.Left(); c <= cells.Right(); ++c) {
        for (int32_t r = cells.Top(); r <= cells.Bottom(); ++r) {
            const Cell* record = m_model->GetEffectiveCell(c, r);
            if (!record || record->GetBackground() == COL_WHITE)
                continue;
            const Rectangle rect = GetCellRect(c, r);
            if (rect.IsEmpty())
                continue;
            ChangeFillInBrush(Brush(Color(ColorName(record->GetBackground()))));
            DrawRect(rect);
        }
    }
}

void CellWindow::PaintTexts(const Rectangle& cells)
{
    for (int32_t r = cells.Top(); r <= cells.Bottom(); ++r) {
        for (int32_t c = FindTextStart(cells.Left(), r); c <= cells.Right(); ++c) {
            const Cell* cell = m_model->GetCell(c, r);
            if (!cell)
                continue;
            const Rectangle cellRect = GetCellRect(c, r);
            if (cellRect.IsEmpty())
                continue; // a hidden line shows nothing, and lends nothing to a spill
            Rectangle textRect = cellRect;
            // A text, filled ones too, runs over the empty neighbours up to the range's right
            // column, as on paper.
            if (!cell->IsNumberOrEmpty()) {
                for (int32_t next = c + 1; next <= cells.Right(); ++next) {
                    const Cell* neighbour = m_model->GetCell(next, r);
                    if (neighbour && !neighbour->value.IsEmpty())
                        break;
                    textRect.Right() += m_model->GetColumnWidth(next);
                }
            }
            // A cell whose text cannot reach the update area is left alone: drawing it would
            // only repeat pixels that are there already.
            if (!textRect.IsOver(m_updateRect))
                continue;
            const Font* font = m_model->GetFontAt(cell->font);
            cell->Paint(*this, cellRect, textRect, font ? *font : m_model->GetDefaultFont());
        }
    }
}

void CellWindow::PaintMark(const Rectangle& cells)
{
    const Rectangle marked = m_drawnMark.GetIntersection(cells);
    if (marked.IsEmpty())
        return;
    const Pair first = m_model->GetCellPos(marked.Left(), marked.Top());
    const Pair last = m_model->GetCellPos(marked.Right(), marked.Bottom());
    const int32_t right = last.A() + m_model->GetColumnWidth(marked.Right()) - 1;
    const int32_t bottom = last.B() + m_model->GetRowHeight(marked.Bottom()) - 1;
    if (right < first.A() || bottom < first.B())
        return; // only lines of size 0
    HighlightRect(Rectangle(first.A(), first.B(), right, bottom));
}

int32_t CellWindow::FindTextStart(int32_t left, int32_t row) const
{
    for (int32_t b = std::min(left, LAST_COLUMN); b >= 0; --b) {
        const Cell* cell = m_model->GetCell(b, row);
        if (!cell || cell->value.IsEmpty())
            continue;
        return cell->IsNumberOrEmpty() ? left : b;
    }
    return left;
}

void CellWindow::DrawCursor(const Pair& cell)
{
    if (!m_model || !IsCellPosition(cell.A(), cell.B()))
        return;
    const Pair pos = m_model->GetCellPos(cell.A(), cell.B());
    const Point start(pos.A() + 1, pos.B() + 1);
    const Point end(start.X() + m_model->GetColumnWidth(cell.A()),
                    start.Y() + m_model->GetRowHeight(cell.B()));
    // Drawn under whatever clip is set: PaintCellText restores only the part inside its cell.
    Push();
    ChangeRasterOp(ROP_XOR);
    ChangePen(Pen(Color(COL_BLACK), 2, PEN_SOLID));
    ChangeFillInBrush(Brush(BRUSH_NULL));
    DrawRect(Rectangle(start, end));
    Pop();
}

void CellWindow::InvertCell(int32_t column, int32_t row)
{
    const Rectangle rect = GetCellRect(column, row);
    if (!rect.IsEmpty())
        HighlightRect(rect);
}

void CellWindow::UpdateCursorAndMark()
{
    if (!m_model)
        return;
    ResetClip();
    // The new frame first, then the old one goes: the cursor never disappears meanwhile.
    if (m_model->GetCursor() != m_drawnCursor) {
        DrawCursor(m_model->GetCursor());
        DrawCursor(m_drawnCursor);
        m_drawnCursor = m_model->GetCursor();
    }
    const Rectangle& mark = m_model->GetMark();
    if (mark == m_drawnMark)
        return;
    Rectangle changed = m_drawnMark.GetUnion(mark);
    changed.Intersection(m_model->GetVisibleRange());
    if (!changed.IsEmpty()) {
        for (int32_t c = changed.Left(); c <= changed.Right(); ++c) {
            for (int32_t r = changed.Top(); r <= changed.Bottom(); ++r) {
                const Point cell(c, r);
                if (m_drawnMark.IsInside(cell) != mark.IsInside(cell))
                    InvertCell(c, r);
            }
        }
    }
    m_drawnMark = mark;
}

Pair CellWindow::CellFromPixel(const Point& pos) const
{
    const Rectangle& visible = m_model->GetVisibleRange();
    const int32_t x = std::max(0, pos.X());
    const int32_t y = std::max(0, pos.Y());
    int32_t column = visible.Left();
    int64_t sum = m_model->GetColumnWidth(column);
    while (sum < x && column < LAST_COLUMN)
        sum += m_model->GetColumnWidth(++column);
    int32_t row = visible.Top();
    sum = m_model->GetRowHeight(row);
    while (sum < y && row < LAST_ROW)
        sum += m_model->GetRowHeight(++row);
    return Pair(column, row);
}

void CellWindow::PaintCellText(int32_t column, int32_t row, const String& text)
{
    if (!m_model || !IsCellPosition(column, row))
        return;
    const Rectangle rect = GetCellRect(column, row);
    if (rect.IsEmpty())
        return;
    const Cell* record = m_model->GetEffectiveCell(column, row);
    const Font* font = record ? m_model->GetFontAt(record->font) : nullptr;
    ChangeClipRegion(Region(rect));
    ChangePen(Pen(PEN_NULL));
    ChangeFillInBrush(
        Brush(Color(ColorName(record ? record->GetBackground() : uint8_t(COL_WHITE)))));
    DrawRect(rect);
    if (m_model->HasGridLines()) {
        const Point p = rect.TopLeft();
        ChangePen(m_gridPen);
        DrawLine(p, Point(p.X(), p.Y() + rect.GetHeight()));
        DrawLine(p, Point(p.X() + rect.GetWidth(), p.Y()));
    }
    ChangeFont(font ? *font : m_model->GetDefaultFont());
    DrawText(rect.TopLeft(), text);
    // The part of a cursor frame inside the cell was painted over.
    DrawCursor(m_drawnCursor);
    ResetClip();
}

// ---- Tracking line of a size drag

// XOR is selected only around each line, so that a repaint during the drag draws normally.
void CellWindow::DrawSizingLine()
{
    Push();
    ResetClip();
    ChangeRasterOp(ROP_XOR);
    ChangePen(m_xorPen);
    DrawLine(m_sizingLine[0], m_sizingLine[1]);
    Pop();
}

void CellWindow::StartColumnSizing()
{
    if (!m_model)
        return;
    EndSizing();
    const int32_t column = m_model->GetSizingLine();
    const Pair pos = m_model->GetCellPos(column, m_model->GetVisibleRange().Top());
    m_sizingBase[0] = Point(pos.A(), pos.B());
    m_sizingBase[1] = Point(pos.A(), pos.B() + GetOutputSizePixel().Height());
    m_sizingColumn = true;
    PlaceSizingLine();
    DrawSizingLine();
    m_sizing = true;
}

void CellWindow::StartRowSizing()
{
    if (!m_model)
        return;
    EndSizing();
    const int32_t row = m_model->GetSizingLine();
    const Pair pos = m_model->GetCellPos(m_model->GetVisibleRange().Left(), row);
    m_sizingBase[0] = Point(pos.A(), pos.B());
    m_sizingBase[1] = Point(pos.A() + GetOutputSizePixel().Width(), pos.B());
    m_sizingColumn = false;
    PlaceSizingLine();
    DrawSizingLine();
    m_sizing = true;
}

// The line at the far edge of the line being sized: the right edge of a column, the bottom
// edge of a row.
void CellWindow::PlaceSizingLine()
{
    const int32_t line = m_model->GetSizingLine();
    const Point shift = m_sizingColumn ? Point(m_model->GetColumnWidth(line), 0)
                                       : Point(0, m_model->GetRowHeight(line));
    m_sizingLine[0] = m_sizingBase[0] + shift;
    m_sizingLine[1] = m_sizingBase[1] + shift;
}

void CellWindow::MoveColumnSizing()
{
    if (!m_sizing || !m_sizingColumn)
        return;
    DrawSizingLine();
    PlaceSizingLine();
    DrawSizingLine();
}

void CellWindow::MoveRowSizing()
{
    if (!m_sizing || m_sizingColumn)
        return;
    DrawSizingLine();
    PlaceSizingLine();
    DrawSizingLine();
}

void CellWindow::EndSizing()
{
    if (!m_sizing)
        return;
    DrawSizingLine();
    m_sizing = false;
}

// ---- Mouse

bool CellWindow::IsInsideOutput(const Point& pos) const
{
    const Size size = GetOutputSizePixel();
    return pos.X() >= 0 && pos.Y() >= 0 && pos.X() < size.Width() && pos.Y() < size.Height();
}

void CellWindow::SendSelectionChanged()
{
    GetSheetHost().SendCommand(CMD_SELECTION_CHANGED);
}

void CellWindow::MouseButtonDown(const MouseEvent& event)
{
    if (!m_model || IsWaiting())
        return;
    m_selectedObject = nullptr;
    if (!event.IsLeft())
        return;
    ShowHandles(false);
    Update();
    m_model->ClearMark();
    m_model->SetCursor(CellFromPixel(event.GetPosPixel()));
    m_mousePos = event.GetPosPixel();
    SendSelectionChanged();
    CaptureMouse();
    m_autoScrollTimer.Start();
    m_dragState = DS_SELECTING;
}

void CellWindow::MouseMove(const MouseEvent& event)
{
    if (!m_model || !event.IsLeft())
        return;
    m_mousePos = event.GetPosPixel();
    if (!IsInsideOutput(m_mousePos) || IsWaiting())
        return;
    if (m_dragState == DS_SELECTING) {
        m_model->SetMarkEnd(CellFromPixel(m_mousePos));
        SendSelectionChanged();
    } else if (IsObjectDrag()) {
        DragFrameTo(m_mousePos);
    }
}

long CellWindow::AutoScrollHdl(AutoTimer*)
{
    if (!m_model || IsInsideOutput(m_mousePos) || IsWaiting())
        return 0;
    if (m_dragState == DS_MOVE) {
        AutoScrollObject();
        return 0;
    }
    if (m_dragState != DS_SELECTING)
        return 0;
    const Size size = GetOutputSizePixel();
    // Each side on its own: beyond a corner the mark grows both ways.
    if (m_mousePos.X() < 0)
        m_model->ExtendMarkLeft();
    if (m_mousePos.X() >= size.Width())
        m_model->ExtendMarkRight();
    if (m_mousePos.Y() < 0)
        m_model->ExtendMarkUp();
    if (m_mousePos.Y() >= size.Height())
        m_model->ExtendMarkDown();
    SendSelectionChanged();
    return 0;
}

void CellWindow::MouseButtonUp(const MouseEvent&)
{
    m_autoScrollTimer.Stop();
    if (IsMouseCaptured())
        ReleaseMouse();
    if (IsObjectDrag())
        FinishObjectDrag();
    else if (m_selectedObject)
        m_selectedObject->Enable();
    m_dragState = DS_IDLE;
}
