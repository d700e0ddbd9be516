#pragma once
// Buttons: the plain button the program draws, and the standard push buttons.
#include "toolkit/tools/link.h"
#include "toolkit/win/control.h"

/// A button. Click is called when it is pressed (a plain Button: on the left button's press; a
/// PushButton: when the system button is clicked) and calls the click link with the Button*.
/// A plain Button draws a raised face with its text unless its subclass paints it.
class Button : public Control
{
public:
    explicit Button(Window* parent, WinBits style = 0);
    ~Button() override;

    virtual void Click();
    void ChangeClickHdl(const Link& link) { m_clickHdl = link; }
    const Link& GetClickHdl() const { return m_clickHdl; }

    void Paint(const Rectangle& rect) override;
    void MouseButtonDown(const MouseEvent& event) override;

protected:
    Button(Window* parent, WinBits style, NativeTag tag);

private:
    Link m_clickHdl;
};

/// A standard push button.
class PushButton : public Button
{
public:
    explicit PushButton(Window* parent, WinBits style = 0);
    /// The RCK_PUSHBUTTON entry id of the parent dialog.
    PushButton(Window* parent, const ResId& id);
    ~PushButton() override;

    void SetText(const String& text) override;
    String GetText() const override;
    /// The button Return presses.
    void SetDefault(bool isDefault);
    void Paint(const Rectangle&) override {}
    void MouseButtonDown(const MouseEvent& event) override { Window::MouseButtonDown(event); }

protected:
    /// For the OK, Cancel and Help buttons: the entry kind to load.
    PushButton(Window* parent, const ResId& id, uint16_t kind);
};

/// Ends its dialog with 1 when clicked (or calls the click link instead, when one is set).
class OKButton : public PushButton
{
public:
    explicit OKButton(Window* parent, WinBits style = 0);
    OKButton(Window* parent, const ResId& id);
    void Click() override;
};

/// Ends its dialog with 0 when clicked (or calls the click link instead, when one is set).
class CancelButton : public PushButton
{
public:
    explicit CancelButton(Window* parent, WinBits style = 0);
    CancelButton(Window* parent, const ResId& id);
    void Click() override;
};

/// Opens the application's help on its contents (or calls the click link instead).
class HelpButton : public PushButton
{
public:
    explicit HelpButton(Window* parent, WinBits style = 0);
    HelpButton(Window* parent, const ResId& id);
    void Click() override;
};
