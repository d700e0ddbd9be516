#pragma once
// A table of resources of one kind, sorted by number.
#include <algorithm>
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
    const T* Find(uint16_t id) const
    {
        const T* it = std::lower_bound(begin(), end(), id,
                                       [](const T& entry, uint16_t key) { return entry.id < key; });
        return it != end() && it->id == id ? it : nullptr;
    }

private:
    const T* m_entries = nullptr;
    size_t m_count = 0;
};
