/*
 * Offers three date formats, each button labelled with a sample date, and translates the checked
 * button into a FormatKind.
 */
#include "app/dateformatdialog.h"

#include "core/numberformat.h"
#include "resources/resourceids.h"

DateFormatDialog::DateFormatDialog(Window* parent)
    : ModalDialog(parent, ResId(DLG_DATE_FORMAT)), m_group(this, ResId(1)), m_date(this, ResId(1)),
      m_longDate(this, ResId(2)), m_shortYear(this, ResId(3)), m_ok(this, ResId(1)),
      m_cancel(this, ResId(1))
{
    // Examples in the user's own formats instead of the resource's fixed texts.
    NumberFormat format;
    format.Init(International());
    // One sample value serves all three labels, so they differ in format alone.
    format.value = 1.0;
    m_date.SetText(format.FormatDate());
    m_longDate.SetText(format.FormatLongDate());
    m_shortYear.SetText(format.FormatDateShortYear());
}

DateFormatDialog::~DateFormatDialog() = default;

FormatKind DateFormatDialog::GetFormat() const
{
    if (m_date.IsChecked())
        return FK_DATE;
    if (m_longDate.IsChecked())
        return FK_LONGDATE;
    // The short year is the fallback and is also returned when no button is checked.
    return FK_DATE_SHORTYEAR;
}
