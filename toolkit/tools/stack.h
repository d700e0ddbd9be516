#pragma once
// A stack of pointers.
#include <cstdint>
#include <vector>

/// A last-in first-out stack of T*. It does not own the objects.
template <class T> class Stack
{
public:
    void Push(T* p) { m_items.push_back(p); }
    /// Removes and returns the top; nullptr when empty.
    T* Pop()
    {
        if (m_items.empty())
            return nullptr;
        T* p = m_items.back();
        m_items.pop_back();
        return p;
    }
    T* Top() const { return m_items.empty() ? nullptr : m_items.back(); }
    /// The object n places below the top (0 = the top); nullptr when there is none.
    T* Peek(uint32_t n) const
    {
        return n < m_items.size() ? m_items[m_items.size() - 1 - n] : nullptr;
    }
    uint32_t Count() const { return static_cast<uint32_t>(m_items.size()); }
    void Clear() { m_items.clear(); }

private:
    std::vector<T*> m_items;
};
