#pragma once
// Keeps file work from leaking into the next recalculation.
#include "core/evalstate.h"

/// Restores the evaluator's state word when it goes out of scope. Reading a value as a number
/// (an ERROR cell, a date out of range) reports to the evaluator's hook even outside a
/// recalculation; a reader or writer that did so must not leave the state set, or the first
/// formula of the next recalculation would turn into ERROR.
class EvalStateGuard
{
public:
    EvalStateGuard() : m_state(GetEvalState()) {}
    ~EvalStateGuard() { SetEvalState(m_state); }
    EvalStateGuard(const EvalStateGuard&) = delete;
    EvalStateGuard& operator=(const EvalStateGuard&) = delete;

private:
    int16_t m_state;
};
