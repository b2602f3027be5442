// Line rasteriser, vector angles, angle ranges, rectangle gaps and the colour
// record.
#include "image/engine/Color_Double.h"
#include "image/engine/GeometryUtils.h"
#include "image/engine/LineRaster.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

std::vector<CPoint> Raster(int x1, int y1, int x2, int y2)
{
    CLineRaster line;
    EXPECT_EQ(line.Create(x1, y1, x2, y2), 1);
    return line.GetPoints();
}

struct RasterCase {
    CPoint a, b;
    std::vector<CPoint> expected;
};

TEST(LineRaster, GivesThePixelsOfTheSystemsLines)
{
    const RasterCase cases[] = {
        // Longer in x: y runs from y1 + 0.5 in steps of 1/4.
        {{0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        // Equal lengths go the y branch.
        {{0, 0}, {2, 2}, {{0, 0}, {1, 1}, {2, 2}}},
        {{5, 5}, {5, 5}, {{5, 5}}},
        {{3, 0}, {0, 0}, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
        {{0, 0}, {1, 0}, {{0, 0}, {1, 0}}},
        // Longer in y, running up and to the left: x = 0.5 - k/4, rounded down.
        {{0, 0}, {-1, -4}, {{0, 0}, {0, -1}, {0, -2}, {-1, -3}, {-1, -4}}},
        // Negative accumulators round towards minus infinity: y = 0.5 - k/4.
        {{0, 0}, {4, -1}, {{0, 0}, {1, 0}, {2, 0}, {3, -1}, {4, -1}}},
        // The 16.16 step of 2/3 truncates: 0.5 + 2 * 43690/65536 < 1.834.
        {{0, 0}, {3, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
    };
    for (const RasterCase& c : cases)
        EXPECT_EQ(Raster(c.a.x, c.a.y, c.b.x, c.b.y), c.expected)
            << "(" << c.a.x << "," << c.a.y << ")-(" << c.b.x << "," << c.b.y << ")";
}

TEST(LineRaster, HasOnePointPerStepOfTheLongerAxisAndEndsExactly)
{
    const CPoint ends[][2] = {{{0, 0}, {37, 11}}, {{-20, 5}, {7, -30}}, {{100, 100}, {-3, 97}},
                              {{-32768, 0}, {32767, 1}}, {{0, 32767}, {1, -32768}}};
    for (const auto& e : ends) {
        const std::vector<CPoint> pts = Raster(e[0].x, e[0].y, e[1].x, e[1].y);
        const int longer = std::max(std::abs(e[1].x - e[0].x), std::abs(e[1].y - e[0].y));
        ASSERT_EQ(int(pts.size()), longer + 1);
        EXPECT_EQ(pts.front(), e[0]);
        EXPECT_EQ(pts.back(), e[1]);
        for (std::size_t i = 1; i < pts.size(); ++i)
            EXPECT_TRUE(IsNeighbour8(pts[i - 1], pts[i])) << "gap at " << i;
    }
}

TEST(LineRaster, ANewLineReplacesThePreviousPoints)
{
    CLineRaster line;
    line.Create(0, 0, 10, 0);
    line.Create(2, 2, 3, 3);
    EXPECT_EQ(line.GetCount(), 2);
    EXPECT_EQ(line[1], CPoint(3, 3));
    EXPECT_THROW(line[2], std::out_of_range);
}

TEST(GeometryUtils, VectorAngleCountsCounterClockwiseOnTheScreen)
{
    struct Case {
        int x2, y2;
        double angle;
    };
    const Case cases[] = {
        {0, 5, 1.5 * g_dDataPi}, {0, -5, 0.5 * g_dDataPi}, {0, 0, 0.5 * g_dDataPi}, {-5, 0, g_dDataPi},
        {5, -5, g_dDataPi / 4},  {5, 5, 1.75 * g_dDataPi}, {5, 0, 0.0},         {-5, -5, 0.75 * g_dDataPi},
        {-5, 5, 1.25 * g_dDataPi},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GetVectorAngle(0, 0, c.x2, c.y2), c.angle, 1e-12) << c.x2 << "," << c.y2;
    // A vector straight to the right is -0.0, still inside [0, 2 pi).
    EXPECT_TRUE(std::signbit(GetVectorAngle(3, 3, 8, 3)));
    // Only the difference counts.
    EXPECT_DOUBLE_EQ(GetVectorAngle(10, 20, 15, 15), GetVectorAngle(0, 0, 5, -5));
}

TEST(GeometryUtils, AngleRangesIncludeTheirEndsUnlessTheyWrap)
{
    struct Case {
        double a, from, to;
        BOOL inside;
    };
    const Case cases[] = {
        {0.0, 5.0, 1.0, TRUE},  {5.0, 5.0, 1.0, FALSE}, {1.0, 5.0, 1.0, FALSE}, {6.0, 5.0, 1.0, TRUE},
        {3.0, 5.0, 1.0, FALSE}, {5.0, 1.0, 5.0, TRUE},  {1.0, 1.0, 5.0, TRUE},  {0.5, 1.0, 5.0, FALSE},
        {5.5, 1.0, 5.0, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAngleBetween(c.a, c.from, c.to), c.inside) << c.a << " in " << c.from << ".." << c.to;
}

TEST(GeometryUtils, RectBorderPointLeavesTheRectangleAlongTheAngle)
{
    const CRect r(0, 0, 10, 6); // centre (5, 3), half sizes 5 and 3
    EXPECT_EQ(GetRectBorderPoint(r, 0.0), CPoint(10, 3));
    EXPECT_EQ(GetRectBorderPoint(r, g_dDataPi), CPoint(0, 3));
    // Straight up the screen (pi/2): y is positive downwards here, as the
    // callers' angles count with y growing downwards.
    EXPECT_EQ(GetRectBorderPoint(r, g_dDataPi / 2), CPoint(5, 6));
    EXPECT_EQ(GetRectBorderPoint(r, 1.5 * g_dDataPi), CPoint(5, 0));
    // A diagonal clipped by the shorter half height; tan(pi/4) comes out a
    // hair above 1, so the x offset 2.9999... truncates to 2.
    EXPECT_EQ(GetRectBorderPoint(r, g_dDataPi / 4), CPoint(7, 6));
    // Angles outside 0 .. 2 pi are brought back once.
    EXPECT_EQ(GetRectBorderPoint(r, -g_dDataPi / 2), GetRectBorderPoint(r, 1.5 * g_dDataPi));
}

TEST(GeometryUtils, RectGapIsZeroForOverlapAndTheBorderDistanceOtherwise)
{
    EXPECT_EQ(GetRectGap(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)), 0.0);
    // Side by side on one row: from (10, 5) to (30, 5).
    EXPECT_DOUBLE_EQ(GetRectGap(CRect(0, 0, 10, 10), CRect(30, 0, 40, 10)), 20.0);
    EXPECT_DOUBLE_EQ(GetRectGap(CRect(30, 0, 40, 10), CRect(0, 0, 10, 10)), 20.0);
    // One above the other: the vertical case.
    EXPECT_DOUBLE_EQ(GetRectGap(CRect(0, 0, 10, 10), CRect(0, 40, 10, 50)), 30.0);
}

TEST(GeometryUtils, RectGapMeasuresBorderToBorderInEveryDirection)
{
    // Image y grows downward: the border points face each other whichever
    // way the second rectangle lies.
    const CRect a(0, 0, 10, 10); // centre (5, 5)
    const struct {
        const char* where;
        CRect b;
        double gap;
    } cases[] = {
        // (10, 8) to (30, 23)
        {"below right", CRect(30, 20, 50, 40), 25.0},
        // (0, 8) to (-20, 23)
        {"below left", CRect(-40, 20, -20, 40), 25.0},
        // (10, 2) to (30, -13)
        {"above right", CRect(30, -30, 50, -10), 25.0},
        {"straight above", CRect(0, -40, 10, -30), 30.0},
        {"straight below", CRect(0, 40, 10, 50), 30.0},
        // (10, 5) to (30, 7)
        {"right, a little lower", CRect(30, 2, 40, 12), std::hypot(20.0, 2.0)},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(GetRectGap(a, c.b), c.gap) << c.where;
        EXPECT_DOUBLE_EQ(GetRectGap(c.b, a), c.gap) << c.where << ", the other way round";
    }
}

TEST(ColorDouble, LuminanceAndArchiveLayout)
{
    Color_Double c;
    c.red = 100.0;
    c.green = 200.0;
    c.blue = 50.0;
    EXPECT_DOUBLE_EQ(c.GetLuminance(), 0.587 * 200.0 + 0.299 * 100.0 + 0.114 * 50.0);

    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        c.Serialize(ar);
        ar.Close();
    }
    // 100.0, 200.0, 50.0 as little-endian IEEE doubles, red first.
    EXPECT_EQ(bytes.toHex(' '), QByteArray("00 00 00 00 00 00 59 40 00 00 00 00 00 00 69 40 "
                                           "00 00 00 00 00 00 49 40"));
    Color_Double back;
    CArchive in(&bytes, CArchive::load);
    back.Serialize(in);
    EXPECT_EQ(back.red, 100.0);
    EXPECT_EQ(back.green, 200.0);
    EXPECT_EQ(back.blue, 50.0);
}

} // namespace
