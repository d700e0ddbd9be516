#pragma once
// A list of texts to choose from.
#include "toolkit/tools/link.h"
#include "toolkit/win/control.h"

constexpr uint16_t LISTBOX_APPEND = 0xFFFF;
constexpr uint16_t LISTBOX_ENTRY_NOTFOUND = 0xFFFF;

/// A list box with one selected entry. The select link is called when the user selects an
/// entry, the double-click link when the user double-clicks one (SelectEntryPos calls none).
class ListBox : public Control
{
public:
    explicit ListBox(Window* parent, WinBits style = WB_BORDER);
    /// The RCK_LISTBOX entry id of the parent dialog.
    ListBox(Window* parent, const ResId& id);
    ~ListBox() override;

    uint16_t InsertEntry(const String& text, uint16_t pos = LISTBOX_APPEND);
    void RemoveEntry(uint16_t pos);
    void Clear();
    uint16_t GetEntryCount() const;
    String GetEntry(uint16_t pos) const;
    uint16_t GetEntryPos(const String& text) const;
    void SelectEntryPos(uint16_t pos, bool select = true);
    void SelectEntry(const String& text, bool select = true)
    {
        SelectEntryPos(GetEntryPos(text), select);
    }
    uint16_t GetSelectEntryPos() const;
    String GetSelectEntry() const;

    void ChangeSelectHdl(const Link& link) { m_selectHdl = link; }
    void ChangeDoubleClickHdl(const Link& link) { m_doubleClickHdl = link; }

private:
    Link m_selectHdl;
    Link m_doubleClickHdl;
};
