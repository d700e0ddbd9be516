#pragma once
// Format Alignment: horizontal and vertical alignment of the cells.
#include "core/cell.h"
#include "toolkit/win/button.h"
#include "toolkit/win/groupbox.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/radiobutton.h"

/// Dialog 4400: two groups of radio buttons.
class AlignmentDialog : public ModalDialog
{
public:
    explicit AlignmentDialog(Window* parent);
    ~AlignmentDialog() override;

    /// Switches on the button of each value; a value without a button switches nothing on in
    /// its group.
    void SetAlignment(uint8_t horz, uint8_t vert);
    /// Left, centre, right, fill in that order give 1, 3, 2, 4; none of them 0 (standard).
    HorzAlign GetHorzAlign() const;
    /// Top 0, else middle 2, else bottom 1.
    VertAlign GetVertAlign() const;

    RadioButton& GetStandard() { return m_standard; }
    RadioButton& GetLeft() { return m_left; }
    RadioButton& GetCenter() { return m_center; }
    RadioButton& GetRight() { return m_right; }
    RadioButton& GetFill() { return m_fill; }
    RadioButton& GetTop() { return m_top; }
    RadioButton& GetMiddle() { return m_middle; }
    RadioButton& GetBottom() { return m_bottom; }

private:
    RadioButton m_standard;
    RadioButton m_left;
    RadioButton m_center;
    RadioButton m_right;
    RadioButton m_fill;
    GroupBox m_horzGroup;
    RadioButton m_top;
    RadioButton m_middle;
    RadioButton m_bottom;
    GroupBox m_vertGroup;
    OKButton m_ok;
    CancelButton m_cancel;
};
