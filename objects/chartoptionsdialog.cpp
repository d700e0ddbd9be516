/*
 * Collects the choices for a chart in working copies and hands them back through getters. The
 * three push buttons reach their handlers through links, and each handler passes on to a public
 * method that does the work without needing a button. The mark and the range are kept apart: a
 * mark becomes the range just when TakeMark runs. Both font buttons share ChooseFont, which edits
 * whichever working font it is given.
 */
#include "objects/chartoptionsdialog.h"

#include "core/columnname.h"
#include "objects/chartobject.h"
#include "resources/resourceids.h"
#include "toolkit/win/fontdialog.h"
#include "toolkit/win/mapmode.h"

namespace {

// The font dialog's style: the screen's fonts.
const WinBits FONT_DIALOG_STYLE = 32;

} // namespace

// The resource numbers repeat because each kind of control counts for itself: 1 is a check box, a
// group box, a radio button and more. A new control needs a number that is free within its own
// kind.
ChartOptionsDialog::ChartOptionsDialog(Window* parent)
    : ModalDialog(parent, ResId(DLG_CHART_OPTIONS)), m_newRangeButton(this, ResId(3)),
      m_textRowBox(this, ResId(1)), m_textColumnBox(this, ResId(2)), m_threeDBox(this, ResId(3)),
      m_labelFontButton(this, ResId(2)), m_useGroup(this, ResId(1)), m_pieButton(this, ResId(1)),
      m_columnsTypeButton(this, ResId(2)), m_linesButton(this, ResId(3)),
      m_pileButton(this, ResId(4)), m_typeGroup(this, ResId(2)), m_rowsButton(this, ResId(5)),
      m_columnsButton(this, ResId(6)), m_valuesGroup(this, ResId(4)),
      m_headlineField(this, ResId(1)), m_headlineFontButton(this, ResId(1)),
      m_headlineGroup(this, ResId(3)), m_cancel(this, ResId(1)), m_ok(this, ResId(1)),
      m_help(this, ResId(1)), m_rangeCaption(this, ResId(1)), m_rangeText(this, ResId(2))
{
    m_newRangeButton.ChangeClickHdl(Link(this, &ChartOptionsDialog::TakeMarkHdl));
    m_headlineFontButton.ChangeClickHdl(Link(this, &ChartOptionsDialog::ChooseHeadlineFontHdl));
    m_labelFontButton.ChangeClickHdl(Link(this, &ChartOptionsDialog::ChooseLabelFontHdl));
}

ChartOptionsDialog::~ChartOptionsDialog() = default;

void ChartOptionsDialog::SetChartType(uint16_t type)
{
    // The order of the array is the numbering of the types, so type 2 checks the Lines button. The
    // test below keeps the index inside the four entries.
    RadioButton* buttons[] = {&m_pieButton, &m_columnsTypeButton, &m_linesButton, &m_pileButton};
    if (type < 4)
        buttons[type]->Check();
}

uint16_t ChartOptionsDialog::GetChartType() const
{
    if (m_linesButton.IsChecked())
        return CT_LINES;
    if (m_columnsTypeButton.IsChecked())
        return CT_COLUMNS;
    if (m_pileButton.IsChecked())
        return CT_PILE;
    // Pie is also the answer when none of the four buttons is checked.
    return CT_PIE;
}

void ChartOptionsDialog::SetMark(const Rectangle& mark)
{
    m_mark = mark;
    m_newRangeButton.Enable(!mark.IsEmpty());
}

void ChartOptionsDialog::TakeMark()
{
    // Without a mark the present range and its text stay as they are.
    if (m_mark.IsEmpty())
        return;
    // A mark 60 columns wide and 10 rows high becomes a range of 50 by 10 cells.
    m_range = ChartObject::LimitRange(m_mark);
    ShowRange();
}

String ChartOptionsDialog::GetRangeText(const Rectangle& range)
{
    // An empty range gives an empty text, so ShowRange then clears the field.
    if (range.IsEmpty())
        return String();
    return GetCellName(range.Left(), range.Top()) + String(":") +
           GetCellName(range.Right(), range.Bottom());
}

void ChartOptionsDialog::ShowRange()
{
    // SetRange merely stores the range; the text follows when this is called.
    m_rangeText.SetText(GetRangeText(m_range));
}

void ChartOptionsDialog::SetFonts(const Font& headline, const Font& label)
{
    m_headlineFont = headline;
    m_labelFont = label;
}

void ChartOptionsDialog::ChooseHeadlineFont()
{
    ChooseFont(m_headlineFont);
}

void ChartOptionsDialog::ChooseLabelFont()
{
    ChooseFont(m_labelFont);
}

// The font dialog works in tenths of a point, the chart in tenths of a millimetre; both ways
// pass through whole pixels of the screen and whole points, so a size the user chose comes
// back as the tenths of a millimetre those points make on the screen.
void ChartOptionsDialog::ChooseFont(Font& font)
{
    const MapMode tenthMm(MAP_10TH_MM);
    const MapMode points(MAP_POINT);
    Font shown = font;
    // At 96 pixels per inch, a height of 127 becomes 48 pixels, then 36 points, and is passed to
    // the dialog as 360.
    const Size pt = PixelToLogic(LogicToPixel(font.GetSize(), tenthMm), points);
    shown.ChangeSize(Size(pt.Width() * 10, pt.Height() * 10));
    FontDialog dialog(this, FONT_DIALOG_STYLE);
    dialog.ChangeFont(shown);
    if (!dialog.Execute())
        return;
    Font chosen = dialog.GetFont();
    const Size tenthsPt = chosen.GetSize();
    // The integer division drops the tenths: 125 counts as 12 points.
    const Size px = LogicToPixel(Size(tenthsPt.Width() / 10, tenthsPt.Height() / 10), points);
    chosen.ChangeSize(PixelToLogic(px, tenthMm));
    chosen.ChangeTransparent(true);
    // The reference leads to the member itself, so this line is what changes the working font;
    // until here all work was on copies.
    font = chosen;
}

long ChartOptionsDialog::TakeMarkHdl(Button*)
{
    TakeMark();
    return 0;
}

long ChartOptionsDialog::ChooseHeadlineFontHdl(Button*)
{
    ChooseHeadlineFont();
    return 0;
}

long ChartOptionsDialog::ChooseLabelFontHdl(Button*)
{
    ChooseLabelFont();
    return 0;
}
