/*
 * Finds corners of a polygon as peaks of its smoothed curvature. GetCurvaturePeaks appends the
 * peaks for a given step and threshold, while FindPolygonCorners chooses both itself and either
 * fills an empty corner list or moves the given corners onto peaks.
 */
#include "image/engine/PolygonCorners.h"

#include "data/engine/Curvature32.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kSmoothWidth = 5;

void SmoothedCurvature(const CRPolygon& polygon, int step, bool negate, CCurvature32& curvature)
{
    curvature.Calculate(polygon, step);
    if (negate)
        curvature.Negate();
    curvature.Smooth(kSmoothWidth);
}

} // namespace

void GetCurvaturePeaks(const CRPolygon& polygon, std::vector<CPoint>& target, int step, double threshold,
                       int invert)
{
    if (polygon.IsEmpty())
        return;
    CCurvature32 curvature;
    // Any invert value other than 1 negates the curvature before smoothing.
    SmoothedCurvature(polygon, step, invert != 1, curvature);
    curvature.FindPeaks(threshold);
    for (const sPeak& peak : curvature.m_Peaks)
        target.push_back(polygon.GetPoint(peak.nPeak));
}

BOOL FindPolygonCorners(const CRPolygon& polygon, std::vector<CPoint>& corners)
{
    const int n = polygon.GetSize();
    if (n < 20)
        return FALSE;
    // The step grows with the polygon: 50 points give 5, 51 give 7, 150 still 9 and 151 give 15.
    const int step = n > 150 ? 15 : n > 100 ? 9 : n > 50 ? 7 : 5;
    CCurvature32 curvature;
    SmoothedCurvature(polygon, step, false, curvature);
    // Starts strict and relaxes by 10 down to 20, so the highest threshold that yields two peaks
    // wins.
    for (double threshold = 160.0; threshold >= 20.0; threshold -= 10.0) {
        curvature.FindPeaks(threshold);
        if (curvature.m_Peaks.size() >= 2)
            break;
    }
    if (curvature.m_Peaks.size() < 2)
        return FALSE;
    std::vector<CPoint> peaks;
    for (const sPeak& peak : curvature.m_Peaks)
        peaks.push_back(polygon.GetPoint(peak.nPeak));
    if (corners.empty()) {
        corners = peaks;
        return TRUE;
    }
    // The number of corners stays the same, but two of them can land on one peak. At equal
    // distance the earlier peak is kept.
    for (CPoint& corner : corners) {
        double best = std::numeric_limits<double>::max();
        CPoint nearest = corner;
        for (const CPoint& p : peaks) {
            const double d = std::hypot(double(p.x - corner.x), double(p.y - corner.y));
            if (d < best) {
                best = d;
                nearest = p;
            }
        }
        corner = nearest;
    }
    return TRUE;
}
