/*
 * Builds a dialog from its resource entries and places it over its parent. The constructor makes
 * and sizes the QDialog; controls the program builds itself then register through ImplBind, and
 * CreateUnboundItems makes plain Qt widgets for the entries left over. It works only once, so it
 * has to run after the program's own controls exist. Both kinds of item meet in one map keyed by
 * resource entry, from which the tab order is set.
 */
#include "toolkit/win/dialog.h"

#include "toolkit/win/application.h"
#include "toolkit/win/bitmap.h"
#include "toolkit/win/control.h"
#include "toolkit/win/help.h"
#include "toolkit/win/qtbridge.h"
#include "toolkit/win/resource.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <map>

// Entries are identified by address, so callers must pass the objects in res->controls, not
// copies. A QPointer turns null when its widget is destroyed, so a stale item can be recognised.
struct Dialog::Impl
{
    const ResDialog* res = nullptr;
    // The widget of every item made so far, by its resource entry.
    std::map<const ResControl*, QPointer<QWidget>> items;
    // Keyed by the number GetRadioGroup gives; the dialog's widget owns the button groups as their
    // Qt parent.
    std::map<int, QButtonGroup*> groups;
    bool unboundMade = false;
};

namespace {

// The TK dialog widget: a QDialog whose result we set ourselves.
QDialog* MakeDialog(Window* parent, bool modal)
{
    auto* d = new QDialog(QtBridge::GetWidget(parent));
    // A dialog's caption has its title and a close box, no buttons to minimise or maximise.
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    d->setModal(modal);
    d->setSizeGripEnabled(false);
    return d;
}

// Makes the widget for one entry as a child of qd, which then owns it. Position, enabled state and
// showing are left to CreateUnboundItems.
QWidget* MakeUnbound(Dialog& dialog, QDialog* qd, const ResControl& c)
{
    const QString text = c.text ? QtBridge::ToMnemonicText(String(c.text)) : QString();
    switch (c.kind) {
    case RCK_FIXEDTEXT: {
        auto* l = new QLabel(text, qd);
        l->setWordWrap(true);
        l->setAlignment((c.bits & WB_CENTER)  ? Qt::AlignHCenter
                        : (c.bits & WB_RIGHT) ? Qt::AlignRight
                                              : Qt::AlignLeft);
        return l;
    }
    case RCK_GROUPBOX: {
        auto* g = new QGroupBox(QtBridge::ToQString(String(c.text)).remove(QLatin1Char('~')), qd);
        // The items inside the frame are siblings of the group box, not its children, so it goes
        // to the bottom of the stack to keep from covering them.
        g->lower();
        return g;
    }
    case RCK_OKBUTTON: {
        auto* b = new QPushButton(text.isEmpty() ? QStringLiteral("OK") : text, qd);
        b->setDefault(true);
        // Ends the dialog with result 1; the cancel button ends it with 0.
        QObject::connect(b, &QPushButton::clicked, qd, [qd] { qd->done(1); });
        return b;
    }
    case RCK_CANCELBUTTON: {
        auto* b = new QPushButton(text.isEmpty() ? QStringLiteral("Cancel") : text, qd);
        QObject::connect(b, &QPushButton::clicked, qd, [qd] { qd->done(0); });
        return b;
    }
    case RCK_HELPBUTTON: {
        auto* b = new QPushButton(text.isEmpty() ? QStringLiteral("Help") : text, qd);
        // The application and its help are looked up at the click, and without either the button
        // does nothing.
        QObject::connect(b, &QPushButton::clicked, qd, [] {
            if (Application* app = GetpApp())
                if (Help* help = app->GetHelp())
                    help->Start(HELP_INDEX);
        });
        return b;
    }
    case RCK_PUSHBUTTON: {
        auto* b = new QPushButton(text, qd);
        b->setDefault((c.bits & WB_DEFBUTTON) != 0);
        return b;
    }
    case RCK_CHECKBOX: {
        auto* b = new QCheckBox(text, qd);
        b->setChecked((c.bits & WB_CHECKED) != 0);
        return b;
    }
    case RCK_RADIOBUTTON: {
        auto* b = new QRadioButton(text, qd);
        // Qt would otherwise make all radio buttons of one parent exclude each other, across
        // separate groups too. The QButtonGroup does this within one run only.
        b->setAutoExclusive(false);
        if (QButtonGroup* g = QtBridge::GetRadioGroup(dialog, dialog.GetRadioGroup(&c)))
            g->addButton(b);
        b->setChecked((c.bits & WB_CHECKED) != 0);
        return b;
    }
    case RCK_EDIT:
        return new QLineEdit(QtBridge::ToQString(String(c.text)), qd);
    case RCK_LISTBOX:
        return new QListWidget(qd);
    case RCK_NUMERICFIELD:
    case RCK_METRICFIELD: {
        auto* f = new QDoubleSpinBox(qd);
        double scale = 1;
        // Resource numbers are whole counts of the last decimal place: with 2 decimals the scale
        // is 100 and 1250 shows as 12.50.
        for (uint16_t i = 0; i < c.decimals && i < 9; ++i)
            scale *= 10;
        // Decimals come first, since the spin box rounds to them: at its default of 2, 1.234 would
        // become 1.23. The range precedes the value because the value is clamped to it.
        f->setDecimals(c.decimals);
        f->setRange(c.min / scale, c.max / scale);
        f->setValue(c.value / scale);
        return f;
    }
    case RCK_SCROLLBAR:
        return new QScrollBar((c.bits & WB_VERT) ? Qt::Vertical : Qt::Horizontal, qd);
    case RCK_FIXEDBITMAP: {
        auto* l = new QLabel(qd);
        const Bitmap bmp{ResId(c.bitmapId)};
        if (!bmp.IsEmpty())
            l->setPixmap(QPixmap::fromImage(QtBridge::ToQImage(bmp)));
        return l;
    }
    default:
        // An unknown kind still gets an empty widget, so its entry has an item like the others.
        return new QWidget(qd);
    }
}

} // namespace

// If the resource is not found, the dialog stays empty and unsized, GetResId returns 0 and
// CreateUnboundItems does nothing.
Dialog::Dialog(Window* parent, const ResId& id, bool modal) : Dialog(parent, WinBits(0), modal)
{
    const ResDialog* res = FindResDialog(id.GetId());
    m_impl->res = res;
    SetResDialog(res);
    if (!res)
        return;
    SetText(String(res->title));
    const Size size = LogicToPixel(Size(res->width, res->height), MapMode(MAP_APPFONT));
    ChangeSizePixel(size);
    // Sized, not placed: the dialog still opens where the library puts it.
    if (QWidget* w = QtBridge::GetWidget(this))
        w->setAttribute(Qt::WA_Moved, false);
}

Dialog::Dialog(Window* parent, WinBits style, bool modal)
    : SysWin(parent, style, NativeTag()), m_impl(std::make_unique<Impl>())
{
    QDialog* d = MakeDialog(parent, modal);
    QtBridge::AttachWidget(*this, d, d, false);
}

Dialog::~Dialog() = default;

// A dialog already moved keeps its place, as does one without a parent widget to centre on.
void Dialog::ImplCentreOnParent()
{
    QWidget* w = QtBridge::GetWidget(this);
    Window* parent = GetParent();
    if (!w || !parent || w->testAttribute(Qt::WA_Moved) || !QtBridge::GetClientWidget(parent))
        return;
    const Size size = GetSizePixel();
    // Over a parent smaller than the dialog (a sheet object, a small control) the dialog would
    // only be pushed into the screen's corner: it centres on the nearest window it fits on.
    for (Window* up = parent->GetParent(); up && QtBridge::GetClientWidget(up);
         up = up->GetParent()) {
        // A dialog of 400 by 300 on a control of 120 by 40 inside a window of 800 by 600 moves up
        // to that window. If none is large enough, the outermost window reached is used.
        const Size room = parent->GetOutputSizePixel();
        if (room.Width() >= size.Width() && room.Height() >= size.Height())
            break;
        parent = up;
    }
    const Point origin = parent->OutputToScreenPixel(Point(0, 0));
    const Size room = parent->GetOutputSizePixel();
    QPoint pos(origin.X() + (room.Width() - size.Width()) / 2,
               origin.Y() + (room.Height() - size.Height()) / 2);
    // Whole on the screen when it fits, its top left corner at least.
    if (const QScreen* screen = QtBridge::GetClientWidget(parent)->screen()) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is the last pixel inside, hence the + 1: on an area from 0 to 1919 a
        // dialog 400 wide starts at 1520 at most. The outer max lets the left edge win when the
        // dialog is wider than the screen.
        pos.setX(std::max(area.left(), std::min(pos.x(), area.right() + 1 - size.Width())));
        pos.setY(std::max(area.top(), std::min(pos.y(), area.bottom() + 1 - size.Height())));
    }
    ChangePosPixel(Point(pos.x(), pos.y()));
}

uint16_t Dialog::GetResId() const
{
    return m_impl->res ? m_impl->res->id : 0;
}

// Must come before CreateUnboundItems, or the entry would get a second widget.
void Dialog::ImplBind(const ResControl* entry, Window* item)
{
    if (entry)
        m_impl->items[entry] = QtBridge::GetWidget(item);
}

bool Dialog::IsBound(const ResControl* entry) const
{
    // An entry still counts as bound after its widget has been destroyed.
    return m_impl->items.count(entry) != 0;
}

// A group is named by the index of its first button. A run of radio buttons ends at any other kind
// of entry or at a button with WB_GROUP: for text, radio, radio, radio with WB_GROUP, text, radio,
// the buttons at 1, 2, 3 and 5 get 1, 1, 3 and 5.
int Dialog::GetRadioGroup(const ResControl* entry) const
{
    const ResDialog* res = m_impl->res;
    if (!res || !entry || entry->kind != RCK_RADIOBUTTON)
        return -1;
    int group = -1;
    bool inRun = false;
    for (uint16_t i = 0; i < res->count; ++i) {
        const ResControl& c = res->controls[i];
        if (c.kind == RCK_RADIOBUTTON) {
            if (!inRun || (c.bits & WB_GROUP))
                group = i;
            inRun = true;
        } else {
            inRun = false;
        }
        if (&c == entry)
            return group;
    }
    return -1;
}

void Dialog::CreateUnboundItems()
{
    Impl& d = *m_impl;
    if (d.unboundMade || !d.res)
        return;
    d.unboundMade = true;
    QDialog* qd = QtBridge::GetDialog(*this);
    for (uint16_t i = 0; i < d.res->count; ++i) {
        const ResControl& c = d.res->controls[i];
        if (IsBound(&c))
            continue;
        QWidget* w = MakeUnbound(*this, qd, c);
        const Rectangle r = Control::ResRectPixel(*this, c);
        w->setGeometry(r.Left(), r.Top(), r.GetWidth(), r.GetHeight());
        w->setEnabled(!(c.bits & WB_DISABLED));
        // Qt keeps a child hidden when it is added to a parent already on screen, so each is shown
        // explicitly.
        w->show();
        d.items[&c] = w;
    }
    // Tab follows the resource, whatever order the program built its items in.
    QWidget* previous = nullptr;
    QWidget* first = nullptr;
    for (uint16_t i = 0; i < d.res->count; ++i) {
        const auto it = d.items.find(&d.res->controls[i]);
        QWidget* w = it == d.items.end() ? nullptr : it->second.data();
        // Skips items destroyed since they were bound and those Tab does not stop at, such as
        // labels.
        if (!w || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
        // isHidden is asked rather than isVisible, which is false for every child while the dialog
        // itself is not yet shown.
        if (!first && w->isEnabled() && !w->isHidden())
            first = w;
    }
    // A focus the program has already given to an item is left alone.
    QWidget* focus = qd ? qd->focusWidget() : nullptr;
    if (first && (!focus || focus == qd))
        first->setFocus(Qt::TabFocusReason);
}

QButtonGroup* QtBridge::GetRadioGroup(Dialog& dialog, int group)
{
    if (group < 0)
        return nullptr;
    // The reference is to the map's own slot, null on first use, so the new group is stored by the
    // assignment below and later buttons of the run find it.
    QButtonGroup*& g = dialog.m_impl->groups[group];
    if (!g) {
        g = new QButtonGroup(QtBridge::GetWidget(&dialog));
        g->setExclusive(true);
    }
    return g;
}

QDialog* QtBridge::GetDialog(Dialog& dialog)
{
    return qobject_cast<QDialog*>(QtBridge::GetWidget(&dialog));
}
