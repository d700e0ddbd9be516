/*
 * Holds a note as one string with '\n' between its lines, and edits, draws and exchanges it with a
 * client. Typed keys, loaded bytes and test text all go through SetNote, which stores the text and
 * asks for a repaint. Paint and DrawPicture share DrawNote, so the window and the embedded picture
 * show the same layout. Without a socket m_server stays null, so the sends test it first.
 */
#include "noteserver/notewindow.h"

#include "toolkit/win/application.h"
#include "toolkit/win/brush.h"
#include "toolkit/win/font.h"
#include "toolkit/win/keyevent.h"
#include "toolkit/win/mapmode.h"
#include "toolkit/win/outputdevice.h"
#include "toolkit/win/pen.h"

#include <cstdlib>

namespace {

constexpr uint16_t MENU_FILE = 10;
// The note's text is 4 mm high, 1 mm from the frame.
constexpr int32_t LINE_HMM = 400;
constexpr int32_t MARGIN_HMM = 100;

} // namespace

NoteWindow::NoteWindow(int fd) : WorkWindow(nullptr)
{
    m_fileMenu.InsertItem(CMD_UPDATE, String("~Update"));
    m_fileMenu.InsertSeparator();
    m_fileMenu.InsertItem(CMD_EXIT, String("E~xit & Return"));
    m_menuBar.InsertItem(MENU_FILE, String("~File"));
    m_menuBar.SetPopupMenu(MENU_FILE, &m_fileMenu);
    m_menuBar.ChangeSelectHdl(Link(this, &NoteWindow::MenuSelectHdl));
    m_fileMenu.ChangeSelectHdl(Link(this, &NoteWindow::MenuSelectHdl));
    ShowMenuBar(&m_menuBar);
    SetText(String("Note"));
    SetPosSizePixel(Point(120, 120), Size(420, 300));
    if (fd >= 0)
        m_server = std::make_unique<EmbeddingServer>(fd, *this);
}

NoteWindow::~NoteWindow()
{
    // The bar is a member and is destroyed before the WorkWindow base, so the base has to let go
    // of it here.
    ShowMenuBar(nullptr);
}

void NoteWindow::SetNote(const String& text)
{
    m_text = text;
    Invalidate();
}

void NoteWindow::DrawNote(OutputDevice& device, const String& text, const Size& sizeHmm)
{
    // Push and Pop bracket the map mode, pen, brush and font changes, so the caller's device
    // settings come back.
    device.Push();
    (void)device.ChangeMapMode(MapMode(MAP_100TH_MM));
    (void)device.ChangePen(Pen(PEN_NULL));
    (void)device.ChangeFillInBrush(Brush(Color(COL_WHITE)));
    device.DrawRect(Rectangle(Point(0, 0), sizeHmm));
    Font font(String("MS Sans Serif"), Size(0, LINE_HMM));
    font.ChangeTransparent(true);
    (void)device.ChangeFont(font);
    int32_t y = MARGIN_HMM;
    uint16_t start = 0;
    // Runs one step past the last character so that a final line without '\n' is drawn too. For
    // "ab\nc", i = 2 draws "ab" at y = 100 and i = 4 draws "c" at y = 600.
    for (uint16_t i = 0; i <= text.Len(); ++i) {
        if (i < text.Len() && text.GetStr()[i] != '\n')
            continue;
        device.DrawText(Point(MARGIN_HMM, y), String(text.GetStr() + start, uint16_t(i - start)));
        y += LINE_HMM + LINE_HMM / 4;
        start = uint16_t(i + 1);
    }
    device.Pop();
}

void NoteWindow::LoadNative(const std::vector<uint8_t>& bytes)
{
    // Cut before the cast to 16 bits: a length of 70000 would otherwise wrap to 4464.
    SetNote(String(reinterpret_cast<const char*>(bytes.data()),
                   uint16_t(std::min<size_t>(bytes.size(), 60000))));
}

std::vector<uint8_t> NoteWindow::SaveNative() const
{
    const char* p = m_text.GetStr();
    return std::vector<uint8_t>(p, p + m_text.Len());
}

void NoteWindow::DrawPicture(OutputDevice& device, const Size& sizeHmm) const
{
    DrawNote(device, m_text, sizeHmm);
}

Size NoteWindow::GetDefaultSize() const
{
    return Size(2646, 2646); // a new object window: 100 pixels each way at 96 dpi
}

void NoteWindow::Show(bool focus)
{
    WorkWindow::Show();
    GrabFocus();
    if (focus)
        ToTop();
    // Tests of the program that embeds notes type through this: the text and an Update.
    if (const char* typed = std::getenv("TBXNOTE_TEST_TEXT")) {
        SetNote(m_text + String(typed));
        if (m_server)
            (void)m_server->SendUpdate(false);
    }
}

void NoteWindow::SetHostNames(const std::string& client, const std::string& object)
{
    SetText(String(("Note - " + object + " in " + client).c_str()));
}

void NoteWindow::End()
{
    if (GetpApp())
        GetpApp()->Quit();
}

void NoteWindow::Paint(const Rectangle&)
{
    const Size sizeHmm = PixelToLogic(GetOutputSizePixel(), MapMode(MAP_100TH_MM));
    DrawNote(*this, m_text, sizeHmm);
}

void NoteWindow::MouseButtonDown(const MouseEvent&)
{
    GrabFocus();
}

void NoteWindow::KeyInput(const KeyEvent& event)
{
    const uint16_t code = event.GetKeyCode().GetCode();
    if (code == KEY_RETURN) {
        SetNote(m_text + String("\n"));
        return;
    }
    if (code == KEY_BACKSPACE) {
        if (m_text.Len() > 0)
            SetNote(String(m_text.GetStr(), uint16_t(m_text.Len() - 1)));
        return;
    }
    const char c = event.GetCharCode();
    // The cast lets characters from 0x80 up pass, which are negative where char is signed. Control
    // codes and Mod1 combinations add no text.
    if (uint8_t(c) >= 0x20 && !event.GetKeyCode().IsMod1() && m_text.Len() < 60000)
        SetNote(m_text + String(&c, 1));
}

bool NoteWindow::Close()
{
    // m_closing is set before the sends, so a Close that comes in during them does not send again.
    // The update precedes the closed notice, so the final text goes out first.
    if (m_server && m_server->IsConnected() && !m_closing) {
        m_closing = true;
        (void)m_server->SendUpdate(true);
        (void)m_server->SendClosed();
    }
    Hide();
    End();
    return true;
}

long NoteWindow::MenuSelectHdl(Menu* menu)
{
    // Both the bar and the File popup call this; MENU_FILE (10) matches no case and does nothing.
    switch (menu->GetCurItemId()) {
    case CMD_UPDATE:
        if (m_server)
            (void)m_server->SendUpdate(false);
        break;
    case CMD_EXIT:
        (void)Close();
        break;
    default:
        break;
    }
    return 0;
}
