#pragma once
// The time base of the capture library: frame pacing of live sources and the
// snapshot times of the grabber read the same clock, so tests can put a clock
// of their own in its place and step time by hand.

#include <atomic>
#include <memory>

class CCaptureClock {
public:
    virtual ~CCaptureClock() = default;
    // Seconds on this clock (any origin); never goes back. Any thread.
    virtual double Now() const = 0;
    // Blocks the calling thread until Now() >= time or stop becomes true
    // (checked at least every few milliseconds); true when the time came.
    virtual bool WaitUntil(double time, const std::atomic<bool>& stop) = 0;
};

// The monotonic clock of the machine.
class CSteadyCaptureClock : public CCaptureClock {
public:
    double Now() const override;
    bool WaitUntil(double time, const std::atomic<bool>& stop) override;
};

// The process-wide monotonic clock.
std::shared_ptr<CCaptureClock> GetSteadyCaptureClock();
