#pragma once
// A table of pointers keyed by uint32, kept in key order.
#include <cstddef>
#include <cstdint>

/// The untyped implementation of Table: a sorted array of (key, pointer), grown through
/// TryAlloc so that an insertion can fail (and be made to fail in tests) without harm.
/// Lookups are a binary search, after a check of the last hit and of its successor, which
/// makes repeated and sequential lookups constant time.
class TableBase
{
public:
    static constexpr uint32_t NOTFOUND = 0xFFFFFFFF;

    TableBase() = default;
    ~TableBase();
    TableBase(const TableBase&) = delete;
    TableBase& operator=(const TableBase&) = delete;
    TableBase(TableBase&& other) noexcept;
    TableBase& operator=(TableBase&& other) noexcept;

    [[nodiscard]] bool Insert(uint32_t key, void* p);
    void* Get(uint32_t key) const
    {
        const uint32_t i = Find(key);
        return i == NOTFOUND ? nullptr : m_entries[i].p;
    }
    void* Remove(uint32_t key);
    void* Replace(uint32_t key, void* p);
    bool IsKeyValid(uint32_t key) const { return Find(key) != NOTFOUND; }
    uint32_t Count() const { return m_count; }
    void Clear();

    void* First() { return MoveTo(0); }
    void* Next() { return MoveTo(m_cur == NOTFOUND ? NOTFOUND : m_cur + 1); }
    void* Prev() { return MoveTo(m_cur == NOTFOUND || m_cur == 0 ? NOTFOUND : m_cur - 1); }
    void* Last() { return MoveTo(m_count ? m_count - 1 : NOTFOUND); }
    void* GetCurObject() const { return m_cur < m_count ? m_entries[m_cur].p : nullptr; }
    uint32_t GetCurKey() const { return m_cur < m_count ? m_entries[m_cur].key : NOTFOUND; }
    void* GetObject(uint32_t index) const { return index < m_count ? m_entries[index].p : nullptr; }
    uint32_t GetKey(uint32_t index) const
    {
        return index < m_count ? m_entries[index].key : NOTFOUND;
    }
    void* Seek(uint32_t key) { return MoveTo(LowerBound(key)); }
    /// Index of key in key order, or NOTFOUND.
    uint32_t GetIndex(uint32_t key) const { return Find(key); }

private:
    struct Entry
    {
        uint32_t key;
        void* p;
    };

    uint32_t Find(uint32_t key) const
    {
        if (m_hint < m_count && m_entries[m_hint].key == key)
            return m_hint;
        return FindSlow(key);
    }
    uint32_t FindSlow(uint32_t key) const;
    uint32_t LowerBound(uint32_t key) const; // first index with a key >= key
    void* MoveTo(uint32_t index)
    {
        m_cur = index < m_count ? index : NOTFOUND;
        return GetCurObject();
    }
    bool Grow();

    Entry* m_entries = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    uint32_t m_cur = NOTFOUND;
    mutable uint32_t m_hint = 0; // index of the last lookup's hit
};

/// A table of T* keyed by uint32, in ascending key order. It does not own the objects.
/// Not copyable (a copy could fail for lack of memory); movable. The current position (for
/// First/Next/Prev/Last/Seek) follows its entry across insertions and removals before it;
/// removing the current entry makes its successor current (nothing at the end).
/// Key 0xFFFFFFFF is a valid key; GetCurKey and GetKey return it also when there is no entry.
template <class T> class Table
{
public:
    /// False for a duplicate key (the table is then unchanged) or when memory runs out.
    [[nodiscard]] bool Insert(uint32_t key, T* p) { return m_base.Insert(key, Untyped(p)); }
    /// nullptr when the key is absent.
    T* Get(uint32_t key) const { return static_cast<T*>(m_base.Get(key)); }
    /// Removes the entry and returns its object; nullptr when the key is absent.
    T* Remove(uint32_t key) { return static_cast<T*>(m_base.Remove(key)); }
    /// Sets the object of an existing key and returns the old one; nullptr (and no change)
    /// when the key is absent.
    T* Replace(uint32_t key, T* p) { return static_cast<T*>(m_base.Replace(key, Untyped(p))); }
    bool IsKeyValid(uint32_t key) const { return m_base.IsKeyValid(key); }
    uint32_t Count() const { return m_base.Count(); }
    void Clear() { m_base.Clear(); }

    // Walking in key order; each returns the new current object or nullptr at the end
    T* First() { return static_cast<T*>(m_base.First()); }
    T* Next() { return static_cast<T*>(m_base.Next()); }
    T* Prev() { return static_cast<T*>(m_base.Prev()); }
    T* Last() { return static_cast<T*>(m_base.Last()); }
    T* GetCurObject() const { return static_cast<T*>(m_base.GetCurObject()); }
    uint32_t GetCurKey() const { return m_base.GetCurKey(); }
    /// Makes the first entry with a key >= key current and returns it (nullptr: none).
    T* Seek(uint32_t key) { return static_cast<T*>(m_base.Seek(key)); }

    // By index in key order (0 .. Count() - 1); nullptr / 0xFFFFFFFF out of range
    T* GetObject(uint32_t index) const { return static_cast<T*>(m_base.GetObject(index)); }
    uint32_t GetKey(uint32_t index) const { return m_base.GetKey(index); }
    uint32_t GetIndex(uint32_t key) const { return m_base.GetIndex(key); }

private:
    static void* Untyped(T* p) { return const_cast<void*>(static_cast<const void*>(p)); }

    TableBase m_base;
};
