#pragma once
// A text label.
#include "toolkit/win/control.h"

/// A label; WB_LEFT, WB_CENTER, WB_RIGHT align it. Long texts wrap.
class FixedText : public Control
{
public:
    explicit FixedText(Window* parent, WinBits style = 0);
    /// The RCK_FIXEDTEXT entry id of the parent dialog.
    FixedText(Window* parent, const ResId& id);
    ~FixedText() override;
    void SetText(const String& text) override;
};
