/*
 * Keeps the armed timers in one unsorted queue and fires the due ones when asked; no thread or
 * system timer runs here. Start, Stop and ChangeTimeout go through Arm and Disarm, which keep a
 * timer's fields and its queue entry in step and then call the hook, so a waiting loop can work
 * out its wait anew. FireDue takes a snapshot of the due entries and checks each again before
 * calling Timeout. Time comes from the steady clock or from a manual one, and switching between
 * them causes no jump.
 */
#include "toolkit/win/timer.h"

#include <algorithm>
#include <chrono>
#include <vector>

// The armed timers. One queue per process, touched only from the GUI thread.
class TimerQueue
{
public:
    struct Entry
    {
        Timer* timer;
        uint64_t serial;
    };

    static TimerQueue& Get()
    {
        static TimerQueue queue;
        return queue;
    }

    uint64_t Now() const
    {
        if (m_manual)
            return m_manualNow;
        const auto elapsed = std::chrono::steady_clock::now() - m_start;
        return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }

    void Arm(Timer& timer)
    {
        // Keeps a timer to one entry at most. A restarted timer moves to the back, and queue
        // position decides the order between equal due times.
        Unlink(timer);
        timer.m_due = Now() + timer.m_timeout;
        timer.m_serial = ++m_nextSerial;
        timer.m_active = true;
        m_entries.push_back({&timer, timer.m_serial});
        Changed();
    }

    void Disarm(Timer& timer)
    {
        // Makes stopping or destroying an idle timer a no-op that does not call the hook.
        if (!timer.m_active)
            return;
        Unlink(timer);
        timer.m_active = false;
        Changed();
    }

    uint32_t FireDue()
    {
        // Read once for the whole pass, so slow handlers or a clock advanced by a handler do not
        // make more timers due in it.
        const uint64_t now = Now();
        std::vector<Entry> due;
        for (const Entry& e : m_entries)
            if (e.timer->m_due <= now)
                due.push_back(e);
        // Reading through the timer pointers is possible here because no handler has run yet; in
        // the loop below an entry must pass IsArmed before its timer is touched.
        std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
            return a.timer->m_due < b.timer->m_due;
        });
        uint32_t fired = 0;
        for (const Entry& e : due) {
            // An earlier handler may have stopped, restarted or deleted this timer; the serial
            // tells the very arming we saw from a later one or a new timer at the same address.
            if (!IsArmed(e))
                continue;
            Timer* timer = e.timer;
            if (timer->m_repeat) {
                // Counted from now and not from the old due time, so a late pass causes no burst:
                // timeout 10, due at 100, now 135 gives 145. The minimum of 1 keeps a timeout of 0
                // from being due again at the same instant.
                timer->m_due = now + std::max<uint32_t>(timer->m_timeout, 1);
            } else {
                // Disarmed before Timeout, so the handler can start it again without that being
                // undone afterwards.
                Unlink(*timer);
                timer->m_active = false;
            }
            ++fired;
            // The handler may delete the timer, so it is not used after this call.
            timer->Timeout();
        }
        // One call covers the whole pass, including auto timers, whose due time moved without
        // going through Arm.
        if (fired)
            Changed();
        return fired;
    }

    int64_t MsUntilNext() const
    {
        if (m_entries.empty())
            return -1;
        uint64_t earliest = UINT64_MAX;
        for (const Entry& e : m_entries)
            earliest = std::min(earliest, e.timer->m_due);
        const uint64_t now = Now();
        // An overdue timer must give 0, as the unsigned difference would wrap: earliest 90 at time
        // 100 is 0, earliest 130 is 30.
        return earliest <= now ? 0 : int64_t(earliest - now);
    }

    uint32_t Count() const { return uint32_t(m_entries.size()); }

    void SetManual(bool manual)
    {
        if (manual == m_manual)
            return;
        // Must be read before m_manual changes, since Now() chooses its clock by that flag.
        const uint64_t now = Now();
        m_manual = manual;
        if (manual) {
            m_manualNow = now;
        } else {
            // Keep the clock continuous: real time resumes from the manual time.
            m_start = std::chrono::steady_clock::now() - std::chrono::milliseconds(now);
        }
    }

    // Neither fires timers nor calls the hook; a FireDue has to follow. SetManual(true) overwrites
    // whatever was added while the real clock ran.
    void Advance(uint32_t ms) { m_manualNow += ms; }
    void SetHook(void (*hook)()) { m_hook = hook; }

private:
    TimerQueue() : m_start(std::chrono::steady_clock::now()) {}

    // Compares the pointer without following it, so it also works for a timer that has been
    // deleted.
    bool IsArmed(const Entry& e) const
    {
        return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& x) {
            return x.timer == e.timer && x.serial == e.serial;
        });
    }

    void Unlink(Timer& timer)
    {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [&](const Entry& e) { return e.timer == &timer; }),
                        m_entries.end());
    }

    void Changed() const
    {
        if (m_hook)
            m_hook();
    }

    std::vector<Entry> m_entries;
    // The real clock's zero point; SetManual shifts it when real time resumes.
    std::chrono::steady_clock::time_point m_start;
    uint64_t m_nextSerial = 0;
    uint64_t m_manualNow = 0;
    bool m_manual = false;
    void (*m_hook)() = nullptr;
};

Timer::~Timer()
{
    TimerQueue::Get().Disarm(*this);
}

void Timer::Start()
{
    TimerQueue::Get().Arm(*this);
}

void Timer::Stop()
{
    TimerQueue::Get().Disarm(*this);
}

// An armed timer waits the full new time from now; time already spent does not count.
void Timer::ChangeTimeout(uint32_t ms)
{
    m_timeout = ms;
    if (m_active)
        TimerQueue::Get().Arm(*this);
}

void Timer::Timeout()
{
    m_timeoutHdl.Call(this);
}

uint32_t Timer::FireDueTimers()
{
    return TimerQueue::Get().FireDue();
}

int64_t Timer::GetMsUntilNextDue()
{
    return TimerQueue::Get().MsUntilNext();
}

uint32_t Timer::GetActiveCount()
{
    return TimerQueue::Get().Count();
}

void Timer::UseManualClock(bool manual)
{
    TimerQueue::Get().SetManual(manual);
}

void Timer::AdvanceClock(uint32_t ms)
{
    TimerQueue::Get().Advance(ms);
}

uint64_t Timer::GetClockMs()
{
    return TimerQueue::Get().Now();
}

void Timer::SetQueueChangedHook(void (*hook)())
{
    TimerQueue::Get().SetHook(hook);
}
