#pragma once
// The pulses a reader or writer gives its status window while it works through a long file.
#include "files/filterstatus.h"

#include <cstdint>

/// Counts the steps of a filter's work (records, rows or cells) and calls the status window's
/// Pulse every stepsPerPulse of them, so that a window can let the message loop run. Without a
/// status window it does nothing.
class FilterPulse
{
public:
    explicit FilterPulse(uint32_t stepsPerPulse) : m_stepsPerPulse(stepsPerPulse) {}

    void SetStatus(FilterStatus* status) { m_status = status; }
    void Step()
    {
        if (m_status && ++m_steps >= m_stepsPerPulse) {
            m_steps = 0;
            m_status->Pulse();
        }
    }

private:
    FilterStatus* m_status = nullptr;
    uint32_t m_stepsPerPulse;
    uint32_t m_steps = 0;
};

/// Steps between two pulses: a row or record of a file is work enough for one, a cell of a
/// writer is not.
constexpr uint32_t PULSE_ROWS = 1;
constexpr uint32_t PULSE_CELLS = 256;
