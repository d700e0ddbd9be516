#include "toolkit/tools/memory.h"

#include "toolkit/tools/link.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The program is single-threaded; this state is deliberately plain globals.
int g_faultCountdown = 0; // > 0: calls left until the injected fault (1 = the next)
int g_faultsInjected = 0;
int g_calls = 0;
Link g_outOfMemoryHdl;
bool g_handlerActive = true;
bool g_inHandler = false; // an allocation inside the handler must not re-enter it

void* RawAlloc(size_t size)
{
    return std::malloc(size ? size : 1);
}

} // namespace

namespace memory_detail {

bool IsFaultDue()
{
    ++g_calls;
    if (g_faultCountdown <= 0 || --g_faultCountdown > 0)
        return false;
    ++g_faultsInjected;
    return true;
}

bool ShouldRetry(size_t size)
{
    if (!g_handlerActive || g_inHandler || !g_outOfMemoryHdl.IsSet())
        return false;
    g_inHandler = true;
    const long retry = g_outOfMemoryHdl.Call(&size);
    g_inHandler = false;
    return retry != 0;
}

} // namespace memory_detail

void* TryAlloc(size_t size)
{
    if (!memory_detail::IsFaultDue()) {
        if (void* p = RawAlloc(size))
            return p;
    }
    if (!memory_detail::ShouldRetry(size))
        return nullptr;
    return RawAlloc(size);
}

void TryFree(void* p)
{
    std::free(p);
}

AllocFaults::AllocFaults(int n)
{
    g_faultCountdown = n > 0 ? n : 0;
    g_faultsInjected = 0;
    g_calls = 0;
}

AllocFaults::~AllocFaults()
{
    g_faultCountdown = 0;
}

int AllocFaults::GetInjected() const
{
    return g_faultsInjected;
}

int AllocFaults::GetCalls() const
{
    return g_calls;
}

void SetOutOfMemoryHdl(const Link& handler)
{
    g_outOfMemoryHdl = handler;
}

void ControlMemoryReserve(int mode)
{
    if (mode == 0)
        g_handlerActive = false;
    else if (mode == 1)
        g_handlerActive = true;
}

bool IsMemoryHandlerActive()
{
    return g_handlerActive;
}

// The global operator new of the program: it never throws. When memory runs out it runs the
// out-of-memory handler and retries for as long as the handler asks (the application's
// handler frees its reserve once and ends the program the next time); without a handler,
// or when it declines, the program ends, as it cannot go on without memory. The nothrow forms
// only return nullptr, so that TryNew runs the handler itself, once. Injected faults do not
// apply here.
void* operator new(size_t size)
{
    for (;;) {
        if (void* p = RawAlloc(size))
            return p;
        if (!memory_detail::ShouldRetry(size))
            break;
    }
    std::fputs("Out of memory\n", stderr);
    std::abort();
}

void* operator new[](size_t size)
{
    return operator new(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return RawAlloc(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return RawAlloc(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
