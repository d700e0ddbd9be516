#pragma once
// The one application object: start, message loop, wait state, application-wide settings.
#include "toolkit/tools/link.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/font.h"

#include <cstdint>
#include <memory>

class Help;
class International;
class MenuBar;
class WorkWindow;

/// The program derives its application class from Application (or MDIApplication) and makes
/// exactly one static instance; ToolkitMain (toolkitmain.h) then creates the Qt application,
/// splits the command line and calls Main. Constructing the object only registers it.
class Application
{
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The program: builds its windows, runs Execute, tears down. argv[0] is the program.
    virtual void Main(int argc, char* argv[]);
    /// A fatal error the program reports with a code; the default aborts with a message.
    virtual void Exception(uint16_t code);

    // Message loop
    /// Runs the loop until the application window closes (SysWin::Close of it) or Quit.
    void Execute();
    /// Ends Execute.
    void Quit();
    bool IsInExecute() const;
    /// Handles what is pending now: input (Escape included), paints, timers. Returns at once.
    void Reschedule();
    /// The wait state: one on/off state (not a count) that shows the wait pointer while on.
    void Wait(bool wait);
    bool IsWait() const;
    /// Shows text (when a display exists), writes it to stderr and ends the program with a
    /// non-zero status. Never returns.
    [[noreturn]] void Abort(const String& text);

    // Application-wide objects
    /// The first frame made without a parent (set by WorkWindow).
    WorkWindow* GetAppWindow() const;
    void SetAppWindow(WorkWindow* window);
    /// The font dialogs built from resources use; it also defines MAP_APPFONT.
    void ChangeAppFont(const Font& font);
    const Font& GetAppFont() const;
    /// The menu bar of the application window; returns the previous one (never deleted here).
    MenuBar* ChangeAppMenu(MenuBar* menu);
    MenuBar* GetAppMenu() const;
    Help* ChangeHelp(Help* help);
    Help* GetHelp() const;
    void EnableHelp(uint16_t mode);
    uint16_t GetHelpMode() const;
    /// The program's 3-D look: the same on every machine here (Qt's Fusion style).
    void EnableSVLook();
    /// The process's International settings (a copy of International::GetSystem()).
    const International& GetAppInternational() const;
    void ChangeAppInternational(const International& international);

    // Idle handlers, called (lowest priority number first) when the loop has nothing to do,
    // at most ten times a second, and by the test call TestSeam::RunIdle.
    bool InsertIdleHdl(const Link& link, uint16_t priority);
    void RemoveIdleHdl(const Link& link);
    /// Calls every idle handler once; returns how many ran.
    uint32_t RunIdleHandlers();

    // Command line as Main received it
    uint16_t GetCommandLineParamCount() const;
    /// Word i (0 the program); "" past the end.
    String GetCommandLineParam(uint16_t index) const;
    void SetCommandLine(int argc, char* argv[]);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// The application object, or nullptr before it exists.
Application* GetpApp();
