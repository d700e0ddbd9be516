/*
 * Wraps a QCheckBox that alone holds the on/off state, so Check and IsChecked go straight to the
 * widget, while the text is also kept by Window.
 */
#include "toolkit/win/checkbox.h"

#include "toolkit/win/qtbridge.h"
#include "toolkit/win/resource.h"

#include <QCheckBox>

CheckBox::CheckBox(Window* parent, WinBits style) : Control(parent, style, NativeTag())
{
    auto* b = new QCheckBox(QtBridge::GetClientWidget(parent));
    QtBridge::AttachWidget(*this, b, b, false);
    // Qt emits clicked for the user's clicks but not for setChecked, and only after the state has
    // changed, so the link's handler already reads the new state from IsChecked.
    QObject::connect(b, &QCheckBox::clicked, b, [this] { m_clickHdl.Call(this); });
}

CheckBox::CheckBox(Window* parent, const ResId& id) : CheckBox(parent, WinBits(0))
{
    const ResControl* entry = parent ? parent->FindResControl(RCK_CHECKBOX, id.GetId()) : nullptr;
    if (!entry)
        return;
    if (entry->text)
        SetText(String(entry->text));
    Check((entry->bits & WB_CHECKED) != 0);
    ImplInit(entry);
}

CheckBox::~CheckBox() = default;

void CheckBox::Check(bool check)
{
    if (auto* b = qobject_cast<QCheckBox*>(QtBridge::GetWidget(this)))
        b->setChecked(check);
}

bool CheckBox::IsChecked() const
{
    auto* b = qobject_cast<QCheckBox*>(QtBridge::GetWidget(this));
    // Reads as off when there is no widget.
    return b && b->isChecked();
}

void CheckBox::SetText(const String& text)
{
    Window::SetText(text);
    if (auto* b = qobject_cast<QCheckBox*>(QtBridge::GetWidget(this)))
        b->setText(QtBridge::ToMnemonicText(text));
}
