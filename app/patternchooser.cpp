/*
 * Draws four line samples in equal bands and turns clicks and arrow keys into a selected index.
 * Both inputs go through SelectPattern, which writes the style into the parent's pen and
 * invalidates the control. Paint then takes its pen from that parent, so the parent's pen is state
 * shared by the two windows.
 */
#include "app/patternchooser.h"

#include "toolkit/win/brush.h"
#include "toolkit/win/color.h"
#include "toolkit/win/keycode.h"
#include "toolkit/win/modaldialog.h"

#include <algorithm>

PatternChooser::PatternChooser(Window* parent, const ResId& id) : Control(parent, id)
{
    ChangeBackgroundBrush(Brush(Color(COL_WHITE)));
    // Paint draws each frame over its sample line, so a filled rectangle would wipe the line out.
    ChangeFillInBrush(Brush(BRUSH_NULL));
}

PatternChooser::~PatternChooser() = default;

int32_t PatternChooser::GetBandHeight() const
{
    // At least 1, because MouseButtonDown divides by this height.
    return std::max<int32_t>(GetOutputSizePixel().Height() / 4, 1);
}

void PatternChooser::SelectPattern(uint16_t index)
{
    if (index > 3)
        return;
    m_selected = index;
    // The dialog carries the result from the moment of the choice: an OK before the next
    // repaint must not return the previous pattern.
    if (Window* dialog = GetParent()) {
        // Changing a copy of the pen and setting it back keeps its other attributes, such as the
        // colour.
        Pen pen = dialog->GetPen();
        pen.ChangeStyle(GetSelectedStyle());
        dialog->ChangePen(pen);
    }
    Invalidate();
}

void PatternChooser::Paint(const Rectangle&)
{
    const Size size = GetOutputSizePixel();
    const int32_t h = GetBandHeight();
    Pen line = GetParent() ? GetParent()->GetPen() : Pen();
    for (int32_t i = 0; i < 4; ++i) {
        line.ChangeStyle(PenStyle(i + 1));
        ChangePen(line);
        const int32_t y = i * h + h / 2;
        DrawLine(Point(0, y), Point(size.Width(), y));
        // Bands that are not selected get a frame in the background colour, so only the selected
        // frame shows.
        ChangePen(i == m_selected ? Pen() : Pen(Color(COL_WHITE), 0));
        DrawRect(Rectangle(Point(0, i * h), Point(size.Width() - 1, i * h + h - 1)));
    }
}

void PatternChooser::MouseButtonDown(const MouseEvent& event)
{
    if (!event.IsLeft())
        return;
    // The division can leave spare rows at the bottom: with height 50 a band is 12, and y = 49
    // gives 4, which is clamped to 3.
    SelectPattern(uint16_t(std::clamp<int32_t>(event.GetPosPixel().Y() / GetBandHeight(), 0, 3)));
}

void PatternChooser::KeyInput(const KeyEvent& event)
{
    const KeyCode& key = event.GetKeyCode();
    // A key with a modifier counts as 0 here and so goes to the base class.
    switch (key.GetModifier() ? 0 : key.GetCode()) {
    case KEY_DOWN:
    case KEY_RIGHT:
        SelectPattern(uint16_t((m_selected + 1) % 4));
        break;
    case KEY_UP:
    case KEY_LEFT:
        // Adding 3 steps back by one modulo 4 without going negative: 0 becomes 3, and 2 becomes
        // 1.
        SelectPattern(uint16_t((m_selected + 3) % 4));
        break;
    case KEY_RETURN:
        // Return in the chooser closes the dialog like Cancel: the caller changes nothing.
        if (auto* dialog = dynamic_cast<ModalDialog*>(GetParent()))
            dialog->EndDialog(0);
        break;
    default:
        Control::KeyInput(event);
        break;
    }
}
