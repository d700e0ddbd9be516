#pragma once
// A dialog that runs until it is ended.
#include "toolkit/win/dialog.h"

/// A modal dialog. Execute shows it and returns when EndDialog is called (by the OK and
/// Cancel buttons, Escape or the close box: 0), with the value given there. Execute goes
/// through the interaction hook, which may answer without showing the dialog; a responder
/// may set the dialog's items first (the object in the ModalRun is this ModalDialog*).
class ModalDialog : public Dialog
{
public:
    ModalDialog(Window* parent, const ResId& id);
    explicit ModalDialog(Window* parent, WinBits style = WB_MOVEABLE | WB_CLOSEABLE);
    ~ModalDialog() override;

    [[nodiscard]] int16_t Execute();
    void EndDialog(int16_t result = 0);
    bool IsInExecute() const { return m_inExecute; }
    /// Ending a modal dialog by its close box is ending it with 0.
    bool Close() override;

private:
    int16_t m_result = 0;
    bool m_inExecute = false;
};
