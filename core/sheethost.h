#pragma once
// What the sheet core needs of the application while it works: the wait state, a pass of the
// message loop, the progress commands, the stop question and message boxes. The core knows no
// window; the application installs a host that reaches its frame and its message boxes, and
// tests install one that records.
#include <cstdint>

class String;

/// The application side of long sheet operations. The default implementation does nothing
/// and never asks to stop, so the core runs without an application (the copy buffer of a
/// tool, a benchmark, a test that does not care). The ids it passes are those of
/// resources/commandids.h (the progress commands CMD_SHOW_PROGRESS and CMD_SHOW_WAIT) and
/// resources/resourceids.h (BOX_OUT_OF_MEMORY, BOX_STOP_FUNCTION).
class SheetHost
{
public:
    SheetHost() = default;
    virtual ~SheetHost() = default;
    SheetHost(const SheetHost&) = delete;
    SheetHost& operator=(const SheetHost&) = delete;

    /// Passes a command id to the main frame's dispatch (the frame's application window).
    /// The sheet window's child windows (grid, edit line, headers) send their notifications
    /// this way too, so that no child window needs the frame's header.
    virtual void SendCommand(uint16_t id);
    /// Switches the application's wait state on or off. It is one state, not a count:
    /// switching it off ends it at once.
    virtual void SetWait(bool on);
    /// Lets the message loop run once, so that the window stays responsive and timers fire.
    /// It may set a sheet's stop request (Escape, memory running low).
    virtual void Reschedule();
    /// Shows error box BOX_STOP_FUNCTION without parent window; true when the user chose OK
    /// (stop), false for Cancel (go on).
    virtual bool AskStopOperation();
    /// Shows the error box of that number without parent window.
    virtual void ShowError(uint16_t boxId);
    /// Shows an information box with the text, without parent window.
    virtual void ShowInfo(const String& text);
};

/// Installs the host every sheet model uses; nullptr goes back to the default host. The host
/// is not owned and must outlive its use.
void SetSheetHost(SheetHost* host);
/// The installed host, or the default one.
SheetHost& GetSheetHost();
