/*
 * Joins the caller's pen to the style selected in the chooser, which reads its drawing colour back
 * from this dialog's pen.
 */
#include "app/patterndialog.h"
#include "resources/resourceids.h"

PatternDialog::PatternDialog(Window* parent)
    : ModalDialog(parent, ResId(DLG_PATTERN)), m_chooser(this, ResId(1)), m_cancel(this, ResId(1)),
      m_ok(this, ResId(1)), m_help(this, ResId(1))
{
    m_chooser.SelectPattern(0);
}

PatternDialog::~PatternDialog() = default;

void PatternDialog::SetPen(const Pen& pen)
{
    Pen chosen = pen;
    chosen.ChangeStyle(m_chooser.GetSelectedStyle());
    // The pen must be set before the chooser is invalidated, since its Paint reads it.
    ChangePen(chosen);
    m_chooser.Invalidate();
}

Pen PatternDialog::GetChosenPen() const
{
    Pen chosen = GetPen();
    chosen.ChangeStyle(m_chooser.GetSelectedStyle());
    return chosen;
}
