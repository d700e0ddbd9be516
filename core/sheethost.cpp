/*
 * A single unowned pointer selects the installed host; while it is null, calls reach the
 * do-nothing base class.
 */
#include "core/sheethost.h"

namespace {

SheetHost* g_host = nullptr; // single-threaded program: one host for every sheet

} // namespace

void SheetHost::SendCommand(uint16_t) {}

void SheetHost::SetWait(bool) {}

void SheetHost::Reschedule() {}

bool SheetHost::AskStopOperation()
{
    return false;
}

void SheetHost::ShowError(uint16_t) {}

void SheetHost::ShowInfo(const String&) {}

void SetSheetHost(SheetHost* host)
{
    g_host = host;
}

SheetHost& GetSheetHost()
{
    // Constructed on the first call, even when a host is installed.
    static SheetHost defaultHost;
    return g_host ? *g_host : defaultHost;
}
