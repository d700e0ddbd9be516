#pragma once
// Edit Delete: the values of the marked cells only, or the cells with their attributes.
#include "toolkit/win/button.h"
#include "toolkit/win/groupbox.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/radiobutton.h"

/// Dialog 5009; opens with "Values only" on.
class DeleteCellsDialog : public ModalDialog
{
public:
    explicit DeleteCellsDialog(Window* parent);
    ~DeleteCellsDialog() override;

    /// True when "All" is on.
    bool IsAll() const { return m_all.IsChecked(); }

    RadioButton& GetValuesOnlyButton() { return m_valuesOnly; }
    RadioButton& GetAllButton() { return m_all; }

private:
    RadioButton m_valuesOnly;
    RadioButton m_all;
    GroupBox m_group;
    OKButton m_ok;
    CancelButton m_cancel;
};
