#pragma once
// A table of resources of one kind, sorted by number.
#include <cstddef>
#include <cstdint>

/// A view of constant entries that carry a `uint16_t id` field, sorted by id without
/// duplicates, so that lookups are binary searches. Not owned: the program's tables are
/// constant data that live as long as the program. An empty table finds nothing.
template <class T> class ResTable
{
public:
    constexpr ResTable() = default;
    template <size_t N> constexpr ResTable(const T (&entries)[N]) : m_entries(entries), m_count(N)
    {
    }

    constexpr const T* begin() const { return m_entries; }
    constexpr const T* end() const { return m_entries + m_count; }
    constexpr size_t Count() const { return m_count; }

    /// True when the ids ascend strictly; every table asserts it where it is defined.
    constexpr bool IsSorted() const
    {
        for (size_t i = 1; i < m_count; ++i)
            if (m_entries[i - 1].id >= m_entries[i].id)
                return false;
        return true;
    }

    /// The entry with this id, or nullptr.
    constexpr const T* Find(uint16_t id) const
    {
        size_t low = 0;
        size_t high = m_count;
        while (low < high) {
            const size_t mid = low + (high - low) / 2;
            if (m_entries[mid].id < id)
                low = mid + 1;
            else
                high = mid;
        }
        return low < m_count && m_entries[low].id == id ? &m_entries[low] : nullptr;
    }

private:
    const T* m_entries = nullptr;
    size_t m_count = 0;
};
