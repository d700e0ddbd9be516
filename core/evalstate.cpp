#include "core/evalstate.h"

#include <cerrno>

namespace {

// One state word for the whole program: one sheet is computed at a time.
int16_t g_evalState = ES_RUN;

} // namespace

int16_t GetEvalState()
{
    return g_evalState;
}

void SetEvalState(int16_t state)
{
    g_evalState = state;
}

int OnMathError(int type, const char* name, double arg1, double arg2)
{
    if (type >= MATHERR_DOMAIN && type <= MATHERR_LAST) {
        g_evalState = ES_MATH_ERROR;
        errno = 0;
    } else if (type == MATHERR_NA) {
        g_evalState = ES_NOT_AVAILABLE;
        errno = 0;
    }
    return 1;
}

void OnFloatSignal()
{
    errno = ERANGE;
    g_evalState = ES_FLOAT_SIGNAL;
}
