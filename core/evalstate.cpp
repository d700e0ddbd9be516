/*
 * Translates reported math errors and floating-point faults into the evaluator's state word, where
 * a later report replaces an earlier one.
 */
#include "core/evalstate.h"

#include <cerrno>

int OnMathError(int type, const char* name, double arg1, double arg2)
{
    if (type >= MATHERR_DOMAIN && type <= MATHERR_LAST) {
        SetEvalState(ES_MATH_ERROR);
        errno = 0;
    } else if (type == MATHERR_NA) {
        SetEvalState(ES_NOT_AVAILABLE);
        errno = 0;
    }
    return 1;
}

void OnFloatSignal()
{
    errno = ERANGE;
    SetEvalState(ES_FLOAT_SIGNAL);
}
