#pragma once
// The base of dialog items and other controls.
#include "toolkit/win/window.h"

struct ResControl;

/// A control. A plain Control is drawn by the program (Paint) like any window; the standard
/// controls (buttons, edits, lists, fields, scroll bars) are drawn by the system and handle
/// keys and the mouse themselves unless a subclass takes them first. ShowFocus draws the
/// dotted focus mark around a rectangle (logical units) and HideFocus removes it.
class Control : public Window
{
public:
    explicit Control(Window* parent, WinBits style = 0);
    /// The RCK_CONTROL entry id of the parent dialog's resource.
    Control(Window* parent, const ResId& id);
    ~Control() override;

    void ShowFocus(const Rectangle& rect);
    void HideFocus();
    void GetFocus() override;
    void LoseFocus() override;

    /// The dialog units of a resource entry in pixels of the parent.
    static Rectangle ResRectPixel(const Window& parent, const ResControl& entry);

protected:
    Control(Window* parent, WinBits style, NativeTag tag);
    /// A system-drawn control shows its text in the current font.
    void ImplFontChanged() override;
    /// For standard controls: binds the Qt widget made by the subclass (see qtbridge) and, when
    /// entry is given, places it by its resource entry, shows it and marks it as built.
    void ImplInit(const ResControl* entry);

private:
    Rectangle m_focusRect;
    bool m_focusShown = false;
};
