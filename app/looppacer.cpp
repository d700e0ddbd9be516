#include "app/looppacer.h"

#include "toolkit/win/application.h"
#include "toolkit/win/timer.h"

LoopPacer::LoopPacer() : m_lastTurn(Timer::GetClockMs()) {}

void LoopPacer::Poll()
{
    if (Timer::GetClockMs() - m_lastTurn < LOOP_TURN_MS)
        return;
    if (Application* app = GetpApp())
        app->Reschedule();
    // The job gets its full time again, however long the turn took.
    m_lastTurn = Timer::GetClockMs();
}

long LoopPacer::PollHdl(void*)
{
    Poll();
    return 0;
}
