#pragma once
// The sheet core's way to the application: the frame's dispatcher, the wait state, the
// message loop and the program's message boxes.
#include "core/sheethost.h"

/// Installed by SheetApplication at start for the whole run.
class AppSheetHost : public SheetHost
{
public:
    void SendCommand(uint16_t id) override;
    void SetWait(bool on) override;
    void Reschedule() override;
    bool AskStopOperation() override;
    void ShowError(uint16_t boxId) override;
    void ShowInfo(const String& text) override;
};
