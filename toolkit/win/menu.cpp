/*
 * Keeps each menu as a list of items and mirrors it into Qt: a popup refills its own QMenu when
 * items come or go, while a bar is laid into a frame's QMenuBar by FillMenuBar. Items point down
 * to their popups and each popup's Impl points up to its parent, so searches by id go down the
 * tree and calls of links look upwards for the nearest one set. The user's choices arrive as Qt
 * signals; accelerators go through DispatchAccelerator to ChooseItem, which runs the handlers
 * without opening anything.
 */
#include "toolkit/win/menu.h"

#include "toolkit/win/mdiapplication.h"
#include "toolkit/win/mdiwindow.h"
#include "toolkit/win/qtbridge.h"
#include "toolkit/win/resource.h"
#include "toolkit/win/window.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace {

// Ids of the MDI window list entries; they never reach the Select link.
constexpr uint16_t WINDOW_LIST_FIRST = 0xFE00;

// The item's own fields are the lasting state; the Qt action is made from them and can be replaced
// at any rebuild.
struct MenuItem
{
    uint16_t id = 0;
    bool separator = false;
    String text;
    String help;
    KeyCode accel;
    // When not 0, this standard function decides the key and accel is ignored.
    uint16_t keyFunc = 0;
    uint16_t bits = 0;
    PopupMenu* popup = nullptr;
    // Set for popups that LoadResource created. The menu deletes those itself; others stay with
    // whoever made them.
    bool ownsPopup = false;
    QPointer<QAction> action;
};

QString MenuText(const String& text, const KeyCode& accel)
{
    // The order matters: a literal & is doubled before ~ turns into Qt's mnemonic mark, so "~Cut &
    // Paste" becomes "&Cut && Paste".
    QString q = QtBridge::ToQString(text);
    q.replace(QLatin1Char('&'), QStringLiteral("&&"));
    q.replace(QLatin1Char('~'), QLatin1Char('&'));
    if (accel.GetFullCode()) {
        const int key =
            QtBridge::ToQtKey(accel.GetCode()) | QtBridge::ToQtModifiers(accel.GetModifier());
        // Qt shows the part after the tab in the shortcut column. It is only text: no shortcut is
        // set on the action, since keys come in through DispatchAccelerator.
        q += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
    }
    return q;
}

} // namespace

struct Menu::Impl
{
    Menu* self = nullptr;
    Menu* parent = nullptr;
    bool isBar = false;
    std::vector<MenuItem> items;
    uint16_t curItem = 0;
    Link activate, deactivate, highlight, select;
    QMenu* qmenu = nullptr; // popups only
    int openPopups = 0;     // bars: how many of their popups are open
    // The separator and entries added by FillWindowList, remembered so that the next opening can
    // remove them.
    std::vector<QPointer<QAction>> windowList;

    MenuItem* Find(uint16_t id);
    const MenuItem* Find(uint16_t id) const { return const_cast<Impl*>(this)->Find(id); }
    MenuItem* FindHere(uint16_t id)
    {
        for (MenuItem& item : items)
            if (!item.separator && item.id == id)
                return &item;
        return nullptr;
    }
    Menu* Top()
    {
        Menu* m = self;
        while (m->m_impl->parent)
            m = m->m_impl->parent;
        return m;
    }
    // The link of this menu, or of the nearest menu above it that has one.
    const Link& LinkFor(Link Impl::*which) const
    {
        for (const Menu* m = self; m; m = m->m_impl->parent)
            if ((m->m_impl.get()->*which).IsSet())
                return m->m_impl.get()->*which;
        return activate; // unset here
    }
    void Fire(Link Impl::*which, uint16_t item = 0xFFFF)
    {
        // 0xFFFF means that no item is involved. Otherwise the id is noted in every menu up to the
        // top before the call, so a handler can ask any of them for GetCurItemId.
        if (item != 0xFFFF)
            for (Menu* m = self; m; m = m->m_impl->parent)
                m->m_impl->curItem = item;
        // The link may belong to a menu further up, but the handler is passed the menu in which
        // the event happened.
        const Link& link = LinkFor(which);
        if (link.IsSet())
            link.Call(self);
    }
    void SyncAction(MenuItem& item);
    void Rebuild();
    void PopupOpened();
    void PopupClosed();
    void FillWindowList();
};

// Searches this level before going into the popups in order, so an id here wins over the same id
// deeper down. The result points into a vector and is valid only until items are inserted or
// removed there.
MenuItem* Menu::Impl::Find(uint16_t id)
{
    if (MenuItem* item = FindHere(id))
        return item;
    for (MenuItem& item : items)
        if (item.popup)
            if (MenuItem* found = item.popup->m_impl->Find(id))
                return found;
    return nullptr;
}

void Menu::Impl::SyncAction(MenuItem& item)
{
    QAction* a = item.action;
    if (!a)
        return;
    if (item.separator)
        return;
    // An item with KEYFUNC_SAVE, for example, shows Ctrl+S whatever its accel holds.
    a->setText(MenuText(item.text, item.keyFunc ? KeyCode::FromFunction(KeyFuncType(item.keyFunc))
                                                : item.accel));
    a->setEnabled(!(item.bits & MIB_DISABLED));
    // Qt shows a mark only on a checkable action, so MIB_CHECKED alone has to make it checkable
    // too, and before setChecked.
    a->setCheckable((item.bits & (MIB_CHECKABLE | MIB_CHECKED)) != 0);
    a->setChecked((item.bits & MIB_CHECKED) != 0);
    // An action obtained from addMenu is the popup's own menuAction and already carries the menu.
    if (item.popup && item.popup->m_impl->qmenu && a != item.popup->m_impl->qmenu->menuAction())
        a->setMenu(item.popup->m_impl->qmenu);
}

// Puts the items into the Qt popup (bars are put into a frame's menu line by FillMenuBar).
void Menu::Impl::Rebuild()
{
    if (!qmenu)
        return;
    // Clearing the QMenu also takes out the window list entries; they return when the popup opens
    // next.
    qmenu->clear();
    windowList.clear();
    for (MenuItem& item : items) {
        if (item.separator) {
            item.action = qmenu->addSeparator();
            continue;
        }
        if (item.popup) {
            QMenu* sub = item.popup->m_impl->qmenu;
            sub->setTitle(MenuText(item.text, KeyCode()));
            item.action = qmenu->addMenu(sub);
            item.action->setEnabled(!(item.bits & MIB_DISABLED));
            continue;
        }
        QAction* a = qmenu->addAction(QString());
        // The signal handlers receive only the QAction, so the id travels in its data.
        a->setData(int(item.id));
        item.action = a;
        SyncAction(item);
    }
}

void Menu::Impl::PopupOpened()
{
    Menu* top = Top();
    if (top != self) {
        // The top menu is activated once, by the first popup that opens below it. When a popup and
        // then its submenu open, the count goes to 1 and 2, and only the first step fires.
        if (top->m_impl->openPopups++ == 0)
            top->m_impl->Fire(&Impl::activate);
    }
    FillWindowList();
    Fire(&Impl::activate);
}

void Menu::Impl::PopupClosed()
{
    // The reverse of PopupOpened: this popup is deactivated first, the top menu when the last
    // popup below it has closed. The test for a positive count keeps it from going negative if the
    // popup got another parent while open.
    Fire(&Impl::deactivate);
    Menu* top = Top();
    if (top != self && top->m_impl->openPopups > 0 && --top->m_impl->openPopups == 0)
        top->m_impl->Fire(&Impl::deactivate);
}

// The MDI application's window list, appended to its window popup while that is open.
void Menu::Impl::FillWindowList()
{
    // Entries that Qt has already deleted are null here, and deleting null does nothing.
    for (QPointer<QAction>& a : windowList)
        delete a.data();
    windowList.clear();
    auto* app = dynamic_cast<MDIApplication*>(GetpApp());
    if (!app || app->GetMDIMenu() != self || !qmenu || app->GetWindowCount() == 0)
        return;
    windowList.push_back(qmenu->addSeparator());
    // At most nine windows are listed, so that a single digit picks each. The window at index 2
    // gets "&3 " before its title and the id 0xFE02.
    for (uint16_t i = 0; i < app->GetWindowCount() && i < 9; ++i) {
        MDIWindow* w = app->GetWindow(i);
        QAction* a = qmenu->addAction(QStringLiteral("&%1 ").arg(i + 1) + QtBridge::GetTitle(*w));
        a->setData(int(WINDOW_LIST_FIRST + i));
        a->setCheckable(true);
        a->setChecked(app->GetActiveWindow() == w);
        windowList.push_back(a);
    }
}

// ---- Menu ---------------------------------------------------------------------------------

Menu::Menu() : m_impl(std::make_unique<Impl>())
{
    m_impl->self = this;
}

Menu::~Menu()
{
    for (MenuItem& item : m_impl->items) {
        // A popup that outlives this menu must not point back to it; one that has since moved to
        // another menu keeps its newer parent.
        if (item.popup && item.popup->m_impl->parent == this)
            item.popup->m_impl->parent = nullptr;
        if (item.ownsPopup)
            delete item.popup;
    }
}

void Menu::LoadResource(uint16_t id)
{
    const ResMenu* res = FindResMenu(id);
    if (!res || !res->items)
        return;
    for (uint16_t i = 0; i < res->count; ++i) {
        const ResMenuItem& r = res->items[i];
        if (r.kind == RMK_SEPARATOR) {
            InsertSeparator();
            continue;
        }
        uint16_t bits = 0;
        if (r.bits & RMB_CHECKABLE)
            bits |= MIB_CHECKABLE;
        if (r.bits & RMB_CHECKED)
            bits |= MIB_CHECKED;
        if (r.bits & RMB_DISABLED)
            bits |= MIB_DISABLED;
        InsertItem(r.id, String(r.text), bits);
        // The item was appended, so it is the last one. The reference must not be used after
        // another insertion, which can move the items.
        MenuItem& item = m_impl->items.back();
        item.help = String(r.helpText);
        item.keyFunc = r.keyFunc;
        if (!r.keyFunc && r.keyCode)
            item.accel = KeyCode(r.keyCode);
        // A popup entry that names this same resource would load itself without end, so it stays
        // an ordinary item.
        if (r.kind == RMK_POPUP && r.popupId != id) {
            auto* popup = new PopupMenu(ResId(r.popupId));
            SetPopupMenu(r.id, popup);
            // Has to follow SetPopupMenu, which clears the flag.
            m_impl->items.back().ownsPopup = true;
        }
        // InsertItem made the action before the key was known, so its text is brought up to date
        // here.
        m_impl->SyncAction(m_impl->items.back());
    }
}

void Menu::InsertItem(uint16_t id, const String& text, uint16_t bits, uint16_t pos)
{
    MenuItem item;
    item.id = id;
    item.text = text;
    item.bits = bits;
    auto& items = m_impl->items;
    // A position at or beyond the end appends.
    items.insert(pos < items.size() ? items.begin() + pos : items.end(), item);
    // Replaces all actions of a popup. It does nothing for a bar, whose new item appears when
    // FillMenuBar runs again.
    m_impl->Rebuild();
}

void Menu::InsertSeparator(uint16_t pos)
{
    MenuItem item;
    item.separator = true;
    auto& items = m_impl->items;
    items.insert(pos < items.size() ? items.begin() + pos : items.end(), item);
    m_impl->Rebuild();
}

void Menu::RemoveItem(uint16_t pos)
{
    auto& items = m_impl->items;
    if (pos >= items.size())
        return;
    if (items[pos].ownsPopup)
        delete items[pos].popup;
    items.erase(items.begin() + pos);
    m_impl->Rebuild();
}

void Menu::Clear()
{
    while (!m_impl->items.empty())
        RemoveItem(uint16_t(m_impl->items.size() - 1));
}

uint16_t Menu::GetItemCount() const
{
    return uint16_t(m_impl->items.size());
}

uint16_t Menu::GetItemId(uint16_t pos) const
{
    // 0 stands for separators and positions out of range, which is how FindAccel knows to skip
    // them.
    return pos < m_impl->items.size() && !m_impl->items[pos].separator ? m_impl->items[pos].id : 0;
}

uint16_t Menu::GetItemPos(uint16_t id) const
{
    // Covers only this menu's own items, unlike the methods that use Find and reach into popups.
    for (size_t i = 0; i < m_impl->items.size(); ++i)
        if (!m_impl->items[i].separator && m_impl->items[i].id == id)
            return uint16_t(i);
    return MENU_ITEM_NOTFOUND;
}

bool Menu::IsSeparator(uint16_t pos) const
{
    return pos < m_impl->items.size() && m_impl->items[pos].separator;
}

void Menu::EnableItem(uint16_t id, bool enable)
{
    if (MenuItem* item = m_impl->Find(id)) {
        // The bit is what later rebuilds read; the action is changed as well so that a menu
        // already built shows it at once.
        item->bits =
            enable ? uint16_t(item->bits & ~MIB_DISABLED) : uint16_t(item->bits | MIB_DISABLED);
        if (item->action)
            item->action->setEnabled(enable);
    }
}

bool Menu::IsItemEnabled(uint16_t id) const
{
    const MenuItem* item = m_impl->Find(id);
    return item && !(item->bits & MIB_DISABLED);
}

void Menu::CheckItem(uint16_t id, bool check)
{
    if (MenuItem* item = m_impl->Find(id)) {
        item->bits =
            check ? uint16_t(item->bits | MIB_CHECKED) : uint16_t(item->bits & ~MIB_CHECKED);
        if (item->action) {
            item->action->setCheckable(true);
            item->action->setChecked(check);
        }
    }
}

bool Menu::IsItemChecked(uint16_t id) const
{
    const MenuItem* item = m_impl->Find(id);
    return item && (item->bits & MIB_CHECKED);
}

void Menu::SetItemText(uint16_t id, const String& text)
{
    if (MenuItem* item = m_impl->Find(id)) {
        item->text = text;
        // A popup's text is the title of its QMenu, which the entry that opens it displays.
        if (item->popup && item->popup->m_impl->qmenu)
            item->popup->m_impl->qmenu->setTitle(MenuText(text, KeyCode()));
        else
            m_impl->SyncAction(*item);
    }
}

String Menu::GetItemText(uint16_t id) const
{
    const MenuItem* item = m_impl->Find(id);
    return item ? item->text : String();
}

void Menu::SetHelpText(uint16_t id, const String& text)
{
    if (MenuItem* item = m_impl->Find(id))
        item->help = text;
}

String Menu::GetHelpText(uint16_t id) const
{
    const MenuItem* item = m_impl->Find(id);
    return item ? item->help : String();
}

void Menu::SetAccelKey(uint16_t id, const KeyCode& key)
{
    if (MenuItem* item = m_impl->Find(id)) {
        item->accel = key;
        // Without this a function set earlier would still take precedence over the new key.
        item->keyFunc = 0;
        m_impl->SyncAction(*item);
    }
}

KeyCode Menu::GetAccelKey(uint16_t id) const
{
    const MenuItem* item = m_impl->Find(id);
    if (!item)
        return KeyCode();
    return item->keyFunc ? KeyCode::FromFunction(KeyFuncType(item->keyFunc)) : item->accel;
}

void Menu::SetPopupMenu(uint16_t id, PopupMenu* popup)
{
    // Only a direct item can be given a popup; ids inside popups are not searched.
    MenuItem* item = m_impl->FindHere(id);
    if (!item)
        return;
    // The old popup is let go before the new one is linked. It is deleted only if this menu owns
    // it and it is really being replaced; setting the same popup again keeps it but gives up
    // ownership.
    if (item->popup && item->popup->m_impl->parent == this)
        item->popup->m_impl->parent = nullptr;
    if (item->ownsPopup && item->popup != popup)
        delete item->popup;
    item->ownsPopup = false;
    item->popup = popup;
    if (popup)
        popup->m_impl->parent = this;
    m_impl->Rebuild();
    // Rebuild has no effect on bars, so the application's current bar is set again instead. The
    // cast holds because only the MenuBar constructor sets isBar.
    if (m_impl->isBar)
        if (Application* app = GetpApp())
            if (app->GetAppMenu() == this && app->GetAppWindow())
                app->ChangeAppMenu(static_cast<MenuBar*>(this));
}

PopupMenu* Menu::GetPopupMenu(uint16_t id) const
{
    // Popups on this level come before nested ones with the same id.
    for (const MenuItem& item : m_impl->items)
        if (item.popup && item.id == id)
            return item.popup;
    for (const MenuItem& item : m_impl->items)
        if (item.popup)
            if (PopupMenu* found = item.popup->GetPopupMenu(id))
                return found;
    return nullptr;
}

uint16_t Menu::GetCurItemId() const
{
    // The id last highlighted or selected here or in a popup below, 0 before the first. Closing
    // the menu does not reset it.
    return m_impl->curItem;
}

Menu* Menu::GetParentMenu() const
{
    return m_impl->parent;
}

void Menu::ChangeActivateHdl(const Link& link)
{
    m_impl->activate = link;
}
void Menu::ChangeDeactivateHdl(const Link& link)
{
    m_impl->deactivate = link;
}
void Menu::ChangeHighlightHdl(const Link& link)
{
    m_impl->highlight = link;
}
void Menu::ChangeSelectHdl(const Link& link)
{
    m_impl->select = link;
}
const Link& Menu::GetActivateHdl() const
{
    return m_impl->activate;
}
const Link& Menu::GetDeactivateHdl() const
{
    return m_impl->deactivate;
}
const Link& Menu::GetHighlightHdl() const
{
    return m_impl->highlight;
}
const Link& Menu::GetSelectHdl() const
{
    return m_impl->select;
}

// Runs the handlers as if the user had opened the menus down to the item and picked it. The result
// is false when the id is not found, belongs to a popup or is disabled; in the disabled case the
// activate, highlight and deactivate handlers have still run.
bool Menu::ChooseItem(uint16_t id)
{
    // The chain of menus from this one down to the one holding the item.
    std::vector<Menu*> chain{this};
    // Each round goes down one level, until the last menu holds the id itself. An item in a
    // submenu of a bar's popup gives a chain of three: bar, popup, submenu.
    while (!chain.back()->m_impl->FindHere(id)) {
        Menu* next = nullptr;
        for (MenuItem& item : chain.back()->m_impl->items)
            if (item.popup && item.popup->m_impl->Find(id))
                next = item.popup;
        if (!next)
            return false;
        chain.push_back(next);
    }
    Menu* holder = chain.back();
    if (holder->m_impl->FindHere(id)->popup)
        return false;
    for (Menu* m : chain)
        if (m == this || m->m_impl->parent)
            m->m_impl->Fire(&Impl::activate);
    holder->m_impl->Fire(&Impl::highlight, id);
    // The Activate handlers may have enabled or disabled it.
    const MenuItem* item = holder->m_impl->FindHere(id);
    // The item was looked up again because a handler may also have removed it; that counts as
    // disabled.
    const bool enabled = item && !(item->bits & MIB_DISABLED);
    // Menus are deactivated from the innermost outwards, and the select handler runs only after
    // the whole chain is done.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->m_impl->Fire(&Impl::deactivate);
    if (!enabled)
        return false;
    holder->m_impl->Fire(&Impl::select, id);
    return true;
}

// ---- Bars and popups ----------------------------------------------------------------------

MenuBar::MenuBar()
{
    m_impl->isBar = true;
}

MenuBar::MenuBar(const ResId& id) : MenuBar()
{
    LoadResource(id.GetId());
}

MenuBar::~MenuBar()
{
    // Takes the bar out of use while its items still exist; the Menu destructor runs afterwards.
    if (Application* app = GetpApp())
        if (app->GetAppMenu() == this)
            app->ChangeAppMenu(nullptr);
}

PopupMenu::PopupMenu()
{
    auto* q = new QMenu;
    m_impl->qmenu = q;
    // The handlers hold the Impl and not the menu. The destructor disconnects them before the Impl
    // goes.
    Impl* impl = m_impl.get();
    QObject::connect(q, &QMenu::aboutToShow, q, [impl] { impl->PopupOpened(); });
    QObject::connect(q, &QMenu::aboutToHide, q, [impl] { impl->PopupClosed(); });
    QObject::connect(q, &QMenu::hovered, q, [impl](QAction* a) {
        const int id = a->data().toInt();
        // Actions without an id give 0 and window list entries start at 0xFE00, so neither is
        // reported.
        if (id > 0 && id < WINDOW_LIST_FIRST)
            impl->Fire(&Impl::highlight, uint16_t(id));
    });
    // Qt also emits this signal in the menus above the one picked from, so without the parent test
    // the select link would be called once for each level.
    QObject::connect(q, &QMenu::triggered, q, [impl](QAction* a) {
        // Only the direct items of this popup; submenus report their own.
        if (!a || a->parent() != impl->qmenu)
            return;
        const int id = a->data().toInt();
        if (id >= WINDOW_LIST_FIRST) {
            // Id 0xFE02 leads to the window at index 2; GetWindow gives nullptr if the list has
            // become shorter since.
            if (auto* app = dynamic_cast<MDIApplication*>(GetpApp()))
                if (MDIWindow* w = app->GetWindow(uint16_t(id - WINDOW_LIST_FIRST)))
                    w->MDIActivate();
            return;
        }
        if (MenuItem* item = impl->FindHere(uint16_t(id))) {
            // Check marks follow CheckItem only.
            a->setChecked((item->bits & MIB_CHECKED) != 0);
            impl->Fire(&Impl::select, uint16_t(id));
        }
    });
}

PopupMenu::PopupMenu(const ResId& id) : PopupMenu()
{
    LoadResource(id.GetId());
}

PopupMenu::~PopupMenu()
{
    if (QMenu* q = m_impl->qmenu) {
        // Disconnected first, so that hiding an open popup does not run PopupClosed during
        // destruction. The QMenu is deleted later because this may be happening inside one of its
        // own signals.
        q->disconnect();
        q->hide();
        q->deleteLater();
        m_impl->qmenu = nullptr;
    }
}

uint16_t PopupMenu::Execute(Window* window, const Point& pos)
{
    if (!m_impl->qmenu)
        return 0;
    // Without a window, pos is already in screen coordinates.
    const Point screen = window ? window->OutputToScreenPixel(pos) : pos;
    // exec runs an event loop of its own until the popup closes, so the two bridge calls have to
    // enclose it.
    QtBridge::EnterLoop();
    QAction* chosen = m_impl->qmenu->exec(QPoint(screen.X(), screen.Y()));
    QtBridge::LeaveLoop();
    return chosen ? uint16_t(chosen->data().toInt()) : 0;
}

// ---- Frames and accelerators --------------------------------------------------------------

void QtBridge::FillMenuBar(QMenuBar* line, MenuBar* bar)
{
    if (!line)
        return;
    line->clear();
    // The same menu line serves one bar after another; the old connection would go on using the
    // former bar's Impl.
    QObject::disconnect(line, &QMenuBar::hovered, nullptr, nullptr);
    if (!bar)
        return;
    Menu::Impl* impl = bar->m_impl.get();
    for (MenuItem& item : impl->items) {
        if (item.separator)
            continue;
        if (item.popup) {
            QMenu* sub = item.popup->m_impl->qmenu;
            sub->setTitle(MenuText(item.text, KeyCode()));
            QAction* a = line->addMenu(sub);
            a->setData(int(item.id));
            a->setEnabled(!(item.bits & MIB_DISABLED));
            item.action = a;
        } else {
            QAction* a = line->addAction(MenuText(item.text, KeyCode()));
            a->setData(int(item.id));
            item.action = a;
            // The handler keeps the id and not the item, whose address changes when items are
            // inserted or removed.
            const uint16_t id = item.id;
            QObject::connect(a, &QAction::triggered, line,
                             [impl, id] { impl->Fire(&Menu::Impl::select, id); });
        }
    }
    QObject::connect(line, &QMenuBar::hovered, line, [impl](QAction* a) {
        const int id = a ? a->data().toInt() : 0;
        if (id > 0)
            impl->Fire(&Menu::Impl::highlight, uint16_t(id));
    });
}

namespace {

// The enabled or disabled item whose accelerator is key, searched depth first.
bool FindAccel(Menu& menu, const KeyCode& key, uint16_t& id)
{
    for (uint16_t pos = 0; pos < menu.GetItemCount(); ++pos) {
        const uint16_t itemId = menu.GetItemId(pos);
        if (!itemId)
            continue;
        if (PopupMenu* popup = menu.GetPopupMenu(itemId)) {
            // GetItemPos finds the first item with the id, so a popup whose id occurs twice is
            // searched just once.
            if (menu.GetItemPos(itemId) == pos && FindAccel(*popup, key, id))
                return true;
            continue;
        }
        const KeyCode accel = menu.GetAccelKey(itemId);
        // Besides the same key, another key of the same standard function matches: Shift+Del finds
        // an item with Ctrl+X, since both mean KEYFUNC_CUT. The test for KEYFUNC_DONTKNOW keeps
        // keys without a function from matching each other.
        if (accel.GetFullCode() && (accel == key || (key.GetFunction() != KEYFUNC_DONTKNOW &&
                                                     accel.GetFunction() == key.GetFunction()))) {
            id = itemId;
            return true;
        }
    }
    return false;
}

} // namespace

bool QtBridge::DispatchAccelerator(MenuBar* bar, const KeyEvent& key)
{
    uint16_t id = 0;
    if (!bar || !FindAccel(*bar, key.GetKeyCode(), id))
        return false;
    // The result is ignored on purpose: a key that belongs to a disabled item still counts as
    // handled.
    bar->ChooseItem(id);
    return true;
}
