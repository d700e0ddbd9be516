#pragma once
// The number of decimals of the currency and percent formats.
#include "toolkit/win/button.h"
#include "toolkit/win/fixedtext.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/numericfield.h"

/// Dialog 4910; the caller always sets the title (SetText).
class DecimalsDialog : public ModalDialog
{
public:
    explicit DecimalsDialog(Window* parent);
    ~DecimalsDialog() override;

    void SetDecimals(uint8_t decimals) { m_field.SetValue(decimals); }
    uint8_t GetDecimals() const;

    NumericField& GetField() { return m_field; }

private:
    FixedText m_label;
    NumericField m_field;
    CancelButton m_cancel;
    OKButton m_ok;
};
