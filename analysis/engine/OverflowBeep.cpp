/*
 * Keeps one program-wide callback and runs it on request, doing nothing while none is set.
 */
#include "analysis/engine/OverflowBeep.h"

namespace {
std::function<void()>& BeepTarget()
{
    // Built on first use, so it is ready whenever the first call comes.
    static std::function<void()> beep;
    return beep;
}
} // namespace

void SetOverflowBeep(std::function<void()> beep)
{
    BeepTarget() = std::move(beep);
}

void OverflowBeep()
{
    if (const auto& beep = BeepTarget())
        beep();
}
