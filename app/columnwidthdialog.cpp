#include "app/columnwidthdialog.h"

ColumnWidthDialog::ColumnWidthDialog(Window* parent)
    : ModalDialog(parent, ResId(4800)), m_field(this, ResId(1)), m_ok(this, ResId(1)),
      m_cancel(this, ResId(1))
{
}

ColumnWidthDialog::~ColumnWidthDialog() = default;
