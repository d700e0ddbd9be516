#pragma once
// Turns of the message loop from inside a long job of a sheet window.
#include <cstdint>

/// The milliseconds a long job runs between two turns of the message loop.
constexpr uint32_t LOOP_TURN_MS = 40;

/// Lets the message loop run (Application::Reschedule) from inside loading, saving or
/// recalculating about every LOOP_TURN_MS milliseconds of the timers' clock, so that progress
/// shows and Escape reaches the window, without a turn for every small step. The job calls
/// Poll every few steps (a clock reading each time); the first turn comes LOOP_TURN_MS after
/// the pacer was made.
class LoopPacer
{
public:
    LoopPacer();
    void Poll();
    /// Poll as a Link handler (the recalculation's pulse).
    long PollHdl(void*);

private:
    uint64_t m_lastTurn; // Timer::GetClockMs of the last turn, or of the start
};
