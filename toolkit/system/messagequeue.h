#pragma once
// Window messages as the desktop's window manager queues them, for windows that are never
// shown: the embedding code's hidden link windows and the embedding library's own. A window
// is a number with a window procedure (from its class); messages wait in one queue in the
// order they were posted until a wait loop takes them or the message loop dispatches them.
#include <cstdint>

/// A window: a non-zero number never reused within a run; 0 is none.
using HWND = uint32_t;
using WPARAM = uint32_t;
/// Pointer-sized, so that a message can carry an object's address.
using LPARAM = intptr_t;
using LRESULT = intptr_t;
/// A window procedure: the window, the message, its two parameters.
using WNDPROC = LRESULT (*)(HWND hwnd, uint16_t message, WPARAM wParam, LPARAM lParam);

/// A queued message.
struct MSG
{
    HWND hwnd = 0;
    uint16_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

constexpr uint16_t PM_NOREMOVE = 0x0000;
constexpr uint16_t PM_REMOVE = 0x0001;
constexpr uint32_t WS_POPUP = 0x80000000u;

/// Registers a window class by name (compared exactly); false when the name is taken or empty.
bool RegisterClass(const char* className, WNDPROC proc);
/// A new hidden window of a registered class; 0 when the class is unknown. Title and style
/// are kept for nothing else.
HWND CreateWindow(const char* className, const char* title, uint32_t style);
/// Destroys the window and drops every message still queued for it; false for a dead window.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);
/// Appends a message for a live window; false (and nothing queued) for a dead one.
bool PostMessage(HWND hwnd, uint16_t message, WPARAM wParam, LPARAM lParam);
/// Looks for the first queued message for hwnd (0: any window) whose number lies in
/// [first, last] (both 0: any); messages outside that stay in their order. With PM_REMOVE the
/// message found is taken out. The message sources (see MessageQueue::AddSource) are polled
/// first. False when there is none.
bool PeekMessage(MSG* msg, HWND hwnd, uint16_t first, uint16_t last, uint16_t remove);
/// Nothing to translate for these windows; false.
bool TranslateMessage(const MSG* msg);
/// Calls the window procedure of the message's window; 0 for a dead window.
LRESULT DispatchMessage(const MSG* msg);
/// What a window procedure returns for messages it does not handle: 0.
LRESULT DefWindowProc(HWND hwnd, uint16_t message, WPARAM wParam, LPARAM lParam);
/// A number for a data format name, the same for the same name during a run (compared
/// without regard to case); numbers start at 0xC000. 0 for an empty name.
uint16_t RegisterClipboardFormat(const char* name);

/// The queue's side towards the message loop and the tests.
class MessageQueue
{
public:
    /// A source of messages that PeekMessage polls before it looks: it posts what has
    /// arrived. waitMs is how long it may block when nothing is queued (the wait loops poll
    /// without end otherwise); the embedding library's server connections are one.
    using Source = void (*)(uint32_t waitMs);
    static void AddSource(Source source);
    static void RemoveSource(Source source);

    /// Dispatches queued messages, polling the sources, until none is left or limit messages
    /// were dispatched (tests). Returns how many were dispatched.
    static uint32_t DispatchAll(uint32_t limit = 100000);
    /// Messages queued now.
    static uint32_t GetCount();
    /// Windows created and not yet destroyed.
    static uint32_t GetWindowCount();
};
