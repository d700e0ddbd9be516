#pragma once
// A frame window: the application's main window, with menu bar and MDI client area.
#include "toolkit/win/syswin.h"

class MenuBar;

/// A frame. The first one made without a parent becomes the application window
/// (Application::GetAppWindow); the application's menu bar is shown in it. In an
/// MDIApplication its MDI children live in the client area: the output area without the
/// visible child windows that lie along its top edge (tool boxes) and bottom edge (status
/// bars), re-placed whenever those change.
class WorkWindow : public SysWin
{
public:
    explicit WorkWindow(Window* parent, WinBits style = WB_MOVEABLE | WB_SIZEABLE | WB_CLOSEABLE);
    ~WorkWindow() override;

    void Maximize();
    void Minimize();
    void Restore();
    bool IsMaximized() const;
    bool IsMinimized() const;
    /// Shows the bar's popups in the frame's menu line (nullptr: none). Application::
    /// ChangeAppMenu does this for the application window.
    void ShowMenuBar(MenuBar* bar);
    /// Where MDI children live, in pixels of the output area.
    Rectangle GetMDIClientRect() const;

private:
    friend class QtBridge;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
