#pragma once
// Test seams of the window library: scripted answers for every modal run, counters for beeps
// and help requests, running idle handlers and timers on demand, window screenshots. Part of
// the test library, which only test programs link; it answers the library's modal runs, beeps
// and help requests through the interaction hook it installs.
#include "toolkit/tools/pair.h"
#include "toolkit/tools/rectangle.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/color.h"
#include "toolkit/win/interactionhook.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class OutputDevice;
class Window;

/// A picture of what a window shows on the screen, child windows and system controls
/// included; pixels of the window's own area.
class Screenshot
{
public:
    Size GetSize() const { return m_size; }
    /// Color() outside the picture.
    Color GetPixel(const Point& pixel) const;
    bool Save(const String& path) const;

private:
    friend class TestSeam;
    Size m_size;
    std::vector<uint32_t> m_rgb; // 0xRRGGBB, rows from the top
};

/// A text that a dialog shows and the room its item leaves for it: the item's width less its
/// check box, frame or margins; for the caption, the dialog's width less the caption's icon
/// and buttons.
struct ShownText
{
    String text;          // without mnemonic marks
    Rectangle item;       // pixels of the dialog's area; the caption: the whole dialog
    int32_t widthPx = 0;  // the text in the item's font (its widest line)
    int32_t roomPx = 0;   // what the item leaves for it
    bool caption = false; // the dialog's title
    /// Text shows in the item's last pixel column: it runs on past the item and is cut off
    /// (looked for in texts, check boxes and radio buttons only).
    bool inkAtRightEdge = false;
};

/// The answer to a modal run: the value Execute returns, and what to do first.
struct ModalAnswer
{
    int16_t result = 0;
    std::function<void(const ModalRun&)> action; // may be empty
    /// Run the modal loop for real instead (after the action); the test then ends it, e.g. from
    /// a timer that clicks a button.
    bool show = false;
};

class TestSeam
{
public:
    /// Creates the Qt application for tests (the offscreen platform unless QT_QPA_PLATFORM
    /// says otherwise), fixes 96 dpi, the Fusion style and the packaged fonts, puts the
    /// settings directory in a fresh temporary directory and installs the seam as the
    /// interaction hook: modal runs without a scripted answer return 0 (Cancel) instead of
    /// waiting for a user, beeps and help requests are counted and neither heard nor shown.
    static void InitApplication(int& argc, char** argv);

    // Modal runs
    /// Answers are used first in, first out, one per modal run.
    static void PushModalAnswer(int16_t result);
    static void PushModalAnswer(const ModalAnswer& answer);
    /// Every modal run so far, in order.
    static const std::vector<ModalRun>& GetModalLog();
    static void ClearModalLog();

    // Counters
    static uint32_t GetBeepCount();
    static uint32_t GetHelpCount();
    static uint32_t GetLastHelpId();
    static void ResetCounters();
    /// Lets help requests open the help window (they are still counted), for tests of the
    /// window itself; off again by ResetCounters.
    static void LetHelpOpen(bool open);

    // The loop's work, on demand
    /// Posted events (paints included) and deferred deletions, then due timers.
    static void ProcessEvents();
    /// Every idle handler once; returns how many ran.
    static uint32_t RunIdle();
    /// Timers that are due now (see Timer::UseManualClock to make them due).
    static uint32_t RunPendingTimers();
    /// Ends the dialog that runs modally on top, such as the system's font, print or file
    /// dialog, as its OK (accept true) or Cancel button would; false when none runs.
    static bool EndSystemDialog(bool accept);

    // Text metrics
    /// OutputDevice::SetFixedTextMetrics: every font measures by its height alone.
    static void SetFixedTextMetrics(bool on);

    // System dialogs shown for real (a modal answer with show set)
    /// The font the open system font dialog has chosen so far: its face, size in tenths of a
    /// point, and whether it is bold and italic; false when no font dialog is open.
    static bool GetShownFontDialogFont(String& face, int32_t& tenthsPoint, bool& bold,
                                       bool& italic);

    // The clipboard between programs
    /// Puts data on the clipboard as another program would: MIME types with their bytes.
    static void SetForeignClipboard(const std::vector<std::pair<std::string, std::string>>& data);
    /// The bytes the clipboard offers other programs in a MIME type ("" when none).
    static std::string GetClipboardBytes(const char* mime);

    // Pictures
    /// Writes the window's image (what the program drew) to a PNG file.
    static bool SaveWindowImage(const Window& window, const String& path);
    /// Writes what the window shows on the screen, child windows and system controls included,
    /// to a PNG file.
    static bool SaveScreenshot(const Window& window, const String& path);
    static Screenshot TakeScreenshot(const Window& window);
    /// Every text a dialog shows (its caption first), whether the program built the item or
    /// the resource alone made it.
    static std::vector<ShownText> GetShownTexts(const Window& dialog);
    /// A pixel of a window's or virtual device's image, in pixels of its output area.
    static Color GetPixel(const OutputDevice& device, const Point& pixel);
    /// The face and the pixel height of the font the system draws a window's widget in
    /// (controls); false when the window has no widget.
    static bool GetWidgetFont(const Window& window, String& face, int32_t& pixelHeight);
    /// Decodes an image file with Qt's own image reader, for peer checks of the files we write:
    /// its size and its pixels as 0xRRGGBB, rows from the top. False when Qt cannot read it.
    static bool DecodeImageFile(const String& path, Size& size, std::vector<uint32_t>& rgb);
    /// The title the system shows for a window, in UTF-8 ("" when it has no widget).
    static std::string GetShownTitle(const Window& window);
};
