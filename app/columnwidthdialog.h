#pragma once
// Format Width: the column width in the field's unit (centimetres or inches).
#include "toolkit/win/button.h"
#include "toolkit/win/metricfield.h"
#include "toolkit/win/modaldialog.h"

/// Dialog 4800: values 1 to 1000 in hundredths of the field's unit.
class ColumnWidthDialog : public ModalDialog
{
public:
    explicit ColumnWidthDialog(Window* parent);
    ~ColumnWidthDialog() override;

    void SetWidth(uint16_t width) { m_field.SetValue(width); }
    uint16_t GetWidth() const { return uint16_t(m_field.GetValue()); }

    MetricField& GetField() { return m_field; }

private:
    MetricField m_field;
    OKButton m_ok;
    CancelButton m_cancel;
};
