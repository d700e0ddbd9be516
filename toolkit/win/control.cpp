#include "toolkit/win/control.h"

#include "toolkit/win/dialog.h"
#include "toolkit/win/qtbridge.h"
#include "toolkit/win/resource.h"

#include <QFont>
#include <QWidget>

namespace {

// A control the program draws takes the focus, from Tab and from the mouse, when it is a tab
// stop; the system's controls decide that themselves.
void TakeFocusAsTabStop(Control& control, WinBits style)
{
    QWidget* widget = QtBridge::GetClientWidget(&control);
    if (widget && QtBridge::IsCanvas(control) && (style & WB_TABSTOP))
        widget->setFocusPolicy(Qt::StrongFocus);
}

} // namespace

Control::Control(Window* parent, WinBits style) : Window(parent, style)
{
    TakeFocusAsTabStop(*this, style);
}

Control::Control(Window* parent, const ResId& id) : Window(parent, 0)
{
    const ResControl* entry = parent ? parent->FindResControl(RCK_CONTROL, id.GetId()) : nullptr;
    if (entry)
        TakeFocusAsTabStop(*this, WinBits(entry->bits));
    ImplInit(entry);
}

Control::Control(Window* parent, WinBits style, NativeTag tag) : Window(parent, style, tag) {}

Control::~Control() = default;

Rectangle Control::ResRectPixel(const Window& parent, const ResControl& entry)
{
    const MapMode units(MAP_APPFONT);
    return Rectangle(parent.LogicToPixel(Point(entry.x, entry.y), units),
                     parent.LogicToPixel(Size(entry.width, entry.height), units));
}

void Control::ImplInit(const ResControl* entry)
{
    if (!entry || !GetParent())
        return;
    const Rectangle r = ResRectPixel(*GetParent(), *entry);
    SetPosSizePixel(r.TopLeft(), r.GetSize());
    Enable(!(entry->bits & WB_DISABLED));
    if (auto* dialog = dynamic_cast<Dialog*>(GetParent()))
        dialog->ImplBind(entry, this);
    Show();
}

void Control::ImplFontChanged()
{
    // A drawn control uses the font only in its own Paint; its canvas has no text of its own.
    QWidget* widget = QtBridge::GetWidget(this);
    if (widget && !QtBridge::IsCanvas(*this))
        widget->setFont(QtBridge::CurrentQFont(*this));
}

void Control::ShowFocus(const Rectangle& rect)
{
    if (m_focusShown)
        HideFocus();
    m_focusRect = rect;
    m_focusShown = true;
    // A native control marks its focus itself; a drawn one gets the dotted XOR frame.
    Push();
    ChangeRasterOp(ROP_XOR);
    ChangePen(Pen(Color(COL_BLACK), 0, PEN_DOT));
    ChangeFillInBrush(Brush(BRUSH_NULL));
    DrawRect(rect);
    Pop();
}

void Control::HideFocus()
{
    if (!m_focusShown)
        return;
    m_focusShown = false;
    Push();
    ChangeRasterOp(ROP_XOR);
    ChangePen(Pen(Color(COL_BLACK), 0, PEN_DOT));
    ChangeFillInBrush(Brush(BRUSH_NULL));
    DrawRect(m_focusRect);
    Pop();
}

void Control::GetFocus() {}

void Control::LoseFocus() {}
