#pragma once
// A radio button: one of a group.
#include "toolkit/tools/link.h"
#include "toolkit/win/control.h"

/// Checking one radio button of a group unchecks the others of the group. In a dialog built
/// from a resource the groups come from the resource; other radio buttons with the same parent
/// form one group. The user's clicks call the click link (Check does not).
class RadioButton : public Control
{
public:
    explicit RadioButton(Window* parent, WinBits style = 0);
    /// The RCK_RADIOBUTTON entry id of the parent dialog.
    RadioButton(Window* parent, const ResId& id);
    ~RadioButton() override;

    void Check(bool check = true);
    bool IsChecked() const;
    void SetText(const String& text) override;
    void ChangeClickHdl(const Link& link) { m_clickHdl = link; }

private:
    Link m_clickHdl;
};
