/*
 * Gives objects on a sheet their window: a left press selects the object through its pane, then
 * sends the select command. PressWithDelay puts this off, so that a single click waits for the
 * timer and any other click count opens the object at once.
 */
#include "objects/sheetobject.h"

#include "objects/objectpane.h"
#include "resources/commandids.h"
#include "resources/resourceids.h"
#include "toolkit/win/brush.h"
#include "toolkit/win/pen.h"
#include "toolkit/win/pointer.h"

// A missing pane is replaced by the one from GetNone, so that m_pane can be used without a test
// for null.
SheetObject::SheetObject(Window* parent, ObjectPane* pane, const Rectangle& anchor,
                         const Rectangle& pixelRect)
    : Window(parent, 0), m_pane(pane ? pane : &ObjectPane::GetNone()), m_anchor(anchor)
{
    ChangePointer(Pointer(ResId(PTR_MOVE_OBJECT)));
    m_moveTimer.ChangeTimeoutHdl(Link(this, &SheetObject::MoveTimeoutHdl));
    // GetWidth and GetHeight give 0 for an empty side.
    SetPosSizePixel(pixelRect.TopLeft(), Size(pixelRect.GetWidth(), pixelRect.GetHeight()));
}

SheetObject::~SheetObject()
{
    // The timer's link points at this object and must not fire after it is gone.
    m_moveTimer.Stop();
}

ObjectType SheetObject::GetType() const
{
    return OT_BASE;
}

void SheetObject::Draw(OutputDevice&, const Rectangle&) {}

void SheetObject::MouseButtonDown(const MouseEvent& event)
{
    if (!event.IsLeft())
        return;
    m_pane->SelectObject(this, event.GetPosPixel());
    SendObjectCommand(CMD_OBJECT_SELECT);
}

void SheetObject::MouseButtonUp(const MouseEvent&)
{
    // Releasing the button before the timeout drops the pending press, so a short click starts no
    // move.
    CancelPress();
}

void SheetObject::PressWithDelay(const MouseEvent& event)
{
    if (!event.IsLeft())
        return;
    if (event.GetClicks() == 1) {
        m_pendingClick = event;
        m_moveTimer.Start();
        return;
    }
    m_moveTimer.Stop();
    OpenObject();
}

void SheetObject::CancelPress()
{
    m_moveTimer.Stop();
}

void SheetObject::OpenObject() {}

// The button was held long enough: the pending press selects the object and starts its move.
long SheetObject::MoveTimeoutHdl(Timer*)
{
    // The qualified call runs this class's own handler even for a derived object; an override that
    // calls PressWithDelay would only start the timer again. The position passed on is that of the
    // original press.
    SheetObject::MouseButtonDown(m_pendingClick);
    return 0;
}

void SheetObject::Paint(const Rectangle& rect)
{
    ChangePen(Pen(PEN_NULL));
    ChangeFillInBrush(Brush(Color(COL_WHITE)));
    DrawRect(rect);
}
