/*
 * Fills a time of day from one clock reading, so its four fields belong together.
 */
#include "toolkit/tools/time.h"

#include "toolkit/tools/clock.h"

Time::Time()
{
    const ClockValue now = GetClockNow();
    m_hour = static_cast<uint16_t>(now.hour);
    m_min = static_cast<uint16_t>(now.minute);
    m_sec = static_cast<uint16_t>(now.second);
    m_100sec = static_cast<uint16_t>(now.hundredths);
}
