/*
 * Sums weighted cosines and sines, then turns their means into a direction and a length.
 */
#include "data/engine/CircStat.h"

#include "data/engine/MathConst.h"

#include <cmath>

void CCircStat::Add(double angle, int weight)
{
    m_dSumCos += std::cos(angle) * weight;
    m_dSumSin += std::sin(angle) * weight;
    m_nSumWeight += weight;
}

double CCircStat::GetMean(double* direction) const
{
    if (m_nSumWeight <= 0) {
        *direction = 0.0;
        return 0.0;
    }
    const double pi = g_dDataPi;
    const double c = m_dSumCos / m_nSumWeight;
    const double s = m_dSumSin / m_nSumWeight;
    // Both branches give π/2 minus the mean angle, brought into 0 to 2π: a mean angle of 0 yields
    // π/2, one of π yields 3π/2.
    if (c > 0.0)
        *direction = pi / 2.0 - std::atan(s / c);
    else if (c < 0.0)
        *direction = 3.0 * pi / 2.0 - std::atan(s / c);
    else
        *direction = s >= 0.0 ? 0.0 : pi; // the limit from either side
    return std::sqrt(c * c + s * s);
}
