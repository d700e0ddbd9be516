/*
 * Wraps a QRadioButton and relays its clicks to m_clickHdl. The resource constructor first runs
 * the plain one, which creates and attaches the widget, and then applies text, group and check
 * state from the dialog entry. Check and SetText fetch the widget through QtBridge on each call
 * and leave it alone if it is no QRadioButton.
 */
#include "toolkit/win/radiobutton.h"

#include "toolkit/win/dialog.h"
#include "toolkit/win/qtbridge.h"
#include "toolkit/win/resource.h"

#include <QButtonGroup>
#include <QRadioButton>

RadioButton::RadioButton(Window* parent, WinBits style) : Control(parent, style, NativeTag())
{
    auto* b = new QRadioButton(QtBridge::GetClientWidget(parent));
    QtBridge::AttachWidget(*this, b, b, false);
    // Qt emits clicked for a click even on an already checked button, but not for setChecked, so
    // Check stays silent.
    QObject::connect(b, &QRadioButton::clicked, b, [this] { m_clickHdl.Call(this); });
}

RadioButton::RadioButton(Window* parent, const ResId& id) : RadioButton(parent, WinBits(0))
{
    const ResControl* entry =
        parent ? parent->FindResControl(RCK_RADIOBUTTON, id.GetId()) : nullptr;
    // Without a parent or entry the button remains as the plain constructor left it: no text, no
    // group, unchecked.
    if (!entry)
        return;
    if (entry->text)
        SetText(String(entry->text));
    auto* b = qobject_cast<QRadioButton*>(QtBridge::GetWidget(this));
    if (auto* dialog = dynamic_cast<Dialog*>(parent))
        if (QButtonGroup* g = QtBridge::GetRadioGroup(*dialog, dialog->GetRadioGroup(entry))) {
            // The QButtonGroup takes over the exclusion, so exclusion by common parent is switched
            // off.
            b->setAutoExclusive(false);
            g->addButton(b);
        }
    // Checked after joining, so in an exclusive group with two WB_CHECKED entries the one built
    // later wins.
    Check((entry->bits & WB_CHECKED) != 0);
    ImplInit(entry);
}

RadioButton::~RadioButton() = default;

void RadioButton::Check(bool check)
{
    auto* b = qobject_cast<QRadioButton*>(QtBridge::GetWidget(this));
    if (!b)
        return;
    // An exclusive group refuses to uncheck its checked button directly.
    if (!check && b->group()) {
        QButtonGroup* g = b->group();
        // Exclusivity is lifted just for the uncheck, which may leave the whole group with no
        // checked button.
        g->setExclusive(false);
        b->setChecked(false);
        g->setExclusive(true);
        return;
    }
    if (!check && b->autoExclusive()) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
        return;
    }
    b->setChecked(check);
}

bool RadioButton::IsChecked() const
{
    auto* b = qobject_cast<QRadioButton*>(QtBridge::GetWidget(this));
    return b && b->isChecked();
}

void RadioButton::SetText(const String& text)
{
    Window::SetText(text);
    if (auto* b = qobject_cast<QRadioButton*>(QtBridge::GetWidget(this)))
        b->setText(QtBridge::ToMnemonicText(text));
}
