/*
 * Checks points with a validity flag and lines held as a start, a direction and a length
 * lambdaMax, including intersections and the text form. A place on a line is start plus a multiple
 * of direction, so that multiple is a true distance only while the direction has length one; some
 * methods normalise it, while the intersection point is refused without it. A negative lambdaMax
 * marks an unbounded line, and y grows downward.
 */
#include "geometry/Line.h"
#include "geometry/Point.h"

#include <QPoint>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <numbers>

namespace {


Line MakeLine(double sx, double sy, double dx, double dy, double lambdaMax)
{
    return Line(Point(sx, sy), Direction(dx, dy), lambdaMax);
}

} // namespace

TEST(PlainPoint, ValidOnlyOnceBothCoordinatesHoldValues)
{
    point p;
    EXPECT_FALSE(p.IsValid());
    // -DBL_MAX marks a coordinate without a value; the point turns valid only once both setters
    // have replaced it.
    EXPECT_EQ(p.getx(), -DBL_MAX);
    p.setx(3);
    EXPECT_FALSE(p.IsValid()) << "y still has no value";
    p.sety(4);
    EXPECT_TRUE(p.IsValid());

    point q;
    q.set(1, 2);
    EXPECT_TRUE(q.IsValid());
}

TEST(PlainPoint, ArithmeticTakesTheOtherOperandsValidityAndIntegerFormTruncates)
{
    point a(1.5, 2.5);
    point invalid;
    invalid.set(1, 1);
    // Clearing the flag after set keeps the numbers, so the sum is still worked out as 1.5 + 1 and
    // 2.5 + 1, while its flag comes from the right operand.
    invalid.SetValid(0);
    const point sum = a + invalid;
    EXPECT_DOUBLE_EQ(sum.getx(), 2.5);
    EXPECT_DOUBLE_EQ(sum.gety(), 3.5);
    EXPECT_FALSE(sum.IsValid());

    point c(0, 0);
    EXPECT_DOUBLE_EQ(c.Distance(&a), std::hypot(1.5, 2.5));
    // Truncation goes toward zero: -2.9 becomes -2, where rounding down would give -3.
    EXPECT_EQ(point(7.9, -2.9).MFCPOINT(), QPoint(7, -2));

    point fromInt;
    fromInt = QPoint(3, 4);
    EXPECT_DOUBLE_EQ(fromInt.getx(), 3);
    EXPECT_FALSE(fromInt.IsValid()) << "assigning integer coordinates keeps the flag";
}

TEST(LineGeometry, LengthenGrowsBothEnds)
{
    Line line = MakeLine(0, 0, 1, 0, 2);
    // The start moves back by 1 and the length grows by twice that, 2 + 2 = 4, so the end lands at
    // -1 + 4 = 3.
    line.Lengthen(1);
    EXPECT_DOUBLE_EQ(line.GetStart().GetX(), -1);
    EXPECT_DOUBLE_EQ(line.GetStart().GetY(), 0);
    EXPECT_DOUBLE_EQ(line.GetLambdaMax(), 4);
    EXPECT_NEAR(line.GetEnd().GetX(), 3, 1e-12);
}

TEST(LineGeometry, EndPoint)
{
    struct Case {
        double dx, dy, lambdaMax, endX, endY;
    } cases[] = {
        {1, 0, 5, 15, 20},              // along x
        {0.6, 0.8, 10, 16, 28},         // slanted segment
        {0.6, 0.8, -1, 10.6, 20.8},     // unbounded: one unit along
        {0, 1, 3, 10, 23},              // straight down
        {0, -1, 3, 10, 17},             // straight up
        {0, 1, -1, 10, 21},             // unbounded, vertical: one unit along as well
        {0, -1, -1, 10, 19},
        {-1, 0, -1, 9, 20},
    };
    for (const Case& c : cases) {
        Line line = MakeLine(10, 20, c.dx, c.dy, c.lambdaMax);
        // The end is start plus lambdaMax times direction: 10 + 10 * 0.6 = 16 and 20 + 10 * 0.8 =
        // 28. A negative lambdaMax counts as 1 here, which gives 10.6 and 20.8.
        const Point end = line.GetEnd();
        EXPECT_NEAR(end.GetX(), c.endX, 1e-9) << c.dx << "," << c.dy << " lambda " << c.lambdaMax;
        EXPECT_NEAR(end.GetY(), c.endY, 1e-9) << c.dx << "," << c.dy << " lambda " << c.lambdaMax;
    }
}

TEST(LineGeometry, SetEndAndNormDirection)
{
    Line line = MakeLine(1, 1, 1, 0, 0);
    line.SetEnd(4, 5);
    EXPECT_DOUBLE_EQ(line.GetLambdaMax(), 5);
    EXPECT_DOUBLE_EQ(line.GetDirection().GetX(), 0.6);
    // This call also fills the cached angle, so the check after the next SetDirection would catch
    // a stale one.
    EXPECT_NEAR(line.GetAtan2Direction(), std::atan2(4.0, 3.0), 1e-12);

    // A new direction forgets the cached angle.
    line.SetDirection(0, 2);
    EXPECT_NEAR(line.GetAtan2Direction(), std::numbers::pi / 2, 1e-9);

    line.SetLambdaMax(3);
    // Direction (0,2) with length 3 ends 6 away. Passing 1 keeps that end, so halving the
    // direction doubles the length to 6.
    line.NormDirection(1);
    EXPECT_DOUBLE_EQ(line.GetDirection().GetY(), 1);
    EXPECT_DOUBLE_EQ(line.GetLambdaMax(), 6) << "keeping the end scales the length";
    line.SetDirection(0, 0);
    line.NormDirection(1);
    EXPECT_DOUBLE_EQ(line.GetLambdaMax(), 6) << "a zero direction is left alone";
}

TEST(LineIntersection, PointAndValidity)
{
    struct Case {
        const char* what;
        Line a, b;
        // 1 asks that the crossing lie within both lengths; an unbounded line sets no limit ahead,
        // so 50 passes.
        std::uint16_t within;
        // The flag has three values: 0 for no point, 1 for a point accepted ahead of both starts,
        // 2 for one behind a start. A line from (5,5) heading (0,1) needs -5 to reach (5,0), hence
        // 2.
        std::uint16_t valid;
        double x, y;
    } cases[] = {
        {"ahead of both", MakeLine(0, 0, 1, 0, 10), MakeLine(5, -5, 0, 1, 10), 1, 1, 5, 0},
        {"behind the start of one", MakeLine(0, 0, 1, 0, 10), MakeLine(5, 5, 0, 1, 10), 0, 2, 5, 0},
        {"behind the start of this line", MakeLine(10, 0, 1, 0, -1), MakeLine(5, -5, 0, 1, -1), 0, 2, 5, 0},
        {"parallel", MakeLine(0, 0, 1, 0, 10), MakeLine(0, 3, -1, 0, 10), 0, 0, 0, 0},
        {"beyond a segment", MakeLine(0, 0, 1, 0, 3), MakeLine(5, -5, 0, 1, 10), 1, 0, 0, 0},
        {"beyond a segment, not asked", MakeLine(0, 0, 1, 0, 3), MakeLine(5, -5, 0, 1, 10), 0, 1, 5, 0},
        {"unbounded lines within segments", MakeLine(0, 0, 1, 0, -1), MakeLine(50, -5, 0, 1, -1), 1, 1, 50, 0},
        {"not a unit direction", MakeLine(0, 0, 2, 0, 10), MakeLine(5, -5, 0, 1, 10), 0, 0, 0, 0},
        {"slanted", MakeLine(0, 0, std::sqrt(0.5), std::sqrt(0.5), -1), MakeLine(4, 0, 0, 1, -1), 0, 1, 4, 4},
    };
    for (Case& c : cases) {
        const Point p = c.a.IntersectionPointWithLine(c.b, c.within);
        EXPECT_EQ(p.IsValid(), c.valid) << c.what;
        if (c.valid && p.IsValid()) {
            EXPECT_NEAR(p.GetX(), c.x, 1e-9) << c.what;
            EXPECT_NEAR(p.GetY(), c.y, 1e-9) << c.what;
        }
    }
}

TEST(LineIntersection, AngleBetweenLines)
{
    struct Case {
        // The angle is this line's minus the other's, wrapped to above -pi and up to pi: (1,1)
        // against (1,-1) is 45 minus 315 = -270 degrees, which becomes 90.
        double adx, ady, bdx, bdy, angle;
    } cases[] = {
        {0, 1, 1, 0, std::numbers::pi / 2},   // 90 degrees minus 0
        {1, 0, 0, 1, -std::numbers::pi / 2},
        {0, -1, 1, 0, -std::numbers::pi / 2}, // 270 degrees minus 0 wraps
        {-1, 0, 1, 0, std::numbers::pi},      // opposite: the upper end of the range
        {1, 1, 1, -1, std::numbers::pi / 2},  // not unit vectors: normalised first
    };
    for (const Case& c : cases) {
        Line a = MakeLine(0, 0, c.adx, c.ady, 1);
        Line b = MakeLine(0, 0, c.bdx, c.bdy, 1);
        EXPECT_NEAR(double(a.IntersectionAngleWithLine(b)), c.angle, 1e-9)
            << c.adx << "," << c.ady << " vs " << c.bdx << "," << c.bdy;
        // The call normalises this line's own direction in place, so (1,1) comes back with length
        // 1.
        EXPECT_NEAR(std::hypot(a.GetDirection().GetX(), a.GetDirection().GetY()), 1, 1e-12);
    }
}

TEST(LineTextForm, RoundTripOfSeveralLines)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/lines.txt").toStdString();
    const Line first = MakeLine(1.25, -3.5, 0.6, 0.8, 12.75);
    const Line second = MakeLine(-100, 200, 0, -1, -1);
    {
        std::ofstream out(path);
        EXPECT_TRUE(first.Save(out));
        EXPECT_TRUE(second.Save(out));
    }
    std::ifstream in(path);
    Line a, b;
    // Both loads share one stream, so the first must stop where the second line's values begin.
    EXPECT_TRUE(a.Load(in));
    EXPECT_TRUE(b.Load(in));
    EXPECT_TRUE(a.GetStart().IsValid());
    EXPECT_DOUBLE_EQ(a.GetStart().GetX(), 1.25);
    EXPECT_DOUBLE_EQ(a.GetStart().GetY(), -3.5);
    EXPECT_DOUBLE_EQ(a.GetDirection().GetX(), 0.6);
    EXPECT_DOUBLE_EQ(a.GetDirection().GetY(), 0.8);
    EXPECT_DOUBLE_EQ(a.GetLambdaMax(), 12.75);
    EXPECT_DOUBLE_EQ(b.GetStart().GetX(), -100);
    EXPECT_DOUBLE_EQ(b.GetDirection().GetY(), -1);
    EXPECT_DOUBLE_EQ(b.GetLambdaMax(), -1);
}

TEST(LineTextForm, ClosedStreamsAndShortFilesFail)
{
    Line line = MakeLine(1, 2, 1, 0, 3);
    std::ofstream closedOut;
    std::ifstream closedIn;
    EXPECT_FALSE(line.Save(closedOut));
    EXPECT_FALSE(line.Load(closedIn));

    QTemporaryDir dir;
    const std::string path = (dir.path() + "/short.txt").toStdString();
    std::ofstream(path) << "1 2 3\n";
    std::ifstream in(path);
    EXPECT_FALSE(line.Load(in));
}
