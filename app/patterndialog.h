#pragma once
// The line-pattern dialog: the caller's pen with one of four styles.
#include "app/patternchooser.h"
#include "toolkit/win/button.h"
#include "toolkit/win/modaldialog.h"

/// Dialog 5900. The caller gives it the current pen (its colour draws the patterns); after
/// Execute returned non-zero the dialog's pen is the result: that colour with the chosen
/// style. It opens with the solid pattern selected.
class PatternDialog : public ModalDialog
{
public:
    explicit PatternDialog(Window* parent);
    ~PatternDialog() override;

    /// The current pen; the dialog keeps its colour and width with the selected style.
    void SetPen(const Pen& pen);
    /// The result: the given pen with the selected style.
    Pen GetChosenPen() const;

    PatternChooser& GetChooser() { return m_chooser; }

private:
    PatternChooser m_chooser;
    CancelButton m_cancel;
    OKButton m_ok;
    HelpButton m_help;
};
