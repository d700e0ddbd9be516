// The pace at which long jobs of a sheet window let the message loop run.
#include "app/looppacer.h"

#include "toolkit/win/timer.h"

#include <gtest/gtest.h>

namespace {

// A timer that is due at once and counts how often a turn of the loop fired it.
struct DueTimer
{
    Timer timer;
    int fired = 0;
    long Hdl(Timer*)
    {
        ++fired;
        timer.Start(); // due again at the next tick of the clock
        return 0;
    }
    DueTimer()
    {
        timer.ChangeTimeout(1);
        timer.ChangeTimeoutHdl(Link(this, &DueTimer::Hdl));
        timer.Start();
    }
};

// The loop turns only once LOOP_TURN_MS have passed since the last turn (or the start), however
// often the job asks; the time a turn takes does not count.
TEST(LoopPacer, TurnsTheLoopByElapsedTimeOnly)
{
    Timer::UseManualClock(true);
    DueTimer due;
    LoopPacer pacer;
    Timer::AdvanceClock(1); // the timer is due from here on
    for (int i = 0; i < 1000; ++i)
        pacer.Poll();
    EXPECT_EQ(due.fired, 0);
    Timer::AdvanceClock(LOOP_TURN_MS - 1);
    pacer.Poll();
    EXPECT_EQ(due.fired, 1);
    Timer::AdvanceClock(1);
    pacer.Poll();
    pacer.PollHdl(nullptr);
    EXPECT_EQ(due.fired, 1); // 1 ms after the last turn
    Timer::AdvanceClock(LOOP_TURN_MS);
    pacer.PollHdl(nullptr);
    EXPECT_EQ(due.fired, 2);
    Timer::UseManualClock(false);
}

} // namespace
