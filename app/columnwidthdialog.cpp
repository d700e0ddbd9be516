/*
 * Creates the column width dialog's controls from its resource; the constructor sets no start
 * value.
 */
#include "app/columnwidthdialog.h"
#include "resources/resourceids.h"

ColumnWidthDialog::ColumnWidthDialog(Window* parent)
    : ModalDialog(parent, ResId(DLG_COLUMN_WIDTH)), m_field(this, ResId(1)), m_ok(this, ResId(1)),
      m_cancel(this, ResId(1))
{
}

ColumnWidthDialog::~ColumnWidthDialog() = default;
