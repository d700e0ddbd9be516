/*
 * Keeps pointers in an array sorted by key, so a lookup can bisect and a walk needs only an index.
 * Insert and Remove shift the entries behind the affected slot, then adjust m_cur, the walk
 * position, and m_hint, where the next lookup tries first. Lookups write m_hint although they are
 * const, so concurrent readers need a lock. The stored pointers are never followed or freed.
 */
#include "toolkit/tools/table.h"

#include "toolkit/tools/memory.h"

#include <cstring>
#include <utility>

TableBase::~TableBase()
{
    TryFree(m_entries);
}

TableBase::TableBase(TableBase&& other) noexcept
    : m_entries(std::exchange(other.m_entries, nullptr)), m_count(std::exchange(other.m_count, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)), m_cur(std::exchange(other.m_cur, NOTFOUND)),
      m_hint(std::exchange(other.m_hint, 0))
{
}

TableBase& TableBase::operator=(TableBase&& other) noexcept
{
    // Without this test a self-move would free the array it then keeps.
    if (this != &other) {
        TryFree(m_entries);
        m_entries = std::exchange(other.m_entries, nullptr);
        m_count = std::exchange(other.m_count, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_cur = std::exchange(other.m_cur, NOTFOUND);
        m_hint = std::exchange(other.m_hint, 0);
    }
    return *this;
}

// Entries before lo have smaller keys, those from hi on do not. With keys 10, 20, 30, key 25 gives
// 2; a key above all gives m_count.
uint32_t TableBase::LowerBound(uint32_t key) const
{
    uint32_t lo = 0;
    uint32_t hi = m_count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (m_entries[mid].key < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

uint32_t TableBase::FindSlow(uint32_t key) const
{
    // Walks over a table in key order ask for the entry after the last hit.
    const uint32_t next = m_hint + 1;
    if (next < m_count && m_entries[next].key == key) {
        m_hint = next;
        return next;
    }
    const uint32_t i = LowerBound(key);
    if (i < m_count && m_entries[i].key == key) {
        m_hint = i;
        return i;
    }
    return NOTFOUND;
}

bool TableBase::Grow()
{
    // Doubling keeps appends amortised constant; the count stays below NOTFOUND.
    if (m_capacity >= 0x80000000u)
        return false;
    const uint32_t capacity = m_capacity ? m_capacity * 2 : 8;
    auto* entries = static_cast<Entry*>(TryAlloc(sizeof(Entry) * size_t(capacity)));
    if (!entries)
        return false;
    if (m_count)
        std::memcpy(entries, m_entries, sizeof(Entry) * size_t(m_count));
    // The old array is freed only after the copy, so a failed allocation leaves the table intact.
    TryFree(m_entries);
    m_entries = entries;
    m_capacity = capacity;
    return true;
}

bool TableBase::Insert(uint32_t key, void* p)
{
    // A key above the last one skips the search, so filling in ascending order never bisects or
    // shifts.
    const uint32_t i = m_count && m_entries[m_count - 1].key < key ? m_count : LowerBound(key);
    if (i < m_count && m_entries[i].key == key)
        return false;
    // Growing comes before any shifting, so failure changes nothing.
    if (m_count == m_capacity && !Grow())
        return false;
    if (i < m_count)
        std::memmove(m_entries + i + 1, m_entries + i, sizeof(Entry) * size_t(m_count - i));
    m_entries[i] = Entry{key, p};
    ++m_count;
    // With 20 current in 10, 20, 30, inserting 15 moves m_cur from 1 to 2, still on 20.
    if (m_cur != NOTFOUND && i <= m_cur)
        ++m_cur;
    m_hint = i;
    return true;
}

void* TableBase::Remove(uint32_t key)
{
    const uint32_t i = Find(key);
    if (i == NOTFOUND)
        return nullptr;
    void* p = m_entries[i].p;
    std::memmove(m_entries + i, m_entries + i + 1, sizeof(Entry) * size_t(m_count - i - 1));
    --m_count;
    if (m_cur != NOTFOUND) {
        if (i < m_cur)
            --m_cur;
        else if (m_cur >= m_count)
            m_cur = NOTFOUND;
    }
    // The successor now sits at i, so removing keys in ascending order hits the hint each time.
    m_hint = i < m_count ? i : 0;
    return p;
}

void* TableBase::Replace(uint32_t key, void* p)
{
    const uint32_t i = Find(key);
    if (i == NOTFOUND)
        return nullptr;
    // A stored null pointer and an absent key both return nullptr; IsKeyValid tells them apart.
    return std::exchange(m_entries[i].p, p);
}

void TableBase::Clear()
{
    TryFree(m_entries);
    m_entries = nullptr;
    m_count = m_capacity = 0;
    m_cur = NOTFOUND;
    m_hint = 0;
}
