/*
 * Reads the cell format out of the dialog's controls: the check box is asked first, and the number
 * field counts only while it is off.
 */
#include "app/numberformatdialog.h"
#include "resources/resourceids.h"

#include <algorithm>

NumberFormatDialog::NumberFormatDialog(Window* parent)
    : ModalDialog(parent, ResId(DLG_NUMBER_FORMAT)), m_decimalsField(this, ResId(1)),
      m_floating(this, ResId(1)), m_group(this, ResId(1)), m_ok(this, ResId(1)),
      m_cancel(this, ResId(1))
{
}

NumberFormatDialog::~NumberFormatDialog() = default;

FormatKind NumberFormatDialog::GetFormat(uint8_t& decimals) const
{
    if (m_floating.IsChecked()) {
        decimals = 0;
        return FK_GENERAL;
    }
    // The clamp comes before the narrowing: 300 gives 255, where the bare cast would give 44, and
    // -1 gives 0.
    decimals = uint8_t(std::clamp<int32_t>(m_decimalsField.GetValue(), 0, 255));
    return FK_FIXED;
}
