/*
 * Keeps counted bins over a float range and builds them from a data set. A bin's index word holds
 * its original index plus the selection flag, so both survive a Pareto sort. Build chooses the bar
 * count and range, sizes the bins with SetSize and counts through AddValue, which returns to index
 * order while it works. SelectRange turns the selection bounds into flags, and GetSelectionRange
 * turns the flags back into bounds.
 */
#include "controls/hist/Histogram.h"

#include "data/engine/DataArray.h"
#include "platform/object/InvalidArgException.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CHistogram, CData)

CHistogram::CHistogram()
{
    m_ID = 8;
}

// Resets the scale to bins of width 1 starting at 0, so a caller with its own scale must set it
// afterwards, as Build does.
void CHistogram::SetSize(int n, int growBy)
{
    n = std::max(n, 0);
    m_Bins.assign(std::size_t(n), {});
    for (int i = 0; i < n; ++i)
        m_Bins[std::size_t(i)] = {DWORD(i), 0};
    m_nGrowBy = growBy;
    m_fWidth = 1.0f;
    m_fMin = 0.0f;
    m_fMax = float(n);
    m_nTotal = 0;
    m_bPareto = FALSE;
}

// Uses the bin's stored index, not its position, so a sorted bin keeps its value: width 2, minimum
// 10 and index 3 give 3 * 2 + 10 + 1 = 17. Position n lies one width past the last bin in the
// array.
double CHistogram::GetX(int i) const
{
    if (i < 0)
        return 0.0;
    const int n = GetSize();
    if (i < n)
        return double(m_Bins[std::size_t(i)].index & kIndexMask) * m_fWidth + m_fMin + m_fWidth / 2.0;
    if (i == n && n > 0)
        return GetX(n - 1) + m_fWidth;
    return double(i) * m_fWidth + m_fMin + m_fWidth / 2.0;
}

double CHistogram::GetY(int i) const
{
    return double(GetCount(i));
}

void CHistogram::ResetCount()
{
    for (std::size_t i = 0; i < m_Bins.size(); ++i)
        m_Bins[i] = {DWORD(i), 0};
    m_nTotal = 0;
    m_bPareto = FALSE;
}

void CHistogram::RemoveAll()
{
    m_Bins.clear();
    m_nTotal = 0;
    m_bPareto = FALSE;
}

CHistogram& CHistogram::Copy(const CHistogram& src)
{
    m_fMin = src.m_fMin;
    m_fMax = src.m_fMax;
    m_fWidth = src.m_fWidth;
    m_fSelLow = src.m_fSelLow;
    m_fSelHigh = src.m_fSelHigh;
    m_nTotal = src.m_nTotal;
    m_bPareto = src.m_bPareto;
    m_bCentred = src.m_bCentred;
    m_nGrowBy = src.m_nGrowBy;
    m_Bins = src.m_Bins;
    return *this;
}

double CHistogram::GetBinCentre(int i) const
{
    return m_bCentred ? GetX(i) : GetX(i) - m_fWidth / 2.0;
}

double CHistogram::GetBinLeft(int i) const
{
    return m_bCentred ? GetBinCentre(i) - m_fWidth / 2.0 : GetBinCentre(i);
}

double CHistogram::GetBinRight(int i) const
{
    return m_bCentred ? GetBinCentre(i) + m_fWidth / 2.0 : GetBinCentre(i);
}

double CHistogram::GetCategory(int which, int index) const
{
    switch (which) {
    case 1: return GetBinLeft(index);
    case 3: return GetBinRight(index);
    default: return GetBinCentre(index);
    }
}

// A fractional position, not clamped to the bins: 5 bins over 10..20 put 14 at 2.0. Equal bounds
// would divide by zero and give 0 instead.
float CHistogram::ValueToBin(double x) const
{
    if (m_fMax == m_fMin)
        return 0.0f;
    return float(GetSize() * (x - m_fMin) / (double(m_fMax) - m_fMin));
}

float CHistogram::GetMaxCount() const
{
    LONG best = 0;
    for (const sBin& b : m_Bins)
        best = std::max(best, b.count);
    return float(best);
}

BOOL CHistogram::IsBinSelected(int i) const
{
    return i >= 0 && i < GetSize() && (m_Bins[std::size_t(i)].index & kSelected) != 0;
}

void CHistogram::SelectBin(int i, BOOL on)
{
    if (i < 0 || i >= GetSize())
        AfxThrowInvalidArgException("histogram bin");
    DWORD& index = m_Bins[std::size_t(i)].index;
    index = on == 1 ? (index | kSelected) : (index & kIndexMask);
}

void CHistogram::SelectRange()
{
    const double lo = ValueToBin(m_fSelLow);
    const double hi = ValueToBin(m_fSelHigh);
    for (sBin& b : m_Bins)
        b.index &= kIndexMask;
    // The small addend keeps a float result such as 2.9999998 from truncating to 2. last is
    // exclusive, and the loop runs over positions, so the bins must be in index order.
    const int first = int(std::trunc(lo + 0.00001));
    const int last = int(std::trunc(hi + 0.00001));
    for (int i = std::max(first, 0); i < last && i < GetSize(); ++i)
        if (m_Bins[std::size_t(i)].count != 0)
            m_Bins[std::size_t(i)].index |= kSelected;
    // Snaps the bounds to whole bins: with filled bins of width 1 from 0, a selection of 2.5 to
    // 5.5 flags bins 2 to 4 and becomes 2 to 5.
    GetSelectionRange();
}

void CHistogram::GetSelectionRange()
{
    float low = m_fMax;
    float high = m_fMin;
    bool any = false;
    for (int i = 0; i < GetSize(); ++i) {
        if (!IsBinSelected(i))
            continue;
        any = true;
        const double x = GetX(i);
        low = std::min(low, float(x - m_fWidth / 2.0));
        high = std::max(high, float(x + m_fWidth / 2.0));
    }
    if (!any)
        low = high = m_fMin;
    m_fSelLow = low;
    m_fSelHigh = high;
}

void CHistogram::SortPareto()
{
    if (m_Bins.size() > 1)
        std::stable_sort(m_Bins.begin(), m_Bins.end(), [](const sBin& a, const sBin& b) {
            if (a.count != b.count)
                return a.count > b.count;
            return (a.index & kIndexMask) < (b.index & kIndexMask);
        });
    m_bPareto = TRUE;
}

void CHistogram::SortByIndex()
{
    if (m_Bins.size() > 1)
        std::stable_sort(m_Bins.begin(), m_Bins.end(), [](const sBin& a, const sBin& b) {
            return (a.index & kIndexMask) < (b.index & kIndexMask);
        });
    m_bPareto = FALSE;
}

// Returns 2 for a refused bin, 1 when bins were added and 0 otherwise.
int CHistogram::AddValue(int i, int n)
{
    // A refused value changes nothing, the order included.
    if (i < 0 || (i >= GetSize() && m_nGrowBy <= 0))
        return 2;
    const BOOL pareto = m_bPareto;
    if (pareto)
        SortByIndex();
    int result = 0;
    // Grows in blocks until i fits: 10 bins, m_nGrowBy 5 and i = 17 end at 20 bins.
    while (i >= GetSize()) {
        const int from = GetSize();
        for (int k = 0; k < m_nGrowBy; ++k)
            m_Bins.push_back({DWORD(from + k), 0});
        result = 1;
    }
    // Taken after the growth, since push_back can move the bins.
    sBin& bin = m_Bins[std::size_t(i)];
    const bool wasEmpty = bin.count == 0;
    bin.count += n;
    m_nTotal += n;
    // SelectRange passes over empty bins, so a newly filled one may now join the selection; this
    // must come before the Pareto sort.
    if (wasEmpty)
        SelectRange();
    if (pareto)
        SortPareto();
    return result;
}

namespace {

// The smallest of mantissas × 10^k not below x − 1e−7, for x above 0.01.
double RoundToSeries(double x, std::initializer_list<double> mantissas)
{
    if (x == 0.0)
        return 0.0;
    if (!std::isfinite(x) || x <= 0.0100001)
        return 0.01;
    const double target = x - 1e-7;
    // Starts a decade below x and climbs: 45 becomes 50 with mantissas 1, 2, 4, 5, 6, 8 but 100
    // with 1, 2, 4. The relative slack absorbs the rounding error of pow.
    for (int k = int(std::floor(std::log10(x))) - 1;; ++k) {
        const double power = std::pow(10.0, k);
        for (double m : mantissas)
            if (m * power >= target - 1e-12 * m * power)
                return m * power;
    }
}

// Steps of d from start until the loop "while (cond) start ∓= d" stops,
// counted arithmetically: beyond(k) tells whether k steps still satisfy the
// loop's condition.
template <class Beyond>
double StepsUntil(double estimate, Beyond beyond)
{
    double k = std::max(0.0, std::floor(estimate));
    // The estimate is exact up to rounding: settle the last step or two.
    while (k > 0 && !beyond(k - 1))
        k -= 1;
    while (beyond(k))
        k += 1;
    return k;
}

} // namespace

double CHistogram::RoundScaleStep(double x)
{
    return RoundToSeries(x, {1, 2, 4, 5, 6, 8});
}

double CHistogram::RoundScaleStepCoarse(double x)
{
    return RoundToSeries(x, {1, 2, 4});
}

// Equal xmin and xmax ask for a range taken from the data, and the rounded range goes back through
// both pointers. Empty data yields 10 empty bins and leaves the pointers alone.
int CHistogram::Build(const CDataArray& data, int bars, double* xmin, double* xmax)
{
    m_nTotal = 0;
    const int n = data.GetRowCount();
    if (n <= 0) {
        SetSize(10, -1);
        return 10;
    }
    const bool autoCount = bars < 1;
    // 100 values give 1 + trunc(6.64) = 7 bars.
    if (autoCount)
        bars = 1 + int(std::trunc(3.32 * std::log10(double(n))));
    bool autoRange = false;
    if (*xmax == *xmin) {
        double posMin = 0.0;
        double posMax = 0.0;
        data.GetMinMax(xmin, xmax, &posMin, &posMax);
        autoRange = true;
    }
    if (*xmax == *xmin)
        *xmax = *xmin + 1.0;
    double width = (*xmax - *xmin) / bars;

    // For example, 7 automatic bars over 0..70 give width 10 and centre 35, rounded to d = 10 and
    // 40. The lower edge steps from 35 to -5 and the upper from 45 to 75, which makes 80 / 10 = 8
    // bars.
    if (autoRange) {
        const double centre = RoundScaleStep((*xmin + *xmax) / 2.0);
        const double d = RoundScaleStepCoarse(width);
        const double lo = *xmin;
        const double hi = *xmax;
        // Lowered by d while the values reach below it.
        const double l0 = centre - d / 2.0;
        const double kl = StepsUntil((l0 - lo) / d, [&](double k) { return lo < l0 - k * d; });
        const double lower = l0 - kl * d;
        // Raised by d while the values reach above it, then lowered while
        // one step less still covers them.
        const double u0 = centre + d / 2.0;
        const double ku = StepsUntil((hi - u0) / d, [&](double k) { return hi > u0 + k * d; });
        const double u1 = u0 + ku * d;
        const double kd = StepsUntil((u1 - d - hi) / d, [&](double k) { return u1 - (k + 1) * d > hi; });
        const double upper = u1 - kd * d;
        *xmin = double(float(lower));
        *xmax = double(float(upper));
        width = d;
        if (autoCount)
            bars = std::max(1, int(std::trunc((upper - lower) / d)));
        else
            // The stored width is that of the bins actually counted.
            width = (upper - lower) / bars;
    }

    // Must come before the next three lines, because SetSize resets width and bounds; a growth of
    // -1 keeps the bin count fixed.
    SetSize(bars, -1);
    m_fWidth = float(width);
    m_fMin = float(*xmin);
    m_fMax = float(*xmax);
    const double range = double(m_fMax) - double(m_fMin);
    for (int i = 0; i < n; ++i) {
        const double v = data.GetY(i);
        // Values below the range are dropped, but those at or above its top count in the last bin:
        // over 0..10 with 5 bars, 10 gives 5, cut to 4.
        if (v < m_fMin)
            continue;
        // A range that single precision makes one value puts everything in
        // the first bin.
        int bin = range > 0.0 ? int(std::min<double>(std::trunc((v - m_fMin) / range * bars), bars - 1)) : 0;
        AddValue(std::max(bin, 0), 1);
    }
    m_fSelLow = m_fSelHigh = float(*xmin);
    return bars;
}
