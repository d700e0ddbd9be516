#pragma once
// The 16 named colours in a 4 x 4 grid, one of them selected.
#include "toolkit/win/control.h"

/// Control 1 of the colour dialog. Index i is the named colour i; the first row holds 0 to 3.
/// The mouse and the arrow keys select; Return ends the dialog as Cancel does.
class ColorChooser : public Control
{
public:
    ColorChooser(Window* parent, const ResId& id);
    ~ColorChooser() override;

    /// Stores the index (0..15; others are ignored) and repaints.
    void SelectColor(uint16_t index);
    uint16_t GetSelectedColor() const { return m_selected; }

    void MouseButtonDown(const MouseEvent& event) override;
    void KeyInput(const KeyEvent& event) override;
    void Paint(const Rectangle& rect) override;

private:
    /// Width and height of one cell, at least 1 pixel.
    Size GetCellSize() const;

    uint16_t m_selected = 15; // white
};
