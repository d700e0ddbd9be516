#include "objects/chartobject.h"

#include "core/cell.h"
#include "core/sheetmodel.h"
#include "objects/chartoptionsdialog.h"

#include <algorithm>

namespace {

const uint32_t MOVE_DELAY_MS = 50;
// Fonts start at 8 points: what the 100 x 100 pixel chart of Create Chart has room for.
const int32_t DEFAULT_FONT_HEIGHT = 28;

// A cell holds text when its value is neither a number nor empty (a text, an error, not
// available, or a formula not yet computed).
bool HoldsText(const Cell* record)
{
    return record && !record->IsNumberOrEmpty();
}

Font MakeDefaultFont()
{
    Font font;
    font.ChangeSize(Size(0, DEFAULT_FONT_HEIGHT));
    font.ChangeTransparent(true);
    return font;
}

} // namespace

ChartObject::ChartObject(Window* parent, ObjectPane* pane, const Rectangle& anchor,
                         const Rectangle& pixelRect, SheetModel& sheet)
    : SheetObject(parent, pane, anchor, pixelRect), m_headlineFont(MakeDefaultFont()),
      m_labelFont(MakeDefaultFont()), m_sheet(sheet)
{
    SetMoveDelay(MOVE_DELAY_MS);
    m_dataRange = LimitRange(sheet.GetMark());
    m_valuesInColumns = m_dataRange.GetHeight() < m_dataRange.GetWidth() ? 1 : 0;
    AnalyzeRange();
}

ChartObject::~ChartObject() = default;

void ChartObject::SetFlags(bool textRow, bool textColumn, bool threeD, bool valuesInColumns)
{
    m_textRowFlag = textRow ? 1 : 0;
    m_textColumnFlag = textColumn ? 1 : 0;
    m_threeD = threeD ? 1 : 0;
    m_valuesInColumns = valuesInColumns ? 1 : 0;
}

void ChartObject::SetFonts(const Font& headline, const Font& label)
{
    m_headlineFont = headline;
    m_labelFont = label;
    m_headlineFont.ChangeTransparent(true);
    m_labelFont.ChangeTransparent(true);
}

Rectangle ChartObject::LimitRange(const Rectangle& range)
{
    if (range.IsEmpty())
        return Rectangle();
    Rectangle limited = range;
    limited.Justify();
    limited.Intersection(Rectangle(0, 0, MAX_COLUMNS - 1, MAX_ROWS - 1));
    if (limited.IsEmpty())
        return Rectangle();
    limited.Right() = std::min(limited.Right(), limited.Left() + MAX_RANGE_SIZE - 1);
    limited.Bottom() = std::min(limited.Bottom(), limited.Top() + MAX_RANGE_SIZE - 1);
    return limited;
}

// The first column holds the category or series labels when its last cell holds text, the
// first row when its last cell does; only those two cells are looked at. A range whose
// top-left cell is a number is data throughout, and so is one in which neither test finds a
// text (the data area never keeps the one of an earlier range).
void ChartObject::AnalyzeRange()
{
    m_textRowFlag = 0;
    m_textColumnFlag = 0;
    m_textRow = Rectangle();
    m_textColumn = Rectangle();
    const Rectangle& r = m_dataRange;
    m_dataArea = r;
    if (r.IsEmpty())
        return;
    const Cell* corner = m_sheet.GetEffectiveCell(r.Left(), r.Top());
    if (corner && corner->value.IsNumber())
        return;
    const int32_t lastRow = r.Bottom() == RECT_EMPTY ? r.Top() : r.Bottom();
    const int32_t lastColumn = r.Right() == RECT_EMPTY ? r.Left() : r.Right();
    m_textColumnFlag = HoldsText(m_sheet.GetEffectiveCell(r.Left(), lastRow)) ? 1 : 0;
    m_textRowFlag = HoldsText(m_sheet.GetEffectiveCell(lastColumn, r.Top())) ? 1 : 0;
    if (m_textColumnFlag && m_textRowFlag) {
        m_dataArea = Rectangle(r.Left() + 1, r.Top() + 1, r.Right(), r.Bottom());
        m_textRow = Rectangle(r.Left() + 1, r.Top(), r.Right(), r.Top());
        m_textColumn = Rectangle(r.Left(), r.Top() + 1, r.Left(), r.Bottom());
    } else if (m_textColumnFlag) {
        m_dataArea = Rectangle(r.Left() + 1, r.Top(), r.Right(), r.Bottom());
        m_textColumn = Rectangle(r.Left(), r.Top(), r.Left(), lastRow);
    } else if (m_textRowFlag) {
        m_dataArea = Rectangle(r.Left(), r.Top() + 1, r.Right(), r.Bottom());
        m_textRow = Rectangle(r.Left(), r.Top(), lastColumn, r.Top());
    }
    // A label column or row of a one-column (one-row) range leaves no data.
    if (m_dataArea.Left() > m_dataArea.Right() || m_dataArea.Top() > m_dataArea.Bottom())
        m_dataArea = Rectangle();
    if (m_textRow.Left() > m_textRow.Right())
        m_textRow = Rectangle();
    if (m_textColumn.Top() > m_textColumn.Bottom())
        m_textColumn = Rectangle();
}

// ---- Mouse

void ChartObject::MouseButtonDown(const MouseEvent& event)
{
    if (!event.IsLeft())
        return;
    // Cells filled in after the chart was made count from the first click on.
    if (!m_hasData)
        AnalyzeRange();
    PressWithDelay(event);
}

void ChartObject::OpenObject()
{
    RunOptionsDialog();
}

void ChartObject::Paint(const Rectangle& rect)
{
    SheetObject::Paint(rect);
    Draw(*this, Rectangle());
}

void ChartObject::RunOptionsDialog()
{
    ChartOptionsDialog dialog(this);
    dialog.SetChartType(m_chartType);
    dialog.GetTextRowBox().Enable(!m_textRow.IsEmpty());
    dialog.GetTextColumnBox().Enable(!m_textColumn.IsEmpty());
    dialog.GetTextRowBox().Check(m_textRowFlag != 0);
    dialog.GetTextColumnBox().Check(m_textColumnFlag != 0);
    dialog.GetThreeDBox().Check(m_threeD != 0);
    (m_valuesInColumns ? dialog.GetColumnsButton() : dialog.GetRowsButton()).Check();
    dialog.GetHeadlineField().SetText(m_headline);
    dialog.SetFonts(m_headlineFont, m_labelFont);
    dialog.SetRange(m_dataRange);
    dialog.ShowRange();
    dialog.SetMark(m_sheet.GetMark());
    if (!dialog.Execute())
        return;
    m_chartType = dialog.GetChartType();
    SetFlags(dialog.GetTextRowBox().IsChecked(), dialog.GetTextColumnBox().IsChecked(),
             dialog.GetThreeDBox().IsChecked(), dialog.GetColumnsButton().IsChecked());
    m_headline = dialog.GetHeadlineField().GetText();
    SetFonts(dialog.GetHeadlineFont(), dialog.GetLabelFont());
    if (dialog.GetRange() != m_dataRange) {
        m_dataRange = LimitRange(dialog.GetRange());
        AnalyzeRange();
    }
    Invalidate();
    m_sheet.SetModified(true);
}
