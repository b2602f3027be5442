/*
 * Counts angles in equal bins around the circle and sums those bins into wider display classes.
 * SetBinCount comes first, because it also resets the classes to one per bin; AddAngle then fills
 * the bins, and SetClassCount regroups them without touching the counts. Bins and classes are both
 * centred on their angle, so the first of each straddles 0. The class limits are worked out in
 * degrees and used directly as bin indices, and the mean direction is left to CCircStat.
 */
#include "data/engine/CircHist.h"

#include "data/engine/CircStat.h"
#include "platform/object/InvalidArgException.h"
#include "data/engine/MathConst.h"
#include "platform/archive/Archive.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CCircHist, CObject)

void CCircHist::SetBinCount(int n)
{
    m_Bins.assign(std::size_t(std::max(n, 0)), 0);
    m_dClassWidth = 2 * g_dDataPi / n;
    m_nClassCount = n;
}

void CCircHist::Clear()
{
    std::fill(m_Bins.begin(), m_Bins.end(), WORD(0));
}

unsigned CCircHist::GetTotal() const
{
    unsigned total = 0;
    for (WORD b : m_Bins)
        total += b;
    return total;
}

void CCircHist::SetClassCount(int n)
{
    if (n == -1) {
        const unsigned total = GetTotal();
        // Sturges' rule: 100 counts give 1 + int(6.64) = 7 classes.
        n = total == 0 ? 1 : 1 + int(3.32 * std::log10(double(total)));
    }
    // Every class operation divides by the count.
    if (n <= 0)
        AfxThrowInvalidArgException("class count of a circular histogram below 1");
    m_nClassCount = n;
    m_dClassWidth = 2 * g_dDataPi / n;
}

WORD* CCircHist::AddAngle(double radians)
{
    const int bins = GetBinCount();
    if (bins == 0)
        AfxThrowInvalidArgException("circular histogram without bins");
    const double w = 2 * g_dDataPi / bins;
    // Adding half a bin centres the bins. With 360 bins, 0.4 degrees gives trunc(0.9) = 0, 0.6
    // gives 1, and 359.6 gives 360, which wraps to bin 0 below.
    const double k = std::trunc((radians + w / 2) / w);
    // The negated comparison also catches NaN.
    if (!(k >= 0) || k > bins)
        AfxThrowInvalidArgException("angle outside the circular histogram");
    // The bin centred on 2π is bin 0.
    const int bin = int(k) == bins ? 0 : int(k);
    WORD& count = m_Bins[std::size_t(bin)];
    count = WORD(count + 1);
    // The pointer goes into m_Bins and does not survive a new bin count or a load.
    return &count;
}

double CCircHist::GetClassStart(int i) const
{
    // With 8 classes the width is 45, so class 0 runs from -22.5 to 22.5 and class 1 from 22.5 to
    // 67.5.
    const double width = 360.0 / m_nClassCount;
    return i * width - width / 2;
}

double CCircHist::GetClassEnd(int i) const
{
    const double width = 360.0 / m_nClassCount;
    return i * width + width / 2;
}

unsigned CCircHist::GetClassCount(int i) const
{
    const int bins = GetBinCount();
    // One class per bin needs its own case: the sum below would take class 1 of 360 from
    // trunc(0.5) to trunc(1.5) and count bins 0 and 1.
    if (m_nClassCount == bins) {
        if (i < 0 || i >= bins)
            AfxThrowInvalidArgException("class index outside the circular histogram");
        return m_Bins[std::size_t(i)];
    }
    unsigned sum = 0;
    const int first = int(std::trunc(GetClassStart(i)));
    const int last = int(std::trunc(GetClassEnd(i)));
    for (int b = first; b <= last; ++b) {
        // Negative degrees wrap to the end of the circle. Class 0 of 8 covers -22 to 22, so -22
        // reads bin 338 of 360.
        const int index = b < 0 ? b + bins : b;
        if (index < 0 || index >= bins)
            AfxThrowInvalidArgException("class outside the circular histogram");
        sum += m_Bins[std::size_t(index)];
    }
    return sum;
}

double CCircHist::GetMaxClassCount() const
{
    // Starts at 1, so the result is usable as a divisor even without counts.
    double largest = 1.0;
    for (int i = 0; i < m_nClassCount; ++i)
        largest = std::max(largest, double(GetClassCount(i)));
    return largest;
}

namespace {
double DegreesToRange(double degrees)
{
    double rad = degrees * g_dDataPi / 180.0;
    if (rad < 0)
        rad += 2 * g_dDataPi;
    if (rad > 2 * g_dDataPi)
        rad -= 2 * g_dDataPi;
    return rad;
}
} // namespace

double CCircHist::GetClassStartRad(int i) const
{
    double deg = GetClassStart(i);
    // The bin count serves as the full turn in degrees: with 360 bins, -22.5 becomes 337.5.
    if (deg < 0)
        deg += GetBinCount();
    return DegreesToRange(deg);
}

double CCircHist::GetClassEndRad(int i) const
{
    double deg = GetClassEnd(i);
    if (deg >= GetBinCount())
        deg -= GetBinCount();
    return DegreesToRange(deg);
}

double CCircHist::GetMeanDirection(double* r) const
{
    if (GetTotal() == 0) {
        *r = 0.0;
        return 0.0;
    }
    CCircStat stat;
    for (int k = 0; k < GetBinCount(); ++k)
        stat.Add(k * g_dDataPi / 180.0, m_Bins[std::size_t(k)]);
    double direction = 0.0;
    *r = stat.GetMean(&direction);
    return direction;
}

void CCircHist::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD(m_Bins.size()));
        for (WORD b : m_Bins)
            ar << b;
    } else {
        const DWORD n = ar.ReadCount(sizeof(WORD));
        // Loading replaces the bins only; the class count and class width keep their values.
        m_Bins.assign(n, 0);
        for (WORD& b : m_Bins)
            ar >> b;
    }
}
