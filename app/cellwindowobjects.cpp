// CellWindow: the sheet's objects on the grid pane: placing them as the sheet scrolls, the
// eight handles around the selected one, and moving and resizing it with a dotted XOR frame.
#include "app/cellwindow.h"

#include "core/sheetmodel.h"
#include "objects/sheetobject.h"
#include "resources/resourceids.h"
#include "toolkit/win/brush.h"
#include "toolkit/win/pointer.h"

#include <algorithm>
#include <functional>

namespace {

const int32_t LAST_COLUMN = MAX_COLUMNS - 1;
const int32_t LAST_ROW = MAX_ROWS - 1;

// The drag each handle starts, in the order of the handles.
const DragState HANDLE_DRAGS[CellWindow::HANDLE_COUNT] = {
    DS_SIZE_TOPLEFT, DS_SIZE_TOP,        DS_SIZE_TOPRIGHT, DS_SIZE_LEFT,
    DS_SIZE_RIGHT,   DS_SIZE_BOTTOMLEFT, DS_SIZE_BOTTOM,   DS_SIZE_BOTTOMRIGHT,
};

} // namespace

void CellWindow::AddObject(SheetObject* object)
{
    m_objects.Insert(object);
}

void CellWindow::SelectObject(SheetObject* object, const Point& grabPoint)
{
    m_selectedObject = object;
    m_grabPoint = grabPoint;
}

// The object's window as a rectangle of the pane; a side of size 0 is empty.
Rectangle CellWindow::GetObjectRect(const SheetObject& object) const
{
    return Rectangle(object.GetPosPixel(), object.GetSizePixel());
}

// Objects whose anchor lies in view stand at their anchor cell plus their offset; the others
// are hidden.
void CellWindow::PlaceObjects(const Rectangle& visible)
{
    for (uint32_t i = 0; i < m_objects.Count(); ++i) {
        SheetObject* object = m_objects.GetObject(i);
        if (!object->GetAnchor().IsOver(visible)) {
            if (object->IsVisible())
                object->Hide();
            continue;
        }
        const Rectangle& anchor = object->GetAnchor();
        const Pair cell = m_model->GetCellPos(anchor.Left(), anchor.Top());
        const Point target = Point(cell.A(), cell.B()) + object->GetPixelOffset();
        if (object->GetPosPixel() != target)
            object->ChangePosPixel(target);
        if (!object->IsVisible())
            object->Show();
    }
}

bool CellWindow::DeleteSelectedObject()
{
    if (!m_selectedObject)
        return false;
    if (m_objects.GetPos(m_selectedObject) == LIST_ENTRY_NOTFOUND)
        return true;
    m_objects.Remove(m_selectedObject);
    delete m_selectedObject;
    m_selectedObject = nullptr;
    ShowHandles(false);
    return true;
}

// ---- Handles

// Around the frame F: the top row 6 pixels above F's top, the left column 5 pixels left of
// its left side, the right column and bottom row on F's right and bottom sides.
void CellWindow::PlaceHandles()
{
    const Rectangle& f = m_dragFrame;
    const int32_t left = f.Left();
    const int32_t top = f.Top();
    const int32_t right = f.BottomRight().X();
    const int32_t bottom = f.BottomRight().Y();
    const int32_t cx = (left + right) / 2;
    const int32_t cy = (top + bottom) / 2;
    const Point corners[HANDLE_COUNT] = {
        Point(left - 5, top - 6), Point(cx, top - 6),   Point(right, top - 6),
        Point(left - 5, cy),      Point(right, cy),     Point(left - 5, bottom),
        Point(cx, bottom),        Point(right, bottom),
    };
    for (uint16_t i = 0; i < HANDLE_COUNT; ++i)
        m_handles[i]->ChangePosPixel(corners[i]);
}

void CellWindow::ShowHandles(bool show)
{
    for (const std::unique_ptr<SizeHandle>& handle : m_handles)
        show ? handle->Show() : handle->Hide();
}

void CellWindow::EnableHandles()
{
    for (const std::unique_ptr<SizeHandle>& handle : m_handles) {
        handle->Enable();
        handle->ToTop();
    }
    ChangePointer(Pointer(POINTER_ARROW));
}

void CellWindow::DisableHandles()
{
    for (const std::unique_ptr<SizeHandle>& handle : m_handles)
        handle->Disable();
    ChangePointer(Pointer(POINTER_CROSS));
}

long CellWindow::HandleHdl(Button* handle)
{
    if (!m_selectedObject || !m_model)
        return 0;
    for (uint16_t i = 0; i < HANDLE_COUNT; ++i) {
        if (m_handles[i].get() != handle)
            continue;
        m_dragState = HANDLE_DRAGS[i];
        DisableHandles();
        StartHandleDrag();
    }
    return 0;
}

// ---- The drag

void CellWindow::DrawDragFrame()
{
    Push();
    ResetClip();
    ChangeRasterOp(ROP_XOR);
    ChangePen(m_xorPen);
    ChangeFillInBrush(Brush(BRUSH_NULL));
    DrawRect(m_dragFrame);
    Pop();
}

void CellWindow::StartObjectMove()
{
    if (!m_selectedObject || !m_model)
        return;
    m_dragFrame = GetObjectRect(*m_selectedObject);
    m_grabOffset = m_grabPoint;
    // The pane takes the mouse from the object.
    m_selectedObject->ToTop();
    m_selectedObject->Disable();
    DrawDragFrame();
    m_mousePos = m_dragFrame.TopLeft() + m_grabOffset;
    CaptureMouse();
    m_autoScrollTimer.Start();
    PlaceHandles();
    ShowHandles(true);
    ChangePointer(Pointer(ResId(PTR_MOVE_OBJECT)));
    m_dragState = DS_MOVE;
}

void CellWindow::StartHandleDrag()
{
    m_dragFrame = GetObjectRect(*m_selectedObject);
    m_selectedObject->Disable();
    DrawDragFrame();
    CaptureMouse();
    m_autoScrollTimer.Start();
}

// A resize changes the sides its handle names; the frame is then justified, so that a side
// dragged past the opposite one turns it over.
void CellWindow::DragFrameTo(const Point& pos)
{
    DrawDragFrame();
    Rectangle& f = m_dragFrame;
    const int32_t x = pos.X();
    const int32_t y = pos.Y();
    switch (m_dragState) {
    case DS_SIZE_TOPLEFT:
        f = Rectangle(x, y, f.Right(), f.Bottom());
        break;
    case DS_SIZE_TOP:
        f.Top() = y;
        break;
    case DS_SIZE_TOPRIGHT:
        f.Right() = x;
        f.Top() = y;
        break;
    case DS_SIZE_LEFT:
        f.Left() = x;
        break;
    case DS_SIZE_RIGHT:
        f.Right() = x;
        break;
    case DS_SIZE_BOTTOMLEFT:
        f.Bottom() = y;
        f.Left() = x;
        break;
    case DS_SIZE_BOTTOMRIGHT:
        f.Bottom() = y;
        f.Right() = x;
        break;
    case DS_SIZE_BOTTOM:
        f.Bottom() = y;
        break;
    default: // DS_MOVE
        f.ChangePos(pos - m_grabOffset);
        break;
    }
    f.Justify();
    DrawDragFrame();
}

// The mouse is held outside the pane: the sheet scrolls one line that way and the frame stays
// where it is in the pane, so the object moves over the cells.
void CellWindow::AutoScrollObject()
{
    m_model->SetChangeKind(CK_ALL);
    DrawDragFrame();
    const Size size = GetOutputSizePixel();
    if (m_mousePos.X() < 0)
        m_model->ScrollLeft();
    if (m_mousePos.X() >= size.Width())
        m_model->ScrollRight();
    if (m_mousePos.Y() < 0)
        m_model->ScrollUp();
    if (m_mousePos.Y() >= size.Height())
        m_model->ScrollDown();
    SendSelectionChanged();
    DrawDragFrame();
}

void CellWindow::FinishObjectDrag()
{
    DrawDragFrame();
    if (!m_selectedObject)
        return;
    m_selectedObject->Enable();
    EndObjectDrag();
    m_selectedObject->Invalidate();
    Invalidate(GetObjectRect(*m_selectedObject));
    Update();
    ChangePointer(Pointer(POINTER_ARROW));
}

namespace {

// The lines of one axis as a drag frame's sides meet them: the visible lines first..last of
// the sheet's lines 0..lastLine, and their sizes in pixels.
struct LineAxis
{
    int32_t first;
    int32_t last;
    int32_t lastLine;
    std::function<int32_t(int32_t)> size;
};

// A near (left or top) side at pixel pos: the line it lies in and its distance from the line's
// start; a side exactly on a boundary counts to the end of the line before it. Beyond the
// first line it is held at (0, 0), beyond the last at the last line's end.
void AnchorNearSide(const LineAxis& axis, int32_t pos, int32_t& line, int32_t& offset)
{
    line = axis.first;
    offset = 0;
    if (pos < 0) {
        int32_t l = axis.first - 1;
        for (; l >= 0 && pos < 0; --l)
            pos += axis.size(l);
        line = pos < 0 ? 0 : l + 1;
        offset = pos < 0 ? 0 : pos;
    } else if (pos > 0) {
        int32_t l = axis.first;
        for (; l <= axis.lastLine && pos > 0; ++l)
            pos -= axis.size(l);
        line = std::min(l - 1, axis.lastLine);
        offset = pos > 0 ? axis.size(axis.lastLine) : axis.size(l - 1) + pos;
    }
}

// A far (right or bottom) side at pixel pos: the line it lies in, held at 0 and lastLine.
int32_t AnchorFarSide(const LineAxis& axis, int32_t pos)
{
    int32_t extent = 0;
    for (int32_t l = axis.first; l <= axis.last; ++l)
        extent += axis.size(l);
    if (pos > extent) {
        int32_t l = axis.last + 1;
        for (; l <= axis.lastLine && pos > extent; ++l)
            pos -= axis.size(l);
        return std::min(l - 1, axis.lastLine);
    }
    if (pos < extent) {
        int32_t l = axis.last;
        for (; l >= 0 && pos < extent; --l)
            pos += axis.size(l);
        return std::max(l + 1, 0);
    }
    return axis.last;
}

} // namespace

// The final frame becomes the object's anchor and offset; the window then stands where they
// put it, which differs from the frame only where a side was held at the sheet's edge.
void CellWindow::EndObjectDrag()
{
    Rectangle& f = m_dragFrame;
    const Rectangle& v = m_model->GetVisibleRange();
    const SheetModel& model = *m_model;
    const LineAxis columns{v.Left(), v.Right(), LAST_COLUMN,
                           [&model](int32_t c) { return int32_t(model.GetColumnWidth(c)); }};
    const LineAxis rows{v.Top(), v.Bottom(), LAST_ROW,
                        [&model](int32_t r) { return int32_t(model.GetRowHeight(r)); }};
    int32_t left = 0, offsetX = 0, top = 0, offsetY = 0;
    AnchorNearSide(columns, f.Left(), left, offsetX);
    AnchorNearSide(rows, f.Top(), top, offsetY);
    const int32_t right = AnchorFarSide(columns, f.BottomRight().X());
    const int32_t bottom = AnchorFarSide(rows, f.BottomRight().Y());
    m_selectedObject->SetPixelOffset(Point(offsetX, offsetY));
    m_selectedObject->SetAnchor(Rectangle(left, top, right, bottom));
    const Pair cell = m_model->GetCellPos(left, top);
    f.ChangePos(Point(cell.A() + offsetX, cell.B() + offsetY));
    m_selectedObject->SetPosSizePixel(f.TopLeft(), f.GetSize());
    m_model->IncludeInUsedArea(left, top);
    PlaceHandles();
    EnableHandles();
}
