// OpenCV 4's geometry calls differ from the old ones in three ways that the
// functions below absorb, so that records and stored features keep their
// meaning:
// - minAreaRect reports angles in (0, 90] degrees and may swap the sides
//   (an axis-aligned 10 x 4 box comes out as 4 x 10 at 90); the record takes
//   the longer side as width and the angle in the old range [-90, 0).
// - convexityDefects gives the depth in fixed point (x 256) and asserts on
//   a hull that is not monotonic (self-touching contours of segmentation);
//   the depth is scaled back and such contours give no defects.
// - The hull is asked for clockwise, as always.

#include "image/engine/ContourOps.h"

#include "image/engine/RPointArray.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

// The points as a count x 1 matrix of two 32-bit ints, without copying.
cv::Mat PointMat(const std::vector<CPoint>& points)
{
    static_assert(sizeof(CPoint) == 2 * sizeof(int));
    return cv::Mat(int(points.size()), 1, CV_32SC2, const_cast<CPoint*>(points.data()));
}

bool VariesInBothAxes(const std::vector<CPoint>& points)
{
    bool dx = false, dy = false;
    for (std::size_t i = 1; i < points.size() && !(dx && dy); ++i) {
        dx = dx || points[i].x != points[i - 1].x;
        dy = dy || points[i].y != points[i - 1].y;
    }
    return dx && dy;
}

// The old angle range [-90, 0) from OpenCV 4's (0, 90].
double OldBoxAngle(double angle)
{
    return angle >= 90.0 ? -90.0 : angle - 90.0;
}

std::vector<int> ClockwiseHullIndices(const std::vector<CPoint>& points)
{
    std::vector<int> indices;
    cv::convexHull(PointMat(points), indices, true, false);
    return indices;
}

// Single-precision pi / 2, as the orientation always used it.
constexpr double kOrientationHalfPi = 1.5707963705062866;

} // namespace

bool GetMinAreaRect(const std::vector<CPoint>& points, sMinAreaRect& rect)
{
    if (points.empty() || !VariesInBothAxes(points))
        return false;
    try {
        const cv::RotatedRect box = cv::minAreaRect(PointMat(points));
        cv::Point2f corners[4];
        box.points(corners);
        rect.x = int(box.center.x);
        rect.y = int(box.center.y);
        rect.width = std::max(box.size.width, box.size.height);
        rect.height = std::min(box.size.width, box.size.height);
        rect.angle = OldBoxAngle(box.angle);
        for (int i = 0; i < 4; ++i)
            rect.corners[i] = CPoint(int(corners[i].x), int(corners[i].y));
        return true;
    } catch (const cv::Exception&) {
        return false;
    }
}

bool GetMinAreaRectOfArray(const CRPointArray& points, sMinAreaRect& rect)
{
    return GetMinAreaRect(points.Points(), rect);
}

void GetConvexHull(const std::vector<CPoint>& points, std::vector<CPoint>& hull)
{
    hull.clear();
    if (points.empty())
        return;
    try {
        const std::vector<int> indices = ClockwiseHullIndices(points);
        hull.reserve(indices.size());
        for (int i : indices)
            hull.push_back(points[std::size_t(i)]);
    } catch (const cv::Exception&) {
        hull.clear();
    }
}

void GetContourMoments(const std::vector<CPoint>& points, std::vector<double>& values)
{
    cv::Moments m;
    try {
        if (!points.empty())
            m = cv::moments(PointMat(points), false);
    } catch (const cv::Exception&) {
        m = cv::Moments();
    }
    // The orientation from the spatial moments. It depends on where the
    // contour lies in the image (central moments would not), but stored class
    // features were learned with it.
    double theta = 0.0;
    const double d = m.m20 - m.m02;
    if (d == 0.0)
        theta = -1.0;
    else
        theta = 0.5 * double(float(std::atan(2.0 * m.m11 / d)));
    if (m.m11 > 0.0 && theta < 0.0)
        theta += kOrientationHalfPi;
    else if (m.m11 < 0.0 && theta > 0.0)
        theta -= kOrientationHalfPi;
    if (m.m11 == 0.0) {
        if (m.m02 < m.m20)
            theta = 0.0;
        else if (m.m02 > m.m20)
            theta = kOrientationHalfPi;
    }
    double hu[7] = {};
    cv::HuMoments(m, hu);
    values.insert(values.end(), hu, hu + 7);
    values.push_back(theta);
}

void GetConvexityDefects(const std::vector<CPoint>& points, std::vector<sConvexityDefect>& defects)
{
    if (points.size() < 4)
        return;
    std::vector<cv::Vec4i> found;
    try {
        const std::vector<int> hull = ClockwiseHullIndices(points);
        if (hull.size() < 3)
            return;
        cv::convexityDefects(PointMat(points), hull, found);
    } catch (const cv::Exception&) {
        // A hull that is not monotonic (the contour touches itself).
        return;
    }
    for (const cv::Vec4i& f : found) {
        const CPoint& s = points[std::size_t(f[0])];
        const CPoint& e = points[std::size_t(f[1])];
        const CPoint& p = points[std::size_t(f[2])];
        defects.push_back({s.x, s.y, e.x, e.y, p.x, p.y, float(f[3] / 256.0)});
    }
}

namespace {

// Polygons ask for their rectangle through the registered routine.
const bool g_minAreaRectRegistered = [] {
    SetMinAreaRectRoutine(&GetMinAreaRectOfArray);
    return true;
}();

} // namespace
