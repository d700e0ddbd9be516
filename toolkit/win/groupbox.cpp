/*
 * Wraps a QGroupBox as a control and keeps the frame at the bottom of the stacking order, so that
 * it does not cover the items it surrounds.
 */
#include "toolkit/win/groupbox.h"

#include "toolkit/win/qtbridge.h"
#include "toolkit/win/resource.h"

#include <QGroupBox>

GroupBox::GroupBox(Window* parent, WinBits style) : Control(parent, style, NativeTag())
{
    auto* g = new QGroupBox(QtBridge::GetClientWidget(parent));
    QtBridge::AttachWidget(*this, g, g, false);
    g->lower();
}

GroupBox::GroupBox(Window* parent, const ResId& id) : GroupBox(parent, WinBits(0))
{
    const ResControl* entry = parent ? parent->FindResControl(RCK_GROUPBOX, id.GetId()) : nullptr;
    if (!entry)
        return;
    if (entry->text)
        SetText(String(entry->text));
    ImplInit(entry);
    if (QWidget* w = QtBridge::GetWidget(this))
        w->lower();
}

GroupBox::~GroupBox() = default;

void GroupBox::SetText(const String& text)
{
    Window::SetText(text);
    // Only the frame's title loses the tildes, which Qt would show as plain characters;
    // Window::SetText receives the text with them.
    if (auto* g = qobject_cast<QGroupBox*>(QtBridge::GetWidget(this)))
        g->setTitle(QtBridge::ToQString(text).remove(QLatin1Char('~')));
}
