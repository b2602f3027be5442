// Curvature of contours (circle, square, straight line, needle) and the
// polygon corners built on it.
#include "data/engine/Curvature32.h"
#include "image/engine/PolygonCorners.h"
#include "image/engine/RPointArray.h"
#include "image/engine/RPolygon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Rounding the 72 vertices, 5 degrees apart, to whole pixels makes the outline slightly uneven, so
// tests on it need tolerances. At radius 30 neighbouring vertices lie about 2.6 pixels apart.
CRPolygon Circle(int radius)
{
    std::vector<CPoint> vertices;
    for (int k = 0; k < 72; ++k) {
        const double a = k * 2 * M_PI / 72;
        vertices.push_back({100 + int(std::lround(radius * std::cos(a))), 100 + int(std::lround(radius * std::sin(a)))});
    }
    return CRPolygon(vertices);
}

// A clockwise square outline on the screen (x right, y down).
CRPolygon Square(int side)
{
    // The tests repeat these corners as literals: side 40 gives 10 and 50. Moving the origin here
    // means changing their tables too.
    return CRPolygon(std::vector<CPoint>{{10, 10}, {10 + side, 10}, {10 + side, 10 + side}, {10, 10 + side}});
}

double Distance(CPoint a, CPoint b)
{
    return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

} // namespace

TEST(Curvature, CircleTurnsEquallyAllRound)
{
    const CRPolygon circle = Circle(30);
    ASSERT_TRUE(circle.IsClosed());
    CCurvature32 curvature;
    curvature.Calculate(circle, 9);
    const int n = circle.GetSize();
    ASSERT_EQ(curvature.GetSize(), n);
    // Over 2h = 8 points of a contour of n points the direction turns by
    // about 8 / n of a full turn.
    const double expected = 8.0 * 360.0 / n;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double v = curvature.GetY(i);
        EXPECT_GT(v, 0.0) << i;
        // Single values may stray by 60 percent because of the pixel rounding, while the mean must
        // lie within 10 percent. With n = 160, for example, expected is 18 degrees, so a point may
        // read 7.2 to 28.8 and the mean 16.2 to 19.8.
        EXPECT_NEAR(v, expected, expected * 0.6) << i;
        sum += v;
    }
    EXPECT_NEAR(sum / n, expected, expected * 0.1);
}

TEST(Curvature, SquareBendsAtItsCornersOnly)
{
    const CRPolygon square = Square(40);
    CCurvature32 curvature;
    curvature.Calculate(square, 9);
    const CPoint corners[4] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
    for (int i = 0; i < square.GetSize(); ++i) {
        const CPoint p = square.GetPoint(i);
        double nearest = 1e9;
        for (const CPoint& c : corners)
            nearest = std::min(nearest, Distance(p, c));
        // The windows round a point reach 2h = 8 points along the contour.
        if (nearest == 0) {
            // Whole coordinates make the distance at a corner exactly 0. Points up to 8 pixels
            // away go unchecked, because their windows can straddle the corner and see only part
            // of the bend.
            EXPECT_NEAR(curvature.GetY(i), 90.0, 1.0) << p.x << "," << p.y;
        } else if (nearest > 8) {
            EXPECT_NEAR(curvature.GetY(i), 0.0, 1.0) << p.x << "," << p.y;
        }
    }
}

TEST(Curvature, StraightOpenContourHasNoTurn)
{
    CRPolygon line;
    for (int x = 0; x < 30; ++x)
        line.Add({x, 2 * x});
    CCurvature32 curvature;
    curvature.Calculate(line, 5);
    // The ends count too: where the window of 5 would run past the first or last point, the result
    // must still be 0.
    for (int i = 0; i < line.GetSize(); ++i)
        EXPECT_NEAR(curvature.GetY(i), 0.0, 1e-3) << i;
}

TEST(Curvature, SlidingFitFindsTheLargestBendAtACorner)
{
    const CRPolygon square = Square(40);
    CCurvature32 curvature;
    CRPointArray corners;
    curvature.CalculateSlidingFit(square, 9, corners);
    EXPECT_NEAR(curvature.m_dMaxBend, 90.0, 1.0);
    EXPECT_NEAR(curvature.m_dMinBend, 0.0, 1.0);
    EXPECT_EQ(curvature.m_nWindow, 9);
    const CPoint squareCorners[4] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
    double nearest = 1e9;
    for (const CPoint& c : squareCorners)
        nearest = std::min(nearest, Distance(curvature.m_ptMaxBend, c));
    // The largest bend may be found one pixel along a side from the corner, but a diagonal
    // neighbour at 1.41 is already too far.
    EXPECT_LE(nearest, 1.0);
    EXPECT_EQ(corners.GetSize(), 0); // right angles are not sharp corners
}

TEST(Curvature, SlidingFitOnAReusedSeriesMatchesAFreshOne)
{
    const CRPolygon square = Square(40);
    CCurvature32 reused;
    reused.Calculate(Circle(20), 9); // leaves values of another contour
    std::vector<CPoint> corners;
    reused.CalculateSlidingFit(CContourPoints::From(square), 9, corners);
    CCurvature32 fresh;
    fresh.CalculateSlidingFit(CContourPoints::From(square), 9, corners);
    // Length and values must match exactly, without a tolerance, so nothing of the circle may
    // survive in the reused series.
    ASSERT_EQ(reused.GetSize(), fresh.GetSize());
    for (int i = 0; i < fresh.GetSize(); ++i)
        EXPECT_EQ(reused.GetY(i), fresh.GetY(i)) << i;
    EXPECT_EQ(reused.m_ptMaxBend, fresh.m_ptMaxBend);
}

TEST(Curvature, ContourShorterThanTheWindowKeepsTheDefaults)
{
    CRPolygon small(std::vector<CPoint>{{0, 0}, {2, 0}, {2, 2}});
    ASSERT_LT(small.GetSize(), 15);
    CCurvature32 curvature;
    CRPointArray corners;
    curvature.CalculateSlidingFit(small, 15, corners);
    EXPECT_EQ(curvature.m_dMaxBend, 0.0);
    // The minimum stays above the maximum, 90 against 0, because no bend was measured; the
    // position falls back to the first point.
    EXPECT_EQ(curvature.m_dMinBend, 90.0);
    EXPECT_EQ(curvature.m_ptMaxBend, small.GetPoint(0));
    EXPECT_EQ(corners.GetSize(), 0);
}

TEST(Curvature, NeedleTipsAreSharpCorners)
{
    // A one-pixel line traced out and back: the direction reverses at both ends.
    std::vector<CPoint> points;
    for (int x = 0; x <= 10; ++x)
        points.push_back({x, 5});
    // The way back leaves out both tips, so neither is doubled: 11 + 9 = 20 points, with the tips
    // at indices 0 and 10.
    for (int x = 9; x >= 1; --x)
        points.push_back({x, 5});
    CContourPoints needle(points, true);
    CCurvature32 curvature;
    int indices[10];
    ASSERT_EQ(curvature.FindCorners(needle, 10, indices), 2);
    EXPECT_EQ(std::min(indices[0], indices[1]), 0);
    EXPECT_EQ(std::max(indices[0], indices[1]), 10);
    // The second argument limits the result: with room for none the count is 0, although the
    // needle has two tips.
    EXPECT_EQ(curvature.FindCorners(needle, 0, indices), 0);
}

TEST(PolygonCorners, SquareCornersFromCurvaturePeaks)
{
    const CRPolygon square = Square(40);
    const CPoint squareCorners[4] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
    std::vector<CPoint> corners;
    ASSERT_TRUE(FindPolygonCorners(square, corners));
    ASSERT_GE(corners.size(), 2u);
    for (const CPoint& p : corners) {
        double nearest = 1e9;
        for (const CPoint& c : squareCorners)
            nearest = std::min(nearest, Distance(p, c));
        EXPECT_LE(nearest, 3.0) << p.x << "," << p.y;
    }
    // Given corners are moved to the nearest peak.
    std::vector<CPoint> guesses{{14, 12}, {47, 47}};
    // (14, 12) starts 4.5 pixels from its corner and (47, 47) starts 4.2 from its own, so both
    // must really move to pass the limit of 3.
    ASSERT_TRUE(FindPolygonCorners(square, guesses));
    EXPECT_LE(Distance(guesses[0], {10, 10}), 3.0);
    EXPECT_LE(Distance(guesses[1], {50, 50}), 3.0);

    std::vector<CPoint> untouched{{1, 1}};
    CRPolygon short19;
    for (int i = 0; i < 19; ++i)
        short19.Add({i, 0});
    // Nineteen points are refused, and the caller's list must come through unchanged.
    EXPECT_FALSE(FindPolygonCorners(short19, untouched));
    EXPECT_EQ(untouched, std::vector<CPoint>{CPoint(1, 1)});
}

TEST(PolygonCorners, CurvaturePeaksFollowTheInvertFlag)
{
    const CRPolygon square = Square(40);
    std::vector<CPoint> peaks;
    // Only the last argument differs between the two calls: with 1 this clockwise square gives
    // four peaks, with 0 none.
    GetCurvaturePeaks(square, peaks, 9, 45.0, 1);
    EXPECT_EQ(peaks.size(), 4u);
    std::vector<CPoint> negated;
    GetCurvaturePeaks(square, negated, 9, 45.0, 0);
    EXPECT_TRUE(negated.empty());
}
