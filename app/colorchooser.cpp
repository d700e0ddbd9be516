/*
 * Draws sixteen colours as a grid and lets the mouse or the arrow keys pick one. Both inputs work
 * out an index and pass it to SelectColor, which stores it in m_selected and invalidates the
 * control, so that Paint moves the thick frame. Painting and hit testing share GetCellSize and the
 * formula row * 4 + column, and must keep agreeing on both.
 */
#include "app/colorchooser.h"

#include "toolkit/win/brush.h"
#include "toolkit/win/color.h"
#include "toolkit/win/keycode.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/pen.h"

#include <algorithm>

ColorChooser::ColorChooser(Window* parent, const ResId& id) : Control(parent, id) {}

ColorChooser::~ColorChooser() = default;

void ColorChooser::SelectColor(uint16_t index)
{
    if (index > 15)
        return;
    m_selected = index;
    Invalidate();
}

Size ColorChooser::GetCellSize() const
{
    // A chooser narrower than four pixels would divide by zero below.
    const Size size = GetOutputSizePixel();
    return Size(std::max<int32_t>(size.Width() / 4, 1), std::max<int32_t>(size.Height() / 4, 1));
}

void ColorChooser::Paint(const Rectangle&)
{
    const Size cell = GetCellSize();
    const int32_t w = cell.Width();
    const int32_t h = cell.Height();
    for (int32_t i = 0; i < 4; ++i) {
        for (int32_t j = 0; j < 4; ++j) {
            const uint16_t index = uint16_t(j * 4 + i);
            // Here i is the column and j the row: column 1 of row 2 is index 9.
            ChangeFillInBrush(Brush(Color(ColorName(index))));
            if (index == m_selected)
                ChangePen(Pen(Color(COL_BLACK), 3));
            else
                ChangePen(Pen(Color(COL_WHITE), 0));
            DrawRect(Rectangle(Point(i * w + 1, j * h + 1), Point(i * w + w, j * h + h)));
        }
    }
}

void ColorChooser::MouseButtonDown(const MouseEvent& event)
{
    if (!event.IsLeft())
        return;
    const Size cell = GetCellSize();
    // The division drops a remainder, so the clamp is needed: at width 103 a cell is 25 wide, and
    // x = 102 gives 4, which becomes column 3.
    const int32_t column = std::clamp<int32_t>(event.GetPosPixel().X() / cell.Width(), 0, 3);
    const int32_t row = std::clamp<int32_t>(event.GetPosPixel().Y() / cell.Height(), 0, 3);
    SelectColor(uint16_t(row * 4 + column));
}

void ColorChooser::KeyInput(const KeyEvent& event)
{
    const KeyCode& key = event.GetKeyCode();
    uint16_t index = m_selected;
    // A key with a modifier becomes 0 and so reaches the default branch, which leaves it to
    // Control.
    switch (key.GetModifier() ? 0 : key.GetCode()) {
    case KEY_DOWN:
        if (index < 12)
            index += 4;
        break;
    case KEY_UP:
        if (index > 3)
            index -= 4;
        break;
    // Left and right run on across row ends: left from 4 gives 3.
    case KEY_LEFT:
        if (index > 0)
            --index;
        break;
    case KEY_RIGHT:
        if (index < 15)
            ++index;
        break;
    case KEY_RETURN:
        // Return in the chooser closes the dialog like Cancel: the caller changes nothing.
        if (auto* dialog = dynamic_cast<ModalDialog*>(GetParent()))
            dialog->EndDialog(0);
        return;
    default:
        Control::KeyInput(event);
        return;
    }
    // At an edge of the grid the index stays the same and no repaint is requested.
    if (index != m_selected)
        SelectColor(index);
}
