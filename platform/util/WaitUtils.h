#pragma once
// Waiting on the user-interface thread without freezing it: the waiting Qt
// events (timers, posted events, input, repaints) are dispatched meanwhile.

#include "platform/util/WaitEvent.h"

constexpr int WAIT_OBJECT_0 = 0;
constexpr int WAIT_TIMEOUT = 258;
constexpr int WAIT_FAILED = -1;

// Waits until the event is set, dispatching the thread's events while it
// waits. Returns WAIT_OBJECT_0 (0) when set, WAIT_TIMEOUT (258) when
// timeoutMs passed first (INFINITE: no limit), WAIT_FAILED (-1) without an
// event. Event handlers run inside this call, so the caller's objects may
// change under it.
int WaitForObjectWithMessages(CWaitEvent* handle, DWORD timeoutMs);
