/*
 * Checks one-shot and repeating timers against a clock that the tests move by hand, so nothing
 * sleeps and the results do not depend on the machine's speed. Each test links its timers to a
 * Recorder, starts them, advances the clock and then calls FireDueTimers. Advancing alone calls no
 * handler; the firing pass does, and returns how many timers fired. The clock mode is shared by
 * all timers, so the fixture turns it on before each test and off afterwards.
 */
#include "toolkit/win/timer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records every timeout; can stop, restart or delete timers from inside a handler.
struct Recorder
{
    std::vector<Timer*> fired;
    Timer* toDelete = nullptr;
    Timer* toRestart = nullptr;

    // Notes the timer first, then restarts, then deletes. With this order a timer named in both
    // fields is restarted while it still exists.
    long OnTimeout(Timer* timer)
    {
        fired.push_back(timer);
        if (toRestart == timer)
            timer->Start();
        if (toDelete) {
            // The field is cleared before the delete, so a later timeout cannot delete the same
            // timer twice.
            Timer* victim = toDelete;
            toDelete = nullptr;
            delete victim;
        }
        return 0;
    }
};

class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override { Timer::UseManualClock(true); }
    void TearDown() override { Timer::UseManualClock(false); }
};

TEST_F(TimerTest, OneShotFiresOnceWhenDueAndStops)
{
    Recorder rec;
    Timer timer;
    EXPECT_EQ(timer.GetTimeout(), 1u);
    timer.ChangeTimeout(600);
    timer.ChangeTimeoutHdl(Link(&rec, &Recorder::OnTimeout));
    timer.Start();
    EXPECT_TRUE(timer.IsActive());

    // One millisecond short of 600 nothing may fire; the next step reaches exactly 600 and must.
    Timer::AdvanceClock(599);
    EXPECT_EQ(Timer::FireDueTimers(), 0u);
    Timer::AdvanceClock(1);
    EXPECT_EQ(Timer::FireDueTimers(), 1u);
    EXPECT_FALSE(timer.IsActive());
    Timer::AdvanceClock(10000);
    EXPECT_EQ(Timer::FireDueTimers(), 0u);
    ASSERT_EQ(rec.fired.size(), 1u);
    EXPECT_EQ(rec.fired[0], &timer);
}

TEST_F(TimerTest, AutoTimerRepeatsUntilStopped)
{
    Recorder rec;
    AutoTimer timer;
    timer.ChangeTimeout(100);
    timer.ChangeTimeoutHdl(Link(&rec, &Recorder::OnTimeout));
    timer.Start();
    for (int i = 0; i < 3; ++i) {
        Timer::AdvanceClock(100);
        Timer::FireDueTimers();
    }
    EXPECT_EQ(rec.fired.size(), 3u);
    EXPECT_TRUE(timer.IsActive());
    // Several periods overdue still fire only once per pass of the loop.
    Timer::AdvanceClock(1000);
    EXPECT_EQ(Timer::FireDueTimers(), 1u);
    timer.Stop();
    Timer::AdvanceClock(1000);
    EXPECT_EQ(Timer::FireDueTimers(), 0u);
}

TEST_F(TimerTest, StartRestartsAndChangeTimeoutRearms)
{
    Recorder rec;
    Timer timer;
    timer.ChangeTimeoutHdl(Link(&rec, &Recorder::OnTimeout));
    timer.ChangeTimeout(50);
    timer.Start();
    Timer::AdvanceClock(40);
    timer.Start(); // restart: due 50 ms from now
    Timer::AdvanceClock(40);
    EXPECT_EQ(Timer::FireDueTimers(), 0u);
    timer.ChangeTimeout(10); // armed: restarts with the new timeout
    Timer::AdvanceClock(10);
    EXPECT_EQ(Timer::FireDueTimers(), 1u);
    // With no timer armed there is no next due time, which is reported as -1.
    EXPECT_EQ(Timer::GetMsUntilNextDue(), -1);
}

TEST_F(TimerTest, HandlersMayDeleteOrRestartTimers)
{
    Recorder rec;
    Timer* first = new Timer;
    Timer* second = new Timer;
    first->ChangeTimeoutHdl(Link(&rec, &Recorder::OnTimeout));
    second->ChangeTimeoutHdl(Link(&rec, &Recorder::OnTimeout));
    first->ChangeTimeout(5);
    second->ChangeTimeout(6);
    first->Start();
    second->Start();
    // Both timers are due after 10 ms, but the one of 5 ms goes first. Its handler removes the
    // other in the middle of the pass, so the pass must not touch the deleted timer and counts 1.
    rec.toDelete = second; // the first handler deletes the second before it is due to fire
    Timer::AdvanceClock(10);
    EXPECT_EQ(Timer::FireDueTimers(), 1u);
    ASSERT_EQ(rec.fired.size(), 1u);
    EXPECT_EQ(rec.fired[0], first);

    // A one-shot timer that restarts itself waits for the next pass.
    rec.toRestart = first;
    first->Start();
    Timer::AdvanceClock(5);
    EXPECT_EQ(Timer::FireDueTimers(), 1u);
    EXPECT_TRUE(first->IsActive());
    // The clock has not moved since the restart, so the timer is active but not yet due.
    EXPECT_EQ(Timer::FireDueTimers(), 0u);
    delete first;
    EXPECT_EQ(Timer::GetActiveCount(), 0u);
}

} // namespace
