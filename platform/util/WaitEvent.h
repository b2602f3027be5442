#pragma once
// A waitable event that one thread sets and another waits for (manual reset:
// it stays set until Reset). Every member is safe to call from any thread.

#include "platform/types/WinTypes.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

// The wait time that never ends.
constexpr DWORD INFINITE = 0xFFFFFFFFu;

class CWaitEvent {
public:
    explicit CWaitEvent(bool initiallySet = false);

    CWaitEvent(const CWaitEvent&) = delete;
    CWaitEvent& operator=(const CWaitEvent&) = delete;

    // Signals the event: wakes every waiter and calls every wake-up function.
    void Set();
    void Reset();
    bool IsSet() const;

    // Blocks the calling thread until the event is set or the time is up
    // (INFINITE waits without end); true when it is set.
    bool Wait(DWORD timeoutMs) const;

    // A function that Set() calls (on the setting thread, under the event's
    // lock, so it must be short and must not touch this event) until it is
    // removed again; lets a waiter that sleeps in an event loop be woken.
    int AddWakeUp(std::function<void()> wakeUp);
    void RemoveWakeUp(int id);

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_set = false;
    int m_nextWakeUpId = 1;
    std::map<int, std::function<void()>> m_wakeUps;
};
