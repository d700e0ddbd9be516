#pragma once
// Everything that lies on a sheet above the cells: charts and embedded objects.
#include "toolkit/tools/pair.h"
#include "toolkit/tools/rectangle.h"
#include "toolkit/win/mouseevent.h"
#include "toolkit/win/timer.h"
#include "toolkit/win/window.h"

#include <cstdint>

class ObjectPane;
class OutputDevice;

/// The kinds of sheet object; the numbers choose the document record of an object.
enum ObjectType : uint16_t
{
    OT_BASE = 0,  // SheetObject itself, never placed on a sheet
    OT_CHART = 1, // ChartObject
    OT_OBJECT = 2 // an embedded object of another program
};

/// A borderless child window of the grid pane, anchored to a rectangle of cells plus a pixel
/// offset of its top-left corner from the top-left corner of the anchor's first cell. The
/// anchor and the offset are its persistent place (the grid pane sets them when a drag ends,
/// printing and the document use them); the window's place in the pane follows from them.
/// The grid pane's object list owns it and deletes it through this virtual destructor.
/// Every object shows the same pointer (the program's pointer 1000), paints white where it
/// draws nothing, and is selected by a left press.
class SheetObject : public Window
{
public:
    /// A hidden child of parent at pixelRect (pane pixels; a right or bottom side RECT_EMPTY
    /// gives width or height 0), anchored to the cells anchor with offset (0, 0). pane is the
    /// grid pane's side of the object (nullptr: a pane that selects nothing); it outlives the
    /// object.
    SheetObject(Window* parent, ObjectPane* pane, const Rectangle& anchor,
                const Rectangle& pixelRect);
    ~SheetObject() override;

    // What the object is, and its content on any device
    virtual ObjectType GetType() const;
    /// Draws the content into rect, in the device's current logical units; an empty rect means
    /// the whole output area. The device's state is the same afterwards. Nothing here.
    virtual void Draw(OutputDevice& device, const Rectangle& rect);

    // Place on the sheet
    /// Left column, top row, right column, bottom row of the cells the object covers.
    const Rectangle& GetAnchor() const { return m_anchor; }
    void SetAnchor(const Rectangle& anchor) { m_anchor = anchor; }
    /// Pixels from the anchor's top-left cell to the window's top-left corner.
    const Point& GetPixelOffset() const { return m_pixelOffset; }
    void SetPixelOffset(const Point& offset) { m_pixelOffset = offset; }

    // Window handlers
    /// A left press selects the object in its pane (grab point: the press position) and
    /// sends the select command; other buttons do nothing.
    void MouseButtonDown(const MouseEvent& event) override;
    /// Cancels a press still waiting for its delay (PressWithDelay).
    void MouseButtonUp(const MouseEvent& event) override;
    /// White, no outline, over the area to repaint.
    void Paint(const Rectangle& rect) override;

protected:
    ObjectPane& GetPane() const { return *m_pane; }

    // Press, hold, move: what charts and embedded objects do with the left button
    /// A single left press selects the object (and so starts its move) only when the button
    /// is still down after moveDelayMs; a release before cancels it, and a double click calls
    /// OpenObject instead. Other buttons do nothing.
    void PressWithDelay(const MouseEvent& event);
    /// Cancels a pending press (a release, or an object going).
    void CancelPress();
    void SetMoveDelay(uint32_t moveDelayMs) { m_moveTimer.ChangeTimeout(moveDelayMs); }
    /// What a double click opens (the options, the server); nothing here.
    virtual void OpenObject();

private:
    long MoveTimeoutHdl(Timer* timer);

    ObjectPane* m_pane; // not owned
    Timer m_moveTimer;  // the Toolkit's default timeout unless SetMoveDelay changes it
    MouseEvent m_pendingClick;
    Rectangle m_anchor;
    Point m_pixelOffset;
};
