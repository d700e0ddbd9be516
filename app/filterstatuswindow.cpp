/*
 * Puts a filter's progress text into a small dialog and answers its questions about text size and
 * resolution. The constructor lays out the dialog but does not show it; Show does that, and Pulse
 * lets the filter keep the message loop going through m_pacer.
 */
#include "app/filterstatuswindow.h"

#include "toolkit/win/font.h"
#include "toolkit/win/mapmode.h"

FilterStatusWindow::FilterStatusWindow(Window* parent)
    : m_dialog(parent), m_line(&m_dialog, WB_LEFT)
{
    // Pixel mode is set before measuring, because the text size is used for pixel positions below.
    m_dialog.ChangeMapMode(MapMode(MAP_PIXEL));
    // Room for a line of 28 characters "X" wide and two high, with a margin of one character
    // and of two lines of text.
    const Size x = m_dialog.GetTextSize(String("X"));
    m_dialog.ChangeSizePixel(Size(30 * x.Width(), 5 * x.Height()));
    m_line.ChangePosPixel(Point(x.Width(), 2 * x.Height()));
    m_line.ChangeSizePixel(Size(28 * x.Width(), 2 * x.Height()));
    m_line.Show();
}

FilterStatusWindow::~FilterStatusWindow() = default;

void FilterStatusWindow::SetText(const String& text)
{
    m_text = text;
    m_line.SetText(text);
}

void FilterStatusWindow::Show()
{
    m_dialog.Show();
}

void FilterStatusWindow::Hide()
{
    m_dialog.Hide();
}

void FilterStatusWindow::Pulse()
{
    m_pacer.Poll();
}

bool FilterStatusWindow::IsVisible() const
{
    return m_dialog.IsVisible();
}

void FilterStatusWindow::Update()
{
    m_dialog.Update();
}

Size FilterStatusWindow::GetTextSizeX(const Font* font) const
{
    if (!font)
        return m_dialog.GetTextSize(String("X"));
    const Font previous = m_dialog.ChangeFont(*font);
    const Size size = m_dialog.GetTextSize(String("X"));
    // The earlier font goes back in, or later measurements without a font would use the filter's.
    m_dialog.ChangeFont(previous);
    return size;
}

Size FilterStatusWindow::GetResolution() const
{
    return Size(m_dialog.GetDPIX(), m_dialog.GetDPIY());
}
