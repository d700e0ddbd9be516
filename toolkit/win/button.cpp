/*
 * Turns presses into calls of Click, both for a button that paints itself and for those backed by
 * a QPushButton. A plain button gets there from MouseButtonDown, a push button from Qt's clicked
 * signal, and the base Click then calls the click link. The OK, Cancel and Help buttons override
 * Click so that a link, when set, replaces their built-in action. The resource constructors build
 * the widget first and then apply the parent's matching entry, because text and default state are
 * passed on to that widget.
 */
#include "toolkit/win/button.h"

#include "toolkit/win/application.h"
#include "toolkit/win/help.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/qtbridge.h"
#include "toolkit/win/resource.h"

#include <QPushButton>

namespace {

QPushButton* MakePush(Window* parent)
{
    return new QPushButton(QtBridge::GetClientWidget(parent));
}

// Starts at w's parent and climbs, so a button nested in other windows still finds its nearest
// enclosing dialog. Null when there is none; OK and Cancel then do nothing.
ModalDialog* DialogOf(Window* w)
{
    for (Window* p = w->GetParent(); p; p = p->GetParent())
        if (auto* d = dynamic_cast<ModalDialog*>(p))
            return d;
    return nullptr;
}

} // namespace

// ---- Button -------------------------------------------------------------------------------

Button::Button(Window* parent, WinBits style) : Control(parent, style)
{
    ChangeBackgroundBrush(Brush(Color(COL_3DFACE)));
}

Button::Button(Window* parent, WinBits style, NativeTag tag) : Control(parent, style, tag) {}

Button::~Button() = default;

void Button::Click()
{
    m_clickHdl.Call(this);
}

void Button::MouseButtonDown(const MouseEvent& event)
{
    if (event.IsLeft())
        Click();
}

void Button::Paint(const Rectangle&)
{
    Push();
    // The size read next is in pixels, so the drawing must use the same unit.
    ChangeMapMode(MapMode(MAP_PIXEL));
    const Size s = GetOutputSizePixel();
    const Rectangle r(Point(0, 0), s);
    ChangePen(Pen(Color(COL_3DLIGHT)));
    DrawLine(r.TopLeft(), r.TopRight());
    DrawLine(r.TopLeft(), r.BottomLeft());
    ChangePen(Pen(Color(COL_3DSHADOW)));
    DrawLine(r.BottomLeft(), r.BottomRight());
    DrawLine(r.TopRight(), r.BottomRight());
    const String text = GetText();
    if (!text.IsEmpty()) {
        const Size t = GetTextSize(text);
        // Centres the text: 30 pixels of text on an 80 pixel wide button start at x = 25. A text
        // wider than the button gets a negative x and overhangs both sides.
        DrawText(Point((s.Width() - t.Width()) / 2, (s.Height() - t.Height()) / 2), text);
    }
    Pop();
}

// ---- PushButton ---------------------------------------------------------------------------

PushButton::PushButton(Window* parent, WinBits style) : Button(parent, style, NativeTag())
{
    QPushButton* b = MakePush(parent);
    QtBridge::AttachWidget(*this, b, b, false);
    // Click is virtual, so the signal reaches the override of a derived button.
    QObject::connect(b, &QPushButton::clicked, b, [this] { Click(); });
}

PushButton::PushButton(Window* parent, const ResId& id) : PushButton(parent, id, RCK_PUSHBUTTON) {}

PushButton::PushButton(Window* parent, const ResId& id, uint16_t kind)
    : PushButton(parent, WinBits(0))
{
    const ResControl* entry = parent ? parent->FindResControl(kind, id.GetId()) : nullptr;
    // Without an entry the button stays as built, with no text set; the OK, Cancel and Help
    // constructors then fill in their own.
    if (!entry)
        return;
    if (entry->text)
        SetText(String(entry->text));
    SetDefault((entry->bits & WB_DEFBUTTON) != 0);
    ImplInit(entry);
}

PushButton::~PushButton() = default;

void PushButton::SetText(const String& text)
{
    // Window keeps the text as given and the widget gets the converted form, so GetText returns
    // what was set here.
    Window::SetText(text);
    if (auto* b = qobject_cast<QPushButton*>(QtBridge::GetWidget(this)))
        b->setText(QtBridge::ToMnemonicText(text));
}

String PushButton::GetText() const
{
    return Window::GetText();
}

void PushButton::SetDefault(bool isDefault)
{
    if (auto* b = qobject_cast<QPushButton*>(QtBridge::GetWidget(this))) {
        b->setDefault(isDefault);
        // Changed along with the default, since in a Qt dialog a focused auto-default button takes
        // over Return.
        b->setAutoDefault(isDefault);
    }
}

// ---- OK, Cancel, Help ---------------------------------------------------------------------

OKButton::OKButton(Window* parent, WinBits style) : PushButton(parent, style)
{
    SetText(String("OK"));
    SetDefault(true);
}

OKButton::OKButton(Window* parent, const ResId& id) : PushButton(parent, id, RCK_OKBUTTON)
{
    if (GetText().IsEmpty())
        SetText(String("OK"));
    // Applies even when the entry lacks WB_DEFBUTTON.
    SetDefault(true);
}

void OKButton::Click()
{
    if (GetClickHdl().IsSet()) {
        Button::Click();
        return;
    }
    if (ModalDialog* d = DialogOf(this))
        d->EndDialog(1);
}

CancelButton::CancelButton(Window* parent, WinBits style) : PushButton(parent, style)
{
    SetText(String("Cancel"));
}

CancelButton::CancelButton(Window* parent, const ResId& id)
    : PushButton(parent, id, RCK_CANCELBUTTON)
{
    if (GetText().IsEmpty())
        SetText(String("Cancel"));
}

void CancelButton::Click()
{
    if (GetClickHdl().IsSet()) {
        Button::Click();
        return;
    }
    if (ModalDialog* d = DialogOf(this))
        d->EndDialog(0);
}

HelpButton::HelpButton(Window* parent, WinBits style) : PushButton(parent, style)
{
    SetText(String("Help"));
}

HelpButton::HelpButton(Window* parent, const ResId& id) : PushButton(parent, id, RCK_HELPBUTTON)
{
    if (GetText().IsEmpty())
        SetText(String("Help"));
}

void HelpButton::Click()
{
    if (GetClickHdl().IsSet()) {
        Button::Click();
        return;
    }
    if (Application* app = GetpApp())
        if (Help* help = app->GetHelp())
            help->Start(HELP_INDEX);
}
