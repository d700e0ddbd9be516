#pragma once
// Allocation that reports failure instead of throwing, with a test hook to make it fail and
// the application's out-of-memory handler.
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

class Link;

namespace memory_detail {
/// Counts one TryNew/TryAlloc call; true when an injected fault is due for it.
bool IsFaultDue();
/// After a failed allocation of size bytes: runs the out-of-memory handler when it is active
/// and true when it asks for a retry.
bool ShouldRetry(size_t size);
} // namespace memory_detail

/// new T(args...) that returns nullptr when memory runs out or AllocFaults injects a fault.
/// On a failure the out-of-memory handler (when active) runs first; when it returns nonzero
/// the allocation is tried once more. Delete the result with plain delete.
template <class T, class... A> T* TryNew(A&&... args)
{
    // A failed nothrow new does not run the constructor, so args are still intact for the retry.
    if (!memory_detail::IsFaultDue()) {
        if (T* p = new (std::nothrow) T(std::forward<A>(args)...))
            return p;
    }
    if (!memory_detail::ShouldRetry(sizeof(T)))
        return nullptr;
    return new (std::nothrow) T(std::forward<A>(args)...);
}

/// new T[count]() (value-initialised) under the same rules as TryNew; one call for the
/// fault count. Delete the result with delete[]. A count whose size overflows fails.
template <class T> T* TryNewArray(size_t count)
{
    if (count > SIZE_MAX / sizeof(T)) {
        (void)memory_detail::IsFaultDue();
        return nullptr;
    }
    if (!memory_detail::IsFaultDue()) {
        if (T* p = new (std::nothrow) T[count]())
            return p;
    }
    if (!memory_detail::ShouldRetry(count * sizeof(T)))
        return nullptr;
    return new (std::nothrow) T[count]();
}

/// size bytes of raw memory (malloc rules, suitably aligned for any type), or nullptr;
/// same failure rules as TryNew. TryAlloc(0) gives a unique non-null block. Release with TryFree.
void* TryAlloc(size_t size);
void TryFree(void* p); // nullptr does nothing

/// Test hook: while it lives, the n-th following TryNew/TryAlloc call (1 = the next) fails as
/// if memory had run out; the calls before and after succeed normally. n <= 0 injects nothing.
/// One at a time; the destructor disarms it. Not thread-safe (the program is single-threaded).
class AllocFaults
{
public:
    explicit AllocFaults(int n);
    ~AllocFaults();
    AllocFaults(const AllocFaults&) = delete;
    AllocFaults& operator=(const AllocFaults&) = delete;

    /// Faults injected so far: 0 or 1.
    int GetInjected() const;
    /// TryNew/TryAlloc calls seen since construction.
    int GetCalls() const;
};

/// Sets the out-of-memory handler. It is called with a size_t* of the requested size when an
/// allocation through TryNew/TryAlloc or the global operator new fails while the handler is
/// active; it may free reserves and return nonzero to have the allocation retried (TryNew and
/// TryAlloc retry once; the global operator new, which never returns nullptr, retries as long
/// as the handler returns nonzero and ends the program when it returns 0 or is unset).
void SetOutOfMemoryHdl(const Link& handler);
/// 0 suspends the handler (failed allocations simply fail), 1 makes it active again (the
/// default). Other modes do nothing here; the application handles its reserves itself.
void ControlMemoryReserve(int mode);
/// True while the handler is active (mode 1).
bool IsMemoryHandlerActive();
