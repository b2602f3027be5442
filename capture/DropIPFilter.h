#pragma once
// CDropIPFilter: the frame-drop and time-stamp stage of a recording. Frames
// come in with their stream start time (100 ns units); at most one frame per
// minimum interval passes (the first always does). Passed frames are
// re-stamped so that they follow each other at the nominal frame period (a
// long interval records a time lapse), numbered from 1 as media times, and
// get a text burnt into their top-left corner: the wall-clock time, the
// incoming stream time in seconds and the passed-frame number, then the
// user text after one blank ("14:03:27 12.345 00042 A").
//
// The stamp is black text in a white box: background pixels write 255 and
// text pixels 0 into every byte of the pixel (one byte up to 8 bits per
// pixel, two up to 16, three above). A text wider than the frame, or at
// least as high, is not drawn.
//
// Transform runs on the frame thread; SetParams before the recording runs;
// SetText on the user-interface thread at any time (guarded).

#include "platform/types/WinTypes.h"

#include <QString>
#include <QTime>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

class CDropIPFilter {
public:
    // The wall clock of the stamp (null: the local time of the machine).
    using WallClock = std::function<QTime()>;

    explicit CDropIPFilter(WallClock wallClock = {});

    void SetParams(int intervalMs, double frameRate);
    void SetText(const QString& text);
    QString GetText() const;

    // One frame: true when it passes (then it is re-stamped and stamped).
    // start < 0: the frame has no time (read as 0). Rows of stride bytes,
    // top-down unless bottomUp.
    bool Transform(std::int64_t start, BYTE* data, int width, int height, int bitCount, std::size_t stride,
                   bool bottomUp = false);
    // Steps without pixels: pass or drop, and the re-stamped times.
    bool Pass(std::int64_t start);

    // The stamp of a frame at stream time ms, passed-frame number passed.
    QString StampText(int timeMs, int passed) const;
    // Burns text into the frame; false (frame unchanged) when it does not fit.
    static bool StampInto(const QString& text, BYTE* data, int width, int height, int bitCount,
                          std::size_t stride, bool bottomUp);

    // Frame period in ms: 33 without a frame rate, else 1000 / rate truncated.
    int FramePeriod() const;
    int GetReceived() const { return m_nReceived; }
    int GetPassed() const { return m_nPassed; }
    // Times given to the last passed frame (100 ns units) and its media times.
    std::int64_t GetLastNewStart() const { return m_llLastNewStart; }
    std::int64_t GetLastNewStop() const { return m_llLastNewStop; }
    std::int64_t GetLastMediaStart() const { return m_llMediaStart; }
    int GetLastPassedTime() const { return m_nLastPassedTime; }

private:
    WallClock m_wallClock;
    mutable std::mutex m_textMutex;
    QString m_strText;
    std::int64_t m_llLastIncomingStart = 0;
    std::int64_t m_llLastNewStart = 0;
    std::int64_t m_llLastNewStop = 0;
    std::int64_t m_llMediaStart = 0;
    int m_nMinInterval = 0;
    int m_nLastPassedTime = 0;
    int m_nReceived = 0;
    int m_nPassed = 0;
    double m_dFrameRate = 0.0;
};
