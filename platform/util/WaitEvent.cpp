/*
 * Keeps one flag under a mutex and announces it in two ways: through the condition variable to
 * threads in Wait(), and through registered functions to other sleepers.
 */
#include "platform/util/WaitEvent.h"

#include <chrono>

CWaitEvent::CWaitEvent(bool initiallySet) : m_set(initiallySet) {}

void CWaitEvent::Set()
{
    std::lock_guard lock(m_mutex);
    m_set = true;
    m_changed.notify_all();
    // The lock is still held, so after RemoveWakeUp() returns to another thread its function is
    // neither running nor called again.
    for (const auto& [id, wakeUp] : m_wakeUps)
        wakeUp();
}

void CWaitEvent::Reset()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool CWaitEvent::IsSet() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}

bool CWaitEvent::Wait(DWORD timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    if (timeoutMs == INFINITE) {
        // The flag is tested before sleeping and after each wake-up, so a spurious wake-up does
        // not end the wait.
        m_changed.wait(lock, [this] { return m_set; });
        return true;
    }
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_set; });
}

int CWaitEvent::AddWakeUp(std::function<void()> wakeUp)
{
    std::lock_guard lock(m_mutex);
    const int id = m_nextWakeUpId++;
    m_wakeUps.emplace(id, std::move(wakeUp));
    return id;
}

void CWaitEvent::RemoveWakeUp(int id)
{
    std::lock_guard lock(m_mutex);
    m_wakeUps.erase(id);
}
