// Motion measures against synthetic tracks whose values are known in closed
// form (points 40 ms apart, calibration factor 1).
#include "data/engine/CircHist.h"
#include "data/engine/DataArray.h"
#include "tracking/tracks/WhoThresholds.h"
#include "tests/tracking/TrackFixture.h"

#include <algorithm>
#include <cmath>

// Compares lengths, speeds, crossings, turning, stops and segment speeds of a track with values
// worked out by hand. A test lists its points or takes them from a path helper, has MakeTrack
// build the track, and calls Evaluate before it reads the result fields; segment speeds and the
// turn consistency of the arc are asked for without that call. Speeds divide a length by the time
// from the second point to the last, as the time field of element 0 holds the point count.
// Calibration is state shared between tracks, and the segment cursor is kept in the track from one
// call to the next.
class TrackMeasures : public TrackTest {};

namespace {

std::vector<TrackPoint> Line(int n)
{
    return Path(n, [](int i) { return 10 + 5 * i; }, [](int) { return 50; });
}

std::vector<TrackPoint> ZigZag(int n)
{
    return Path(n, [](int i) { return 10 + 5 * i; }, [](int i) { return i % 2 == 0 ? 100 : 105; });
}

// The 20 integer points at distance 25 from (100, 100), by angle from
// (125, 100), counter-clockwise or clockwise on the screen.
std::vector<TrackPoint> Circle(bool clockwise)
{
    std::vector<std::pair<double, TrackPoint>> byAngle;
    for (int dx = -25; dx <= 25; ++dx) {
        for (int dy = -25; dy <= 25; ++dy) {
            if (dx * dx + dy * dy != 625)
                continue;
            double a = std::atan2(double(dy), double(dx));
            if (clockwise)
                a = -a;
            // atan2 gives angles above -π and up to π. Adding 2π to the negative ones makes a
            // single run from 0, so the point (125, 100) comes first in either direction.
            if (a < 0)
                a += 2 * M_PI;
            byAngle.push_back({a, {100 + dx, 100 + dy, 0}});
        }
    }
    std::sort(byAngle.begin(), byAngle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TrackPoint> points;
    // Times are given only after the sort, so that they rise by 40 ms along the ring and not in
    // the order of the grid search.
    for (std::size_t i = 0; i < byAngle.size(); ++i)
        points.push_back({byAngle[i].second.x, byAngle[i].second.y, DWORD(40 * i)});
    return points;
}

} // namespace

TEST_F(TrackMeasures, DiagonalStepsOfFiveGiveEqualSpeedsAndUnitRatios)
{
    // The path is 3 * 5 = 15 pixels and the clock runs from 1040 to 1120, which gives 15 * 1000 /
    // 80 = 187.5. The long gap before the second point does not count.
    auto track = MakeTrack({{0, 0, 0}, {3, 4, 1040}, {6, 8, 1080}, {9, 12, 1120}});
    track->Evaluate(2, 1.0f);
    EXPECT_DOUBLE_EQ(track->m_dVCL, 187.5);
    EXPECT_DOUBLE_EQ(track->m_dVSL, 187.5);
    EXPECT_DOUBLE_EQ(track->m_dVAP, 187.5);
    EXPECT_DOUBLE_EQ(track->GetLinearity(), 1.0);
    EXPECT_DOUBLE_EQ(track->GetStraightness(), 1.0);
    EXPECT_DOUBLE_EQ(track->GetVapRatio(), 1.0);
    EXPECT_EQ(track->m_nDistPix, 15);
}

TEST_F(TrackMeasures, PathIsNeverShorterThanItsChord)
{
    // Steps whose lengths are not whole pixels: summed cut to whole pixels
    // they made a path shorter than its chord (VCL below VSL, LIN above 1).
    struct Case {
        const char* name;
        std::vector<TrackPoint> points;
    };
    // Nine diagonal steps of sqrt(18) = 4.243 add up to 38.18. Cut one by one they would give 36,
    // less than the chord.
    std::vector<TrackPoint> diagonal, jitter;
    for (int i = 0; i < 10; ++i) {
        diagonal.push_back({3 * i, 3 * i, DWORD(40 * i)});
        // 5 px forward and one pixel of jitter across, as a disc's centre
        // at the band's edge.
        jitter.push_back({5 * i + (i % 3 == 1 ? 1 : 0), 100 + (i % 2), DWORD(40 * i)});
    }
    for (const Case& c : {Case{"diagonal", diagonal}, Case{"jitter", jitter}}) {
        auto track = MakeTrack(c.points);
        track->Evaluate(2, 1.0f);
        double exact = 0.0;
        for (std::size_t k = 1; k < c.points.size(); ++k)
            exact += std::hypot(c.points[k].x - c.points[k - 1].x, c.points[k].y - c.points[k - 1].y);
        const double chord =
            std::hypot(c.points.back().x - c.points.front().x, c.points.back().y - c.points.front().y);
        EXPECT_NEAR(track->m_dDistance, exact, 1e-9) << c.name;
        // The cut to whole pixels comes once, after the sum: 38.18 gives 38.
        EXPECT_EQ(track->m_nDistPix, int(exact)) << c.name;
        EXPECT_GE(track->m_dDistance, chord) << c.name;
        EXPECT_GE(track->m_dVCL, track->m_dVSL) << c.name;
        EXPECT_LE(track->GetLinearity(), 1.0) << c.name;
    }
}

TEST_F(TrackMeasures, StraightLineHasNoCrossingsAndOnlyItsEndsOffTheSmoothedPath)
{
    for (int n : {6, 9, 20}) {
        auto track = MakeTrack(Line(n));
        track->Evaluate(2, 1.0f);
        // There are n - 1 steps but only n - 2 intervals on the clock, which starts at the second
        // point. For n = 6 this is 25 * 1000 / 160 = 156.25.
        const double speed = 5.0 * (n - 1) * 1000.0 / (40.0 * (n - 2));
        EXPECT_NEAR(track->m_dVCL, speed, 1e-9) << n;
        EXPECT_NEAR(track->m_dVSL, speed, 1e-9) << n;
        EXPECT_NEAR(track->m_dVAP, speed, 1e-9) << n;
        EXPECT_EQ(track->m_nCrossings, 0) << n;
        EXPECT_DOUBLE_EQ(track->m_dBCF, 0.0) << n;
        // The smoothed path averages five points with clamped indices, while the two end points
        // keep their own place. Next to each end the clamping moves the average by a fifth of a
        // step, 1 pixel, so the offsets sum to 2 over n points.
        EXPECT_NEAR(track->m_dALH, 2.0 / n, 1e-12) << n;
    }
}

TEST_F(TrackMeasures, ZigZagCrossesItsSmoothedPathAtEveryInnerStep)
{
    for (int n : {8, 11, 20}) {
        auto track = MakeTrack(ZigZag(n));
        track->Evaluate(2, 1.0f);
        // Neighbouring inner points lie on opposite sides of the smoothed path, and n - 2 inner
        // points have n - 3 steps between them: 5 crossings for n = 8.
        EXPECT_EQ(track->m_nCrossings, n - 3) << n;
        EXPECT_NEAR(track->m_dBCF, (n - 3) * 1000.0 / (40.0 * (n - 2)), 1e-9) << n;
        // Well inside the track the smoothed y is 102 against 100, or 103 against 105, so 2 pixels
        // off. Beside each end it is 3 off in y and 1 in x, hence sqrt(10); the end points add
        // nothing.
        EXPECT_NEAR(track->m_dALH, (2 * std::sqrt(10.0) + 2.0 * (n - 4)) / n, 1e-9) << n;
    }
}

TEST_F(TrackMeasures, CircleIsRoundTurnsOneWayAndIsCirclingInEveryScheme)
{
    for (bool clockwise : {false, true}) {
        auto track = MakeTrack(Circle(clockwise));
        ASSERT_EQ(track->GetPointCount(), 20);
        track->Evaluate(2, 1.0f);
        EXPECT_DOUBLE_EQ(track->m_dRadius, 25.0) << clockwise;
        // The last point is not joined to the first, so there are 19 steps: the closed ring of
        // 156.41 less one chord of 7.07 is 149.34, cut to 149.
        EXPECT_EQ(track->m_nDistPix, 149) << clockwise; // twenty exact chords of the circle
        EXPECT_DOUBLE_EQ(track->GetTurnConsistency(), 1.0) << clockwise;
        const sWhoThresholds thresholds;
        track->ClassifyScheme0(thresholds);
        EXPECT_EQ(track->m_nWhoClass, 3) << clockwise;
        // Without this reset a scheme that sets no class would pass on the 3 left by the scheme
        // before it.
        track->m_nWhoClass = 0;
        track->ClassifyScheme1(thresholds);
        EXPECT_EQ(track->m_nWhoClass, 3) << clockwise;
        track->m_nWhoClass = 0;
        track->ClassifyScheme2(thresholds);
        EXPECT_EQ(track->m_nWhoClass, 3) << clockwise;
    }
}

TEST_F(TrackMeasures, RestFollowedByAMoveIsOneStopReaction)
{
    // Three steps without movement end at index 4, and the move of 5 pixels after them closes the
    // stop. The speed is 10 pixels over the 160 ms from 40 to 200.
    auto track = MakeTrack({{0, 0, 0}, {5, 0, 40}, {5, 0, 80}, {5, 0, 120}, {5, 0, 160}, {10, 0, 200}});
    track->Evaluate(2, 1.0f);
    ASSERT_EQ(track->GetStopReactions().size(), 1u);
    const CStopReaction& stop = track->GetStopReactions()[0];
    EXPECT_EQ(stop.m_nFrames, 3);
    EXPECT_EQ(stop.m_nStopIndex, 4);
    EXPECT_TRUE(stop.m_bLong);
    EXPECT_EQ(track->CountStops(TRUE), 1);
    EXPECT_DOUBLE_EQ(track->m_dVCL, 62.5);

    // The rest of 3 frames lies between the two values, 2 and 4, passed as first argument; the
    // stop is now counted with FALSE instead of TRUE.
    track->Evaluate(4, 1.0f);
    EXPECT_EQ(track->CountStops(FALSE), 1);
}

TEST_F(TrackMeasures, RestEndedBySmallMoveOrByTheEndRecordsNothing)
{
    // Both rests last two frames. One is followed by a move of only 2 pixels, the other by no
    // further point.
    for (const auto& points : {std::vector<TrackPoint>{{0, 0, 0}, {5, 0, 40}, {5, 0, 80}, {5, 0, 120}, {7, 0, 160}},
                               std::vector<TrackPoint>{{0, 0, 0}, {5, 0, 40}, {5, 0, 80}, {5, 0, 120}}}) {
        auto track = MakeTrack(points);
        track->Evaluate(2, 1.0f);
        EXPECT_TRUE(track->GetStopReactions().empty());
    }
}

TEST_F(TrackMeasures, EqualTimesOfSecondAndLastPointCountAsFortyMs)
{
    // The clock from the second point to the last would read 0 ms and leave a division by zero; 40
    // ms is used instead, which makes 500.
    auto track = MakeTrack({{0, 0, 0}, {10, 0, 500}, {20, 0, 500}});
    track->Evaluate(2, 1.0f);
    EXPECT_DOUBLE_EQ(track->m_dVCL, 20.0 * 1000.0 / 40.0);
}

TEST_F(TrackMeasures, TracksOfFewerThanTwoPointsMeasureNothing)
{
    auto one = MakeTrack({{7, 9, 0}});
    // A value set beforehand shows that Evaluate clears the measure even when there is nothing to
    // measure.
    one->m_dVCL = 5.0;
    one->Evaluate(2, 1.0f);
    EXPECT_EQ(one->m_dVCL, 0.0);
    EXPECT_EQ(one->m_dRadius, 0.0);
    EXPECT_TRUE(one->GetStopReactions().empty());
    EXPECT_EQ(one->GetTime(0), 0);

    // A count field larger than the points stored reads only what is there.
    auto lying = MakeTrack(Line(4));
    // The count sits in the time field of element 0. Four stored points still give three steps of
    // 5 pixels.
    lying->GetElement(0).m_Time = 1000;
    lying->Evaluate(2, 1.0f);
    EXPECT_EQ(lying->m_nDistPix, 15);
}

TEST_F(TrackMeasures, CalibrationScalesLengthsAndSpeeds)
{
    // The factor is a static of CBaseObj, not a property of one track. It is set before Evaluate,
    // which then turns 25 pixels into 12.5.
    CBaseObj::m_Calibration.Factor = 0.5;
    auto track = MakeTrack(Line(6));
    track->Evaluate(2, 1.0f);
    EXPECT_DOUBLE_EQ(track->m_dDistance, 12.5);
    EXPECT_DOUBLE_EQ(track->m_dVCL, 12.5 * 1000.0 / 160.0);
}

TEST_F(TrackMeasures, SegmentSpeedsFollowTheMinimumLength)
{
    auto track = MakeTrack(Line(6)); // 5 steps of 5 px, 40 ms apart
    CDataArray speeds(3);
    track->AddSegmentSpeeds(&speeds, nullptr, nullptr, 0, TRUE, 1.0f);
    ASSERT_EQ(speeds.GetSize(), 4); // every step after the first
    for (int i = 0; i < speeds.GetSize(); ++i)
        EXPECT_DOUBLE_EQ(speeds.GetY(i), 125.0);

    CDataArray none(3);
    // A minimum of 1000 is more than the whole path of 25 pixels, so no segment gets long enough.
    // The cursor has still walked to the end, which the call after this one relies on.
    track->AddSegmentSpeeds(&none, nullptr, nullptr, 1000, TRUE, 1.0f);
    EXPECT_EQ(none.GetSize(), 0);

    // Without restart the cursor stays at the end: nothing is added again.
    track->AddSegmentSpeeds(&none, nullptr, nullptr, 0, FALSE, 1.0f);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST_F(TrackMeasures, SegmentSpeedsMoveOnOverAZeroCount)
{
    auto track = MakeTrack(Line(6));
    track->GetElement(0).m_Time = 0; // a piece still running
    CDataArray speeds(3);
    track->AddSegmentSpeeds(&speeds, nullptr, nullptr, 0, TRUE, 1.0f);
    // The point indices run from 0 to 5, so 6 means the walk has passed the last point although
    // the count field says 0.
    EXPECT_EQ(track->m_nSegmentCursor, 6);
}

TEST_F(TrackMeasures, SegmentDirectionsGoToTheHistogram)
{
    auto track = MakeTrack(Line(6)); // moving along +x
    CDataArray speeds(3);
    CCircHist hist;
    hist.SetBinCount(360);
    const double reference = 0.0;
    // The histogram and the reference direction are optional; the calls that only want speeds pass
    // null for both.
    track->AddSegmentSpeeds(&speeds, &hist, &reference, 0, TRUE, 1.0f);
    EXPECT_EQ(hist.GetTotal(), 4u);
    EXPECT_EQ(hist.GetBin(0), 4); // a = π/2, b = 2π: counted in bin 0
}

TEST_F(TrackMeasures, TurnConsistencyCountsATurnAcrossZeroWithItsSense)
{
    // A gentle clockwise-on-screen arc whose directions pass 0/2π.
    std::vector<TrackPoint> arc;
    for (int i = 0; i < 16; ++i) {
        // The angle runs from -0.6 to 0.6, and the direction of movement follows it. The step from
        // (188, 101) to (196, 100) points to -0.124, which is 6.159 in the range 0 to 2π, and the
        // next step points to 0. A plain difference of -6.159 would count this turn with the wrong
        // sense.
        const double a = -0.6 + 0.08 * i;
        arc.push_back({int(std::lround(200 + 100 * std::sin(a))), int(std::lround(200 - 100 * std::cos(a))),
                       DWORD(40 * i)});
    }
    auto track = MakeTrack(arc);
    EXPECT_DOUBLE_EQ(track->GetTurnConsistency(), 1.0);
}
