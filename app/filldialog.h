#pragma once
// Edit Fill: the step of a series and whether it runs along rows or columns.
#include "toolkit/win/button.h"
#include "toolkit/win/fixedtext.h"
#include "toolkit/win/groupbox.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/numericfield.h"
#include "toolkit/win/radiobutton.h"

/// Dialog 5500. The fill command reads the step field and the "Rows" button directly.
class FillDialog : public ModalDialog
{
public:
    explicit FillDialog(Window* parent);
    ~FillDialog() override;

    NumericField& GetStepField() { return m_step; }
    RadioButton& GetColumnsButton() { return m_columns; }
    RadioButton& GetRowsButton() { return m_rows; }

private:
    NumericField m_step;
    FixedText m_stepLabel;
    GroupBox m_valueGroup;
    RadioButton m_columns;
    RadioButton m_rows;
    GroupBox m_fillGroup;
    CancelButton m_cancel;
    OKButton m_ok;
    HelpButton m_help;
};
