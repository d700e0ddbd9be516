#pragma once
// Edit Add Row/Column and Remove Row/Column: rows or columns.
#include "resources/resourceids.h"
#include "toolkit/win/button.h"
#include "toolkit/win/groupbox.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/radiobutton.h"

/// Dialog DLG_ADD_ROW_COLUMN or DLG_REMOVE_ROW_COLUMN, as the caller chooses. The command reads the
/// "Row" button directly.
class RowColumnDialog : public ModalDialog
{
public:
    static constexpr uint16_t ADD = DLG_ADD_ROW_COLUMN;
    static constexpr uint16_t REMOVE = DLG_REMOVE_ROW_COLUMN;

    RowColumnDialog(Window* parent, const ResId& id);
    ~RowColumnDialog() override;

    RadioButton& GetColumnButton() { return m_column; }
    RadioButton& GetRowButton() { return m_row; }

private:
    RadioButton m_column;
    RadioButton m_row;
    GroupBox m_group;
    CancelButton m_cancel;
    OKButton m_ok;
};
