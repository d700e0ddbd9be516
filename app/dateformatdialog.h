#pragma once
// Format Date: four-digit year, long date or two-digit year.
#include "core/cell.h"
#include "toolkit/win/button.h"
#include "toolkit/win/groupbox.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/radiobutton.h"

/// Dialog 4200. Its buttons show day 1 of the date serials in the current date formats.
class DateFormatDialog : public ModalDialog
{
public:
    explicit DateFormatDialog(Window* parent);
    ~DateFormatDialog() override;

    /// FK_DATE, FK_LONGDATE or FK_DATE_SHORTYEAR by the button that is on.
    FormatKind GetFormat() const;

    RadioButton& GetButton(int index)
    {
        return index == 0 ? m_date : index == 1 ? m_longDate : m_shortYear;
    }

private:
    GroupBox m_group;
    RadioButton m_date;
    RadioButton m_longDate;
    RadioButton m_shortYear;
    OKButton m_ok;
    CancelButton m_cancel;
};
