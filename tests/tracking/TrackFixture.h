#pragma once
// Tracks built point by point for the tracking tests, and a fixture that
// puts the program-wide frame interval, reading mode and calibration back
// to their defaults around every test.

#include "data/engine/BaseObj.h"
#include "tracking/tracks/Track.h"
#include "tracking/tracks/TrackContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

struct TrackPoint {
    int x;
    int y;
    DWORD time; // ignored for the first point, which holds the count
};

// A track of the points in order, the count convention kept, frames from the
// times at the program-wide interval.
inline std::unique_ptr<CTrack> MakeTrack(const std::vector<TrackPoint>& points)
{
    auto track = std::make_unique<CTrack>();
    track->SetSize(int(points.size()), 0);
    const DWORD interval = TrackContext().nFrameInterval;
    for (std::size_t i = 0; i < points.size(); ++i) {
        C3DTrackElement2009 e;
        e.Set(i == 0 ? DWORD(points.size()) : points[i].time, WORD(points[i].x), WORD(points[i].y), 0, 100, 40, 0.0f,
              0, 0);
        const WORD frame = i == 0 ? 0 : WORD((points[i].time - points[1].time) / interval + 1);
        track->AddPoint(e, frame);
    }
    return track;
}

// Points at (x(i), y(i)), 40 ms apart (point i at 40·i ms).
template <class X, class Y>
std::vector<TrackPoint> Path(int n, X x, Y y)
{
    std::vector<TrackPoint> points;
    for (int i = 0; i < n; ++i)
        points.push_back({x(i), y(i), DWORD(40 * i)});
    return points;
}

class TrackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetTrackContext();
        CBaseObj::m_Calibration = CCalibration();
    }
    void TearDown() override
    {
        ResetTrackContext();
        CBaseObj::m_Calibration = CCalibration();
    }
};
