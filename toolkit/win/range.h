#pragma once
// A span of values from min to max (scroll ranges).
#include <cstdint>

/// min and max, both inside. Plain value; Justify orders them.
class Range
{
public:
    Range() = default;
    Range(int32_t min, int32_t max) : m_min(min), m_max(max) {}

    int32_t& Min() { return m_min; }
    int32_t& Max() { return m_max; }
    const int32_t& Min() const { return m_min; }
    const int32_t& Max() const { return m_max; }
    /// max - min + 1 (of the ordered values).
    int32_t Len() const { return (m_max >= m_min ? m_max - m_min : m_min - m_max) + 1; }
    bool IsInside(int32_t v) const { return v >= m_min && v <= m_max; }
    void Justify()
    {
        if (m_min > m_max) {
            const int32_t t = m_min;
            m_min = m_max;
            m_max = t;
        }
    }

    friend bool operator==(const Range& a, const Range& b)
    {
        return a.m_min == b.m_min && a.m_max == b.m_max;
    }
    friend bool operator!=(const Range& a, const Range& b) { return !(a == b); }

private:
    int32_t m_min = 0;
    int32_t m_max = 0;
};
