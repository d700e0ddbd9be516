#pragma once
// The note editor's window: a text typed in and drawn, served to the program that embeds it.
#include "toolkit/system/embeddingserver.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/menu.h"
#include "toolkit/win/workwindow.h"

#include <memory>

class OutputDevice;

/// The one note of a server process. The window shows and edits the text (typed characters,
/// Return for a new line, Backspace); File > Update sends the note to the program that holds
/// it, and closing the window sends it as saved and tells that program the note is closed.
/// Without a client (started by hand) it is a plain editor.
class NoteWindow : public WorkWindow, public EmbeddingDocument
{
public:
    static constexpr uint16_t CMD_UPDATE = 1;
    static constexpr uint16_t CMD_EXIT = 2;

    /// fd: the socket to the client, -1 for none.
    explicit NoteWindow(int fd);
    ~NoteWindow() override;

    const String& GetNote() const { return m_text; }
    void SetNote(const String& text);
    /// Draws the note as its picture shows it: white, the lines from the top left, in a frame
    /// of sizeHmm hundredths of a millimetre (the device's map mode is set here).
    static void DrawNote(OutputDevice& device, const String& text, const Size& sizeHmm);

    // The client's side
    void LoadNative(const std::vector<uint8_t>& bytes) override;
    std::vector<uint8_t> SaveNative() const override;
    void DrawPicture(OutputDevice& device, const Size& sizeHmm) const override;
    Size GetDefaultSize() const override;
    void Show(bool focus) override;
    void SetHostNames(const std::string& client, const std::string& object) override;
    void End() override;

    // Window handlers
    void Paint(const Rectangle& rect) override;
    void KeyInput(const KeyEvent& event) override;
    /// A click takes the keyboard to the note.
    void MouseButtonDown(const MouseEvent& event) override;
    bool Close() override;
    long MenuSelectHdl(Menu* menu);

private:
    String m_text;
    std::unique_ptr<EmbeddingServer> m_server;
    PopupMenu m_fileMenu; // outlives the bar that shows it
    MenuBar m_menuBar;
    bool m_closing = false;
};
