/*
 * Creates the delete dialog's controls from its resource; the constructor checks neither radio
 * button itself.
 */
#include "app/deletecellsdialog.h"
#include "resources/resourceids.h"

DeleteCellsDialog::DeleteCellsDialog(Window* parent)
    : ModalDialog(parent, ResId(DLG_DELETE_CELLS)), m_valuesOnly(this, ResId(1)),
      m_all(this, ResId(2)), m_group(this, ResId(1)), m_ok(this, ResId(1)), m_cancel(this, ResId(1))
{
}

DeleteCellsDialog::~DeleteCellsDialog() = default;
