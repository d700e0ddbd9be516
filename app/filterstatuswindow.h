#pragma once
// The status window a file filter shows while it loads or saves a document.
#include "app/looppacer.h"
#include "files/filterstatus.h"
#include "toolkit/win/fixedtext.h"
#include "toolkit/win/modelessdialog.h"

class Window;

/// A small modeless dialog on the sheet window with one line of text, built by the sheet
/// window for one load or save and handed to the filter, which sets its texts. It takes no
/// input: while a document loads the program waits, and clicks or keys on the box do nothing.
class FilterStatusWindow : public FilterStatus
{
public:
    explicit FilterStatusWindow(Window* parent);
    ~FilterStatusWindow() override;

    // What the filter drives
    void SetText(const String& text) override;
    void Show() override;
    void Hide() override;
    /// Lets the message loop run when LOOP_TURN_MS have passed since the last time.
    void Pulse() override;
    /// Measured on the dialog: in font (pixels) when given, else in the dialog's own font.
    Size GetTextSizeX(const Font* font) const override;
    Size GetResolution() const override;

    /// Paints what is pending at once (the loop may not run before the work starts).
    void Update();
    const String& GetText() const { return m_text; }
    bool IsVisible() const;

private:
    /// The dialog itself, which swallows mouse and keys.
    class StatusDialog : public ModelessDialog
    {
    public:
        explicit StatusDialog(Window* parent) : ModelessDialog(parent, WB_MOVEABLE) {}
        void MouseButtonDown(const MouseEvent&) override {}
        void MouseButtonUp(const MouseEvent&) override {}
        void MouseMove(const MouseEvent&) override {}
        void KeyInput(const KeyEvent&) override {}
    };

    mutable StatusDialog m_dialog; // measuring selects fonts into it
    FixedText m_line;
    String m_text;
    LoopPacer m_pacer;
};
