#pragma once
// The four line patterns (solid, dotted, dashed, dash-dotted), one of them selected.
#include "toolkit/win/control.h"
#include "toolkit/win/pen.h"

/// Control 1 of the pattern dialog. Index i stands for pen style i + 1. The lines are drawn in
/// the colour of the parent dialog's pen; selecting a pattern sets that pen's style.
class PatternChooser : public Control
{
public:
    PatternChooser(Window* parent, const ResId& id);
    ~PatternChooser() override;

    /// Stores the index (0..3; others are ignored), gives the dialog's pen its style and
    /// repaints.
    void SelectPattern(uint16_t index);
    uint16_t GetSelectedPattern() const { return m_selected; }
    PenStyle GetSelectedStyle() const { return PenStyle(m_selected + 1); }

    void MouseButtonDown(const MouseEvent& event) override;
    void KeyInput(const KeyEvent& event) override;
    void Paint(const Rectangle& rect) override;

private:
    int32_t GetBandHeight() const;

    uint16_t m_selected = 0; // solid
};
