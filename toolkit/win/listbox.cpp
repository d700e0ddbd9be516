/*
 * Wraps a QListWidget and maps the 16-bit entry positions of the list box to its rows. Each method
 * fetches the widget anew and does nothing, or returns an empty or not-found result, when there is
 * none. The user's clicks reach the stored links through signals connected in the constructor.
 */
#include "toolkit/win/listbox.h"

#include "toolkit/win/qtbridge.h"
#include "toolkit/win/resource.h"

#include <QListWidget>

namespace {

QListWidget* ListOf(const Window* w)
{
    return qobject_cast<QListWidget*>(QtBridge::GetWidget(w));
}

} // namespace

ListBox::ListBox(Window* parent, WinBits style) : Control(parent, style, NativeTag())
{
    auto* l = new QListWidget(QtBridge::GetClientWidget(parent));
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    if (style & WB_SORT)
        l->setSortingEnabled(true);
    QtBridge::AttachWidget(*this, l, l, false);
    // The widget is the context object, so the connection ends with it. The lambda reads the link
    // at the time of the click, so a link set later still counts.
    QObject::connect(l, &QListWidget::itemClicked, l,
                     [this](QListWidgetItem*) { m_selectHdl.Call(this); });
    QObject::connect(l, &QListWidget::itemActivated, l,
                     [this](QListWidgetItem*) { m_doubleClickHdl.Call(this); });
}

ListBox::ListBox(Window* parent, const ResId& id) : ListBox(parent, WinBits(WB_BORDER))
{
    const ResControl* entry = parent ? parent->FindResControl(RCK_LISTBOX, id.GetId()) : nullptr;
    if (entry)
        ImplInit(entry);
}

ListBox::~ListBox() = default;

uint16_t ListBox::InsertEntry(const String& text, uint16_t pos)
{
    QListWidget* l = ListOf(this);
    // Positions have 16 bits and 0xFFFF means not found, so a list of 0xFFFE entries takes no
    // more.
    if (!l || l->count() >= 0xFFFE)
        return LISTBOX_ENTRY_NOTFOUND;
    // LISTBOX_APPEND is above every possible count and so ends up last: with 3 entries, 0xFFFF
    // becomes row 3.
    const int at = pos >= l->count() ? l->count() : pos;
    l->insertItem(at, QtBridge::ToQString(text));
    return uint16_t(at);
}

void ListBox::RemoveEntry(uint16_t pos)
{
    // takeItem hands the item over to the caller, so it has to be deleted here.
    if (QListWidget* l = ListOf(this))
        if (pos < l->count())
            delete l->takeItem(pos);
}

void ListBox::Clear()
{
    if (QListWidget* l = ListOf(this))
        l->clear();
}

uint16_t ListBox::GetEntryCount() const
{
    QListWidget* l = ListOf(this);
    return l ? uint16_t(l->count()) : 0;
}

String ListBox::GetEntry(uint16_t pos) const
{
    QListWidget* l = ListOf(this);
    return l && pos < l->count() ? QtBridge::FromQString(l->item(pos)->text()) : String();
}

uint16_t ListBox::GetEntryPos(const String& text) const
{
    QListWidget* l = ListOf(this);
    const QString q = QtBridge::ToQString(text);
    // The comparison is exact, case included, and the first of several equal texts wins.
    for (int i = 0; l && i < l->count(); ++i)
        if (l->item(i)->text() == q)
            return uint16_t(i);
    return LISTBOX_ENTRY_NOTFOUND;
}

void ListBox::SelectEntryPos(uint16_t pos, bool select)
{
    QListWidget* l = ListOf(this);
    if (!l || pos >= l->count())
        return;
    if (select)
        l->setCurrentRow(pos);
    else
        l->item(pos)->setSelected(false);
}

uint16_t ListBox::GetSelectEntryPos() const
{
    QListWidget* l = ListOf(this);
    if (!l)
        return LISTBOX_ENTRY_NOTFOUND;
    // Asks for the selection and not the current row, which can remain after SelectEntryPos has
    // deselected the entry.
    const QList<QListWidgetItem*> sel = l->selectedItems();
    return sel.isEmpty() ? LISTBOX_ENTRY_NOTFOUND : uint16_t(l->row(sel.first()));
}

String ListBox::GetSelectEntry() const
{
    const uint16_t pos = GetSelectEntryPos();
    return pos == LISTBOX_ENTRY_NOTFOUND ? String() : GetEntry(pos);
}
