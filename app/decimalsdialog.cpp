/*
 * Asks for a number of decimals and returns it as one byte.
 */
#include "app/decimalsdialog.h"
#include "resources/resourceids.h"

#include <algorithm>

DecimalsDialog::DecimalsDialog(Window* parent)
    : ModalDialog(parent, ResId(DLG_DECIMALS)), m_label(this, ResId(1)), m_field(this, ResId(1)),
      m_cancel(this, ResId(1)), m_ok(this, ResId(1))
{
}

DecimalsDialog::~DecimalsDialog() = default;

uint8_t DecimalsDialog::GetDecimals() const
{
    // Clamping comes before the narrowing: 300 gives 255, where a bare cast would give 44.
    return uint8_t(std::clamp<int32_t>(m_field.GetValue(), 0, 255));
}
