// Minimum-area rectangles, hulls, moments and convexity defects of synthetic
// contours in this library's conventions.
#include "image/engine/ContourOps.h"
#include "image/engine/RPolygon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The outline points of a w x h rectangle centred on (cx, cy), turned by
// degrees, one point per pixel step of its sides.
std::vector<CPoint> Rectangle(double cx, double cy, double w, double h, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    std::vector<CPoint> points;
    auto add = [&](double u, double v) {
        points.push_back(CPoint(int(std::lround(cx + u * c - v * s)), int(std::lround(cy + u * s + v * c))));
    };
    for (double u = -w / 2; u < w / 2; u += 1.0)
        add(u, -h / 2);
    for (double v = -h / 2; v < h / 2; v += 1.0)
        add(w / 2, v);
    for (double u = w / 2; u > -w / 2; u -= 1.0)
        add(u, h / 2);
    for (double v = h / 2; v > -h / 2; v -= 1.0)
        add(-w / 2, v);
    return points;
}

// Twice the signed area with y down (positive: clockwise on the screen).
double ScreenArea2(const std::vector<CPoint>& p)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const CPoint& a = p[i];
        const CPoint& b = p[(i + 1) % p.size()];
        sum += double(a.x) * b.y - double(b.x) * a.y;
    }
    return sum;
}

} // namespace

TEST(MinAreaRect, StraightOrEmptyListsLeaveTheRecord)
{
    sMinAreaRect rect;
    EXPECT_FALSE(GetMinAreaRect({}, rect));
    EXPECT_FALSE(GetMinAreaRect({{0, 5}, {1, 5}, {7, 5}}, rect));
    EXPECT_FALSE(GetMinAreaRect({{3, 0}, {3, 1}, {3, 9}}, rect));
    EXPECT_EQ(rect.angle, -10.0);
}

TEST(MinAreaRect, AxisAlignedAndTurnedRectanglesInTheOldAngleRange)
{
    struct Case {
        double degrees;
        double expectedAngle; // degrees in [-90, 0)
    };
    for (const Case& c : {Case{0.0, -90.0}, Case{30.0, -60.0}, Case{-30.0, -30.0}, Case{90.0, -90.0}}) {
        sMinAreaRect rect;
        ASSERT_TRUE(GetMinAreaRect(Rectangle(50, 40, 30, 12, c.degrees), rect)) << c.degrees;
        EXPECT_NEAR(rect.width, 30.0, 1.5) << c.degrees;
        EXPECT_NEAR(rect.height, 12.0, 1.5) << c.degrees;
        EXPECT_NEAR(rect.x, 50, 1) << c.degrees;
        EXPECT_NEAR(rect.y, 40, 1) << c.degrees;
        EXPECT_GE(rect.angle, -90.0) << c.degrees;
        EXPECT_LT(rect.angle, 0.0) << c.degrees;
        EXPECT_NEAR(rect.angle, c.expectedAngle, 2.0) << c.degrees;
        for (const CPoint& corner : rect.corners)
            EXPECT_LT(std::hypot(corner.x - 50, corner.y - 40), 18.0) << c.degrees;
    }

    // The Part's 10 x 4 box (OpenCV reports it as 4 x 10 at 90 degrees).
    sMinAreaRect box;
    ASSERT_TRUE(GetMinAreaRect({{0, 0}, {9, 0}, {9, 3}, {0, 3}}, box));
    EXPECT_NEAR(box.width, 10.0, 1.0);
    EXPECT_NEAR(box.height, 4.0, 1.0);
    EXPECT_EQ(box.angle, -90.0);
}

TEST(MinAreaRect, PolygonsUseTheRegisteredRoutine)
{
    const CRPolygon poly(std::vector<CPoint>{{0, 0}, {20, 0}, {20, 6}, {0, 6}});
    sMinAreaRect rect;
    poly.GetMinAreaRect(rect);
    EXPECT_NEAR(rect.width, 20.0, 1.0);
    EXPECT_EQ(rect.angle, -90.0);
}

TEST(ConvexHull, CornersOfASquareInTheOldOrientation)
{
    std::vector<CPoint> points{{0, 0}, {5, 5}, {10, 0}, {4, 6}, {10, 10}, {0, 10}, {3, 3}};
    std::vector<CPoint> hull;
    GetConvexHull(points, hull);
    ASSERT_EQ(hull.size(), 4u);
    // OpenCV's clockwise (y up) runs counter-clockwise on the screen.
    EXPECT_LT(ScreenArea2(hull), 0.0);
    GetConvexHull({}, hull);
    EXPECT_TRUE(hull.empty());
}

TEST(ContourMoments, AlwaysEightValuesWithTheSpatialOrientation)
{
    struct Case {
        const char* name;
        std::vector<CPoint> points;
        double theta;
    };
    const double halfPiF = double(float(M_PI / 2));
    const std::vector<Case> cases{
        {"empty", {}, -1.0},
        {"wide box about the origin", {{-10, -2}, {10, -2}, {10, 2}, {-10, 2}}, 0.0},
        {"tall box about the origin", {{-2, -10}, {2, -10}, {2, 10}, {-2, 10}}, halfPiF},
    };
    for (const Case& c : cases) {
        std::vector<double> values{42.0};
        GetContourMoments(c.points, values);
        ASSERT_EQ(values.size(), 9u) << c.name;
        EXPECT_EQ(values[0], 42.0);
        EXPECT_DOUBLE_EQ(values[8], c.theta) << c.name;
    }
    std::vector<double> single;
    GetContourMoments({{3, 4}}, single);
    EXPECT_EQ(single.size(), 8u);
    // A box turned by 45 degrees off the origin: m11 > 0, theta in (0, pi/2).
    std::vector<double> values;
    GetContourMoments(Rectangle(40, 40, 30, 8, 45.0), values);
    ASSERT_EQ(values.size(), 8u);
    EXPECT_GT(values[7], 0.0);
    EXPECT_LT(values[7], halfPiF);
    EXPECT_GT(values[0], 0.0); // first Hu moment of a real shape
}

TEST(ConvexityDefects, ANotchGivesItsDepthInPixels)
{
    // A U: the notch between the columns is 4 pixels deep.
    const std::vector<CPoint> u{{10, 10}, {12, 10}, {12, 14}, {16, 14}, {16, 10}, {18, 10}, {18, 16}, {10, 16}};
    std::vector<sConvexityDefect> defects;
    GetConvexityDefects(u, defects);
    ASSERT_EQ(defects.size(), 1u);
    const sConvexityDefect& d = defects[0];
    EXPECT_FLOAT_EQ(d.depth, 4.0f);
    // The notch's rim lies on the hull edge between the outer corners.
    EXPECT_EQ(std::min(d.startX, d.endX), 10);
    EXPECT_EQ(std::max(d.startX, d.endX), 18);
    EXPECT_EQ(d.startY, 10);
    EXPECT_EQ(d.deepestY, 14);

    // Too few points, and a contour that crosses itself: nothing, no abort.
    defects.clear();
    GetConvexityDefects({{0, 0}, {5, 0}, {5, 5}}, defects);
    EXPECT_TRUE(defects.empty());
    const std::vector<CPoint> crossing{{0, 0}, {10, 10}, {10, 0}, {0, 10}, {5, 12}, {12, 5}, {5, -2}, {-2, 5}};
    // (its hull indices are not monotonic, which OpenCV 4 asserts on)
    EXPECT_NO_THROW(GetConvexityDefects(crossing, defects));
    EXPECT_TRUE(defects.empty());
}
