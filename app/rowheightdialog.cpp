/*
 * Ties one metric field and two buttons to the row height dialog's resource.
 */
#include "app/rowheightdialog.h"
#include "resources/resourceids.h"

RowHeightDialog::RowHeightDialog(Window* parent)
    : ModalDialog(parent, ResId(DLG_ROW_HEIGHT)), m_field(this, ResId(1)), m_ok(this, ResId(1)),
      m_cancel(this, ResId(1))
{
}

RowHeightDialog::~RowHeightDialog() = default;
