#pragma once
// The program's frame: menu bar, tool box, status bar, settings, the clipboard and the
// internal copy buffer, and the one dispatcher of every command id.
#include "toolkit/tools/international.h"
#include "toolkit/win/clipboard.h"
#include "toolkit/win/statusbar.h"
#include "toolkit/win/workwindow.h"

#include <cstdint>
#include <memory>

class Config;
class Menu;
class SheetModel;
class SheetWindow;
class ToolBox;

/// The frame's status bar: the circular-reference note, today's date and the time, refreshed
/// by its idle handler. Built and owned by the MainFrame.
class FrameStatusBar : public StatusBar
{
public:
    // Item ids
    static constexpr uint16_t ITEM_CIRCULAR = 1;
    static constexpr uint16_t ITEM_DATE = 2;
    static constexpr uint16_t ITEM_TIME = 3;

    explicit FrameStatusBar(Window* parent);
    ~FrameStatusBar() override;

    /// Called when the message loop is idle: refreshes the three items.
    long IdleHdl(void*);

private:
    International m_international; // the application's, for the date and time texts
};

/// The top-level window of the program; its MDI client area holds the sheet windows. It is
/// the application window, so every window finds it through GetMainFrame(). Built and owned
/// by SheetApplication::Main.
class MainFrame : public WorkWindow
{
public:
    MainFrame();
    ~MainFrame() override;

    // Commands
    /// Carries out one command id: the frame's own ones here, every other one by the active
    /// sheet window (a beep when there is none). While the application waits only the
    /// progress ids 1978 and 1979 pass. Clears the status-bar text afterwards. Always true.
    bool DispatchCommand(uint16_t id);
    /// File Open: the file dialog, then a sheet window that loads the chosen file.
    void OpenDocument();

    // Clipboard commands on the active sheet window (nothing when there is none)
    void CutMark();
    void CopyMark();
    void PasteMark();
    void DeleteMark();
    /// The clipboard's request handler: puts the ClipStore's cells on it as text.
    long RenderClipboardText(Clipboard* clipboard);

    // What the sheet windows read
    ToolBox& GetToolBox() { return *m_toolBox; }
    FrameStatusBar& GetStatusBar() { return *m_statusBar; }
    Clipboard& GetClipboard() { return m_clipboard; }
    /// The internal copy buffer (a sheet of its own), owned by the frame.
    SheetModel& GetClipStore() { return *m_clipStore; }
    /// The format number of the private clipboard format "Gridly".
    uint32_t GetPrivateFormat() const { return m_privateFormat; }
    /// True: lengths are shown in centimetres; false: in inches.
    bool IsCentimeters() const { return m_centimeters != 0; }
    bool IsToolBoxShown() const { return m_toolBoxShown != 0; }
    bool IsStatusBarShown() const { return m_statusBarShown != 0; }
    /// The active sheet window, or nullptr.
    SheetWindow* GetActiveSheet() const;
    /// The id DispatchCommand was last called with (also when the wait state dropped it).
    uint16_t GetLastCommand() const { return m_lastCommand; }

    // Window handlers
    void Resize() override;
    /// Writes the settings, closes every sheet window, and closes the frame when all closed.
    bool Close() override;

    // Menu and tool-box handlers (attached to both menu bars and to the tool box)
    long MenuActivateHdl(Menu* menu);
    long MenuDeactivateHdl(Menu* menu);
    long MenuHighlightHdl(Menu* menu);
    long MenuSelectHdl(Menu* menu);
    long ToolBoxActivateHdl(ToolBox* box);
    long ToolBoxDeactivateHdl(ToolBox* box);
    long ToolBoxHighlightHdl(ToolBox* box);
    long ToolBoxSelectHdl(ToolBox* box);

    /// The name of the settings file, in the user's settings directory.
    static String GetConfigName();

private:
    void AttachHandlers();
    void ReadSettings();
    void WriteSettings();
    void PlaceFromSetting(const String& pos);
    void ToggleToolBox();
    void ToggleStatusBar();
    void ShowHelp(uint32_t id);
    /// The ids the frame carries out itself; false for every other id.
    bool ExecuteFrameCommand(uint16_t id);
    bool ExecuteWindowCommand(uint16_t id);

    uint32_t m_privateFormat = 0;
    std::unique_ptr<Config> m_config;
    std::unique_ptr<ToolBox> m_toolBox;
    std::unique_ptr<FrameStatusBar> m_statusBar;
    int16_t m_toolBoxHeight = 0;
    int16_t m_statusBarHeight = 0;
    Clipboard m_clipboard;
    uint8_t m_toolBoxShown = 1;
    uint8_t m_statusBarShown = 1;
    uint8_t m_centimeters = 1;
    SheetModel* m_clipStore = nullptr; // owned
    uint16_t m_lastCommand = 0;
};

/// The application window as the frame, or nullptr before it is built (and after).
MainFrame* GetMainFrame();
