// The motion measures of a track: distance, VCL, VSL, VAP, linearity,
// straightness, wobble, radius, crossings (BCF), ALH, stop reactions, the
// directions along the track and the segment speeds for the histograms.
//
// All velocities share one time base T, from the second to the last point,
// while the distance counts every step from the first: a track of n points
// at a constant interval thus reads (n-1)/(n-2) times faster than its steps.
// Stored files and results rely on that, so it stays.

#include "data/engine/CircHist.h"
#include "data/engine/DataArray.h"
#include "data/engine/Fit.h"
#include "data/engine/MathConst.h"
#include "data/engine/NormStat.h"
#include "data/engine/Regression.h"
#include "platform/util/GeometryUtils.h"
#include "tracking/tracks/Track.h"
#include "tracking/tracks/TrackContext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

int TruncToInt(double v)
{
    return int(std::trunc(v));
}

} // namespace

void CTrack::SamplePath(int n, sPathSamples& path) const
{
    const auto size = static_cast<std::size_t>(std::max(n, 0));
    path.x.resize(size);
    path.y.resize(size);
    path.ax.resize(size);
    path.ay.resize(size);
    if (size == 0)
        return;
    const bool byFrame = TrackContext().bByFrame;
    const int series = GetSeriesLength();
    for (int i = 0; i < n; ++i) {
        const auto k = std::size_t(i);
        if (byFrame) {
            path.x[k] = GetPosX(i);
            path.y[k] = GetPosY(i);
        } else {
            const C3DTrackElement2009& e = GetElement(i);
            path.x[k] = e.m_X;
            path.y[k] = e.m_Y;
        }
        // As GetAvgPosX/Y: the stored value at both ends, else the mean of
        // five stored values around i, indices kept inside the points.
        if (i == 0 || i == series - 1) {
            const C3DTrackElement2009& e = m_Points[std::size_t(ClampIndex(i))];
            path.ax[k] = e.m_X;
            path.ay[k] = e.m_Y;
            continue;
        }
        double sumX = 0.0, sumY = 0.0;
        for (int j = i - 2; j <= i + 2; ++j) {
            const C3DTrackElement2009& e = m_Points[std::size_t(ClampIndex(j))];
            sumX += e.m_X;
            sumY += e.m_Y;
        }
        path.ax[k] = sumX / 5.0;
        path.ay[k] = sumY / 5.0;
    }
}

void CTrack::Evaluate(int stopThreshold, float aspect)
{
    if (!m_bHasBuffer)
        return;
    m_dDistance = m_dVCL = m_dVSL = m_dVAP = 0.0;
    m_nDistPix = 0;
    m_Stops.clear();

    // The count field says how many points belong to the track; never more
    // than are stored.
    const int n = m_nCount > 0 ? int(std::min<std::int64_t>(m_Points[0].m_Time, m_nCount)) : 0;
    if (n < 2) {
        m_nMeanX = m_nMeanY = 0;
        m_dRadius = 0.0;
        m_nCrossings = 0;
        m_dBCF = m_dALH = 0.0;
        return;
    }
    const double pi = g_dDataPi;
    const double q = aspect;
    DWORD T = m_Points[std::size_t(n - 1)].m_Time - m_Points[1].m_Time;
    if (T == 0)
        T = 40;

    sPathSamples path;
    SamplePath(n, path);
    // The path is the sum of the steps' exact lengths: a path summed of
    // whole-pixel steps could come out shorter than its own chord.
    double sx = 0.0, sy = 0.0, pathLength = 0.0, smoothedLength = 0.0;
    // The direction into a stop is fitted only for stops that are recorded:
    // it depends on the points alone, so the value is the same.
    int run = 0, lastStop = 0, runStart = 0;
    for (int i = 0; i < n; ++i) {
        const auto k = std::size_t(i);
        sx += path.x[k];
        sy += path.y[k];
        if (i == 0)
            continue;
        const double dx = (path.x[k] - path.x[k - 1]) * q;
        const double dy = path.y[k] - path.y[k - 1];
        const double d = std::sqrt(dx * dx + dy * dy);
        pathLength += d;
        const double ax = (path.ax[k] - path.ax[k - 1]) * q;
        const double ay = path.ay[k] - path.ay[k - 1];
        smoothedLength += std::sqrt(ax * ax + ay * ay);

        if (d == 0.0) {
            ++run;
            lastStop = i;
            if (run == 1)
                runStart = i;
            continue;
        }
        if (run > 0 && d > 2.0) {
            const int a0 = TruncToInt(GetDirection(runStart, 5) / pi * 180.0);
            const int a1 = TruncToInt(GetDirection(i, 5) / pi * 180.0);
            int angle = std::abs(a0 - a1);
            if (angle > 180)
                angle = 360 - angle;
            m_Stops.emplace_back(run, angle, lastStop, run >= stopThreshold ? TRUE : FALSE);
        }
        run = 0;
    }

    const auto last = std::size_t(n - 1);
    const double ex = (path.x[last] - path.x[0]) * q;
    const double ey = path.y[last] - path.y[0];
    const double L = std::sqrt(ex * ex + ey * ey);

    m_nMeanX = TruncToInt(sx / n);
    m_nMeanY = TruncToInt(sy / n);

    CNormStat radius;
    for (std::size_t k = 0; k < std::size_t(n); ++k) {
        const double rx = std::fabs(m_nMeanX - path.ax[k]);
        const double ry = std::fabs(m_nMeanY - path.ay[k]);
        radius.Add(std::sqrt(rx * rx + ry * ry), 1);
    }
    radius.Finish();
    const double M = radius.m_dMax;
    const double V = radius.m_dVariance;
    if (M != 0.0)
        m_dRadiusSpread = V == 0.0 ? 0.0 : std::sqrt(V) / M;
    const double factor = m_Calibration.Factor;
    m_dRadius = M * factor;

    // On a straight track the sum of the steps can come out a rounding step
    // below the chord; a path is never shorter than its chord.
    pathLength = std::max(pathLength, L);
    m_nDistPix = TruncToInt(pathLength);
    m_dDistance = pathLength * factor;
    m_dVCL = m_dDistance * 1000.0 / T;
    m_dVSL = factor * L * 1000.0 / T;
    m_dVAP = factor * smoothedLength * 1000.0 / T;

    double alh = 0.0;
    // Reading by point, the crossings run over the same samples.
    if (GetSeriesLength() == n)
        m_nCrossings = CountCrossings(path, &alh);
    else
        m_nCrossings = CountCrossings(&alh);
    m_dBCF = double(m_nCrossings) / T * 1000.0;
    m_dALH = alh * factor;
}

int CTrack::CountCrossings(double* alh) const
{
    sPathSamples path;
    SamplePath(m_nCount > 0 ? GetSeriesLength() : 0, path);
    return CountCrossings(path, alh);
}

int CTrack::CountCrossings(const sPathSamples& path, double* alh) const
{
    const int N = int(path.x.size());
    const auto size = static_cast<std::size_t>(N);
    // Whole pixels: raw and smoothed x and y, one block.
    std::vector<int> pixels(4 * size);
    int* tx = pixels.data();
    int* ty = tx + size;
    int* tax = ty + size;
    int* tay = tax + size;
    for (std::size_t k = 0; k < size; ++k) {
        tx[k] = TruncToInt(path.x[k]);
        ty[k] = TruncToInt(path.y[k]);
        tax[k] = TruncToInt(path.ax[k]);
        tay[k] = TruncToInt(path.ay[k]);
    }
    int c = 0;
    for (int i = 1; i + 1 < N; ++i) {
        const auto r0 = std::size_t(i), r1 = std::size_t(i + 1);
        for (int j = std::max(2, i - 1); j <= i + 2 && j < N; ++j) {
            const auto s0 = std::size_t(j - 1), s1 = std::size_t(j);
            // Steps whose boxes are apart cannot cross; most pairs end here.
            if (std::max(tx[r0], tx[r1]) < std::min(tax[s0], tax[s1]) ||
                std::max(tax[s0], tax[s1]) < std::min(tx[r0], tx[r1]) ||
                std::max(ty[r0], ty[r1]) < std::min(tay[s0], tay[s1]) ||
                std::max(tay[s0], tay[s1]) < std::min(ty[r0], ty[r1]))
                continue;
            if (SegmentsIntersect(tx[r0], ty[r0], tx[r1], ty[r1], tax[s0], tay[s0], tax[s1], tay[s1]))
                ++c;
        }
    }
    CNormStat lateral;
    for (int i = 0; i < N; ++i) {
        const double dx = tx[std::size_t(i)] - tax[std::size_t(i)];
        const double dy = ty[std::size_t(i)] - tay[std::size_t(i)];
        lateral.Add(std::sqrt(dx * dx + dy * dy), 1);
    }
    lateral.Finish();
    *alh = N > 0 ? lateral.GetMean() : 0.0;
    return c;
}

double CTrack::GetDirection(int i, int window) const
{
    const int w = window % 2 == 0 ? window + 1 : window;
    if (m_nCount < w || w < 1)
        return 0.0;
    const int half = w / 2;
    const int c = std::clamp(i, half, m_nCount - half - 1);
    CFit fit;
    fit.SetSize(w);
    for (int k = 0; k < w; ++k) {
        const int p = c - half + k;
        fit.SetPoint(k, TruncToInt(GetPosX(p)), TruncToInt(GetPosY(p)), 1.0f, 1.0f);
    }
    double sigA = 0.0, sigB = 0.0, chi2 = 0.0;
    fit.Fit(&sigA, &sigB, &chi2);
    return fit.GetDirection();
}

double CTrack::GetBendDirection(int i, int minChord) const
{
    const int last = m_nCount - 1;
    if (last < 2)
        return -1.0;
    int c = i == 0 ? 1 : i;
    if (c == last)
        c = c - 1;
    int a = c + 1, b = c + 1;
    double axp = 0.0, ayp = 0.0, bxp = 0.0, byp = 0.0;
    for (;;) {
        if (a > 0)
            --a;
        if (b < last)
            ++b;
        if (a == 0 && b == last)
            return -1.0;
        axp = GetAvgPosX(a);
        ayp = GetAvgPosY(a);
        bxp = GetAvgPosX(b);
        byp = GetAvgPosY(b);
        if (std::hypot(bxp - axp, byp - ayp) >= minChord)
            break;
    }
    CRegression line;
    line.Add(axp, ayp);
    line.Add(GetAvgPosX(c), GetAvgPosY(c));
    line.Add(bxp, byp);
    line.Calculate();
    return line.GetDirection(TruncToInt(bxp), TruncToInt(byp));
}

double CTrack::GetTurnConsistency() const
{
    const double pi = g_dDataPi;
    const int n = m_nCount > 0 ? int(std::min<std::int64_t>(m_Points[0].m_Time, m_nCount)) : 0;
    int positive = 0, negative = 0;
    bool havePrevious = false;
    double previous = 0.0;
    for (int i = 0; i < n; ++i) {
        const double b = GetBendDirection(i, 5);
        if (b == -1.0)
            continue;
        if (havePrevious && std::fabs(b - previous) >= 0.0001) {
            // The turn between two directions is the shorter way round, so a
            // turn across 0/2π keeps its sense.
            double delta = b - previous;
            while (delta > pi)
                delta -= 2.0 * pi;
            while (delta <= -pi)
                delta += 2.0 * pi;
            if (delta >= 0.0)
                ++positive;
            else
                ++negative;
        }
        previous = b;
        havePrevious = true;
    }
    if (positive + negative == 0)
        return 0.0;
    return double(std::max(positive, negative)) / double(positive + negative);
}

double CTrack::GetLinearity() const
{
    return m_dVCL != 0.0 ? m_dVSL / m_dVCL : 0.0;
}

double CTrack::GetStraightness() const
{
    return m_dVAP != 0.0 ? m_dVSL / m_dVAP : 0.0;
}

double CTrack::GetVapRatio() const
{
    return m_dVCL != 0.0 ? m_dVAP / m_dVCL : 0.0;
}

void CTrack::AddSegmentSpeeds(CDataArray* speeds, CCircHist* histogram, const double* reference, int minLength,
                              BOOL restart, float aspect)
{
    if (!m_bHasBuffer)
        return;
    const double pi = g_dDataPi;
    const double q = aspect;
    const double factor = m_Calibration.Factor;
    const double refRad = (reference ? *reference : 0.0) / 180.0 * pi;
    if (restart == 1)
        m_nSegmentCursor = 0;
    // Reading by point, the series positions are the stored ones.
    const bool byFrame = TrackContext().bByFrame;
    auto positionX = [&](int i) { return byFrame ? GetPosX(i) : double(m_Points[std::size_t(i)].m_X); };
    auto positionY = [&](int i) { return byFrame ? GetPosY(i) : double(m_Points[std::size_t(i)].m_Y); };
    while (m_nSegmentCursor >= 0 && m_nSegmentCursor < m_nCount) {
        const int cursor = m_nSegmentCursor;
        const int left = m_nCount - cursor;
        const std::int64_t n = m_Points[std::size_t(cursor)].m_Time;
        const int length = int(std::min<std::int64_t>(n, left));
        if (length > 2) {
            int start = 1;
            double accumulated = 0.0;
            for (int k = 2; k < length; ++k) {
                DWORD dt = m_Points[std::size_t(cursor + k)].m_Time - m_Points[std::size_t(cursor + start)].m_Time;
                if (dt == 0)
                    dt = TrackContext().nFrameInterval;
                const double dx = (positionX(cursor + k) - positionX(cursor + k - 1)) * q;
                const double dy = positionY(cursor + k) - positionY(cursor + k - 1);
                accumulated += std::sqrt(dx * dx + dy * dy);
                if (accumulated < minLength)
                    continue;
                if (speeds && dt != 0)
                    speeds->AddValue(float(accumulated * factor * 1000.0 / dt));
                accumulated = 0.0;
                start = k;
                if (histogram) {
                    double a = refRad + std::atan2(dy, dx) + pi / 2.0;
                    if (a < 0.0)
                        a += 2.0 * pi;
                    if (a > 2.0 * pi)
                        a -= 2.0 * pi;
                    double b = 2.0 * pi - (a - pi / 2.0);
                    if (b < 0.0)
                        b += 2.0 * pi;
                    histogram->AddAngle(b > 2.0 * pi ? b - 2.0 * pi : b);
                }
            }
        }
        // A count of 0 (a running piece) or one past the points still moves on.
        m_nSegmentCursor += std::max(1, length);
    }
}
