#pragma once
// A document window inside the application window's MDI client area.
#include "toolkit/win/syswin.h"

/// An MDI child. It counts in MDIApplication::GetWindowCount from the start of its
/// constructor to the end of its own destructor. Activate and Deactivate are called only when
/// the active MDI child changes, the old window's Deactivate before the new one's Activate; the
/// newly active child then gets the keyboard focus.
class MDIWindow : public SysWin
{
public:
    /// parent: the application window (the frame holding the MDI client area).
    explicit MDIWindow(Window* parent, WinBits style = WB_MOVEABLE | WB_SIZEABLE | WB_CLOSEABLE);
    ~MDIWindow() override;

    /// True while this window is being activated or deactivated as the MDI child, and while it
    /// is the active MDI child.
    bool IsMDIActivate() const;
    /// Makes this the active MDI child.
    void MDIActivate();
    void Maximize();
    void Minimize();
    void Restore();
    bool IsMaximized() const;

private:
    friend class MDIApplication;
    bool m_activating = false;
};
