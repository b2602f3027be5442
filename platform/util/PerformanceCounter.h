#pragma once
// A stopwatch on the monotonic clock. Counts are nanoseconds of
// std::chrono::steady_clock; the frequency is the number of counts per second.

#include <cstdint>

class CPerformanceCounter {
public:
    CPerformanceCounter();
    virtual ~CPerformanceCounter();

    // Takes the present count as the start and returns it in seconds.
    double Start();
    // Seconds since Start(). Without Start() the start count is 0, so the
    // result is the time since the clock's epoch.
    double GetElapsed() const;

private:
    static std::int64_t Now();

    std::int64_t m_start = 0;
    std::int64_t m_frequency = 1;
};
