#pragma once
// The beep a contour trace gives when it runs out of capacity. The program
// points it at the system beep at start-up; until then (and in tests) it is
// silent. Only the user-interface thread sets it.

#include <functional>

void SetOverflowBeep(std::function<void()> beep);
// Calls the beep that was set, if any.
void OverflowBeep();
