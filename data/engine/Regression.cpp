/*
 * Fits a line from running sums, so the points themselves are not kept. Add the points, then call
 * Calculate before GetDirection, which combines the stored slope with the centroid of the current
 * sums.
 */
#include "data/engine/Regression.h"

#include "data/engine/MathConst.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

void CRegression::Reset()
{
    m_n = 0;
    m_dSumX = m_dSumY = m_dSumXX = m_dSumYY = m_dSumXY = 0.0;
    m_dSlope = m_dSlopeBox = m_dIntercept = 0.0;
    m_bVertical = FALSE;
}

void CRegression::Add(double x, double y)
{
    // Reset leaves the extremes alone, so the first point must set them.
    if (m_n == 0) {
        m_dXMin = m_dXMax = x;
        m_dYMin = m_dYMax = y;
    } else {
        m_dXMin = std::min(m_dXMin, x);
        m_dXMax = std::max(m_dXMax, x);
        m_dYMin = std::min(m_dYMin, y);
        m_dYMax = std::max(m_dYMax, y);
    }
    ++m_n;
    m_dSumX += x;
    m_dSumY += y;
    m_dSumXX += x * x;
    m_dSumYY += y * y;
    m_dSumXY += x * y;
}

void CRegression::Calculate()
{
    if (m_n <= 0)
        return;
    const double sxy = m_dSumXY - m_dSumX * m_dSumY / m_n;
    const double sxx = m_dSumXX - m_dSumX * m_dSumX / m_n;
    const double syy = m_dSumYY - m_dSumY * m_dSumY / m_n;
    if (sxx == 0.0) {
        m_bVertical = TRUE;
        m_dSlope = DBL_MAX;
        m_dIntercept = 0.0;
        return;
    }
    m_bVertical = FALSE;
    // The smaller spread is treated as the error: steep clouds are fitted as x over y and the
    // slope inverted.
    if (syy <= sxx)
        m_dSlope = sxy / sxx;
    else
        m_dSlope = sxy == 0.0 ? g_dDataPi : syy / sxy;
    m_dIntercept = m_dSumY / m_n - m_dSlope * m_dSumX / m_n;
    const double yExtent = m_dYMax - m_dYMin;
    m_dSlopeBox = yExtent > 0.0 ? m_dSlope * (m_dXMax - m_dXMin) / yExtent : m_dSlope;
}

double CRegression::GetDirection(int x, int y) const
{
    const double pi = g_dDataPi;
    // Without points the centroid is taken at the origin.
    const double cx = m_n > 0 ? m_dSumX / m_n : 0.0;
    const double cy = m_n > 0 ? m_dSumY / m_n : 0.0;
    const double dx = x - cx;
    const double dy = y - cy;
    if (m_bVertical)
        return dy > 0.0 ? 3.0 * pi / 2.0 : pi / 2.0;
    const double theta = std::atan(m_dSlope);
    const bool alongX = std::fabs(dx) > std::fabs(dy);
    const double d = alongX ? dx : dy;
    // Image rows grow downwards, hence the negated angle: slope 1 with the point right and below
    // gives 7π/4.
    if (theta >= 0.0)
        return d >= 0.0 ? 2.0 * pi - theta : pi - theta;
    if (alongX)
        return dx > 0.0 ? -theta : pi - theta;
    // On a steep falling-angle line, moving down the image means moving left, hence the half turn.
    return dy > 0.0 ? pi - theta : -theta;
}
