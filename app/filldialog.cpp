/*
 * Creates the fill dialog's controls from its resource. They are constructed in the header's
 * declaration order, which this list follows.
 */
#include "app/filldialog.h"
#include "resources/resourceids.h"

FillDialog::FillDialog(Window* parent)
    : ModalDialog(parent, ResId(DLG_FILL)), m_step(this, ResId(2)), m_stepLabel(this, ResId(4)),
      m_valueGroup(this, ResId(1)), m_columns(this, ResId(1)), m_rows(this, ResId(2)),
      m_fillGroup(this, ResId(2)), m_cancel(this, ResId(1)), m_ok(this, ResId(1)),
      m_help(this, ResId(1))
{
}

FillDialog::~FillDialog() = default;
