/*
 * Builds its controls from the dialog's resource and reads the chosen format back from the radio
 * buttons, taking date and time when neither of the first two is checked.
 */
#include "app/timeformatdialog.h"
#include "resources/resourceids.h"

TimeFormatDialog::TimeFormatDialog(Window* parent)
    : ModalDialog(parent, ResId(DLG_TIME_FORMAT)), m_group(this, ResId(1)), m_time(this, ResId(1)),
      m_seconds(this, ResId(2)), m_dateTime(this, ResId(3)), m_ok(this, ResId(1)),
      m_cancel(this, ResId(1))
{
}

TimeFormatDialog::~TimeFormatDialog() = default;

FormatKind TimeFormatDialog::GetFormat() const
{
    if (m_time.IsChecked())
        return FK_TIME;
    if (m_seconds.IsChecked())
        return FK_TIME_SECONDS;
    return FK_DATETIME;
}
