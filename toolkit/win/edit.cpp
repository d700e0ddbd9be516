/*
 * Puts a one-line edit on top of a QLineEdit, which itself holds the text, selection, length limit
 * and read-only state; the methods fetch it through LineOf on each call. When LineOf yields null,
 * getters return empty values or 0 and setters do nothing. Typing reaches Modify through a Qt
 * signal, while ReplaceSelected and DeleteSelected call it themselves.
 */
#include "toolkit/win/edit.h"

#include "toolkit/win/qtbridge.h"
#include "toolkit/win/resource.h"

#include <QLineEdit>

namespace {

QLineEdit* LineOf(const Window* w)
{
    return qobject_cast<QLineEdit*>(QtBridge::GetWidget(w));
}

} // namespace

Edit::Edit(Window* parent, WinBits style) : Control(parent, style, NativeTag())
{
    auto* e = new QLineEdit(QtBridge::GetClientWidget(parent));
    e->setFrame((style & WB_BORDER) != 0);
    e->setAlignment((style & WB_CENTER)  ? Qt::AlignHCenter
                    : (style & WB_RIGHT) ? Qt::AlignRight
                                         : Qt::AlignLeft);
    e->setReadOnly((style & WB_READONLY) != 0);
    e->setMaxLength(STRING_MAXLEN);
    e->setFocusPolicy(Qt::StrongFocus);
    QtBridge::AttachWidget(*this, e, e, false);
    // textEdited, unlike textChanged, is not emitted by setText, which keeps SetText silent. While
    // m_replacing is set the signal is ignored, or Modify would run twice for one replacement.
    QObject::connect(e, &QLineEdit::textEdited, e, [this](const QString&) {
        if (!m_replacing)
            Modify();
    });
}

Edit::Edit(Window* parent, const ResId& id) : Edit(parent, WinBits(WB_BORDER))
{
    const ResControl* entry = parent ? parent->FindResControl(RCK_EDIT, id.GetId()) : nullptr;
    // Without an entry the edit stays empty and framed, and ImplInit is not run.
    if (!entry)
        return;
    if (entry->text)
        SetText(String(entry->text));
    ImplInit(entry);
}

Edit::~Edit() = default;

void Edit::SetText(const String& text)
{
    if (QLineEdit* e = LineOf(this))
        e->setText(QtBridge::ToQString(text));
}

String Edit::GetText() const
{
    QLineEdit* e = LineOf(this);
    return e ? QtBridge::FromQString(e->text()) : String();
}

void Edit::SetMaxTextLen(uint16_t len)
{
    // 0 lifts the limit to STRING_MAXLEN; Qt cuts a longer present text to the new limit.
    if (QLineEdit* e = LineOf(this))
        e->setMaxLength(len ? std::min<int>(len, STRING_MAXLEN) : STRING_MAXLEN);
}

uint16_t Edit::GetMaxTextLen() const
{
    QLineEdit* e = LineOf(this);
    return e ? uint16_t(e->maxLength()) : 0;
}

void Edit::SetReadOnly(bool readOnly)
{
    if (QLineEdit* e = LineOf(this))
        e->setReadOnly(readOnly);
}

Selection Edit::GetSelection() const
{
    QLineEdit* e = LineOf(this);
    if (!e)
        return Selection();
    if (!e->hasSelectedText())
        return Selection(uint16_t(e->cursorPosition()));
    // With "bcd" selected in "abcdef", start is 1 and end 4: a caret at 4 gives (1, 4), a caret at
    // 1 gives (4, 1).
    const int start = e->selectionStart();
    const int end = start + int(e->selectedText().size());
    // The caret sits at one end of the selection; max names that end.
    if (e->cursorPosition() == start)
        return Selection(uint16_t(end), uint16_t(start));
    return Selection(uint16_t(start), uint16_t(end));
}

void Edit::ChangeSelection(const Selection& selection)
{
    QLineEdit* e = LineOf(this);
    if (!e)
        return;
    const int len = int(e->text().size());
    // Both ends are held to the text: for 5 characters, (2, 9) becomes 2 and 5.
    const int a = std::min<int>(selection.Min(), len);
    const int b = std::min<int>(selection.Max(), len);
    if (a == b)
        e->setCursorPosition(a);
    else
        e->setSelection(a, b - a); // a negative length selects backwards: the caret at b
}

String Edit::GetSelected() const
{
    QLineEdit* e = LineOf(this);
    return e ? QtBridge::FromQString(e->selectedText()) : String();
}

void Edit::ReplaceSelected(const String& text)
{
    if (QLineEdit* e = LineOf(this)) {
        m_replacing = true;
        e->insert(QtBridge::ToQString(text));
        m_replacing = false;
        Modify();
    }
}

void Edit::DeleteSelected()
{
    QLineEdit* e = LineOf(this);
    // Without a selection, del() would remove the character after the caret.
    if (e && e->hasSelectedText()) {
        m_replacing = true;
        e->del();
        m_replacing = false;
        Modify();
    }
}

void Edit::Modify()
{
    // An override that does not call this base version keeps the link from being called.
    m_modifyHdl.Call(this);
}
