/*
 * Keeps a time under a mutex: WaitUntil blocks its thread until Set brings the time far enough or
 * stop is raised, giving true or false respectively.
 */
#pragma once
// A capture clock that only moves when the test moves it.

#include "capture/CaptureClock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

class CManualClock : public CCaptureClock {
public:
    double Now() const override
    {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    bool WaitUntil(double time, const std::atomic<bool>& stop) override
    {
        std::unique_lock lock(m_mutex);
        while (m_now < time) {
            if (stop.load())
                return false;
            // Raising stop wakes nobody, so the wait is cut into steps of about 2 ms to look at it
            // again.
            m_changed.wait_for(lock, std::chrono::milliseconds(2));
        }
        return true;
    }
    void Set(double now)
    {
        {
            std::lock_guard lock(m_mutex);
            m_now = now;
        }
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    double m_now = 0.0;
};
