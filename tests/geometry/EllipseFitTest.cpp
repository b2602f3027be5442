#include "geometry/Ellipse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {


std::vector<point> OnEllipse(double cx, double cy, double a, double b, double rotation, int n)
{
    std::vector<point> points;
    point centre(cx, cy);
    const CEllipse model(a, b, centre, rotation);
    for (int i = 0; i < n; ++i)
        points.push_back(model.GetPointOnEllipse(2 * std::numbers::pi * i / n));
    return points;
}

// The border pixels of a digital disc of radius r around (cx, cy) (pixels of
// the disc with a 4-neighbour outside it), ordered along the outline. The set
// is symmetric under swapping and mirroring the axes: Sxy = 0 and Sxx = Syy.
std::vector<point> DigitalCircle(int cx, int cy, int r)
{
    auto inside = [r](int x, int y) { return x * x + y * y <= r * r; };
    std::vector<std::pair<double, point>> border;
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (inside(x, y) && (!inside(x + 1, y) || !inside(x - 1, y) || !inside(x, y + 1) || !inside(x, y - 1)))
                border.emplace_back(std::atan2(double(y), double(x)), point(cx + x, cy + y));
    std::sort(border.begin(), border.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<point> points;
    for (const auto& entry : border)
        points.push_back(entry.second);
    return points;
}

} // namespace

TEST(EllipseFit, CircleOfRadiusTenFromTheDefaultEllipse)
{
    const std::vector<point> points = OnEllipse(50, 50, 10, 10, 0, 36);
    CEllipse e;
    const double chi = e.FitEll(points.data(), int(points.size()), 0, 0);
    EXPECT_NEAR(e.GetRadius(), 10, 0.1);
    EXPECT_NEAR(e.GetXAxis(), 10, 0.1);
    EXPECT_NEAR(e.GetYAxis(), 10, 0.1);
    EXPECT_NEAR(e.GetCenter().getx(), 50, 0.1);
    EXPECT_NEAR(e.GetCenter().gety(), 50, 0.1);
    EXPECT_LT(chi, 0.05);
    EXPECT_NEAR(chi, e.CalcChiForFit(points.data(), int(points.size())), 1e-9)
        << "the result is the cost of the final model";
}

TEST(EllipseFit, TurnedEllipseAndFewPoints)
{
    struct Case {
        double cx, cy, a, b, rotation;
        int n;
    } cases[] = {
        {120, 80, 30, 12, 0.5, 60}, // with the six-point pre-fit
        {40, 60, 15, 8, -0.3, 12},  // twelve points: no pre-fit
        {70, 70, 25, 10, 0.0, 13},  // the smallest set with a pre-fit
    };
    for (const Case& c : cases) {
        const std::vector<point> points = OnEllipse(c.cx, c.cy, c.a, c.b, c.rotation, c.n);
        CEllipse e;
        const double chi = e.FitEll(points.data(), c.n);
        EXPECT_LT(chi / c.n, 0.05) << c.n;
        EXPECT_NEAR(e.GetCenter().getx(), c.cx, 0.5) << c.n;
        EXPECT_NEAR(e.GetCenter().gety(), c.cy, 0.5) << c.n;
        // The half axes may come out swapped with the rotation a quarter on.
        EXPECT_NEAR(std::max(e.GetXAxis(), e.GetYAxis()), c.a, 0.5) << c.n;
        EXPECT_NEAR(std::min(e.GetXAxis(), e.GetYAxis()), c.b, 0.5) << c.n;
    }
}

TEST(EllipseFit, ForcedRelationIsKept)
{
    const std::vector<point> points = OnEllipse(60, 40, 20, 12, 0.2, 40);
    CEllipse e;
    e.SetAxisRelation(1.5);
    e.SetForceRel(true);
    e.FitEll(points.data(), int(points.size()));
    EXPECT_NEAR(e.GetXAxis(), 1.5 * e.GetYAxis(), 1e-9);
    EXPECT_NEAR(e.GetCenter().getx(), 60, 1.0);
    EXPECT_NEAR(e.GetCenter().gety(), 40, 1.0);
}

TEST(EllipseFit, SymmetricIntegerContourGivesAFiniteFit)
{
    const std::vector<point> points = DigitalCircle(40, 30, 9);
    CEllipse e;
    const double chi = e.FitEll(points.data(), int(points.size()));
    ASSERT_TRUE(std::isfinite(chi));
    EXPECT_TRUE(std::isfinite(e.GetRotation()));
    // Border pixel centres lie between r - 1 and r from the centre; the best
    // circle has their mean distance as radius.
    double mean = 0.0;
    for (const point& p : points)
        mean += std::hypot(p.getx() - 40, p.gety() - 30) / double(points.size());
    EXPECT_NEAR(e.GetXAxis(), mean, 0.05);
    EXPECT_NEAR(e.GetYAxis(), mean, 0.05);
    EXPECT_NEAR(e.GetCenter().getx(), 40, 0.2);
    EXPECT_NEAR(e.GetCenter().gety(), 30, 0.2);
}

TEST(EllipseFit, AlgebraicEstimateOnlyWhenItIsNotWorse)
{
    // Twelve points (no pre-fit), one of them an outlier that stretches the
    // bounding box. With every parameter held fixed the fit ends where it
    // starts, which shows the start it chose.
    std::vector<point> points = OnEllipse(50, 50, 20, 10, 0.6, 11);
    points.emplace_back(90, 90);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const point& p : points) {
        minX = std::min(minX, p.getx());
        maxX = std::max(maxX, p.getx());
        minY = std::min(minY, p.gety());
        maxY = std::max(maxY, p.gety());
    }

    point centre(50, 50);
    CEllipse good(20, 10, centre, 0.6);
    good.GetpDGO()->IncludeOpt().assign(5, 0);
    const double before = good.CalcChiForFit(points.data(), int(points.size()));
    EXPECT_DOUBLE_EQ(good.FitEll(points.data(), int(points.size())), before);
    EXPECT_DOUBLE_EQ(good.GetXAxis(), 20);
    EXPECT_DOUBLE_EQ(good.GetCenter().getx(), 50);
    EXPECT_DOUBLE_EQ(good.GetRotation(), 0.6);

    CEllipse poor; // radius 50: far worse than the estimate
    poor.GetpDGO()->IncludeOpt().assign(5, 0);
    poor.FitEll(points.data(), int(points.size()));
    EXPECT_DOUBLE_EQ(poor.GetCenter().getx(), (minX + maxX) / 2);
    EXPECT_DOUBLE_EQ(poor.GetCenter().gety(), (minY + maxY) / 2);
    EXPECT_DOUBLE_EQ(poor.GetXAxis(), (maxX - minX) / 2);
    EXPECT_DOUBLE_EQ(poor.GetYAxis(), (maxY - minY) / 2);
}

TEST(EllipseFit, NoPointsLeaveTheModel)
{
    CEllipse e;
    EXPECT_EQ(e.FitEll(nullptr, 0), 0.0);
    EXPECT_DOUBLE_EQ(e.GetXAxis(), 50);
}
