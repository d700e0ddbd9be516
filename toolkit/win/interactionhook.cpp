/*
 * Holds the single installed hook and passes each request to it; with none installed the answers
 * are false and result stays untouched.
 */
#include "toolkit/win/interactionhook.h"

namespace {

InteractionHook* g_hook = nullptr;

} // namespace

void InteractionHook::Install(InteractionHook* hook)
{
    g_hook = hook;
}

bool InteractionHook::Modal(const ModalRun& run, int16_t& result)
{
    return g_hook && g_hook->InterceptModal(run, result);
}

bool InteractionHook::Beep()
{
    return g_hook && g_hook->InterceptBeep();
}

bool InteractionHook::Help(uint32_t id)
{
    return g_hook && g_hook->InterceptHelp(id);
}
