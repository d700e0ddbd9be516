#pragma once
// A dialog that stays open beside the program's windows.
#include "toolkit/win/dialog.h"

/// A modeless dialog: Show and Hide it; the close box hides it.
class ModelessDialog : public Dialog
{
public:
    ModelessDialog(Window* parent, const ResId& id);
    explicit ModelessDialog(Window* parent, WinBits style = WB_MOVEABLE | WB_CLOSEABLE);
    ~ModelessDialog() override;
};
