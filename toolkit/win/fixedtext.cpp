/*
 * Shows a label through a word-wrapping QLabel, whose alignment is fixed at construction from the
 * style bits; SetText keeps the window's text and the label's in step.
 */
#include "toolkit/win/fixedtext.h"

#include "toolkit/win/qtbridge.h"
#include "toolkit/win/resource.h"

#include <QLabel>

FixedText::FixedText(Window* parent, WinBits style) : Control(parent, style, NativeTag())
{
    auto* l = new QLabel(QtBridge::GetClientWidget(parent));
    l->setWordWrap(true);
    l->setAlignment(((style & WB_CENTER)  ? Qt::AlignHCenter
                     : (style & WB_RIGHT) ? Qt::AlignRight
                                          : Qt::AlignLeft) |
                    Qt::AlignTop);
    QtBridge::AttachWidget(*this, l, l, false);
}

// The entry is looked up before the body runs because the delegated constructor needs its bits for
// the alignment; with no entry, 0 gives left.
FixedText::FixedText(Window* parent, const ResId& id)
    : FixedText(parent, parent && parent->FindResControl(RCK_FIXEDTEXT, id.GetId())
                            ? parent->FindResControl(RCK_FIXEDTEXT, id.GetId())->bits
                            : 0)
{
    const ResControl* entry = parent ? parent->FindResControl(RCK_FIXEDTEXT, id.GetId()) : nullptr;
    if (!entry)
        return;
    if (entry->text)
        SetText(String(entry->text));
    ImplInit(entry);
}

FixedText::~FixedText() = default;

void FixedText::SetText(const String& text)
{
    Window::SetText(text);
    // The label gets the converted mnemonic form, so its text can differ from the one passed to
    // Window.
    if (auto* l = qobject_cast<QLabel*>(QtBridge::GetWidget(this)))
        l->setText(QtBridge::ToMnemonicText(text));
}
