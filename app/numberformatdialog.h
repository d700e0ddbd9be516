#pragma once
// Format Fixed: a number of decimals or the floating (general) format.
#include "core/cell.h"
#include "toolkit/win/button.h"
#include "toolkit/win/checkbox.h"
#include "toolkit/win/groupbox.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/numericfield.h"

/// Dialog 4100. The caller presets the decimals, runs it and reads GetFormat after OK.
class NumberFormatDialog : public ModalDialog
{
public:
    explicit NumberFormatDialog(Window* parent);
    ~NumberFormatDialog() override;

    void SetDecimals(uint8_t decimals) { m_decimalsField.SetValue(decimals); }
    /// FK_GENERAL with decimals 0 when "floating decimal" is on, else FK_FIXED and the field.
    FormatKind GetFormat(uint8_t& decimals) const;

    NumericField& GetDecimalsField() { return m_decimalsField; }
    CheckBox& GetFloatingBox() { return m_floating; }

private:
    NumericField m_decimalsField;
    CheckBox m_floating;
    GroupBox m_group;
    OKButton m_ok;
    CancelButton m_cancel;
};
