#pragma once
// A callback: an object and one of its member functions taking one pointer argument.
#include <cstring>

/// A handler reference: object plus member function `long (C::*)(A*)`. Links are values and
/// own nothing; whoever sets one makes sure the object outlives it. An unset link does nothing
/// and returns 0. Two links are equal when they call the same function on the same object.
class Link
{
public:
    Link() = default;
    /// The object may be of a class derived from the handler's class.
    template <class O, class C, class A> Link(O* object, long (C::*handler)(A*))
    {
        Set<C, long (C::*)(A*), A>(static_cast<C*>(object), handler);
    }
    template <class O, class C, class A> Link(O* object, long (C::*handler)(A*) const)
    {
        Set<const C, long (C::*)(A*) const, A>(static_cast<const C*>(object), handler);
    }

    /// Calls the handler with arg (converted back to the handler's argument type);
    /// 0 when the link is unset.
    long Call(void* arg) const { return m_thunk ? m_thunk(m_object, m_handler, arg) : 0; }
    bool IsSet() const { return m_thunk != nullptr; }

    friend bool operator==(const Link& a, const Link& b)
    {
        return a.m_object == b.m_object && a.m_thunk == b.m_thunk &&
               std::memcmp(a.m_handler, b.m_handler, sizeof(a.m_handler)) == 0;
    }
    friend bool operator!=(const Link& a, const Link& b) { return !(a == b); }

private:
    using Thunk = long (*)(const void* object, const unsigned char* handler, void* arg);

    template <class C, class H, class A> void Set(C* object, H handler)
    {
        static_assert(sizeof(H) <= sizeof(m_handler), "member function pointer too large");
        if (!object || !handler)
            return;
        m_object = object;
        std::memcpy(m_handler, &handler, sizeof(H));
        m_thunk = [](const void* obj, const unsigned char* stored, void* arg) -> long {
            H h;
            std::memcpy(&h, stored, sizeof(H));
            C* target = const_cast<C*>(static_cast<const C*>(obj));
            return (target->*h)(static_cast<A*>(arg));
        };
    }

    const void* m_object = nullptr;
    Thunk m_thunk = nullptr;
    unsigned char m_handler[3 * sizeof(void*)] = {}; // the member function pointer's bytes
};
