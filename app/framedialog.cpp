/*
 * Draws a sample line and keeps the pen behind it while the user picks a colour and a pattern.
 * Each button handler runs its own modal dialog and changes m_pen only when that dialog ends with
 * OK. ShowPen then passes m_pen to the preview, whose Paint draws with it.
 */
#include "app/framedialog.h"

#include "app/choosecolordialog.h"
#include "app/patterndialog.h"
#include "resources/resourceids.h"
#include "toolkit/win/color.h"

void LinePreview::Paint(const Rectangle&)
{
    const Size size = GetOutputSizePixel();
    DrawLine(Point(size.Width() / 2, 0), Point(size.Width() / 2, size.Height()));
}

FrameDialog::FrameDialog(Window* parent)
    : ModalDialog(parent, ResId(DLG_FRAME)), m_top(this, ResId(1)), m_bottom(this, ResId(2)),
      m_left(this, ResId(3)), m_right(this, ResId(4)), m_sides(this, ResId(1)),
      m_colorButton(this, ResId(1)), m_patternButton(this, ResId(2)), m_preview(this, ResId(1)),
      m_lineGroup(this, ResId(2)), m_cancel(this, ResId(1)), m_ok(this, ResId(1)),
      m_help(this, ResId(1))
{
    m_colorButton.ChangeClickHdl(Link(this, &FrameDialog::ColorHdl));
    m_patternButton.ChangeClickHdl(Link(this, &FrameDialog::PatternHdl));
    ShowPen();
}

FrameDialog::~FrameDialog() = default;

void FrameDialog::ShowPen()
{
    m_preview.ChangePen(m_pen);
    m_preview.Invalidate();
}

long FrameDialog::ColorHdl(Button*)
{
    ChooseColorDialog dialog(this);
    if (dialog.Execute()) {
        // Only the colour changes here; a pattern chosen earlier stays.
        m_pen.ChangeColor(Color(ColorName(dialog.GetChooser().GetSelectedColor())));
        ShowPen();
    }
    return 0;
}

long FrameDialog::PatternHdl(Button*)
{
    PatternDialog dialog(this);
    // The dialog must start from the current pen, because its result replaces m_pen whole.
    dialog.SetPen(m_pen);
    if (dialog.Execute()) {
        m_pen = dialog.GetChosenPen();
        ShowPen();
    }
    return 0;
}
