#pragma once
// Format Time: without seconds, with seconds, or date and time.
#include "core/cell.h"
#include "toolkit/win/button.h"
#include "toolkit/win/groupbox.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/radiobutton.h"

/// Dialog 4300.
class TimeFormatDialog : public ModalDialog
{
public:
    explicit TimeFormatDialog(Window* parent);
    ~TimeFormatDialog() override;

    /// FK_TIME, FK_TIME_SECONDS or FK_DATETIME by the button that is on.
    FormatKind GetFormat() const;

    RadioButton& GetButton(int index)
    {
        return index == 0 ? m_time : index == 1 ? m_seconds : m_dateTime;
    }

private:
    GroupBox m_group;
    RadioButton m_time;
    RadioButton m_seconds;
    RadioButton m_dateTime;
    OKButton m_ok;
    CancelButton m_cancel;
};
