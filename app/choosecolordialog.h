#pragma once
// The colour dialog: one of the 16 named colours.
#include "app/colorchooser.h"
#include "toolkit/win/button.h"
#include "toolkit/win/modaldialog.h"

class Color;

/// Dialog 5800. After Execute returned non-zero the caller reads the chooser's selection.
class ChooseColorDialog : public ModalDialog
{
public:
    explicit ChooseColorDialog(Window* parent);
    ~ChooseColorDialog() override;

    /// Preselects the colour when it is one of the 16 named colours, else white (15).
    void SetColor(const Color& color);

    ColorChooser& GetChooser() { return m_chooser; }
    const ColorChooser& GetChooser() const { return m_chooser; }

private:
    ColorChooser m_chooser;
    CancelButton m_cancel;
    OKButton m_ok;
};
