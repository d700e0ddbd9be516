#pragma once
// A selection in a text: from min to max (character positions); min == max is the caret.
#include <cstdint>

/// The characters min .. max - 1 are selected. Plain value.
class Selection
{
public:
    Selection() = default;
    /// A caret at pos.
    explicit Selection(uint16_t pos) : m_min(pos), m_max(pos) {}
    Selection(uint16_t min, uint16_t max) : m_min(min), m_max(max) {}

    uint16_t& Min() { return m_min; }
    uint16_t& Max() { return m_max; }
    const uint16_t& Min() const { return m_min; }
    const uint16_t& Max() const { return m_max; }
    uint16_t Len() const { return m_max >= m_min ? m_max - m_min : m_min - m_max; }
    bool IsEmpty() const { return m_min == m_max; }
    void Justify()
    {
        if (m_min > m_max) {
            const uint16_t t = m_min;
            m_min = m_max;
            m_max = t;
        }
    }

    friend bool operator==(const Selection& a, const Selection& b)
    {
        return a.m_min == b.m_min && a.m_max == b.m_max;
    }
    friend bool operator!=(const Selection& a, const Selection& b) { return !(a == b); }

private:
    uint16_t m_min = 0;
    uint16_t m_max = 0;
};
