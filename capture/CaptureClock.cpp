/*
 * Supplies a monotonic time in seconds and waits on it in short sleeps that a stop flag can end
 * early.
 */
#include "capture/CaptureClock.h"

#include <algorithm>
#include <chrono>
#include <thread>

double CSteadyCaptureClock::Now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool CSteadyCaptureClock::WaitUntil(double time, const std::atomic<bool>& stop)
{
    // Short slices, so a stop request is seen within a few milliseconds.
    constexpr double slice = 0.005;
    for (;;) {
        // Stop is tested before the time, so a wait that is both due and stopped returns false.
        if (stop.load())
            return false;
        const double left = time - Now();
        if (left <= 0.0)
            return true;
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, slice)));
    }
}

std::shared_ptr<CCaptureClock> GetSteadyCaptureClock()
{
    static const auto clock = std::make_shared<CSteadyCaptureClock>();
    return clock;
}
