/*
 * Fits a straight line to points with errors in both x and y and derives an angle and a travel
 * direction from it. Fit scales the points into work arrays, then searches for the line angle that
 * minimises ChiXY, and searches again for the angles where chi has risen by one to get the errors.
 * ChiXY passes its intercept and weights back through m_dAA and m_pWW, so the order of its calls
 * matters. GetAngle and GetDirection use the slope the last Fit left.
 */
#include "data/engine/Fit.h"

#include "data/engine/FitRoutines.h"
#include "data/engine/MathConst.h"
#include "platform/object/InvalidArgException.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Stands in for infinity: the slope of a vertical line, the largest weight, and an error bound
// that was not found.
constexpr double kBig = 1e30;
constexpr double kAccuracy = 0.001;
constexpr double kSteepAngle = 1.571;
} // namespace

void CFit::SetSize(int n)
{
    m_nPoints = n;
    if (n <= m_nCapacity)
        return;
    // Growing zeroes all arrays, so earlier points are lost; a size within the capacity keeps
    // them.
    for (std::vector<float>* a : {&m_pX, &m_pY, &m_pSigX, &m_pSigY, &m_pXX, &m_pYY, &m_pSX, &m_pSY, &m_pWW})
        a->assign(std::size_t(n), 0.0f);
    m_nCapacity = n;
}

void CFit::SetPoint(int i, int x, int y, float sigX, float sigY)
{
    if (i < 0 || i >= m_nPoints)
        AfxThrowInvalidArgException("fit point index outside the point list");
    m_pX[std::size_t(i)] = float(x);
    m_pY[std::size_t(i)] = float(y);
    m_pSigX[std::size_t(i)] = sigX;
    m_pSigY[std::size_t(i)] = sigY;
    m_bFitted = FALSE;
}

void CFit::PushPoint(int x, int y, float sigX, float sigY)
{
    if (m_nPoints <= 0)
        return;
    // Moves the points down one place, dropping the oldest, so the list acts as a sliding window
    // of fixed length.
    for (int j = 1; j < m_nPoints; ++j) {
        const auto to = std::size_t(j - 1);
        const auto from = std::size_t(j);
        m_pX[to] = m_pX[from];
        m_pY[to] = m_pY[from];
        m_pSigX[to] = m_pSigX[from];
        m_pSigY[to] = m_pSigY[from];
    }
    SetPoint(m_nPoints - 1, x, y, sigX, sigY);
}

double CFit::ChiXY(double angle)
{
    const double b = std::tan(angle);
    double sumW = 0.0, sumX = 0.0, sumY = 0.0;
    for (int j = 0; j < m_nPoints; ++j) {
        const auto k = std::size_t(j);
        m_pWW[k] = float((b * m_pSX[k]) * (b * m_pSX[k]) + m_pSY[k] * m_pSY[k]);
        // A point with practically no error gets a capped weight instead of a division by zero.
        m_pWW[k] = m_pWW[k] < 1.0 / kBig ? float(kBig) : float(1.0 / m_pWW[k]);
        sumW += m_pWW[k];
        sumX += double(m_pWW[k]) * m_pXX[k];
        sumY += double(m_pWW[k]) * m_pYY[k];
    }
    // For a given slope the best intercept follows directly from the weighted means, which leaves
    // the angle as the only unknown to search for.
    m_dAA = sumY / sumW - b * (sumX / sumW);
    double chi = -m_dOffs;
    for (int j = 0; j < m_nPoints; ++j) {
        const auto k = std::size_t(j);
        const double r = m_pYY[k] - m_dAA - b * m_pXX[k];
        chi += m_pWW[k] * r * r;
    }
    return chi;
}

void CFit::FitLine(bool weighted, double* a, double* sigA, double* sigB, double* chi2, double* q)
{
    const int n = m_nPoints;
    double sx = 0.0, sy = 0.0, ss = 0.0, st2 = 0.0, b = 0.0;
    for (int i = 0; i < n; ++i) {
        const auto k = std::size_t(i);
        const double wt = weighted ? 1.0 / (double(m_pSigY[k]) * m_pSigY[k]) : 1.0;
        ss += wt;
        sx += m_pX[k] * wt;
        sy += m_pY[k] * wt;
    }
    const double sxoss = sx / ss;
    for (int i = 0; i < n; ++i) {
        const auto k = std::size_t(i);
        const double sig = weighted ? m_pSigY[k] : 1.0;
        const double t = (m_pX[k] - sxoss) / sig;
        st2 += t * t;
        b += t * m_pY[k] / sig;
    }
    b /= st2;
    // The slope is final before any output is written, which lets Fit pass one dummy variable for
    // all five.
    m_dB = b;
    *a = (sy - sx * b) / ss;
    *sigA = std::sqrt((1.0 + sx * sx / (ss * st2)) / ss);
    *sigB = std::sqrt(1.0 / st2);
    *chi2 = 0.0;
    *q = 1.0;
    for (int i = 0; i < n; ++i) {
        const auto k = std::size_t(i);
        const double r = (m_pY[k] - *a - b * m_pX[k]) / (weighted ? m_pSigY[k] : 1.0);
        *chi2 += r * r;
    }
    if (!weighted) {
        const double sigData = std::sqrt(*chi2 / (n - 2));
        *sigA *= sigData;
        *sigB *= sigData;
    } else if (n > 2) {
        *q = GammQ(0.5 * (n - 2), 0.5 * *chi2);
    }
}

void CFit::Fit(double* sigA, double* sigB, double* chi2)
{
    const int n = m_nPoints;
    // With fewer than three points the outputs and the previous fit stay untouched.
    if (n < 3)
        return;
    *sigA = *sigB = *chi2 = 0.0;
    AveVar(m_pX.data(), n, &m_dMeanX, &m_dVarX);
    AveVar(m_pY.data(), n, &m_dMeanY, &m_dVarY);
    m_bFitted = TRUE;
    if (m_dVarX == 0.0 && m_dVarY == 0.0) {
        m_dA = m_dB = m_dQ = 0.0;
        return;
    }
    if (m_dVarX == 0.0) {
        m_dA = 0.0;
        m_dB = kBig;
        m_dQ = 1.0;
        return;
    }
    if (m_dVarY == 0.0) {
        m_dA = 0.0;
        m_dB = 0.0;
        m_dQ = 1.0;
        return;
    }

    // Scale y so both axes spread alike; fit x over y when y spreads more.
    const bool exchanged = m_dVarX < m_dVarY;
    // Variances of 4 in x and 100 in y exchange the axes and give a scale of 5, so both work axes
    // have variance 100.
    const float scale = float(exchanged ? std::sqrt(m_dVarY / m_dVarX) : std::sqrt(m_dVarX / m_dVarY));
    for (int j = 0; j < n; ++j) {
        const auto k = std::size_t(j);
        m_pXX[k] = exchanged ? m_pY[k] : m_pX[k];
        m_pYY[k] = (exchanged ? m_pX[k] : m_pY[k]) * scale;
        m_pSX[k] = exchanged ? m_pSigY[k] : m_pSigX[k];
        m_pSY[k] = (exchanged ? m_pSigX[k] : m_pSigY[k]) * scale;
        m_pWW[k] = std::sqrt(m_pSX[k] * m_pSX[k] + m_pSY[k] * m_pSY[k]);
    }

    double dummy = 0.0;
    FitLine(false, &dummy, &dummy, &dummy, &dummy, &dummy);
    const double b0 = m_dB;
    // An earlier fit leaves its own offset here, which would falsify chi2.
    m_dOffs = 0.0;
    double ang[6] = {0.0, std::atan(b0), 0.0, 0.0, std::atan(b0), kSteepAngle};
    double ch[6] = {};
    const FitFunction chi = [this](double angle) { return ChiXY(angle); };
    // These three samples serve only the search for error bounds further down; the bracketing
    // fills the first three.
    for (int j = 3; j < 6; ++j)
        ch[j] = ChiXY(ang[j]);
    FitMnbrak(&ang[0], &ang[1], &ang[2], &ch[0], &ch[1], &ch[2], chi);
    double theta = 0.0;
    FitBrent(ang[0], ang[1], ang[2], chi, kAccuracy, &theta);
    *chi2 = ChiXY(theta);
    m_dA = m_dAA;
    m_dQ = GammQ(0.5 * (n - 2), 0.5 * *chi2);

    // The weights must be summed before the root searches, whose ChiXY calls overwrite them.
    double sumW = 0.0;
    for (int j = 0; j < n; ++j)
        sumW += m_pWW[std::size_t(j)];
    const double r2 = 1.0 / sumW;
    const double pi = g_dDataPi;
    double bmx = kBig, bmn = kBig;
    // With this offset ChiXY crosses zero where chi is one above its minimum. The stored samples
    // were taken with offset 0, so they compare with it directly.
    m_dOffs = *chi2 + 1.0;
    for (int j = 0; j < 6; ++j) {
        if (!(ch[j] > m_dOffs))
            continue;
        double d1 = std::fabs(ang[j] - theta);
        while (d1 >= pi)
            d1 -= pi;
        // Line angles repeat every pi, so a sample bounds both sides: with theta 0.5 and a sample
        // at 0, the distances are 0.5 downward and about 2.64 upward.
        double d2 = pi - d1;
        if (ang[j] < theta)
            std::swap(d1, d2);
        bmx = std::min(bmx, d1);
        bmn = std::min(bmn, d2);
    }
    if (bmx < kBig) {
        bmx = FitZbrent(chi, theta, theta + bmx, kAccuracy) - theta;
        // Relies on m_dAA as the last ChiXY call inside FitZbrent left it.
        const double amx = m_dAA - m_dA;
        bmn = FitZbrent(chi, theta, theta - bmn, kAccuracy) - theta;
        const double amn = m_dAA - m_dA;
        // A small angle change alters the tangent by that change over cos squared, hence the
        // division by c * c.
        const double c = std::cos(theta);
        *sigB = std::sqrt(0.5 * (bmx * bmx + bmn * bmn)) / (scale * c * c);
        *sigA = std::sqrt(0.5 * (amx * amx + amn * amn) + r2) / scale;
    } else {
        *sigA = *sigB = kBig;
    }

    m_dA /= scale;
    m_dB = std::tan(theta) / scale;
    // An exchanged fit gives x over y, so the slope is inverted: for y = 5x with scale 5,
    // tan(theta) is 1, m_dB becomes 0.2 and then 5.
    if (exchanged)
        m_dB = m_dB == 0.0 ? kBig : 1.0 / m_dB;
}

double CFit::GetAngle() const
{
    // Exact comparison works because Fit assigns kBig itself for a vertical line.
    if (m_dB == kBig)
        return g_dDataPi / 2.0;
    return -std::atan(m_dB);
}

double CFit::GetDirection() const
{
    const double pi = g_dDataPi;
    if (m_nPoints < 2)
        return pi / 2.0;
    long long sx = 0, sy = 0;
    for (int j = 0; j + 1 < m_nPoints; ++j) {
        const auto k = std::size_t(j);
        // Points are set from integers, so the steps are whole numbers and add up to the travel
        // from first to last point.
        sx += (long long)std::trunc(m_pX[k + 1] - m_pX[k]);
        sy += (long long)std::trunc(m_pY[k + 1] - m_pY[k]);
    }
    if (sx == 0)
        return sy > 0 ? 3.0 * pi / 2.0 : pi / 2.0;
    const double t = std::atan(m_dB);
    // The slope leaves two opposite directions, and the axis with the larger travel decides. With
    // slope -0.5, travel (10, -5) gives about 0.46 and travel (-10, 5) about 3.61; y counts
    // downward.
    if (std::llabs(sx) > std::llabs(sy)) {
        if (t >= 0.0)
            return sx >= 0 ? 2.0 * pi - t : pi - t;
        return sx > 0 ? -t : pi - t;
    }
    if (t >= 0.0)
        return sy >= 0 ? 2.0 * pi - t : pi - t;
    return sy <= 0 ? -t : pi - t;
}
