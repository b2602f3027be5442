#include "geometry/Ellipse.h"
#include "geometry/Line.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>

namespace {


// On the outline of e when (x - cx, y - cy) turned back by the rotation
// satisfies the ellipse equation.
double OutlineResidual(const CEllipse& e, const point& p)
{
    point q = p;
    e.Rotate(&q, 1);
    const double u = (q.getx() - e.GetCenter().getx()) / e.GetXAxis();
    const double v = (q.gety() - e.GetCenter().gety()) / e.GetYAxis();
    return u * u + v * v - 1.0;
}

} // namespace

TEST(EllipseModel, ConstructionAndRectangles)
{
    CEllipse def;
    EXPECT_DOUBLE_EQ(def.GetXAxis(), 50);
    EXPECT_DOUBLE_EQ(def.GetCenter().getx(), 50);
    EXPECT_DOUBLE_EQ(def.GetRadius(), 50);
    ASSERT_NE(def.GetpDGO(), nullptr);
    EXPECT_EQ(def.GetpDGO()->GetParameterCount(), 5);
    EXPECT_EQ(def.GetpDGO()->MaxRuns(), 300);
    EXPECT_DOUBLE_EQ(def.GetpDGO()->StepFactor()[4], 0.0001);
    EXPECT_STREQ(def.GetRuntimeClassName(), "CEllipse");

    // Integer arithmetic: (11 + 20) / 2 = 15, (20 - 11) / 2 = 4.
    CEllipse fromRect(11, 3, 20, 10, 2);
    EXPECT_DOUBLE_EQ(fromRect.GetCenter().getx(), 15);
    EXPECT_DOUBLE_EQ(fromRect.GetCenter().gety(), 6);
    EXPECT_DOUBLE_EQ(fromRect.GetXAxis(), 4);
    EXPECT_DOUBLE_EQ(fromRect.GetYAxis(), 3);
    EXPECT_DOUBLE_EQ(fromRect.GetStoredAxisRelation(), 4.0 / 3.0);
    GeoRect back;
    fromRect.ValToRect(&back);
    EXPECT_EQ(back, GeoRect(11, 3, 19, 9));

    CEllipse copy;
    copy = fromRect;
    EXPECT_DOUBLE_EQ(copy.GetXAxis(), 4);
    EXPECT_EQ(copy.GetGrabSize(), 2);
    EXPECT_NE(copy.GetpDGO(), fromRect.GetpDGO());

    // A flat rectangle has no relation to force.
    CEllipse flat(0, 5, 10, 5, 0);
    flat.SetForceRel(true);
    flat.SetYAxis(3);
    EXPECT_DOUBLE_EQ(flat.GetXAxis(), 5);
}

TEST(EllipseModel, ForcedAxisRelation)
{
    CEllipse e;
    e.SetAxisRelation(2);
    e.SetXAxis(30);
    EXPECT_DOUBLE_EQ(e.GetYAxis(), 50) << "not forced: the other axis stays";
    EXPECT_TRUE(e.SwitchForceCircle());
    e.SetYAxis(10);
    EXPECT_DOUBLE_EQ(e.GetXAxis(), 20);
    e.SetXAxis(10);
    EXPECT_DOUBLE_EQ(e.GetYAxis(), 5);
    EXPECT_DOUBLE_EQ(e.GetAxisRelation(), 2);
    EXPECT_FALSE(e.SwitchForceCircle());
}

TEST(EllipseModel, PointsOnTheOutline)
{
    CEllipse def;
    const point p90 = def.GetPointOnEllipse(90);
    EXPECT_NEAR(p90.getx(), 50, 1e-9);
    EXPECT_NEAR(p90.gety(), 100, 1e-9);

    point centre(10, 20);
    CEllipse e(8, 3, centre, 0.4);
    for (double phi : {0.0, 0.5, 1.2, std::numbers::pi / 2, 2.0, 3.0, -0.7, -2.5, -std::numbers::pi / 2 - 0.1}) {
        const point p = e.GetPolarPoint(phi);
        EXPECT_NEAR(OutlineResidual(e, p), 0.0, 1e-9) << phi;
        // The polar point lies in direction phi of the ellipse's own frame.
        point own = p;
        e.Rotate(&own, 1);
        EXPECT_NEAR(std::remainder(e.GetRelPolPos(&own) - phi, 2 * std::numbers::pi), 0.0, 1e-9) << phi;
    }
}

TEST(EllipseModel, WhereIsPointSignsInsideAndOutside)
{
    point centre(0, 0);
    CEllipse e(10, 5, centre, std::numbers::pi / 6);
    EXPECT_LT(e.WhereIsPoint(&centre), 0);
    // Along the ray at polar angle 0 (the centre's), which is -30 degrees in
    // the ellipse's own frame: r = 1 / sqrt(cos^2 / a^2 + sin^2 / b^2).
    EXPECT_NEAR(e.WhereIsPoint(&centre), -1.0 / std::sqrt(0.75 / 100 + 0.25 / 25), 1e-9);
    const point onOutline = e.GetPointOnEllipse(1.0);
    EXPECT_NEAR(e.WhereIsPoint(&onOutline), 0.0, 1e-9);
    point outside = e.GetPointOnEllipse(2.0);
    outside.set(outside.getx() * 2, outside.gety() * 2);
    EXPECT_GT(e.WhereIsPoint(&outside), 0);
    EXPECT_EQ(e.WhereIsPoint(nullptr), -DBL_MAX);
}

TEST(EllipseModel, PointStraightLeftOfTheCentreLiesOnTheLeftOutline)
{
    // The polar angle of such a point is exactly pi (or -pi after subtracting
    // a rotation), where the tangent alone points to the opposite side.
    CEllipse def;
    const point left(0, 50), insideLeft(10, 50), right(100, 50);
    EXPECT_NEAR(def.WhereIsPoint(&left), 0.0, 1e-9);
    EXPECT_NEAR(def.WhereIsPoint(&insideLeft), -10.0, 1e-9);
    EXPECT_NEAR(def.WhereIsPoint(&right), 0.0, 1e-9);
    for (double phi : {std::numbers::pi, -std::numbers::pi}) {
        const point p = def.GetPolarPoint(phi);
        EXPECT_NEAR(p.getx(), 0.0, 1e-9) << phi;
        EXPECT_NEAR(p.gety(), 50.0, 1e-9) << phi;
    }
    // A contour point level with the centre costs nothing when it is on the
    // outline.
    const point row[] = {{0, 50}, {100, 50}, {50, 0}, {50, 100}};
    EXPECT_NEAR(def.CalcChiForFit(row, 4), 0.0, 1e-12);
}

TEST(EllipseModel, Quadrants)
{
    CEllipse e;
    struct Case {
        double x, y;
        int quadrant;
    } cases[] = {
        {60, 50, 1}, {60, 60, 1}, {50, 60, 2}, {40, 60, 2}, {40, 50, 3},
        {40, 40, 3}, {50, 40, 4}, {60, 40, 4}, {50, 50, 0},
    };
    for (const Case& c : cases) {
        const point p(c.x, c.y);
        EXPECT_EQ(e.QCheck(&p), c.quadrant) << c.x << "," << c.y;
    }
}

TEST(EllipseModel, ExtremesCutsAndLines)
{
    point centre(20, 30);
    CEllipse e(10, 4, centre, 0.7);
    point top, bottom, left, right;
    ASSERT_TRUE(e.GetBoundingPositions(&top, &bottom, &left, &right));
    // Brute force over the outline.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int i = 0; i < 100000; ++i) {
        const point p = e.GetPointOnEllipse(2 * std::numbers::pi * i / 100000);
        minX = std::min(minX, p.getx());
        maxX = std::max(maxX, p.getx());
        minY = std::min(minY, p.gety());
        maxY = std::max(maxY, p.gety());
    }
    EXPECT_NEAR(top.gety(), maxY, 1e-6);
    EXPECT_NEAR(bottom.gety(), minY, 1e-6);
    EXPECT_NEAR(left.getx(), minX, 1e-6);
    EXPECT_NEAR(right.getx(), maxX, 1e-6);

    double x1 = 0, x2 = 0;
    EXPECT_EQ(e.GetXVal(32, &x1, &x2), 2);
    EXPECT_LT(x1, x2);
    EXPECT_NEAR(OutlineResidual(e, point(x1, 32)), 0, 1e-9);
    EXPECT_NEAR(OutlineResidual(e, point(x2, 32)), 0, 1e-9);
    EXPECT_EQ(e.GetXVal(top.gety(), &x1, &x2), 1);
    EXPECT_NEAR(x1, top.getx(), 1e-6);
    EXPECT_EQ(e.GetXVal(maxY + 0.01, &x1, &x2), 0);

    // A line through the centre crosses twice, a line far away not at all.
    const Line through(Point(0, 30), Direction(1, 0), -1);
    point cuts[2];
    double lambdas[2];
    ASSERT_EQ(e.InterSectionWLine(&through, cuts, lambdas), 2);
    EXPECT_NEAR(OutlineResidual(e, cuts[0]), 0, 1e-9);
    EXPECT_NEAR(OutlineResidual(e, cuts[1]), 0, 1e-9);
    EXPECT_NEAR(cuts[0].getx(), lambdas[0], 1e-9);
    const Line vertical(Point(20, 0), Direction(0, 1), -1);
    EXPECT_EQ(e.InterSectionWLine(&vertical, cuts), 2);
    EXPECT_NEAR(cuts[0].getx(), 20, 1e-9);
    const Line tangent(Point(0, top.gety()), Direction(1, 0), -1);
    EXPECT_EQ(e.InterSectionWLine(&tangent, cuts), 1);
    const Line away(Point(0, 100), Direction(1, 0), -1);
    EXPECT_EQ(e.InterSectionWLine(&away, cuts), 0);

    CEllipse zero(0, 0, 10, 0, 0);
    EXPECT_FALSE(zero.GetBoundingPositions(&top, &bottom, &left, &right));
}

TEST(EllipseModel, PointInEllipseUsesTheExclusiveRectangle)
{
    CEllipse e(0, 0, 20, 10, 0); // centre (10, 5), a 10, b 5
    e.SetRotation(1.0);           // not applied
    const QPoint inside(10, 5), leftEdge(0, 5), rightEdge(20, 5), corner(1, 1), below(10, 10);
    EXPECT_TRUE(e.IsPointInEllipse(&inside));
    EXPECT_TRUE(e.IsPointInEllipse(&leftEdge));
    EXPECT_FALSE(e.IsPointInEllipse(&rightEdge)) << "right and bottom are outside";
    EXPECT_FALSE(e.IsPointInEllipse(&below));
    EXPECT_FALSE(e.IsPointInEllipse(&corner));
}

TEST(EllipseHandles, HitsInOrderAndPositions)
{
    CEllipse e(40, 40, 60, 50, 4); // centre (50, 45), a 10, b 5
    const struct {
        QPoint p;
        int handle;
    } cases[] = {
        {{50, 45}, 1}, {{50, 40}, 2}, {{50, 50}, 3}, {{40, 45}, 4}, {{60, 45}, 5},
        {{53, 43}, 1} /* in the centre square and in handle 2 */, {{54, 45}, 0} /* right edge of the centre square is outside */,
        {{63, 48}, 5}, {{64, 45}, 0}, {{30, 30}, 0},
    };
    for (const auto& c : cases) {
        QPoint p = c.p;
        EXPECT_EQ(e.GetPointPos(&p), c.handle) << p.x() << "," << p.y();
    }
    EXPECT_EQ(e.GetPos(5), QPoint(60, 45));
    EXPECT_EQ(e.GetPos(1), QPoint(50, 45));

    CEllipse noHandles(40, 40, 60, 50, 0);
    QPoint c(50, 45);
    EXPECT_EQ(noHandles.GetPointPos(&c), 0);

    // Handles turn with the ellipse: the right end of a quarter-turned x axis
    // lies below the centre.
    e.SetRotation(std::numbers::pi / 2);
    QPoint below(50, 55);
    EXPECT_EQ(e.GetPointPos(&below), 5);
    EXPECT_EQ(e.GetPos(5), QPoint(50, 55));
}

TEST(EllipseHandles, DraggingKeepsTheOppositeEnd)
{
    CEllipse e(40, 40, 60, 50, 3); // centre (50, 45), a 10, b 5
    QPoint up(50, 30);
    EXPECT_TRUE(e.SetNewVal(&up, 2));
    EXPECT_DOUBLE_EQ(e.GetYAxis(), 10);
    EXPECT_DOUBLE_EQ(e.GetCenter().gety(), 40);
    EXPECT_DOUBLE_EQ(e.GetStoredAxisRelation(), 1.0) << "without force the relation follows";

    QPoint left(36, 45);
    e.SetNewVal(&left, 4);
    EXPECT_DOUBLE_EQ(e.GetXAxis(), 12);
    EXPECT_DOUBLE_EQ(e.GetCenter().getx(), 48);

    QPoint moved(70, 80);
    e.SetNewVal(&moved, 1);
    EXPECT_DOUBLE_EQ(e.GetCenter().getx(), 70);
    EXPECT_DOUBLE_EQ(e.GetCenter().gety(), 80);
    EXPECT_FALSE(e.SetNewVal(&moved, 0));

    // Forced relation: dragging the y axis drags the x axis along.
    CEllipse forced(40, 40, 60, 50, 3);
    forced.SetForceRel(true);
    QPoint down(50, 60);
    forced.SetNewVal(&down, 3);
    EXPECT_DOUBLE_EQ(forced.GetYAxis(), 10);
    EXPECT_DOUBLE_EQ(forced.GetXAxis(), 20);

    // Rotated: the other end of the dragged axis stays where it was.
    point centre(100, 100);
    CEllipse turned(20, 10, centre, std::numbers::pi / 6);
    turned.SetGrabSize(2);
    const point fixedEnd = turned.GetPointOnEllipse(std::numbers::pi); // x - a end (handle 4)
    QPoint grip = turned.GetPointOnEllipse(0.0).MFCPOINT();
    grip += QPoint(8, 5);
    turned.SetNewVal(&grip, 5);
    const point stillThere = turned.GetPointOnEllipse(std::numbers::pi);
    EXPECT_NEAR(stillThere.getx(), fixedEnd.getx(), 1.0);
    EXPECT_NEAR(stillThere.gety(), fixedEnd.gety(), 1.0);
    EXPECT_GT(turned.GetXAxis(), 20);
}
