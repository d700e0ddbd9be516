#pragma once
// Test seams of the window library: scripted answers for every modal run, counters for beeps
// and help requests, running idle handlers and timers on demand, window screenshots.
// The program itself never uses these, except that the library reports its modal runs here.
#include "toolkit/tools/pair.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/color.h"
#include "toolkit/win/winbits.h"

#include <cstdint>
#include <functional>
#include <vector>

class OutputDevice;
class Window;

/// The kinds of modal run.
enum ModalKind : uint16_t
{
    MODAL_DIALOG = 0,
    MODAL_MESSBOX = 1,
    MODAL_FILEDIALOG = 2,
    MODAL_FONTDIALOG = 3,
    MODAL_PRINTDIALOG = 4,
    MODAL_PRINTERSETUPDIALOG = 5
};

/// What a modal run shows. object is the Toolkit object being run: ModalDialog*, MessBox*,
/// FileDialog*, FontDialog*, PrintDialog* or PrinterSetupDialog*, by kind; a responder may
/// use its public operations (set controls, a path, a font) before it answers.
struct ModalRun
{
    ModalKind kind = MODAL_DIALOG;
    uint16_t resId = 0;   // the resource it was built from, 0 when none
    uint16_t boxKind = 0; // message boxes: RBK_INFO, RBK_WARNING, RBK_ERROR, RBK_QUERY
    WinBits style = 0;    // message boxes: buttons and default button
    String title;
    String text; // message boxes: the message
    void* object = nullptr;
    Window* parent = nullptr;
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
    /// settings directory in a fresh temporary directory and switches test mode on: modal runs
    /// without a scripted answer return 0 (Cancel) instead of waiting for a user.
    static void InitApplication(int& argc, char** argv);
    static bool IsTestMode();

    // Modal runs
    /// Answers are used first in, first out, one per modal run.
    static void PushModalAnswer(int16_t result);
    static void PushModalAnswer(const ModalAnswer& answer);
    /// Every modal run so far, in order.
    static const std::vector<ModalRun>& GetModalLog();
    static void ClearModalLog();
    /// Called by the library for each modal run: records it; true when it was answered here
    /// (result set), false when it must be shown for real.
    static bool InterceptModal(const ModalRun& run, int16_t& result);

    // Counters
    static uint32_t GetBeepCount();
    static void CountBeep();
    static uint32_t GetHelpCount();
    static uint32_t GetLastHelpId();
    static void CountHelp(uint32_t id);
    static void ResetCounters();

    // The loop's work, on demand
    /// Posted events (paints included) and deferred deletions, then due timers.
    static void ProcessEvents();
    /// Every idle handler once; returns how many ran.
    static uint32_t RunIdle();
    /// Timers that are due now (see Timer::UseManualClock to make them due).
    static uint32_t RunPendingTimers();

    // Pictures
    /// Writes the window's image (what the program drew) to a PNG file.
    static bool SaveWindowImage(const Window& window, const String& path);
    /// Writes what the window shows on the screen, child windows and system controls included,
    /// to a PNG file.
    static bool SaveScreenshot(const Window& window, const String& path);
    /// A pixel of a window's or virtual device's image, in pixels of its output area.
    static Color GetPixel(const OutputDevice& device, const Point& pixel);
    /// The face and the pixel height of the font the system draws a window's widget in
    /// (controls); false when the window has no widget.
    static bool GetWidgetFont(const Window& window, String& face, int32_t& pixelHeight);
    /// Decodes an image file with Qt's own image reader, for peer checks of the files we write:
    /// its size and its pixels as 0xRRGGBB, rows from the top. False when Qt cannot read it.
    static bool DecodeImageFile(const String& path, Size& size, std::vector<uint32_t>& rgb);
};
