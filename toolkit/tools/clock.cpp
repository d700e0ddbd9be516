/*
 * Reads the system clock and splits it into local calendar fields, unless a fixed moment has been
 * stored; then that value is returned unchanged and the system clock is not read.
 */
#include "toolkit/tools/clock.h"

#include <chrono>
#include <ctime>

namespace {

bool g_fixed = false;
ClockValue g_fixedValue{};

} // namespace

ClockValue GetClockNow()
{
    if (g_fixed)
        return g_fixedValue;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The part of the current second already gone; 987 ms becomes 98 hundredths below.
    const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count();
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0.
    return ClockValue{local.tm_year + 1900,
                      local.tm_mon + 1,
                      local.tm_mday,
                      local.tm_hour,
                      local.tm_min,
                      local.tm_sec,
                      static_cast<int>(ms / 10 % 100)};
}

void SetFixedClock(const ClockValue* value)
{
    g_fixed = value != nullptr;
    if (value)
        g_fixedValue = *value;
}
