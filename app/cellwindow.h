#pragma once
// The grid pane of a sheet window: cells, grid lines, mark and cursor, mouse marking, the
// tracking line of a header size drag, and the sheet's objects with their handles.
#include "app/sizehandle.h"
#include "objects/objectpane.h"
#include "toolkit/tools/list.h"
#include "toolkit/tools/pair.h"
#include "toolkit/tools/rectangle.h"
#include "toolkit/win/pen.h"
#include "toolkit/win/timer.h"
#include "toolkit/win/window.h"

#include <cstdint>
#include <memory>

class SheetModel;
class SheetObject;
class String;

/// What the mouse is doing on the pane.
enum DragState : uint16_t
{
    DS_IDLE = 0,
    DS_SELECTING = 1, // marking cells with the left button
    DS_SIZE_TOPLEFT = 2,
    DS_SIZE_TOP = 3,
    DS_SIZE_TOPRIGHT = 4,
    DS_SIZE_LEFT = 5,
    DS_SIZE_RIGHT = 6,
    DS_SIZE_BOTTOMLEFT = 7,
    DS_SIZE_BOTTOMRIGHT = 8,
    DS_SIZE_BOTTOM = 9,
    DS_MOVE = 10 // moving the selected sheet object
};

/// The pane that shows one SheetModel, owned by its sheet window. All positions are pixels of
/// the pane; a cell's position is SheetModel::GetCellPos (negative left of and above the
/// scroll origin) and its rectangle runs to position + (width - 1, height - 1).
///
/// The pane never calls its sheet window: after the mouse changed the cursor or the mark it
/// sends CMD_SELECTION_CHANGED through the main frame, and the sheet window calls back.
///
/// The cursor is an XOR frame and the mark an inversion, drawn straight into the pane's image:
/// UpdateCursorAndMark changes only what differs from what it drew last (the drawn cursor and
/// drawn mark), and Paint redraws exactly that drawn state, so a repaint in between never
/// leaves a cell inverted twice.
///
/// The sheet's objects (charts, embedded objects) are child windows of the pane, kept in the
/// order they were added; the pane owns them. Paint places and shows those whose anchor lies
/// in view. A pressed object becomes the selected one (through ObjectPane); the sheet window
/// then calls StartObjectMove. Moving and resizing draw a dotted XOR frame that follows the
/// mouse; on release the frame becomes the object's anchor cells and pixel offset.
class CellWindow : public Window, public ObjectPane
{
public:
    explicit CellWindow(Window* parent);
    ~CellWindow() override;

    // Set-up by the sheet window
    void SetModel(SheetModel* model) { m_model = model; }
    SheetModel* GetModel() const { return m_model; }
    /// The cell at which the cursor frame counts as drawn.
    void SetDrawnCursor(const Pair& cell) { m_drawnCursor = cell; }
    const Pair& GetDrawnCursor() const { return m_drawnCursor; }
    const Rectangle& GetDrawnMark() const { return m_drawnMark; }

    // Drawing
    void Paint(const Rectangle& rect) override;
    /// Grid, backgrounds, texts, mark and cursor of the cells left..right, top..bottom.
    void PaintRange(const Rectangle& cells);
    /// The column from which the texts of row are painted so that a text standing left of
    /// left (even left of the scroll origin) spills into the range from its own cell.
    int32_t FindTextStart(int32_t left, int32_t row) const;
    /// Draws (or, drawn again, removes) the XOR cursor frame of a cell.
    void DrawCursor(const Pair& cell);
    /// Brings the drawn cursor and mark into line with the model's, changing only the cells
    /// whose state differs.
    void UpdateCursorAndMark();
    /// The cell under a pixel of the pane (0..255, 0..8191; a pixel on a boundary belongs to
    /// the cell before it).
    Pair CellFromPixel(const Point& pos) const;
    /// The edit line's text shown live in its cell, unaligned, over the cell's background.
    void PaintCellText(int32_t column, int32_t row, const String& text);
    /// The pixel rectangle of a cell (empty for a column or row of size 0).
    Rectangle GetCellRect(int32_t column, int32_t row) const;

    // The tracking line of a header size drag at the model's sizing line
    void StartColumnSizing();
    void MoveColumnSizing();
    void StartRowSizing();
    void MoveRowSizing();
    void EndSizing();

    // Sheet objects
    /// Appends a hidden object made with this pane as parent and takes it over; the next
    /// Paint places and shows it.
    void AddObject(SheetObject* object);
    uint32_t GetObjectCount() const { return m_objects.Count(); }
    /// In the order they were added; nullptr past the end.
    SheetObject* GetObject(uint32_t index) const { return m_objects.GetObject(index); }
    /// The object last clicked, or nullptr.
    SheetObject* GetSelectedObject() const { return m_selectedObject; }
    void SelectObject(SheetObject* object, const Point& grabPoint) override;
    /// Starts moving the selected object.
    void StartObjectMove();
    /// False when no object is selected (then the clipboard's Delete works on cells).
    bool DeleteSelectedObject();
    /// The frame of the move or size drag (pane pixels).
    const Rectangle& GetDragFrame() const { return m_dragFrame; }
    /// The eight handles: top left, top, top right, left, right, bottom left, bottom, bottom
    /// right.
    static constexpr uint16_t HANDLE_COUNT = 8;
    SizeHandle& GetHandle(uint16_t index) { return *m_handles[index]; }
    long HandleHdl(Button* handle);

    // Mouse
    void MouseButtonDown(const MouseEvent& event) override;
    void MouseMove(const MouseEvent& event) override;
    void MouseButtonUp(const MouseEvent& event) override;
    long AutoScrollHdl(AutoTimer* timer);
    DragState GetDragState() const { return m_dragState; }

private:
    // Sheet objects (cellwindowobjects.cpp)
    void PlaceObjects(const Rectangle& visible);
    Rectangle GetObjectRect(const SheetObject& object) const;
    void StartHandleDrag();
    void PlaceHandles();
    void ShowHandles(bool show);
    void EnableHandles();
    void DisableHandles();
    void DrawDragFrame();
    void DragFrameTo(const Point& pos);
    void AutoScrollObject();
    void FinishObjectDrag();
    void EndObjectDrag();
    bool IsObjectDrag() const { return m_dragState >= DS_SIZE_TOPLEFT && m_dragState <= DS_MOVE; }

    Rectangle FindRepaintCells(const Rectangle& update, const Rectangle& visible) const;
    void PaintGrid(const Rectangle& cells);
    void PaintBackgrounds(const Rectangle& cells);
    void PaintTexts(const Rectangle& cells);
    void PaintMark(const Rectangle& cells);
    void InvertCell(int32_t column, int32_t row);
    void ResetClip();
    void DrawSizingLine();
    void PlaceSizingLine();
    bool IsInsideOutput(const Point& pos) const;
    void SendSelectionChanged();

    SheetModel* m_model = nullptr; // not owned
    Pair m_drawnCursor = Pair(-1, -1);
    Point m_mousePos;
    Point m_sizingBase[2];       // the line through the sized line's top-left corner
    Point m_sizingLine[2];       // the tracking line as drawn
    bool m_sizingColumn = false; // the tracking line is a column's (else a row's)
    bool m_sizing = false;       // the tracking line is shown
    Rectangle m_drawnMark;
    AutoTimer m_autoScrollTimer;
    Pen m_gridPen;
    Pen m_xorPen;
    // The sheet objects on the pane: the one clicked last, where it was grabbed, and the frame
    // of a move or size drag.
    SheetObject* m_selectedObject = nullptr;
    Point m_grabPoint;
    Point m_grabOffset;
    Rectangle m_dragFrame;
    DragState m_dragState = DS_IDLE;
    Rectangle m_updateRect;      // the area Paint was asked for (everything outside Paint)
    List<SheetObject> m_objects; // the sheet's objects, in the order they were added; owned
    std::unique_ptr<SizeHandle> m_handles[HANDLE_COUNT]; // hidden until an object is pressed
};
