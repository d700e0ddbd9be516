#pragma once
// A titled frame around related items.
#include "toolkit/win/control.h"

class GroupBox : public Control
{
public:
    explicit GroupBox(Window* parent, WinBits style = 0);
    /// The RCK_GROUPBOX entry id of the parent dialog.
    GroupBox(Window* parent, const ResId& id);
    ~GroupBox() override;
    void SetText(const String& text) override;
};
