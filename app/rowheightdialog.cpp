#include "app/rowheightdialog.h"

RowHeightDialog::RowHeightDialog(Window* parent)
    : ModalDialog(parent, ResId(4900)), m_field(this, ResId(1)), m_ok(this, ResId(1)),
      m_cancel(this, ResId(1))
{
}

RowHeightDialog::~RowHeightDialog() = default;
