/*
 * Connects toolkit windows to Qt widgets. Qt events enter through an event filter, are translated
 * to toolkit positions, buttons and keys, and end in the virtual handlers of a window. A canvas
 * window draws into its own image: invalid regions gather until a posted request erases and
 * repaints them there, and the widget then copies the image to the screen. Other windows wrap a Qt
 * control, whose events the base handlers pass back to it. Focus, capture and the events in
 * progress are file-wide state shared by the windows, so a widget must be attached before events
 * arrive, and handlers may nest or delete windows.
 */
#include "toolkit/win/window.h"

#include "toolkit/win/dialog.h"
#include "toolkit/win/qtbridge.h"
#include "toolkit/win/resource.h"
#include "toolkit/win/scrollbar.h"
#include "toolkit/win/syswin.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QVariant>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The toolkit's own record of the focus, which can differ from Qt's for a moment; null when no
// window has it.
Window* g_focus = nullptr;
Window* g_capture = nullptr;
// Set while Key runs a handler, so that the base KeyInput can give a Qt control the original event
// instead of a rebuilt one.
QKeyEvent* g_currentKey = nullptr;
// The mouse counterpart of g_currentKey. It is null while an event goes to a capturing window
// other than the one it arrived at, because the event's local position belongs to the other
// widget.
QMouseEvent* g_currentMouse = nullptr;
// While positive, events reach widgets' own Qt handling only (see QtBridge::DeliverNative).
int g_nativeDepth = 0;
// Events being handled by window handlers right now (nested).
int g_dispatchDepth = 0;
// The last mouse position and buttons seen (the platform's own may lag behind events).
QPoint g_lastGlobal;
Qt::MouseButtons g_buttons;
// Wheel turns not yet worth a line, in 120ths of a line, and the bar they belong to.
int g_wheelRest = 0;
const ScrollBar* g_wheelBar = nullptr;
// Lines a notch of the wheel (120 eighths of a degree) scrolls.
const int WHEEL_LINES = 3;

const QEvent::Type PAINT_REQUEST = QEvent::Type(QEvent::User + 101);

Qt::CursorShape ToCursorShape(PointerStyle style)
{
    switch (style) {
    case POINTER_WAIT:
        return Qt::WaitCursor;
    case POINTER_CROSS:
        return Qt::CrossCursor;
    case POINTER_TEXT:
        return Qt::IBeamCursor;
    case POINTER_HSIZEBAR:
        return Qt::SplitHCursor;
    case POINTER_VSIZEBAR:
        return Qt::SplitVCursor;
    case POINTER_HAND:
        return Qt::OpenHandCursor;
    case POINTER_CLOSEDHAND:
        return Qt::ClosedHandCursor;
    case POINTER_HELP:
        return Qt::WhatsThisCursor;
    case POINTER_MOVE:
        return Qt::SizeAllCursor;
    case POINTER_NULL:
        return Qt::BlankCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Serves both for the one button of a press or release and for the set of buttons held during a
// move; buttons other than these three are dropped.
uint16_t ToButtons(Qt::MouseButtons buttons)
{
    uint16_t b = 0;
    if (buttons & Qt::LeftButton)
        b |= MOUSE_LEFT;
    if (buttons & Qt::MiddleButton)
        b |= MOUSE_MIDDLE;
    if (buttons & Qt::RightButton)
        b |= MOUSE_RIGHT;
    return b;
}

uint16_t ToModifiers(Qt::KeyboardModifiers mods)
{
    uint16_t m = 0;
    if (mods & Qt::ShiftModifier)
        m |= KEY_SHIFT;
    if (mods & Qt::ControlModifier)
        m |= KEY_MOD1;
    if (mods & Qt::AltModifier)
        m |= KEY_MOD2;
    return m;
}

struct KeyPair
{
    int qt;
    uint16_t tk;
};

// Searched in both directions. Return and Enter both give KEY_RETURN; on the way back ToQtKey
// takes the first match, so Qt::Key_Return has to stay ahead of Qt::Key_Enter.
const KeyPair KEY_TABLE[] = {
    {Qt::Key_Down, KEY_DOWN},
    {Qt::Key_Up, KEY_UP},
    {Qt::Key_Left, KEY_LEFT},
    {Qt::Key_Right, KEY_RIGHT},
    {Qt::Key_Home, KEY_HOME},
    {Qt::Key_End, KEY_END},
    {Qt::Key_PageUp, KEY_PAGEUP},
    {Qt::Key_PageDown, KEY_PAGEDOWN},
    {Qt::Key_Return, KEY_RETURN},
    {Qt::Key_Enter, KEY_RETURN},
    {Qt::Key_Escape, KEY_ESCAPE},
    {Qt::Key_Tab, KEY_TAB},
    {Qt::Key_Backspace, KEY_BACKSPACE},
    {Qt::Key_Space, KEY_SPACE},
    {Qt::Key_Insert, KEY_INSERT},
    {Qt::Key_Delete, KEY_DELETE},
    {Qt::Key_Plus, KEY_ADD},
    {Qt::Key_Minus, KEY_SUBTRACT},
    {Qt::Key_Asterisk, KEY_MULTIPLY},
    {Qt::Key_Slash, KEY_DIVIDE},
    {Qt::Key_Period, KEY_POINT},
    {Qt::Key_Comma, KEY_COMMA},
    {Qt::Key_Less, KEY_LESS},
    {Qt::Key_Greater, KEY_GREATER},
    {Qt::Key_Equal, KEY_EQUAL},
};

// Pressed alone, these keys make no KeyEvent: ToKeyEvent refuses them and Qt goes on with the
// event. Together with another key they show up as modifier bits at most.
bool IsModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_CapsLock ||
           key == Qt::Key_NumLock || key == Qt::Key_ScrollLock || key == Qt::Key_Super_L ||
           key == Qt::Key_Super_R;
}

} // namespace

// ---- Window data --------------------------------------------------------------------------

struct Window::Impl
{
    // Lets code that holds just the Impl reach the virtual handlers and the OutputDevice part.
    Window* self = nullptr;
    Window* parent = nullptr;
    // In order of creation and not owned: a window enters itself here when built and takes itself
    // out when destroyed.
    std::vector<Window*> children;
    WinBits style = 0;
    // The outer widget is what gets placed and shown, the client is what is drawn on and receives
    // input; for a plain window both are the same widget. QPointer turns null when Qt deletes the
    // widget, hence the checks before use.
    QPointer<QWidget> outer;
    QPointer<QWidget> client;
    QObject* bridge = nullptr;
    // True when the toolkit paints this window into image, false when a Qt control draws itself.
    bool canvas = false;
    QImage image;
    // The part of the client area still to be painted, in pixels of the client widget.
    QRegion pending;
    // True from posting a paint request until ProcessPaint runs, so that many invalidations share
    // one request.
    bool paintPosted = false;
    bool painting = false;
    // The size and position the handlers were last told of. No widget has the starting values, and
    // AttachWidget replaces them with the geometry it finds.
    Size reportedSize = Size(-1, -1);
    Point reportedPos = Point(INT32_MIN, INT32_MIN);
    String text;
    bool textIsPath = false; // the title is a file path: the system's bytes
    Pointer pointer;
    const ResDialog* resDialog = nullptr;
    int dispatchDepth = 0;

    // Empty without a client widget, which turns invalidating such a window into a no-op.
    QRect ClientRect() const { return client ? client->rect() : QRect(); }
    void InvalidatePx(const QRegion& region, bool withChildren);
    void SchedulePaint();
    void ProcessPaint();
    void SetTitle(const String& title, bool isPath);
    /// ProcessPaint for this window and all within it.
    void ProcessPaintTree();
    void Erase(const QRegion& region);
    void CheckResize();
    void CheckMove();
    void UpdateImageSize();
};

// Qt widget that shows a window's image; all events go through the window's bridge.
class CanvasWidget : public QWidget
{
public:
    CanvasWidget(Window::Impl* impl, QWidget* parent) : QWidget(parent), m_impl(impl)
    {
        // The image covers the whole widget, so Qt need not clear the background before a paint;
        // clearing it would only add flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        // A click or Tab does not bring the Qt focus here by itself; GrabFocus sets it explicitly.
        setFocusPolicy(Qt::NoFocus);
    }
    // The widget can outlive its window when its deletion is deferred. With m_impl null it paints
    // nothing and drops paint requests.
    void Detach() { m_impl = nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    Window::Impl* m_impl;
};

// Turns the Qt events of a window's widgets into calls of its handlers.
class WindowBridge : public QObject
{
public:
    explicit WindowBridge(Window::Impl* impl) : m_impl(impl) {}
    void Detach() { m_impl = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ClientEvent(QEvent* event);
    bool OuterEvent(QEvent* event);
    bool Mouse(QMouseEvent* event);
    bool Key(QKeyEvent* event);
    bool Wheel(QWheelEvent* event);

    Window::Impl* m_impl;
};

void CanvasWidget::paintEvent(QPaintEvent* event)
{
    // Nothing is painted by handlers here: the image already holds the finished picture, and this
    // just copies the exposed part.
    if (!m_impl || m_impl->image.isNull())
        return;
    QtBridge::FlushImage(*m_impl->self);
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Each rectangle clipped to itself: a plain copy, where the region's clip as a whole would
    // send every line through the general (and threaded) blending.
    const QRegion& region = event->region();
    for (const QRect& r : region) {
        if (region.rectCount() > 1)
            p.setClipRect(r);
        p.drawImage(r, m_impl->image, r);
    }
}

bool CanvasWidget::event(QEvent* event)
{
    // Normally the bridge takes the request; one that slipped past it must still paint, or
    // the window would wait for it for good.
    if (event->type() == PAINT_REQUEST) {
        if (m_impl)
            m_impl->ProcessPaint();
        return true;
    }
    return QWidget::event(event);
}

// The low priority lets waiting input and further invalidations go first, so their regions join
// the same repaint. Qt owns the posted event and drops it if the client is deleted beforehand.
void Window::Impl::SchedulePaint()
{
    if (paintPosted || !client)
        return;
    paintPosted = true;
    QCoreApplication::postEvent(client, new QEvent(PAINT_REQUEST), Qt::LowEventPriority);
}

// Adds the region to this window if it is a canvas, then optionally passes it down. A child that
// the region touches is invalidated as a whole, not just where they overlap. Windows that are no
// canvas add nothing themselves but still pass the call on to their children.
void Window::Impl::InvalidatePx(const QRegion& region, bool withChildren)
{
    if (canvas) {
        pending |= region & ClientRect();
        if (!pending.isEmpty())
            SchedulePaint();
    }
    if (!withChildren)
        return;
    for (Window* child : children) {
        Impl& c = *child->m_impl;
        if (!c.outer || !c.client)
            continue;
        // A child's geometry is relative to its parent's client widget, the same coordinates as
        // region, so the two can be compared directly.
        const QRect r = c.outer->geometry();
        if (region.intersects(r))
            c.InvalidatePx(QRegion(c.ClientRect()), true);
    }
}

// Fills the region with the background brush before Paint draws over it. The region is in pixels,
// so the map mode is switched to pixels, and Push and Pop keep the window's own drawing settings
// unchanged.
void Window::Impl::Erase(const QRegion& region)
{
    OutputDevice& dev = *self;
    dev.Push();
    dev.ChangeMapMode(MapMode(MAP_PIXEL));
    dev.ChangeClipRegion();
    dev.ChangeRasterOp(ROP_OVERPAINT);
    dev.ChangePen(Pen(PEN_NULL));
    dev.ChangeFillInBrush(dev.GetBackgroundBrush());
    // DrawRect covers the bounding box, so the clip has to hold it to the region. With invalid
    // squares of 10 pixels at (0,0) and (90,90) the box spans 0 to 99, yet the middle must keep
    // its pixels.
    QtBridge::SetPaintClip(dev, &region);
    const QRect b = region.boundingRect();
    dev.DrawRect(Rectangle(b.left(), b.top(), b.right(), b.bottom()));
    QtBridge::SetPaintClip(dev, nullptr);
    dev.Pop();
}

void Window::Impl::SetTitle(const String& title, bool isPath)
{
    text = title;
    textIsPath = isPath;
    // Just top-level widgets and those with a separate client get a widget title. For other
    // windows the text is merely stored for GetText.
    if (outer && (outer->isWindow() || outer != client))
        outer->setWindowTitle(QtBridge::GetTitle(*self));
}

// Parents come before their children. OuterEvent uses this to paint everything still pending in a
// top-level window before the screen is updated.
void Window::Impl::ProcessPaintTree()
{
    ProcessPaint();
    for (Window* child : children)
        child->m_impl->ProcessPaintTree();
}

void Window::Impl::ProcessPaint()
{
    // Cleared even if nothing gets painted below; otherwise SchedulePaint would take a request to
    // be under way and post no more.
    paintPosted = false;
    // The painting flag stops a Paint handler that calls Update from starting again inside itself.
    // While the client is not visible the pending region is kept.
    if (!canvas || painting || pending.isEmpty() || !client || !client->isVisible())
        return;
    const QRegion region = pending;
    // Emptied before the handler runs, so that whatever Paint invalidates collects for the next
    // request instead of being wiped out afterwards.
    pending = QRegion();
    painting = true;
    Erase(region);
    QtBridge::SetPaintClip(*self, &region);
    const QRect b = region.boundingRect();
    self->Paint(self->PixelToLogic(Rectangle(b.left(), b.top(), b.right(), b.bottom())));
    QtBridge::SetPaintClip(*self, nullptr);
    painting = false;
    // The handler may have cost the window its client widget, so the pointer is tested again. Only
    // now does Qt learn that the image changed there.
    if (client)
        client->update(region);
}

void Window::Impl::UpdateImageSize()
{
    if (!canvas || !client)
        return;
    // A QImage without width or height is null and could not be drawn into, so a client of 0 by 20
    // pixels gets an image of 1 by 20.
    const QSize size = client->size().expandedTo(QSize(1, 1));
    if (image.size() == size)
        return;
    // Drawing meant for the old image must be in it before it is copied and replaced. The old
    // pixels stay at the top left; a smaller image cuts them off, a larger one is white beyond
    // them.
    QtBridge::FlushImage(*self);
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(Qt::white);
    if (!image.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, image);
    }
    image = std::move(grown);
    QtBridge::SetImageTarget(*self, &image);
}

// Called from Qt events as well as straight after a placement call. Comparing with the last
// reported size makes the Resize handler run once per change, whichever call comes first.
void Window::Impl::CheckResize()
{
    if (!client)
        return;
    const Size now(client->width(), client->height());
    if (now == reportedSize)
        return;
    // Recorded before the handler runs, so that a nested check for the same size ends at once. The
    // image is grown first too, as Resize may already draw.
    reportedSize = now;
    UpdateImageSize();
    // The old region may reach beyond the new size, and the whole client area is marked next
    // anyway.
    pending = QRegion();
    InvalidatePx(QRegion(ClientRect()), false);
    self->Resize();
    QtBridge::ChildGeometryChanged(*self);
}

// The same scheme as CheckResize. It reads geometry(), the position without a top-level window's
// frame, which is also what GetPosPixel returns.
void Window::Impl::CheckMove()
{
    if (!outer)
        return;
    const Point now(outer->geometry().x(), outer->geometry().y());
    if (now == reportedPos)
        return;
    reportedPos = now;
    self->Move();
}

// ---- Events -------------------------------------------------------------------------------

bool WindowBridge::eventFilter(QObject* watched, QEvent* event)
{
    // A native delivery's events stay with the widgets, except that the focus may move on
    // from them (Tab in a system control): the window with the focus must follow.
    if (!m_impl || (g_nativeDepth > 0 && event->type() != QEvent::FocusIn))
        return false;
    // Kept in a local because a handler that deletes the window makes Detach set m_impl to null.
    Window::Impl* impl = m_impl;
    Window* self = impl->self;
    ++impl->dispatchDepth;
    // Above zero it tells the Window destructor to defer deleting widgets, since one of them may
    // be receiving this very event.
    ++g_dispatchDepth;
    bool consumed = false;
    // A plain window has one widget in both roles, so an event the client part leaves alone goes
    // on to the outer part. A resize, for example, passes through both, and CheckResize ignores
    // the second.
    if (watched == impl->client.data())
        consumed = ClientEvent(event);
    if (!consumed && m_impl && watched == impl->outer.data())
        consumed = OuterEvent(event);
    // The window may have been deleted by a handler; its Impl then is gone.
    if (m_impl)
        --impl->dispatchDepth;
    --g_dispatchDepth;
    (void)self;
    // True ends the event here; false lets the widget handle it as usual.
    return consumed;
}

bool WindowBridge::ClientEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return Mouse(static_cast<QMouseEvent*>(event));
    case QEvent::KeyPress:
        return Key(static_cast<QKeyEvent*>(event));
    case QEvent::Wheel:
        // The system's controls turn their own wheel.
        return m_impl->canvas && Wheel(static_cast<QWheelEvent*>(event));
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Follows a focus that Qt moved by itself. Focus changes caused by popups and menu bars
        // are temporary and do not count. GrabFocus sets g_focus before it calls setFocus, so its
        // own FocusIn does not lead back into it.
        if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason &&
            g_focus != m_impl->self)
            m_impl->self->GrabFocus();
        return false;
    }
    case QEvent::Resize:
        m_impl->CheckResize();
        return false;
    case QEvent::Show:
        if (auto* dialog = dynamic_cast<Dialog*>(m_impl->self))
            dialog->CreateUnboundItems();
        if (m_impl->canvas) {
            // Qt holds back resize events of hidden widgets, so the image may not have the right
            // size yet when the widget is shown.
            m_impl->UpdateImageSize();
            m_impl->InvalidatePx(QRegion(m_impl->ClientRect()), false);
        }
        return false;
    case QEvent::Leave:
        // A window that captures the mouse without a button held learns that it left.
        if (g_capture == m_impl->self && g_buttons == Qt::NoButton) {
            const QPoint p = m_impl->client->mapFromGlobal(g_lastGlobal);
            g_capture->MouseMove(MouseEvent(Point(p.x(), p.y()), 0, 0, 0));
        }
        return false;
    default:
        break;
    }
    if (event->type() == PAINT_REQUEST) {
        m_impl->ProcessPaint();
        return true;
    }
    return false;
}

bool WindowBridge::OuterEvent(QEvent* event)
{
    Window* self = m_impl->self;
    switch (event->type()) {
    case QEvent::UpdateRequest:
        // The system is about to bring the screen up to date: what the windows within still
        // have to paint goes into this update rather than into another one right after it.
        if (m_impl->outer && m_impl->outer->isWindow())
            m_impl->ProcessPaintTree();
        return false;
    case QEvent::Move:
        m_impl->CheckMove();
        return false;
    case QEvent::Resize:
        // The client gets its size from the layout. CheckResize compares the client's size, so the
        // layout has to be brought up to date first.
        if (m_impl->outer != m_impl->client && m_impl->outer->layout())
            m_impl->outer->layout()->activate();
        m_impl->CheckResize();
        return false;
    case QEvent::Close:
        // Ignoring the event keeps Qt from hiding the widget; what closing means is left to
        // SysWin::Close. That call may delete the window, so nothing of it is used afterwards.
        event->ignore();
        if (auto* sys = dynamic_cast<SysWin*>(self))
            sys->Close();
        return true;
    case QEvent::WindowActivate:
        // Qt sends activation events to the child widgets of a window as well; the test lets just
        // the top level report them.
        if (m_impl->outer && m_impl->outer->isWindow())
            self->Activate();
        return false;
    case QEvent::WindowDeactivate:
        if (m_impl->outer && m_impl->outer->isWindow())
            self->Deactivate();
        return false;
    default:
        return false;
    }
}

bool WindowBridge::Mouse(QMouseEvent* event)
{
    // A capturing window receives the mouse events of the other windows too, and does so even
    // while disabled. Without a capture a disabled window leaves the event to Qt.
    Window* target = g_capture ? g_capture : m_impl->self;
    Window::Impl& t = *target->m_impl;
    if (!t.client || (!g_capture && !t.client->isEnabled()))
        return false;
    g_lastGlobal = event->globalPosition().toPoint();
    // Presses and releases say which buttons are held; some synthetic moves do not.
    if (event->type() == QEvent::MouseMove) {
        if (event->buttons() != Qt::NoButton)
            g_buttons = event->buttons();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // Releasing the left button while the right one is still down leaves the right one
        // recorded.
        g_buttons = event->buttons() & ~event->button();
    } else {
        g_buttons = event->buttons() | event->button();
    }
    // Recomputed from the screen position because the event may have arrived at another window
    // than the target. A client whose corner is at (100,50) on the screen sees the mouse at
    // (130,70) as (30,20).
    const QPoint p = t.client->mapFromGlobal(g_lastGlobal);
    const Point pos(p.x(), p.y());
    const uint16_t mods = ToModifiers(event->modifiers());
    QMouseEvent* saved = g_currentMouse;
    g_currentMouse = target == m_impl->self ? event : nullptr;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Presses and releases pass the one button that changed, moves pass all that are held.
        target->MouseButtonDown(MouseEvent(pos, 1, ToButtons(event->button()), mods));
        break;
    case QEvent::MouseButtonDblClick:
        // Qt sends a double click in place of the second press, so the handler sees a press with
        // count 1, a release, a press with count 2 and another release.
        target->MouseButtonDown(MouseEvent(pos, 2, ToButtons(event->button()), mods));
        break;
    case QEvent::MouseButtonRelease:
        target->MouseButtonUp(MouseEvent(pos, 1, ToButtons(event->button()), mods));
        break;
    default:
        target->MouseMove(MouseEvent(pos, 0, ToButtons(g_buttons), mods));
        break;
    }
    // Handlers can run nested event loops, so the outer event is put back rather than cleared.
    g_currentMouse = saved;
    // Taken even if the handler did nothing. A Qt control has had the event by then, through the
    // base handlers.
    return true;
}

// The wheel over a window turns the nearest scroll bar of its direction: one of the window's
// own children, else of its parent's, and so on up. Each line goes through the bar's links as
// a click on its arrow would.
bool WindowBridge::Wheel(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    // A diagonal turn counts by its larger part, and as vertical when both parts are equal.
    const bool vertical = std::abs(angle.y()) >= std::abs(angle.x());
    const int turn = vertical ? angle.y() : angle.x();
    ScrollBar* bar = nullptr;
    for (Window* w = m_impl->self; w && !bar; w = w->GetParent())
        for (uint16_t i = 0; i < w->GetChildCount() && !bar; ++i) {
            auto* candidate = dynamic_cast<ScrollBar*>(w->GetChild(i));
            // A bar without WB_HORZ is taken as vertical. Hidden and disabled bars are passed
            // over, so the search goes on to the next child or to the parent.
            if (candidate && candidate->IsVisible() && candidate->IsEnabled() &&
                ((candidate->GetStyle() & WB_HORZ) != 0) != vertical)
                bar = candidate;
        }
    // With no bar the event is left to Qt; with a bar but no turn it is taken and nothing moves.
    if (!bar || turn == 0)
        return bar != nullptr;
    // What is left over from one bar must not move another.
    if (bar != g_wheelBar) {
        g_wheelBar = bar;
        g_wheelRest = 0;
    }
    // One notch of 120 gives 360, which is 3 lines. A fine turn of 30 gives 90, no line yet; the
    // next 30 makes 180, which is 1 line with 60 kept. Division rounds towards zero, so both
    // directions behave alike.
    g_wheelRest += turn * WHEEL_LINES;
    const int lines = g_wheelRest / 120;
    g_wheelRest -= lines * 120;
    // Forward, away from the user, goes up (or left).
    for (int i = 0; i < std::abs(lines); ++i)
        bar->DoScrollAction(lines > 0 ? SCROLL_LINEUP : SCROLL_LINEDOWN);
    return true;
}

bool WindowBridge::Key(QKeyEvent* event)
{
    if (!m_impl->client->isEnabled())
        return false;
    KeyEvent key;
    // Keys that have no toolkit meaning are left to Qt.
    if (!QtBridge::ToKeyEvent(*event, key))
        return false;
    QKeyEvent* saved = g_currentKey;
    g_currentKey = event;
    m_impl->self->KeyInput(key);
    g_currentKey = saved;
    return true;
}

// Builds a key code, modifier bits and a character from a Qt key press; false means there is
// nothing to report and result is unchanged. The digit, letter and function key branches count
// from the start of a block, so Qt::Key_C becomes KEY_A plus 2. This needs the toolkit's codes to
// run in the same order without gaps.
bool QtBridge::ToKeyEvent(const QKeyEvent& event, KeyEvent& result)
{
    const int key = event.key();
    if (IsModifierKey(key))
        return false;
    uint16_t code = 0;
    uint16_t mods = ToModifiers(event.modifiers());
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        code = uint16_t(KEY_0 + (key - Qt::Key_0));
    else if (key >= Qt::Key_A && key <= Qt::Key_Z)
        code = uint16_t(KEY_A + (key - Qt::Key_A));
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        code = uint16_t(KEY_F1 + (key - Qt::Key_F1));
    else if (key == Qt::Key_Backtab) {
        // Qt reports Shift+Tab as a key of its own; handlers get it as Tab with the shift bit.
        code = KEY_TAB;
        mods |= KEY_SHIFT;
    } else {
        for (const KeyPair& k : KEY_TABLE)
            if (k.qt == key)
                code = k.tk;
    }
    char ch = 0;
    const QString text = event.text();
    if (!text.isEmpty()) {
        // One character is passed on, the first of the text.
        const String s = FromQString(text.left(1));
        ch = s.GetChar(0);
    }
    // Either one is enough: an accented letter outside the table goes out with code 0 and its
    // character, an arrow key with its code.
    if (code == 0 && ch == 0)
        return false;
    // Every auto-repeat the platform sends is one key; only presses it folded into this event
    // count as repeats.
    const int folded = std::clamp(event.count() - 1, 0, int(UINT16_MAX));
    result = KeyEvent(ch, KeyCode(uint16_t(code | mods)), uint16_t(folded));
    return true;
}

// The reverse of the key part of ToKeyEvent. Modifier bits are masked off first, and a code
// without a match gives 0.
int QtBridge::ToQtKey(uint16_t code)
{
    code &= KEY_CODE;
    if (code >= KEY_0 && code <= KEY_9)
        return Qt::Key_0 + (code - KEY_0);
    if (code >= KEY_A && code <= KEY_Z)
        return Qt::Key_A + (code - KEY_A);
    if (code >= KEY_F1 && code <= KEY_F24)
        return Qt::Key_F1 + (code - KEY_F1);
    for (const KeyPair& k : KEY_TABLE)
        if (k.tk == code)
            return k.qt;
    return 0;
}

int QtBridge::ToQtModifiers(uint16_t modifiers)
{
    int m = Qt::NoModifier;
    if (modifiers & KEY_SHIFT)
        m |= Qt::ShiftModifier;
    if (modifiers & KEY_MOD1)
        m |= Qt::ControlModifier;
    if (modifiers & KEY_MOD2)
        m |= Qt::AltModifier;
    return m;
}

QKeyEvent* QtBridge::GetCurrentKeyEvent()
{
    return g_currentKey;
}

// Sends an event straight to a widget and returns when it is handled. Without the raised depth the
// bridge would catch the event again and call the handler that is just delivering it, without end.
void QtBridge::DeliverNative(QWidget* widget, QEvent* event)
{
    if (!widget)
        return;
    ++g_nativeDepth;
    QCoreApplication::sendEvent(widget, event);
    --g_nativeDepth;
}

// Returns the old depth so that the caller can put it back. Setting 0 makes the windows' handlers
// receive events again in the middle of a native delivery.
int QtBridge::ExchangeNativeDepth(int depth)
{
    const int old = g_nativeDepth;
    g_nativeDepth = depth;
    return old;
}

// ---- Construction -------------------------------------------------------------------------

QWidget* QtBridge::CreateCanvas(Window& window, QWidget* parent)
{
    return new CanvasWidget(window.m_impl.get(), parent);
}

// Ties a window to its widgets, and must run before events or painting can work. The widget pair
// may be one and the same, in which case the filter is installed once.
void QtBridge::AttachWidget(Window& window, QWidget* outer, QWidget* client, bool canvas)
{
    Window::Impl& impl = *window.m_impl;
    impl.outer = outer;
    impl.client = client;
    impl.canvas = canvas;
    auto* bridge = new WindowBridge(&impl);
    // The client widget owns the bridge and deletes it along with itself.
    bridge->setParent(client);
    impl.bridge = bridge;
    client->installEventFilter(bridge);
    if (outer != client)
        outer->installEventFilter(bridge);
    client->setMouseTracking(true);
    // The mark by which GetWindow finds the way back from a widget to its window; the destructor
    // takes it off again.
    client->setProperty("tkwindow", QVariant::fromValue<void*>(&window));
    outer->setProperty("tkwindow", QVariant::fromValue<void*>(&window));
    // The present geometry counts as already reported, so the handlers hear of later changes only.
    impl.reportedSize = Size(client->width(), client->height());
    impl.reportedPos = Point(outer->geometry().x(), outer->geometry().y());
    if (canvas)
        impl.UpdateImageSize();
}

QWidget* QtBridge::GetWidget(const Window* window)
{
    return window ? window->m_impl->outer.data() : nullptr;
}

QString QtBridge::GetTitle(const Window& window)
{
    const Window::Impl& impl = *window.m_impl;
    return impl.textIsPath ? PathToQString(impl.text) : ToQString(impl.text);
}

bool QtBridge::IsCanvas(const Window& window)
{
    return window.m_impl->canvas;
}

QWidget* QtBridge::GetClientWidget(const Window* window)
{
    return window ? window->m_impl->client.data() : nullptr;
}

Window* QtBridge::GetWindow(const QWidget* widget)
{
    // Walking up means that a widget inside a Qt control also leads to the window around it. The
    // nearest marked widget wins.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property("tkwindow");
        if (v.isValid())
            return static_cast<Window*>(v.value<void*>());
    }
    return nullptr;
}

// Enters the window in the family but makes no widget. Until AttachWidget is called the pointers
// to the widgets are null, and calls such as Show or SetPosSizePixel return without effect.
Window::Window(Window* parent, WinBits style, NativeTag)
    : OutputDevice(OUTDEV_WINDOW), m_impl(std::make_unique<Impl>())
{
    m_impl->self = this;
    m_impl->parent = parent;
    m_impl->style = style;
    if (parent)
        parent->m_impl->children.push_back(this);
}

Window::Window(Window* parent, WinBits style) : Window(parent, style, NativeTag())
{
    QWidget* parentWidget = parent ? QtBridge::GetClientWidget(parent) : nullptr;
    QWidget* canvas = QtBridge::CreateCanvas(*this, parentWidget);
    // Closing must not delete the widget, as the Window destructor takes care of that.
    if (!parent)
        canvas->setAttribute(Qt::WA_DeleteOnClose, false);
    QtBridge::AttachWidget(*this, canvas, canvas, true);
}

Window::Window(Window* parent, const ResId& id) : Window(parent, 0)
{
    // The description comes from the parent's dialog resource. If it has none for this id, the
    // window stays hidden with style 0.
    const ResControl* res = parent ? parent->FindResControl(RCK_WINDOW, id.GetId()) : nullptr;
    if (!res)
        return;
    m_impl->style = res->bits;
    const MapMode dialogUnits(MAP_APPFONT);
    // Resource positions and sizes are in units of the application font and have to become pixels
    // before they are used.
    SetPosSizePixel(LogicToPixel(Point(res->x, res->y), dialogUnits),
                    LogicToPixel(Size(res->width, res->height), dialogUnits));
    Show();
}

Window::~Window()
{
    if (g_capture == this)
        ReleaseMouse();
    // Forgets the bar, as a later one at the same address would otherwise take over its leftover
    // turn.
    if (g_wheelBar == this)
        g_wheelBar = nullptr;
    // LoseFocus is not called here, and no other window takes over the focus.
    if (g_focus == this)
        g_focus = nullptr;
    if (m_impl->parent) {
        auto& siblings = m_impl->parent->m_impl->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // Child windows are not deleted with their parent. Their widgets are hidden and taken out of
    // this one, since Qt would otherwise delete them together with it.
    for (Window* child : m_impl->children) {
        child->m_impl->parent = nullptr;
        if (QWidget* w = child->m_impl->outer) {
            w->hide();
            w->setParent(nullptr);
        }
    }
    // Done before the widget is hidden or deleted, because both send events that would otherwise
    // reach a window half destroyed.
    if (auto* bridge = static_cast<WindowBridge*>(m_impl->bridge))
        bridge->Detach();
    if (auto* canvas = dynamic_cast<CanvasWidget*>(m_impl->client.data()))
        canvas->Detach();
    if (m_impl->client)
        m_impl->client->setProperty("tkwindow", QVariant());
    if (m_impl->outer)
        m_impl->outer->setProperty("tkwindow", QVariant());
    QtBridge::SetImageTarget(*this, nullptr);
    if (QWidget* w = m_impl->outer) {
        w->hide();
        // While any event is being handled, the widget (or one of its children) may be the
        // one receiving it: it must outlive the handler.
        if (g_dispatchDepth > 0)
            w->deleteLater();
        else
            delete w;
    }
}

// ---- Family and state ---------------------------------------------------------------------

Window* Window::GetParent() const
{
    return m_impl->parent;
}

uint16_t Window::GetChildCount() const
{
    // Indexes are 16 bits wide, so a larger count is capped at 65535 instead of wrapping round to
    // a small number.
    return uint16_t(std::min<size_t>(m_impl->children.size(), 0xFFFF));
}

Window* Window::GetChild(uint16_t index) const
{
    return index < m_impl->children.size() ? m_impl->children[index] : nullptr;
}

WinBits Window::GetStyle() const
{
    return m_impl->style;
}

// A window counts as its own child here. Hide relies on that to catch the case where the hidden
// window itself has the focus.
bool Window::IsChild(const Window* other) const
{
    for (const Window* w = other; w; w = w->m_impl->parent)
        if (w == this)
            return true;
    return false;
}

void Window::Show()
{
    if (!m_impl->outer)
        return;
    m_impl->outer->show();
    // Showing can settle the final size, so it is checked before the window is marked for
    // painting.
    m_impl->CheckResize();
    if (m_impl->canvas && m_impl->client->isVisible())
        m_impl->InvalidatePx(QRegion(m_impl->ClientRect()), false);
    if (m_impl->parent)
        QtBridge::ChildGeometryChanged(*m_impl->parent);
}

void Window::Hide()
{
    if (!m_impl->outer)
        return;
    // The focus leaves a window that is hidden: it goes to the nearest visible ancestor.
    if (g_focus && IsChild(g_focus)) {
        Window* next = m_impl->parent;
        while (next && !next->IsVisible())
            next = next->m_impl->parent;
        Window* old = g_focus;
        // Changed before LoseFocus is called, so that the handler sees the new state. If it moves
        // the focus elsewhere, the test after it leaves that choice alone.
        g_focus = next;
        old->LoseFocus();
        if (next && g_focus == next) {
            if (next->m_impl->client)
                next->m_impl->client->setFocus(Qt::OtherFocusReason);
            next->GetFocus();
        }
    }
    m_impl->outer->hide();
    if (m_impl->parent)
        QtBridge::ChildGeometryChanged(*m_impl->parent);
}

bool Window::IsVisible() const
{
    // Tells whether this window itself was shown: a child that is shown inside a hidden parent
    // still counts as visible. ProcessPaint asks Qt's isVisible instead, which takes the ancestors
    // into account.
    return m_impl->outer && !m_impl->outer->isHidden();
}

void Window::Enable(bool enable)
{
    if (m_impl->outer)
        m_impl->outer->setEnabled(enable);
}

bool Window::IsEnabled() const
{
    // Qt also reports false when an ancestor is disabled.
    return m_impl->outer && m_impl->outer->isEnabled();
}

void Window::ToTop()
{
    if (m_impl->outer)
        m_impl->outer->raise();
}

void Window::SetText(const String& text)
{
    m_impl->SetTitle(text, false);
}

void Window::SetPathText(const String& path)
{
    m_impl->SetTitle(path, true);
}

String Window::GetText() const
{
    return m_impl->text;
}

// ---- Placement ----------------------------------------------------------------------------

void Window::SetPosSizePixel(const Point& pos, const Size& size)
{
    if (!m_impl->outer)
        return;
    m_impl->outer->setGeometry(pos.X(), pos.Y(), std::max(0, size.Width()),
                               std::max(0, size.Height()));
    // Fits the client at once, so that the checks below see the final size and the handlers have
    // run when this call returns. Qt's own events later find nothing changed.
    if (m_impl->outer != m_impl->client && m_impl->outer->layout())
        m_impl->outer->layout()->activate();
    m_impl->CheckMove();
    m_impl->CheckResize();
    if (m_impl->parent)
        QtBridge::ChildGeometryChanged(*m_impl->parent);
}

void Window::ChangePosPixel(const Point& pos)
{
    if (!m_impl->outer)
        return;
    // A top-level widget's move() places its outer frame, setGeometry its inner area; the
    // position is always the inner area's, the one SetPosSizePixel places and GetPosPixel reads.
    if (m_impl->outer->isWindow())
        m_impl->outer->setGeometry(QRect(QPoint(pos.X(), pos.Y()), m_impl->outer->size()));
    else
        m_impl->outer->move(pos.X(), pos.Y());
    m_impl->CheckMove();
    if (m_impl->parent)
        QtBridge::ChildGeometryChanged(*m_impl->parent);
}

Point Window::GetPosPixel() const
{
    if (!m_impl->outer)
        return Point();
    const QRect r = m_impl->outer->geometry(); // not x(), y(): those are a top level's frame
    return Point(r.x(), r.y());
}

void Window::ChangeSizePixel(const Size& size)
{
    if (!m_impl->outer)
        return;
    // resize, not setGeometry: a size alone does not place a window (a dialog sized by the
    // program still opens centred on its parent).
    m_impl->outer->resize(std::max(0, size.Width()), std::max(0, size.Height()));
    if (m_impl->outer != m_impl->client && m_impl->outer->layout())
        m_impl->outer->layout()->activate();
    m_impl->CheckResize();
    if (m_impl->parent)
        QtBridge::ChildGeometryChanged(*m_impl->parent);
}

Size Window::GetSizePixel() const
{
    return m_impl->outer ? Size(m_impl->outer->width(), m_impl->outer->height()) : Size();
}

Size Window::GetOutputSizePixel() const
{
    return m_impl->client ? Size(m_impl->client->width(), m_impl->client->height()) : Size();
}

Point Window::OutputToScreenPixel(const Point& pos) const
{
    if (!m_impl->client)
        return pos;
    const QPoint p = m_impl->client->mapToGlobal(QPoint(pos.X(), pos.Y()));
    return Point(p.x(), p.y());
}

Point Window::ScreenToOutputPixel(const Point& pos) const
{
    if (!m_impl->client)
        return pos;
    const QPoint p = m_impl->client->mapFromGlobal(QPoint(pos.X(), pos.Y()));
    return Point(p.x(), p.y());
}

// ---- Painting -----------------------------------------------------------------------------

void Window::Invalidate()
{
    m_impl->InvalidatePx(QRegion(m_impl->ClientRect()), true);
}

void Window::Invalidate(const Rectangle& rect)
{
    // Justify puts the corners in order, as the conversion or the caller may have them reversed.
    // Both corners belong to the rectangle, so 0 to 9 covers 10 pixels.
    Rectangle px = LogicToPixel(rect);
    px.Justify();
    if (!px.IsEmpty())
        m_impl->InvalidatePx(
            QRegion(QRect(QPoint(px.Left(), px.Top()), QPoint(px.Right(), px.Bottom()))), true);
}

void Window::InvalidateForeground()
{
    // Leaves the child windows alone, unlike Invalidate.
    m_impl->InvalidatePx(QRegion(m_impl->ClientRect()), false);
}

void Window::InvalidateForeground(const Rectangle& rect)
{
    Rectangle px = LogicToPixel(rect);
    px.Justify();
    if (!px.IsEmpty())
        m_impl->InvalidatePx(
            QRegion(QRect(QPoint(px.Left(), px.Top()), QPoint(px.Right(), px.Bottom()))), false);
}

void Window::Validate()
{
    // A request already posted still arrives, finds nothing to paint and merely resets the flag.
    m_impl->pending = QRegion();
}

void Window::Update()
{
    m_impl->ProcessPaint();
    // Goes by index and reads the size afresh each time, because Paint handlers may change the
    // list of children.
    for (size_t i = 0; i < m_impl->children.size(); ++i)
        m_impl->children[i]->Update();
}

void Window::Scroll(int32_t dx, int32_t dy)
{
    // Moves the picture of the whole client area, then the child widgets by the same distance.
    Scroll(dx, dy, PixelToLogic(Rectangle(Point(0, 0), GetOutputSizePixel())));
    for (Window* child : m_impl->children)
        if (QWidget* w = child->m_impl->outer)
            w->move(w->x() + dx, w->y() + dy);
}

// The distance is in pixels whatever the map mode, while rect is in logical units. Pixels pushed
// out of rect are lost.
void Window::Scroll(int32_t dx, int32_t dy, const Rectangle& rect)
{
    Impl& d = *m_impl;
    if (!d.canvas || d.image.isNull() || (dx == 0 && dy == 0))
        return;
    Rectangle px = LogicToPixel(rect);
    px.Justify();
    if (px.IsEmpty())
        return;
    const QRect area =
        QRect(QPoint(px.Left(), px.Top()), QPoint(px.Right(), px.Bottom())) & d.image.rect();
    QtBridge::FlushImage(*this);
    // Source and destination overlap, so the pixels are moved by way of a copy.
    const QImage copy = d.image.copy(area);
    {
        QPainter p(&d.image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setClipRect(area);
        p.drawImage(area.topLeft() + QPoint(dx, dy), copy);
    }
    // Pending parts move with the pixels; what was uncovered needs painting.
    const QRegion inside = d.pending & area;
    d.pending = (d.pending - area) | (inside.translated(dx, dy) & area);
    // With an area of rows 0 to 99 and dy of -10, the old pixels now end at row 89, and rows 90 to
    // 99 are to be painted.
    const QRegion uncovered = QRegion(area) - QRegion(area.translated(dx, dy));
    d.InvalidatePx(uncovered, false);
    ImplDrawn();
}

void Window::ImplDrawn()
{
    // Brings a changed image to the screen without calling Paint.
    if (m_impl->client && m_impl->canvas)
        m_impl->client->update();
}

// ---- Input --------------------------------------------------------------------------------

void Window::GrabFocus()
{
    if (g_focus == this) {
        // Repeats just the Qt side if that focus has strayed; the handlers are not called again.
        if (m_impl->client && !m_impl->client->hasFocus())
            m_impl->client->setFocus(Qt::OtherFocusReason);
        return;
    }
    Window* old = g_focus;
    // Must precede setFocus, whose FocusIn event comes back through the bridge while this call is
    // still running.
    g_focus = this;
    if (m_impl->client)
        m_impl->client->setFocus(Qt::OtherFocusReason);
    if (old)
        old->LoseFocus();
    // LoseFocus may have sent the focus somewhere else, in which case this window never really got
    // it.
    if (g_focus == this)
        GetFocus();
}

bool Window::HasFocus() const
{
    return g_focus == this;
}

Window* Window::GetFocusWindow()
{
    return g_focus;
}

void Window::CaptureMouse()
{
    // One window at a time holds the capture, so the previous holder gives up its Qt grab first.
    if (g_capture && g_capture != this)
        g_capture->ReleaseMouse();
    g_capture = this;
    // The offscreen platform has no grabs; the capture is routed here in any case.
    if (m_impl->client && m_impl->client->isVisible() &&
        QGuiApplication::platformName() != QLatin1String("offscreen"))
        m_impl->client->grabMouse();
}

void Window::ReleaseMouse()
{
    if (g_capture != this)
        return;
    g_capture = nullptr;
    // A grab that another widget has taken in the meantime is left alone.
    if (m_impl->client && QWidget::mouseGrabber() == m_impl->client)
        m_impl->client->releaseMouse();
}

bool Window::IsMouseCaptured() const
{
    return g_capture == this;
}

Window* Window::GetCaptureWindow()
{
    return g_capture;
}

void Window::ChangePointer(const Pointer& pointer)
{
    m_impl->pointer = pointer;
    if (m_impl->client)
        m_impl->client->setCursor(QCursor(ToCursorShape(pointer.GetStyle())));
}

const Pointer& Window::GetPointer() const
{
    return m_impl->pointer;
}

Point Window::GetPointerPosPixel() const
{
    return ScreenToOutputPixel(Point(QCursor::pos().x(), QCursor::pos().y()));
}

// ---- Handlers -----------------------------------------------------------------------------

void Window::Paint(const Rectangle&) {}
// Controls drawn by Qt get their mouse events for their own handling.
void Window::MouseButtonDown(const MouseEvent&)
{
    // This is how a click reaches a Qt control: an override that does not call the base version
    // keeps it from the control. The same goes for the release and move handlers.
    if (!m_impl->canvas && g_currentMouse)
        QtBridge::DeliverNative(m_impl->client, g_currentMouse);
}

void Window::MouseButtonUp(const MouseEvent&)
{
    if (!m_impl->canvas && g_currentMouse)
        QtBridge::DeliverNative(m_impl->client, g_currentMouse);
}

void Window::MouseMove(const MouseEvent&)
{
    if (!m_impl->canvas && g_currentMouse)
        QtBridge::DeliverNative(m_impl->client, g_currentMouse);
}
void Window::Resize() {}
void Window::Move() {}
void Window::GetFocus() {}
void Window::LoseFocus() {}
void Window::Activate() {}
void Window::Deactivate() {}

void Window::KeyInput(const KeyEvent& event)
{
    // Controls handle their keys themselves; other windows pass them up.
    if (!m_impl->canvas && m_impl->client) {
        QKeyEvent* native = QtBridge::GetCurrentKeyEvent();
        if (native) {
            QtBridge::DeliverNative(m_impl->client, native);
            return;
        }
        // Reached when KeyInput is called without a Qt key event in progress. The press is rebuilt
        // from code, modifiers and character, so KEY_TAB with KEY_SHIFT becomes Qt::Key_Tab with
        // the shift modifier.
        QKeyEvent synth(
            QEvent::KeyPress, QtBridge::ToQtKey(event.GetKeyCode().GetCode()),
            Qt::KeyboardModifiers(QtBridge::ToQtModifiers(event.GetKeyCode().GetModifier())),
            QtBridge::ToQString(String(event.GetCharCode())));
        QtBridge::DeliverNative(m_impl->client, &synth);
        return;
    }
    // An unhandled key climbs until an override takes it or a window around a Qt control passes it
    // to that control; at the top it is dropped.
    if (m_impl->parent)
        m_impl->parent->KeyInput(event);
}

// ---- Resources ----------------------------------------------------------------------------

void Window::SetResDialog(const ResDialog* resource)
{
    // Just the pointer is kept, so the resource has to stay valid for as long as it is looked up
    // here.
    m_impl->resDialog = resource;
}

const ResDialog* Window::GetResDialog() const
{
    return m_impl->resDialog;
}

const ResControl* Window::FindResControl(uint16_t kind, uint16_t id) const
{
    const ResDialog* d = m_impl->resDialog;
    if (!d || !d->controls)
        return nullptr;
    // Kind and id must both match, as the same id may occur with different kinds; the first match
    // wins. The result points into the resource itself.
    for (uint16_t i = 0; i < d->count; ++i)
        if (d->controls[i].kind == kind && d->controls[i].id == id)
            return &d->controls[i];
    return nullptr;
}
