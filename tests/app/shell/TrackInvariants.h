#pragma once
// What every track of a run over a disc video keeps, whatever the road that
// made it: each step is the step the disc was drawn with (a pixel of jitter
// either way in the compressed frames), the path is never shorter than its
// chord, VCL is never below VSL, LIN never above 100 %, and a classified
// track has a class of 1 to 5.
#include "tools/discvideo/DiscVideo.h"
#include "tracking/tracks/Track.h"
#include "tracking/windows/OrvanDoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The disc whose drawn path the track's first point lies on, or null.
inline const sDiscPath* DiscOfTrack(const CTrack& track, const sDiscVideo& video)
{
    const sDiscPath* best = nullptr;
    double nearest = 2.0;
    for (const sDiscPath& disc : video.discs)
        for (int k = 0; k < video.frames; ++k) {
            const double d = std::hypot(track.GetX(0) - disc.X(k), track.GetY(0) - disc.Y(k));
            if (d <= nearest) {
                nearest = d;
                best = &disc;
            }
        }
    return best;
}

// The length of the disc's step from one frame to the next, as drawn (the
// video lays every disc on whole pixels).
inline double DrawnStep(const sDiscPath& disc)
{
    return std::hypot(std::lround(disc.X(2)) - std::lround(disc.X(1)), std::lround(disc.Y(2)) - std::lround(disc.Y(1)));
}

inline void ExpectTracksKeepThePathInvariants(const COrvanDoc& doc, const sDiscVideo& video, bool classified)
{
    ASSERT_GT(doc.GetObjectCount(), 0) << "no tracks";
    const double interval = 1000.0 / video.fps;
    for (int i = 0; i < doc.GetObjectCount(); ++i) {
        const CTrack* track = doc.GetTrack(i);
        ASSERT_NE(track, nullptr);
        SCOPED_TRACE(testing::Message() << "track " << i << " from " << track->GetX(0) << "," << track->GetY(0));
        const int n = track->GetPointCount();
        const sDiscPath* disc = DiscOfTrack(*track, video);
        ASSERT_NE(disc, nullptr) << "the track starts on no disc";
        const double drawn = DrawnStep(*disc);
        double path = 0.0;
        for (int p = 1; p < n; ++p) {
            // Point 0 holds the count where its time would be: its step is
            // one frame, as every step of a run that takes every frame.
            const double frames =
                p == 1 ? 1.0
                       : std::round(double(track->GetElement(p).m_Time - track->GetElement(p - 1).m_Time) / interval);
            const double step = std::hypot(track->GetX(p) - track->GetX(p - 1), track->GetY(p) - track->GetY(p - 1));
            path += step;
            EXPECT_NEAR(step, frames * drawn, std::sqrt(2.0) + 1e-9) << "step " << p;
        }
        const double chord = std::hypot(track->GetX(n - 1) - track->GetX(0), track->GetY(n - 1) - track->GetY(0));
        EXPECT_GE(path + 1e-9, chord);
        EXPECT_EQ(track->m_nDistPix, int(path)) << "the path in whole pixels";
        EXPECT_GE(track->m_nDistPix, int(chord)) << "a path shorter than its chord";
        EXPECT_GE(track->m_dVCL + 1e-9, track->m_dVSL) << "VCL " << track->m_dVCL << " below VSL " << track->m_dVSL;
        EXPECT_LE(track->GetLinearity(), 1.0 + 1e-12) << "LIN above 100 %";
        if (classified) {
            EXPECT_GE(track->m_nWhoClass, 1);
            EXPECT_LE(track->m_nWhoClass, 5);
        }
    }
}
