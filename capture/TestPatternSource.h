#pragma once
// The built-in test-pattern camera: frames of the asked size, depth and rate
// on a frame thread, paced by a capture clock, with no hardware.
//
// Discs pattern (the default): a grey background (40) with three discs that
// move in straight lines and bounce off the borders (DiscCentre), red, green
// and blue in colour frames and white, 160 and 100 grey in 8-bit frames; the
// frame number is coded in the first four pixels of the top row, one byte
// (low byte first) in every byte of a pixel (ReadFrameNumber).
// Flat pattern: every byte of frame n is n mod 256, so a torn copy shows.
//
// Frame n is due at the start time plus n / rate; frames named in the
// left-out set are not delivered (their numbers are skipped).

#include "capture/CaptureClock.h"
#include "capture/LiveSource.h"
#include "platform/types/Rect.h"

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

class CTestPatternSource : public LiveSource {
public:
    enum class Pattern { Discs, Flat };

    static constexpr int DiscCount = 3;

    CTestPatternSource(const LiveFormat& format, std::shared_ptr<CCaptureClock> clock,
                       Pattern pattern = Pattern::Discs, std::set<long> leftOut = {});
    ~CTestPatternSource() override;

    QString GetName() const override { return QStringLiteral("Test pattern"); }
    LiveFormat GetFormat() const override { return m_format; }
    bool Start(LiveFrameSink sink) override;
    void Stop() override;
    bool IsRunning() const override { return m_thread.joinable(); }

    // Centre of disc 0..DiscCount-1 in frame n of a width x height pattern.
    static CPoint DiscCentre(int disc, long frame, int width, int height);
    static int DiscRadius(int width, int height);
    // The frame number coded in a top row of the discs pattern.
    static long ReadFrameNumber(const BYTE* topRow, int bitCount);

    // Draws frame n into buffer (rows top-down, stride = width * bytes).
    void Render(long frame, std::vector<BYTE>& buffer) const;

private:
    void Run();

    LiveFormat m_format;
    std::shared_ptr<CCaptureClock> m_clock;
    Pattern m_pattern;
    std::set<long> m_leftOut;
    LiveFrameSink m_sink;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
