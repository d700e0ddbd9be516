#pragma once
// Menus: the frame's menu bar and its popups, built from the program's menu resources.
#include "toolkit/tools/link.h"
#include "toolkit/tools/pair.h"
#include "toolkit/tools/resid.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/keycode.h"

#include <cstdint>
#include <memory>

class PopupMenu;
class Window;

constexpr uint16_t MENU_APPEND = 0xFFFF;
constexpr uint16_t MENU_ITEM_NOTFOUND = 0xFFFF;

// Item bits
constexpr uint16_t MIB_CHECKABLE = 0x0001;
constexpr uint16_t MIB_CHECKED = 0x0002;
constexpr uint16_t MIB_DISABLED = 0x0004;

/// Items (id, text with "~" before the mnemonic letter, help text, accelerator, check mark,
/// enabled state) and popups (an item whose id carries a PopupMenu).
///
/// Links, each called with the Menu* concerned (the bar or one of its popups); a link set on
/// a menu also serves its popups that have none of their own:
/// - Activate: the bar when the user starts using it, each popup when it opens;
/// - Deactivate: each popup when it closes, the bar when the last one has closed;
/// - Highlight: an item or popup entry is highlighted (GetCurItemId says which);
/// - Select: an enabled item was chosen, by click or by its accelerator (GetCurItemId).
/// Check marks change only through CheckItem, never by choosing an item. Operations on ids
/// that do not exist do nothing.
class Menu
{
public:
    virtual ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    // Items
    void InsertItem(uint16_t id, const String& text, uint16_t bits = 0, uint16_t pos = MENU_APPEND);
    void InsertSeparator(uint16_t pos = MENU_APPEND);
    void RemoveItem(uint16_t pos);
    void Clear();
    uint16_t GetItemCount() const;
    /// 0 for a separator or a position past the end.
    uint16_t GetItemId(uint16_t pos) const;
    uint16_t GetItemPos(uint16_t id) const;
    bool IsSeparator(uint16_t pos) const;

    // Item state (ids are searched in this menu and its popups)
    void EnableItem(uint16_t id, bool enable = true);
    bool IsItemEnabled(uint16_t id) const;
    void CheckItem(uint16_t id, bool check = true);
    bool IsItemChecked(uint16_t id) const;
    void SetItemText(uint16_t id, const String& text);
    String GetItemText(uint16_t id) const;
    void SetHelpText(uint16_t id, const String& text);
    String GetHelpText(uint16_t id) const;
    void SetAccelKey(uint16_t id, const KeyCode& key);
    KeyCode GetAccelKey(uint16_t id) const;
    /// The popup of the entry id (the menu does not own one set here); nullptr removes it.
    void SetPopupMenu(uint16_t id, PopupMenu* popup);
    /// The popup of the entry id, searched in this menu and its popups; nullptr when none.
    PopupMenu* GetPopupMenu(uint16_t id) const;
    /// The item being highlighted (during Highlight) or chosen (during Select).
    uint16_t GetCurItemId() const;
    /// The menu whose popup this is, nullptr for a bar or a free popup.
    Menu* GetParentMenu() const;

    // Links
    void ChangeActivateHdl(const Link& link);
    void ChangeDeactivateHdl(const Link& link);
    void ChangeHighlightHdl(const Link& link);
    void ChangeSelectHdl(const Link& link);
    const Link& GetActivateHdl() const;
    const Link& GetDeactivateHdl() const;
    const Link& GetHighlightHdl() const;
    const Link& GetSelectHdl() const;

    /// Plays the user choosing item id: Activate of the top menu and of the popups down to
    /// the item, Highlight, Deactivate back up, then Select when the item is enabled (as it
    /// is after the Activate handlers ran). False when there is no such enabled item. Used for
    /// accelerators and by tests.
    bool ChooseItem(uint16_t id);

protected:
    Menu();
    /// Fills the menu from a menu resource; popup entries get popups (owned) built from their
    /// resources.
    void LoadResource(uint16_t id);

private:
    friend class QtBridge;
    friend class PopupMenu;
    friend class MenuBar;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// A menu bar; the application window shows the one set with Application::ChangeAppMenu.
class MenuBar : public Menu
{
public:
    MenuBar();
    explicit MenuBar(const ResId& id);
    ~MenuBar() override;
};

/// A popup menu: the popup of a bar entry, or a free context menu.
class PopupMenu : public Menu
{
public:
    PopupMenu();
    explicit PopupMenu(const ResId& id);
    ~PopupMenu() override;
    /// Runs the popup at pos (pixels of window's output area); the chosen id, 0 when none.
    uint16_t Execute(Window* window, const Point& pos);
};
