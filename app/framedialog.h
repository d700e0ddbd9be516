#pragma once
// Format Frame: which sides get a line, and the line's colour and pattern.
#include "toolkit/win/button.h"
#include "toolkit/win/checkbox.h"
#include "toolkit/win/groupbox.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/pen.h"
#include "toolkit/win/window.h"

/// Window 1 of the frame dialog: one vertical line in the window's pen.
class LinePreview : public Window
{
public:
    LinePreview(Window* parent, const ResId& id) : Window(parent, id) {}
    void Paint(const Rectangle& rect) override;
};

/// Dialog 4500. The four sides start on; "Color..." and "Pattern..." change the pen, which the
/// preview shows. The caller reads the boxes and GetPen after OK.
class FrameDialog : public ModalDialog
{
public:
    explicit FrameDialog(Window* parent);
    ~FrameDialog() override;

    /// The chosen line (a default pen at first).
    const Pen& GetFramePen() const { return m_pen; }
    /// Runs the colour dialog; on OK the pen takes the chosen named colour.
    long ColorHdl(Button* button);
    /// Runs the pattern dialog with the pen; on OK the pen becomes its result.
    long PatternHdl(Button* button);

    CheckBox& GetTopBox() { return m_top; }
    CheckBox& GetBottomBox() { return m_bottom; }
    CheckBox& GetLeftBox() { return m_left; }
    CheckBox& GetRightBox() { return m_right; }
    LinePreview& GetPreview() { return m_preview; }
    PushButton& GetColorButton() { return m_colorButton; }
    PushButton& GetPatternButton() { return m_patternButton; }

private:
    void ShowPen();

    Pen m_pen;
    CheckBox m_top;
    CheckBox m_bottom;
    CheckBox m_left;
    CheckBox m_right;
    GroupBox m_sides;
    PushButton m_colorButton;
    PushButton m_patternButton;
    LinePreview m_preview;
    GroupBox m_lineGroup;
    CancelButton m_cancel;
    OKButton m_ok;
    HelpButton m_help;
};
