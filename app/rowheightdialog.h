#pragma once
// Format Height: the row height in the field's unit (centimetres or inches).
#include "toolkit/win/button.h"
#include "toolkit/win/metricfield.h"
#include "toolkit/win/modaldialog.h"

/// Dialog 4900: values 1 to 1000 in hundredths of the field's unit.
class RowHeightDialog : public ModalDialog
{
public:
    explicit RowHeightDialog(Window* parent);
    ~RowHeightDialog() override;

    void SetHeight(uint16_t height) { m_field.SetValue(height); }
    uint16_t GetHeight() const { return uint16_t(m_field.GetValue()); }

    MetricField& GetField() { return m_field; }

private:
    MetricField m_field;
    OKButton m_ok;
    CancelButton m_cancel;
};
