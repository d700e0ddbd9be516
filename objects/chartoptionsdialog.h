#pragma once
// The options of a chart: type, labels, 3-D, orientation, headline and its font, label font
// and the cell range.
#include "toolkit/tools/rectangle.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/button.h"
#include "toolkit/win/checkbox.h"
#include "toolkit/win/edit.h"
#include "toolkit/win/fixedtext.h"
#include "toolkit/win/font.h"
#include "toolkit/win/groupbox.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/radiobutton.h"

#include <cstdint>

/// Dialog 5910 "Chart options:". It changes nothing in the chart: the chart presets the
/// controls, the two working fonts and the range, runs it, and reads everything back on OK.
/// Font sizes are tenths of a millimetre, as the chart keeps them; the font dialog shows
/// points (converted at the fixed screen resolution).
class ChartOptionsDialog : public ModalDialog
{
public:
    explicit ChartOptionsDialog(Window* parent);
    ~ChartOptionsDialog() override;

    // Chart type 0 (Pie) to 3 (Pile)
    /// Another value changes nothing.
    void SetChartType(uint16_t type);
    /// Lines, else Columns, else Pile, else Pie.
    uint16_t GetChartType() const;

    // Range and mark (cells)
    /// "New" is enabled only with a mark.
    void SetMark(const Rectangle& mark);
    void SetRange(const Rectangle& range) { m_range = range; }
    const Rectangle& GetRange() const { return m_range; }
    /// The mark, cut to its top-left 50 x 50 cells, becomes the range and is shown.
    void TakeMark();
    /// Writes the range into the range text ("B2:D6").
    void ShowRange();
    /// A range as the dialog shows it: letters and row of the top-left cell, ":", the same of
    /// the bottom-right cell.
    static String GetRangeText(const Rectangle& range);

    // Fonts
    void SetFonts(const Font& headline, const Font& label);
    const Font& GetHeadlineFont() const { return m_headlineFont; }
    const Font& GetLabelFont() const { return m_labelFont; }
    /// The font dialog on the working font; OK replaces it (transparent, size converted back
    /// to tenths of a millimetre through whole points and pixels), Cancel keeps it.
    void ChooseHeadlineFont();
    void ChooseLabelFont();

    // Controls the chart presets and reads
    CheckBox& GetTextRowBox() { return m_textRowBox; }
    CheckBox& GetTextColumnBox() { return m_textColumnBox; }
    CheckBox& GetThreeDBox() { return m_threeDBox; }
    RadioButton& GetRowsButton() { return m_rowsButton; }
    RadioButton& GetColumnsButton() { return m_columnsButton; }
    Edit& GetHeadlineField() { return m_headlineField; }
    PushButton& GetNewRangeButton() { return m_newRangeButton; }
    PushButton& GetHeadlineFontButton() { return m_headlineFontButton; }
    PushButton& GetLabelFontButton() { return m_labelFontButton; }
    FixedText& GetRangeTextField() { return m_rangeText; }

    // Button handlers
    long TakeMarkHdl(Button* button);
    long ChooseHeadlineFontHdl(Button* button);
    long ChooseLabelFontHdl(Button* button);

private:
    void ChooseFont(Font& font);

    PushButton m_newRangeButton;
    CheckBox m_textRowBox;
    CheckBox m_textColumnBox;
    CheckBox m_threeDBox;
    PushButton m_labelFontButton;
    GroupBox m_useGroup;
    RadioButton m_pieButton;
    RadioButton m_columnsTypeButton;
    RadioButton m_linesButton;
    RadioButton m_pileButton;
    GroupBox m_typeGroup;
    RadioButton m_rowsButton;
    RadioButton m_columnsButton;
    GroupBox m_valuesGroup;
    Edit m_headlineField;
    PushButton m_headlineFontButton;
    GroupBox m_headlineGroup;
    CancelButton m_cancel;
    OKButton m_ok;
    HelpButton m_help;
    FixedText m_rangeCaption;
    FixedText m_rangeText;
    Font m_headlineFont;
    Font m_labelFont;
    Rectangle m_mark;  // the sheet's mark when the dialog opened
    Rectangle m_range; // the range shown and returned
};
