#pragma once
// A check box.
#include "toolkit/tools/link.h"
#include "toolkit/win/control.h"

/// On or off; the user's clicks toggle it and call the click link (Check does not).
class CheckBox : public Control
{
public:
    explicit CheckBox(Window* parent, WinBits style = 0);
    /// The RCK_CHECKBOX entry id of the parent dialog (WB_CHECKED: starts on).
    CheckBox(Window* parent, const ResId& id);
    ~CheckBox() override;

    void Check(bool check = true);
    bool IsChecked() const;
    void SetText(const String& text) override;
    void ChangeClickHdl(const Link& link) { m_clickHdl = link; }

private:
    Link m_clickHdl;
};
