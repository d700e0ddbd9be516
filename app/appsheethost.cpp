/*
 * Passes the sheet core's requests on to the main frame, the application object or a message box
 * run modally.
 */
#include "app/appsheethost.h"

#include "app/mainframe.h"
#include "resources/resourceids.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/application.h"
#include "toolkit/win/messbox.h"

void AppSheetHost::SendCommand(uint16_t id)
{
    // Without a main frame the command is dropped silently.
    if (MainFrame* frame = GetMainFrame())
        frame->DispatchCommand(id);
}

void AppSheetHost::SetWait(bool on)
{
    if (Application* app = GetpApp())
        app->Wait(on);
}

void AppSheetHost::Reschedule()
{
    if (Application* app = GetpApp())
        app->Reschedule();
}

bool AppSheetHost::AskStopOperation()
{
    ErrorBox box(nullptr, ResId(BOX_STOP_FUNCTION));
    // Any result other than RET_OK counts as a no.
    return box.Execute() == RET_OK;
}

void AppSheetHost::ShowError(uint16_t boxId)
{
    ErrorBox box(nullptr, ResId(boxId));
    (void)box.Execute();
}

void AppSheetHost::ShowInfo(const String& text)
{
    InfoBox box(nullptr, text);
    (void)box.Execute();
}
