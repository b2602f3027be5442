// Turning angles, bends and corners of contours from sliding line fits.
#include "data/engine/Curvature32.h"

#include "data/engine/Fit.h"
#include "data/engine/MathConst.h"

#include <algorithm>
#include <cmath>

namespace {

// One correction is enough for differences of up to 540 degrees either way: 350 becomes -10, while
// exactly 180 or -180 stays as it is.
double IntoHalfTurn(double d)
{
    if (d > 180)
        d -= 360;
    else if (d < -180)
        d += 360;
    return d;
}

int Wrap(int i, int n)
{
    if (n <= 0)
        return 0;
    // The remainder of a negative index is never positive in C++: Wrap(-1, 8) first gives -1, then
    // 7.
    i %= n;
    return i < 0 ? i + n : i;
}

} // namespace

CPoint CContourPoints::GetPoint(int index) const
{
    const int n = GetSize();
    if (m_bClosed)
        return m_points[std::size_t(Wrap(index, n))];
    return m_points[std::size_t(std::clamp(index, 0, n - 1))];
}

int CCurvature32::WrapIndex(int i) const
{
    return Wrap(i, GetSize());
}

std::vector<float> CCurvature32::SlidingFit(const CContourPoints& contour, int window, bool angles)
{
    const int n = contour.GetSize();
    const int h = window / 2;
    CFit fit;
    fit.SetSize(window);
    // Fills the window of point 0, so the contour must not be empty. Window 5 takes points -2 to
    // 2; a closed contour reads the negative ones from its end, an open one repeats its first
    // point.
    for (int j = 0; j < window; ++j) {
        const CPoint p = contour.GetPoint(-h + j);
        fit.SetPoint(j, p.x, p.y, 1.0f, 1.0f);
    }
    double sigA = 0, sigB = 0, chi2 = 0;
    auto value = [&]() {
        fit.Fit(&sigA, &sigB, &chi2);
        return float((angles ? fit.GetAngle() : fit.GetDirection()) * 180.0 / g_dDataPi);
    };
    std::vector<float> values;
    values.reserve(std::size_t(n));
    values.push_back(value());
    // The window of value i runs from i - h to i - h + window - 1, so the
    // point entering it is the window's last one (i + h for an odd window,
    // i + h - 1 for an even one).
    for (int i = 1; i < n; ++i) {
        const CPoint p = contour.GetPoint(-h + window - 1 + i);
        fit.PushPoint(p.x, p.y, 1.0f, 1.0f);
        values.push_back(value());
    }
    return values;
}

void CCurvature32::Calculate(const CContourPoints& contour, int window)
{
    const int n = contour.GetSize();
    SetSize(n, -1);
    ResetCount();
    m_bCyclic = contour.IsClosed() ? TRUE : FALSE;
    if (n == 0)
        return;
    // Takes off an even number so that the parity stays: with 20 points, window 15 loses 2 + 2 * 2
    // = 6 and becomes 9, and window 14 loses 4 and becomes 10.
    if (window > n / 2)
        window -= 2 + 2 * ((window - n / 2 - 1) / 2);
    if (window < 3)
        window = 3;
    const int h = window / 2;
    for (float v : SlidingFit(contour, window, false))
        AddValue(v);
    // The results wait in a separate array because each one reads directions on both sides;
    // writing them straight into the series would spoil the inputs of later points.
    std::vector<float> turning(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        turning[std::size_t(i)] = float(IntoHalfTurn(GetYWrapped(i - h) - GetYWrapped(i + h)));
    for (int i = 0; i < n; ++i)
        SetValue(i, turning[std::size_t(i)]);
}

void CCurvature32::CalculateSlidingFit(const CContourPoints& contour, int window, std::vector<CPoint>& corners)
{
    const int n = contour.GetSize();
    m_dMaxBend = 0.0;
    m_dMinBend = 90.0;
    m_nWindow = window;
    if (n == 0)
        return;
    m_ptMaxBend = contour.GetPoint(0);
    m_ptMinBend = contour.GetPoint(0);
    // A contour shorter than the window keeps the starting values: largest bend 0, smallest 90,
    // both at its first point, and no corners added.
    if (n < window)
        return;
    const int h = window / 2;
    SetSize(n, -1);
    // The angles are read back by index below, so they start at 0 also when
    // the series held values of an earlier analysis.
    ResetCount();
    for (float v : SlidingFit(contour, window, true))
        AddValue(v);

    std::vector<float> bends(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        double b = std::abs(GetY(WrapIndex(i - h)) - GetY(WrapIndex(i + h)));
        if (b > 90)
            b = 180 - b;
        bends[std::size_t(i)] = float(std::abs(b));
    }

    int indices[10];
    // The corners come from a separate three-point fit, so the window passed in does not influence
    // them.
    const int found = FindCorners(contour, 10, indices);
    for (int c = 0; c < found; ++c)
        corners.push_back(contour.GetPoint(indices[c]));

    for (int i = 0; i < n; ++i) {
        const double b = bends[std::size_t(i)];
        // The strict comparison keeps the first of several equal bends. If every bend is 0, the
        // directions and points before and after keep their earlier values.
        if (b > m_dMaxBend) {
            m_dMaxBend = b;
            m_ptMaxBend = contour.GetPoint(i);
            m_fDirBefore = float(GetY(WrapIndex(i - h)));
            m_fDirAfter = float(GetY(WrapIndex(i + h)));
            m_ptBefore = contour.GetPoint(i - h);
            m_ptAfter = contour.GetPoint(i + h);
        }
        if (b < m_dMinBend) {
            m_dMinBend = b;
            m_ptMinBend = contour.GetPoint(i);
        }
    }
}

int CCurvature32::FindCorners(const CContourPoints& contour, int maxCount, int* indices)
{
    const int n = contour.GetSize();
    if (maxCount < 1 || n == 0)
        return 0;
    const std::vector<float> d = SlidingFit(contour, 3, false);
    // Wrapped over the contour's own points: the series may not be sized
    // to the contour when this is called on its own.
    std::vector<double> a(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        a[std::size_t(i)] = std::abs(IntoHalfTurn(double(d[std::size_t(Wrap(i - 1, n))]) - d[std::size_t(Wrap(i + 1, n))]));
    for (int c = 0; c < maxCount; ++c) {
        double best = 0.0;
        int index = 0;
        for (int i = 0; i < n; ++i) {
            if (a[std::size_t(i)] > best) {
                best = a[std::size_t(i)];
                index = i;
            }
        }
        // The index is stored before the threshold test, so one entry past the returned count may
        // be written; indices needs room for maxCount entries.
        indices[c] = index;
        if (best < 140.0)
            return c;
        // Clears the corner together with its neighbours, so that one sharp bend is not reported
        // again from the next point. With 8 points, index 0 clears 7, 0 and 1.
        for (int k = -1; k <= 1; ++k)
            a[std::size_t(Wrap(index + k, n))] = 0.0;
    }
    return maxCount;
}
