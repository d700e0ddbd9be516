/*
 * Ties an OLE object to its window on the sheet. Size flows from the window to the object, while
 * class name, changes and errors come back through the change link to ShowStatus. The constructor
 * sets up size and title before it connects that link, and the destructor disconnects it before
 * deleting the object.
 */
#include "objects/embeddedobject.h"

#include "objects/oleobject.h"
#include "resources/resourceids.h"
#include "toolkit/tools/resid.h"
#include "toolkit/win/mapmode.h"
#include "toolkit/win/messbox.h"
#include "toolkit/win/winbits.h"

namespace {

// Maps an error to the resource number of its message; OE_NO_SERVER gives STR_NO_SERVER, for
// example. Codes without a case of their own get the general object error.
uint16_t ErrorText(OleError error)
{
    switch (error) {
    case OE_ACTIVE:
        return STR_OBJECT_ACTIVE;
    case OE_EXISTS:
        return STR_OBJECT_EXISTS;
    case OE_NO_SERVER:
        return STR_NO_SERVER;
    case OE_LAUNCH:
        return STR_CANNOT_LAUNCH;
    case OE_CREATE:
        return STR_CANNOT_CREATE_OBJECT;
    case OE_VERB:
        return STR_UNKNOWN_VERB;
    case OE_COMM:
        return STR_COMM_ERROR;
    case OE_ABORT:
        return STR_ABORT;
    default:
        return STR_OBJECT_ERROR;
    }
}

} // namespace

EmbeddedObject::EmbeddedObject(Window* parent, ObjectPane* pane, const Rectangle& anchor,
                               const Rectangle& pixelRect, OleObject* object)
    : SheetObject(parent, pane, anchor, pixelRect), m_object(object)
{
    (void)m_object->SetSize(GetSizeHmm());
    SetText(m_object->GetClassName());
    Show();
    m_object->SetChangeLink(Link(this, &EmbeddedObject::ShowStatus));
}

// The object's waits may dispatch its notifications: the link goes first, so that none
// reaches a window half taken down.
EmbeddedObject::~EmbeddedObject()
{
    CancelPress();
    m_object->SetChangeLink(Link());
    delete m_object;
}

Size EmbeddedObject::GetSizeHmm() const
{
    return PixelToLogic(GetOutputSizePixel(), MapMode(MAP_100TH_MM));
}

void EmbeddedObject::MouseButtonDown(const MouseEvent& event)
{
    PressWithDelay(event);
}

void EmbeddedObject::OpenObject()
{
    m_object->DoVerb(0);
}

void EmbeddedObject::Paint(const Rectangle& rect)
{
    // The base class paints first, since the picture has to lie on top.
    SheetObject::Paint(rect);
    m_object->DrawAt(*this, Point(0, 0));
}

void EmbeddedObject::Resize()
{
    (void)m_object->SetSize(GetSizeHmm());
    Invalidate();
}

void EmbeddedObject::Draw(OutputDevice& device, const Rectangle& rect)
{
    // Push and Pop must stay paired around the drawing, or the object's settings would leak into
    // whatever the caller draws next.
    device.Push();
    m_object->Draw(device, rect);
    device.Pop();
}

long EmbeddedObject::ShowStatus(OleObject* object)
{
    const bool changed = object->TakeChanged();
    const OleError error = object->GetError();
    // An error ends the call before the change branch, so a notification with both shows the box
    // and leaves size and title alone.
    if (error != OE_NONE) {
        ErrorBox box(this, WB_OK, String(ResId(ErrorText(error))));
        (void)box.Execute();
        return 0;
    }
    // The window's size wins: after a change the object is given that size again, and the window
    // keeps its own.
    if (changed) {
        (void)object->SetSize(GetSizeHmm());
        SetText(object->GetClassName());
        Invalidate();
    }
    return 0;
}
