/*
 * Computes vector directions, tests angle ranges, orders points and measures the gap between
 * rectangles. GetRectGap finds the direction between two centres, has GetRectBorderPoint find
 * where that ray leaves each rectangle, and measures between the two exits. Its angles run
 * clockwise on the screen, while those of GetVectorAngle run counter-clockwise, so the two can't
 * be mixed.
 */
#include "image/engine/GeometryUtils.h"

#include <algorithm>
#include <cmath>

double GetVectorAngle(int x1, int y1, int x2, int y2)
{
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    // A vertical vector has no finite slope. Down the screen is 3/2 pi; up, and also two identical
    // points, give pi/2.
    if (dx == 0)
        return dy > 0 ? 1.5 * g_dDataPi : 0.5 * g_dDataPi;
    // atan covers only the right half plane, so the signs of dx and dy choose the quadrant: (1, 1)
    // points down right and gives 7/4 pi, (-1, -1) points up left and gives 3/4 pi.
    const double a = std::atan(double(dy) / double(dx));
    if (dx < 0)
        return g_dDataPi - a;
    if (dy <= 0)
        return -a;
    return 2.0 * g_dDataPi - a;
}

BOOL IsAngleBetween(double a, double from, double to)
{
    if (from <= to)
        return a >= from && a <= to;
    return a > from || a < to;
}

int ComparePointsByRow(const CPoint& a, const CPoint& b)
{
    if (a.y != b.y)
        return a.y < b.y ? -1 : 1;
    if (a.x != b.x)
        return a.x < b.x ? -1 : 1;
    return 0;
}

namespace {
// The angle constants of the border point are single-precision values; the
// results depend on them at the exact multiples of pi/2.
constexpr double kTwoPiF = double(float(6.283185307179586));
constexpr double kPiF = double(float(3.141592653589793));
constexpr double kHalfPiF = double(float(1.5707963267948966));
constexpr double kThreeHalfPiF = double(float(4.71238898038469));

int Centre(int lo, int hi) { return (lo + hi) / 2; }
} // namespace

CPoint GetRectBorderPoint(const CRect& rect, double a)
{
    // One turn is added or taken at most, which is enough for the sums GetRectGap passes.
    if (a > kTwoPiF)
        a -= kTwoPiF;
    if (a < 0.0)
        a += kTwoPiF;
    const int cx = Centre(rect.left, rect.right);
    const int cy = Centre(rect.top, rect.bottom);
    const int hw = (rect.right - rect.left) / 2;
    const int hh = (rect.bottom - rect.top) / 2;
    double dx = 0.0;
    double dy = 0.0;
    if (a == 0.0) {
        dx = hw;
    } else if (std::fabs(std::fabs(a) - kPiF) <= 0.001) {
        dx = -hw;
    } else {
        const double t = std::fabs(std::tan(a));
        // Each offset is limited by the half size, so the ray stops at the side it meets first.
        // For the rectangle 0, 0, 100, 50 at pi/4, dx is min(25, 50) and dy is min(50, 25), giving
        // the point (75, 50).
        dx = std::min(0.5 * (rect.bottom - rect.top) / t, double(hw));
        dy = std::min(t * 0.5 * (rect.right - rect.left), double(hh));
        if (a > kPiF)
            dy = -dy;
        if (std::fabs(a) > kHalfPiF && std::fabs(a) < kThreeHalfPiF)
            dx = -dx;
    }
    return CPoint(cx + int(dx), cy + int(dy));
}

double GetRectGap(const CRect& r1, const CRect& r2)
{
    CRect common;
    if (common.IntersectRect(r1, r2))
        return 0.0;
    const int cx1 = Centre(r1.left, r1.right);
    const int cy1 = Centre(r1.top, r1.bottom);
    const int cx2 = Centre(r2.left, r2.right);
    const int cy2 = Centre(r2.top, r2.bottom);
    // Angles count with image y growing downward, as GetRectBorderPoint
    // takes them: pi / 2 points down the image.
    const int d = cx2 - cx1;
    double a1 = 0.0;
    if (d != 0)
        a1 = std::atan(double(cy2 - cy1) / double(d));
    else
        a1 = cy2 >= cy1 ? 0.5 * g_dDataPi : 1.5 * g_dDataPi;
    double a2 = a1 + g_dDataPi;
    // atan gives a direction towards the right, so when the first centre is the right one the two
    // opposite angles change places.
    if (cx1 > cx2)
        std::swap(a1, a2);
    const CPoint p1 = GetRectBorderPoint(r1, a1);
    const CPoint p2 = GetRectBorderPoint(r2, a2);
    return std::hypot(double(p2.x - p1.x), double(p2.y - p1.y));
}
