/*
 * Holds window classes, windows and one message queue in a single shared state. PostMessage queues
 * a message and also posts an event to the message loop, so a message leaves the queue either
 * through a wait loop calling PeekMessage or through LoopPump, whichever comes first. Both poll
 * the registered sources beforehand, giving them the chance to post what has arrived.
 * DispatchMessage then calls the procedure that the window took from its class when it was
 * created.
 */
#include "toolkit/system/messagequeue.h"

#include "toolkit/win/loopsource.h"

#include <algorithm>
#include <deque>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

namespace {

struct QueueState
{
    std::unordered_map<std::string, WNDPROC> classes;
    std::unordered_map<HWND, WNDPROC> windows; // by window, its class's procedure
    std::deque<MSG> queue;
    std::vector<MessageQueue::Source> sources;
    std::vector<std::string> formats;
    HWND nextWindow = 0x100;
};

QueueState& Q()
{
    static QueueState state;
    return state;
}

void PollSources(uint32_t waitMs)
{
    // A source may add or remove sources while it runs.
    const std::vector<MessageQueue::Source> sources = Q().sources;
    for (MessageQueue::Source source : sources)
        source(waitMs);
}

bool Matches(const MSG& msg, HWND hwnd, uint16_t first, uint16_t last)
{
    if (hwnd != 0 && msg.hwnd != hwnd)
        return false;
    // Both limits 0 means no filter, so message number 0 cannot be asked for alone; otherwise both
    // ends count as inside the range.
    if (first == 0 && last == 0)
        return true;
    return msg.message >= first && msg.message <= last;
}

bool Find(MSG* msg, HWND hwnd, uint16_t first, uint16_t last, uint16_t remove)
{
    std::deque<MSG>& queue = Q().queue;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!Matches(*it, hwnd, first, last))
            continue;
        if (msg)
            *msg = *it;
        // Erasing invalidates the iterator, which is why the message is copied before and the
        // function returns right after.
        if (remove & PM_REMOVE)
            queue.erase(it);
        return true;
    }
    return false;
}

// The message loop's turn for one posted message: it dispatches the first one queued, if a
// wait loop has not taken it already.
class LoopPump
{
public:
    // An event is not bound to the message it was posted for. It takes whatever is first in the
    // queue, and does nothing if a wait loop has emptied it.
    long Pump(void*)
    {
        MSG msg;
        PollSources(0);
        if (Find(&msg, 0, 0, 0, PM_REMOVE))
            (void)DispatchMessage(&msg);
        return 0;
    }
};

LoopPump g_pump;

} // namespace

bool RegisterClass(const char* className, WNDPROC proc)
{
    if (!className || !*className || !proc)
        return false;
    // emplace leaves an existing entry alone, so a second registration fails and the first
    // procedure stays.
    return Q().classes.emplace(className, proc).second;
}

HWND CreateWindow(const char* className, const char*, uint32_t)
{
    if (!className)
        return 0;
    const auto it = Q().classes.find(className);
    if (it == Q().classes.end())
        return 0;
    const HWND hwnd = Q().nextWindow++;
    Q().windows[hwnd] = it->second;
    return hwnd;
}

bool DestroyWindow(HWND hwnd)
{
    if (Q().windows.erase(hwnd) == 0)
        return false;
    std::deque<MSG>& queue = Q().queue;
    // Without this, messages for the dead window would stay in the queue and be counted by
    // GetCount.
    queue.erase(
        std::remove_if(queue.begin(), queue.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
        queue.end());
    return true;
}

bool IsWindow(HWND hwnd)
{
    return Q().windows.count(hwnd) != 0;
}

bool PostMessage(HWND hwnd, uint16_t message, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(hwnd))
        return false;
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // Queued before the event is posted, so the message is there when the pump runs.
    Q().queue.push_back(msg);
    (void)PostUserEvent(Link(&g_pump, &LoopPump::Pump));
    return true;
}

bool PeekMessage(MSG* msg, HWND hwnd, uint16_t first, uint16_t last, uint16_t remove)
{
    // Sources block briefly only when nothing that matches is queued: a wait loop then does not
    // spin at full speed while a server works.
    PollSources(0);
    if (Find(msg, hwnd, first, last, remove))
        return true;
    // The wait of up to 10 ms is passed to each source in turn, so several idle sources can add
    // up. The second search picks up what they posted.
    PollSources(10);
    return Find(msg, hwnd, first, last, remove);
}

bool TranslateMessage(const MSG*)
{
    return false;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    // A window may have been destroyed after its message was taken from the queue, so it is looked
    // up again here.
    const auto it = Q().windows.find(msg->hwnd);
    if (it == Q().windows.end())
        return 0;
    return it->second(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProc(HWND, uint16_t, WPARAM, LPARAM)
{
    return 0;
}

uint16_t RegisterClipboardFormat(const char* name)
{
    if (!name || !*name)
        return 0;
    std::vector<std::string>& formats = Q().formats;
    // The number is the name's position plus 0xC000, so the third new name gets 0xC002. Entries
    // must never be removed or reordered, or numbers already given out would change meaning.
    for (size_t i = 0; i < formats.size(); ++i)
        if (strcasecmp(formats[i].c_str(), name) == 0)
            return uint16_t(0xC000 + i);
    formats.emplace_back(name);
    return uint16_t(0xC000 + formats.size() - 1);
}

void MessageQueue::AddSource(Source source)
{
    std::vector<Source>& sources = Q().sources;
    // Each source is kept once, so adding it twice does not poll it twice, and one RemoveSource is
    // enough.
    if (std::find(sources.begin(), sources.end(), source) == sources.end())
        sources.push_back(source);
}

void MessageQueue::RemoveSource(Source source)
{
    std::vector<Source>& sources = Q().sources;
    sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
}

uint32_t MessageQueue::DispatchAll(uint32_t limit)
{
    uint32_t count = 0;
    MSG msg;
    // The limit ends the loop even when a procedure posts a new message each time it is called.
    // Messages posted during a dispatch are handled in the same run.
    while (count < limit) {
        PollSources(0);
        if (!Find(&msg, 0, 0, 0, PM_REMOVE))
            break;
        (void)DispatchMessage(&msg);
        ++count;
    }
    return count;
}

uint32_t MessageQueue::GetCount()
{
    return uint32_t(Q().queue.size());
}

uint32_t MessageQueue::GetWindowCount()
{
    return uint32_t(Q().windows.size());
}
