#pragma once
// A top-level window with a title bar: the base of frames, MDI children and dialogs.
#include "toolkit/win/window.h"

class Bitmap;

/// A window the window manager frames. Close is asked when the user closes the window (close
/// box, Alt+F4) or the program calls it.
class SysWin : public Window
{
public:
    ~SysWin() override;

    /// The user or the program wants the window closed. The default (SysWin::Close) hides the
    /// window and, for the application window, ends Application::Execute; it returns true.
    /// Overrides decide, may delete the window (then return true), or refuse (false).
    virtual bool Close();
    /// The window's icon from the program's bitmap resources (nothing when there is none).
    void ChangeIcon(const ResId& id);

protected:
    SysWin(Window* parent, WinBits style, NativeTag tag);
};
