#pragma once
// An ordered list of pointers with a current position.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

constexpr uint32_t LIST_APPEND = 0xFFFFFFFF;
constexpr uint32_t LIST_ENTRY_NOTFOUND = 0xFFFFFFFF;

/// A list of T* in insertion order. It does not own the objects. The current position (for
/// First/Next/Last/Prev) follows its object when others are inserted or removed before it;
/// removing the current object makes its successor current (its predecessor at the end).
/// The first object inserted into an empty list becomes current.
template <class T> class List
{
public:
    /// Inserts before position pos; LIST_APPEND or any pos past the end appends.
    void Insert(T* p, uint32_t pos = LIST_APPEND)
    {
        if (pos > m_items.size())
            pos = static_cast<uint32_t>(m_items.size());
        m_items.insert(m_items.begin() + pos, p);
        if (m_cur == LIST_ENTRY_NOTFOUND)
            m_cur = m_items.size() == 1 ? 0 : LIST_ENTRY_NOTFOUND;
        else if (pos <= m_cur)
            ++m_cur;
    }
    /// Removes the object at pos and returns it; nullptr when pos is out of range.
    T* Remove(uint32_t pos)
    {
        if (pos >= m_items.size())
            return nullptr;
        T* p = m_items[pos];
        m_items.erase(m_items.begin() + pos);
        if (m_cur == LIST_ENTRY_NOTFOUND)
            return p;
        if (m_items.empty())
            m_cur = LIST_ENTRY_NOTFOUND;
        else if (pos < m_cur || m_cur >= m_items.size())
            --m_cur;
        return p;
    }
    /// Removes the first occurrence of p; nullptr when it is not in the list.
    T* Remove(T* p) { return Remove(GetPos(p)); }
    /// Lets Remove(0) and other integer literals pick the position overload.
    template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0> T* Remove(I pos)
    {
        if constexpr (std::is_signed_v<I>) {
            if (pos < 0)
                return nullptr;
        }
        if (static_cast<uint64_t>(pos) >= m_items.size())
            return nullptr;
        return Remove(static_cast<uint32_t>(pos));
    }
    /// Removes the current object; nullptr when there is none.
    T* Remove() { return Remove(m_cur); }

    T* GetObject(uint32_t pos) const { return pos < m_items.size() ? m_items[pos] : nullptr; }
    /// Position of the first occurrence of p, or LIST_ENTRY_NOTFOUND.
    uint32_t GetPos(const T* p) const
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i] == p)
                return static_cast<uint32_t>(i);
        return LIST_ENTRY_NOTFOUND;
    }
    uint32_t Count() const { return static_cast<uint32_t>(m_items.size()); }
    void Clear()
    {
        m_items.clear();
        m_cur = LIST_ENTRY_NOTFOUND;
    }

    // Walking; each returns the new current object, nullptr when the walk has ended (the
    // current position is then cleared).
    T* First() { return MoveTo(0); }
    T* Last() { return MoveTo(m_items.empty() ? LIST_ENTRY_NOTFOUND : Count() - 1); }
    T* Next() { return MoveTo(m_cur == LIST_ENTRY_NOTFOUND ? LIST_ENTRY_NOTFOUND : m_cur + 1); }
    T* Prev()
    {
        return MoveTo(m_cur == LIST_ENTRY_NOTFOUND || m_cur == 0 ? LIST_ENTRY_NOTFOUND : m_cur - 1);
    }
    T* GetCurObject() const { return GetObject(m_cur); }
    /// LIST_ENTRY_NOTFOUND when there is no current object.
    uint32_t GetCurPos() const { return m_cur; }
    /// Makes pos current; returns its object (nullptr and no current object when out of range).
    T* Seek(uint32_t pos) { return MoveTo(pos); }

private:
    T* MoveTo(uint32_t pos)
    {
        m_cur = pos < m_items.size() ? pos : LIST_ENTRY_NOTFOUND;
        return GetObject(m_cur);
    }

    std::vector<T*> m_items;
    uint32_t m_cur = LIST_ENTRY_NOTFOUND;
};
