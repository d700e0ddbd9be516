/*
 * Translates between alignment codes and the checked state of two radio groups. SetAlignment
 * writes the codes into the buttons, and the two getters read them back by testing buttons in a
 * fixed order. Each getter ends in a default, so a code without a button comes back as standard or
 * bottom.
 */
#include "app/alignmentdialog.h"
#include "resources/resourceids.h"

// Ids repeat between control classes: 1 is used for a radio button, a group box, OK and Cancel.
AlignmentDialog::AlignmentDialog(Window* parent)
    : ModalDialog(parent, ResId(DLG_ALIGNMENT)), m_standard(this, ResId(7)), m_left(this, ResId(1)),
      m_center(this, ResId(2)), m_right(this, ResId(3)), m_fill(this, ResId(8)),
      m_horzGroup(this, ResId(1)), m_top(this, ResId(4)), m_middle(this, ResId(5)),
      m_bottom(this, ResId(6)), m_vertGroup(this, ResId(2)), m_ok(this, ResId(1)),
      m_cancel(this, ResId(1))
{
}

AlignmentDialog::~AlignmentDialog() = default;

void AlignmentDialog::SetAlignment(uint8_t horz, uint8_t vert)
{
    RadioButton* horzButtons[] = {&m_standard, &m_left, &m_center, &m_right, &m_fill};
    RadioButton* horzButton = nullptr;
    switch (horz) {
    case HA_STANDARD:
        horzButton = &m_standard;
        break;
    case HA_LEFT:
        horzButton = &m_left;
        break;
    case HA_CENTER:
        horzButton = &m_center;
        break;
    case HA_RIGHT:
        horzButton = &m_right;
        break;
    case HA_FILL:
        horzButton = &m_fill;
        break;
    default:
        break;
    }
    // Each button is set, not just the match, so one left on by an earlier call goes off.
    for (RadioButton* button : horzButtons)
        button->Check(button == horzButton);

    RadioButton* vertButtons[] = {&m_top, &m_middle, &m_bottom};
    RadioButton* vertButton = nullptr;
    switch (vert) {
    case VA_TOP:
        vertButton = &m_top;
        break;
    case VA_CENTER:
        vertButton = &m_middle;
        break;
    case VA_BOTTOM:
        vertButton = &m_bottom;
        break;
    default:
        break;
    }
    // For VA_CENTER, m_middle gets true and the other two false; a null vertButton equals none of
    // them.
    for (RadioButton* button : vertButtons)
        button->Check(button == vertButton);
}

HorzAlign AlignmentDialog::GetHorzAlign() const
{
    if (m_left.IsChecked())
        return HA_LEFT;
    if (m_center.IsChecked())
        return HA_CENTER;
    if (m_right.IsChecked())
        return HA_RIGHT;
    if (m_fill.IsChecked())
        return HA_FILL;
    return HA_STANDARD;
}

VertAlign AlignmentDialog::GetVertAlign() const
{
    if (m_top.IsChecked())
        return VA_TOP;
    if (m_middle.IsChecked())
        return VA_CENTER;
    return VA_BOTTOM;
}
