#pragma once
// Lookup in a resource table sorted by number.
#include <algorithm>
#include <cstdint>
#include <iterator>

/// The entry with the given id in a table sorted by its `id` field, or nullptr.
template <class T, size_t N> const T* FindById(const T (&table)[N], uint16_t id)
{
    const T* end = std::end(table);
    const T* it = std::lower_bound(std::begin(table), end, id,
                                   [](const T& entry, uint16_t key) { return entry.id < key; });
    return it != end && it->id == id ? it : nullptr;
}
