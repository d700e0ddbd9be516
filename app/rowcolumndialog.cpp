/*
 * Builds either dialog from the caller's id; number 1 recurs across controls of different classes.
 */
#include "app/rowcolumndialog.h"

RowColumnDialog::RowColumnDialog(Window* parent, const ResId& id)
    : ModalDialog(parent, id), m_column(this, ResId(1)), m_row(this, ResId(2)),
      m_group(this, ResId(1)), m_cancel(this, ResId(1)), m_ok(this, ResId(1))
{
}

RowColumnDialog::~RowColumnDialog() = default;
