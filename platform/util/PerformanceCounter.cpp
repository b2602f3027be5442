/*
 * Measures elapsed seconds as the difference of two steady clock readings, so setting the system
 * time does not disturb it; Start() has to come before GetElapsed().
 */
#include "platform/util/PerformanceCounter.h"

#include <chrono>

static_assert(std::chrono::steady_clock::is_steady);

// One second converted to the unit of Now(): 1000000000 counts.
CPerformanceCounter::CPerformanceCounter()
    : m_frequency(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::seconds(1)).count())
{
}

CPerformanceCounter::~CPerformanceCounter() = default;

std::int64_t CPerformanceCounter::Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double CPerformanceCounter::Start()
{
    m_start = Now();
    return double(m_start) / double(m_frequency);
}

double CPerformanceCounter::GetElapsed() const
{
    return double(Now()) / double(m_frequency) - double(m_start) / double(m_frequency);
}
