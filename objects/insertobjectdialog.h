#pragma once
// The choice of a server class for a new embedded object.
#include "toolkit/tools/string.h"
#include "toolkit/win/button.h"
#include "toolkit/win/listbox.h"
#include "toolkit/win/modaldialog.h"

#include <vector>

/// A modal dialog built in code that lists, by description, every class of the registration
/// database with a "StdFileEditing" server, and gives the class chosen. Execute: 1 when a
/// class was chosen (GetChosenClass), 0 when cancelled or nothing was chosen.
class InsertObjectDialog : public ModalDialog
{
public:
    /// The filled dialog with its title, on the application window.
    explicit InsertObjectDialog(const String& title);
    ~InsertObjectDialog() override;

    const String& GetChosenClass() const { return m_chosenClass; }
    /// The listed descriptions, in order.
    uint16_t GetEntryCount() const { return m_list.GetEntryCount(); }
    String GetEntry(uint16_t pos) const { return m_list.GetEntry(pos); }
    /// Selects the entry at pos as a click would (tests, and the responder of a modal run).
    void SelectEntryPos(uint16_t pos, bool select = true) { m_list.SelectEntryPos(pos, select); }

    /// OK and a double click: the class of the first record whose description is the selected
    /// text becomes the chosen class; ends with 1 when there is one, else 0.
    long SelectHdl(Window* control);

private:
    // A class record: the class name (the root key) and its description, each at most 127
    // characters as the database's 128-byte buffers give them.
    struct ClassRecord
    {
        String className;
        String description;
    };
    void FillList();

    ListBox m_list;
    OKButton m_ok;
    CancelButton m_cancel;
    std::vector<ClassRecord> m_records;
    String m_chosenClass;
};
