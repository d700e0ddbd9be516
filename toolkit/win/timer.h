#pragma once
// Timers that fire from the message loop. A timer never interrupts running code: it fires only
// when Application::Execute or Application::Reschedule runs the loop, or when a test calls
// Timer::FireDueTimers. Timers may be built and started without a running application.
#include "toolkit/tools/link.h"

#include <cstdint>

/// A one-shot timer: Start() arms it; after GetTimeout() milliseconds the next pass of the
/// message loop stops it and calls Timeout(), whose default calls the timeout link with this
/// Timer*. Starting an armed timer restarts its time. Not copyable (the loop keeps its address).
class Timer
{
public:
    Timer() = default;
    virtual ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Running
    void Start();
    void Stop();
    bool IsActive() const { return m_active; }
    /// Milliseconds until it fires (default 1); changing it restarts an armed timer.
    void ChangeTimeout(uint32_t ms);
    uint32_t GetTimeout() const { return m_timeout; }
    void ChangeTimeoutHdl(const Link& link) { m_timeoutHdl = link; }
    const Link& GetTimeoutHdl() const { return m_timeoutHdl; }

    /// Called when the time is up; calls the timeout link. The timer may be stopped, restarted
    /// or deleted from here.
    virtual void Timeout();

    // The message loop's side (Application and tests)
    /// Fires every armed timer whose time is up, each once, in order of due time. Timers armed
    /// by a handler wait for the next call. Returns how many fired.
    static uint32_t FireDueTimers();
    /// Milliseconds until the earliest armed timer is due (0 when one is due now), -1 when none
    /// is armed.
    static int64_t GetMsUntilNextDue();
    /// How many timers are armed.
    static uint32_t GetActiveCount();
    /// Tests: with the manual clock, time stands still except through AdvanceClock, so a test
    /// decides exactly when a timer is due. Switching it on or off keeps the current time.
    static void UseManualClock(bool manual);
    static void AdvanceClock(uint32_t ms);
    /// The timers' clock in milliseconds (monotonic; the manual clock when that is on).
    static uint64_t GetClockMs();
    /// The application's loop installs a hook that is called whenever a timer is armed or
    /// stopped, so that it can wake up in time; nullptr removes it.
    static void SetQueueChangedHook(void (*hook)());

protected:
    /// An auto timer re-arms itself before its Timeout runs.
    bool m_repeat = false;

private:
    friend class TimerQueue;
    Link m_timeoutHdl;
    uint64_t m_due = 0;
    uint64_t m_serial = 0;
    uint32_t m_timeout = 1;
    bool m_active = false;
};

/// A timer that fires every GetTimeout() milliseconds until it is stopped.
class AutoTimer : public Timer
{
public:
    AutoTimer() { m_repeat = true; }
};
