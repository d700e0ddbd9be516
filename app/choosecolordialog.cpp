/*
 * Builds the colour dialog and turns a Color into a grid index for its chooser.
 */
#include "app/choosecolordialog.h"

#include "resources/resourceids.h"
#include "toolkit/win/color.h"

ChooseColorDialog::ChooseColorDialog(Window* parent)
    : ModalDialog(parent, ResId(DLG_CHOOSE_COLOR)), m_chooser(this, ResId(1)),
      m_cancel(this, ResId(1)), m_ok(this, ResId(1))
{
}

ChooseColorDialog::~ChooseColorDialog() = default;

void ChooseColorDialog::SetColor(const Color& color)
{
    // SelectColor ignores an index above 15, so without the replacement by white the earlier
    // selection would stay.
    const uint16_t name = color.GetColorName();
    m_chooser.SelectColor(name <= COL_WHITE ? name : uint16_t(COL_WHITE));
}
