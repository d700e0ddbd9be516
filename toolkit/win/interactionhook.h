#pragma once
// Where the window library reports what would wait for or disturb a user before it does it:
// every modal run, every beep and every help request. The program installs no hook, so
// everything is shown; tests install one (TestSeam of the test library) that records and
// answers instead.
#include "toolkit/tools/string.h"
#include "toolkit/win/winbits.h"

#include <cstdint>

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
/// FileDialog*, FontDialog*, PrintDialog* or PrinterSetupDialog*, by kind; a hook may use its
/// public operations (set controls, a path, a font) before it answers.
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

/// The interface a hook implements, and the library's side of it.
class InteractionHook
{
public:
    InteractionHook() = default;
    virtual ~InteractionHook() = default;
    InteractionHook(const InteractionHook&) = delete;
    InteractionHook& operator=(const InteractionHook&) = delete;

    /// Installs the hook (not owned; it must outlive its use); nullptr removes it.
    static void Install(InteractionHook* hook);

    // The library's side: each asks the installed hook and is false without one
    /// Before a modal run is shown: true when the hook answered it (result set), false when
    /// it must be shown for real.
    static bool Modal(const ModalRun& run, int16_t& result);
    /// Before a beep: true when the hook took it and nothing is to be heard.
    static bool Beep();
    /// Before a help window opens for id: true when the hook took it and none is to open.
    static bool Help(uint32_t id);

protected:
    virtual bool InterceptModal(const ModalRun& run, int16_t& result) = 0;
    virtual bool InterceptBeep() = 0;
    virtual bool InterceptHelp(uint32_t id) = 0;
};
