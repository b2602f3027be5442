// Edge search along a grey profile: peaks of the gradient against its local
// background, each followed by a climb to the extreme grey value after it.
#include "data/engine/DataAnalysis.h"

#include <algorithm>

namespace {
constexpr double kDarkBelow = 50.0;
constexpr double kBrightAbove = 155.0;
} // namespace

// Misses add up over the whole climb and are not reset by a new top. From 10 through 20, 15, 30,
// 29, 28, 27 the fourth miss is 27, giving 30 at the third step. Equal values move *pos on, and
// *pos stays untouched when nothing reaches the starting value, so the caller must set it first.
double CDataAnalysis::ClimbToMax(int start, int* pos, int invert) const
{
    auto value = [&](int i) {
        const double y = GetYWrapped(i);
        return invert == 1 ? 255.0 - y : y;
    };
    const int n = GetSize();
    double top = value(start);
    int misses = 0;
    for (int i = start + 1; i < n; ++i) {
        const double v = value(i);
        if (v >= top) {
            top = v;
            *pos = i;
        } else if (++misses == 4) {
            break;
        }
    }
    return top;
}

int CDataAnalysis::FindEdges(std::vector<sEdgePos>& edges, int minHeight, int mode)
{
    edges.clear();
    const int n = GetSize();
    if (n < 2)
        return -1;
    const bool falling = mode == 1;

    CDataAnalysis gradient(Double);
    gradient.SetSize(n - 1, -1);
    double largest = 0.0;
    for (int i = 0; i < n - 1; ++i) {
        // Turning the sign for falling edges makes the wanted edges positive peaks in both modes,
        // so one peak search serves both.
        double g = GetYWrapped(i + 1) - GetYWrapped(i);
        if (falling)
            g = -g;
        gradient.SetValue(i, g);
        largest = std::max(largest, g);
    }
    std::vector<int> counts(static_cast<std::size_t>(n), 0);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const double y = GetYWrapped(i);
        if (falling ? y < kDarkBelow : y > kBrightAbove)
            ++count;
        counts[std::size_t(i)] = count;
    }

    // Raises the demand to at least half the steepest step: with a largest gradient of 60 and
    // minHeight 10 the level becomes 30, which the search turns into 30 / 255 × 100, about 11.8
    // above the background.
    minHeight = std::max(minHeight, int(largest * 0.5));
    gradient.FindPeaksAdaptive(minHeight, 255.0);
    gradient.SortPeaks();

    // The peaks come highest first, so the previous extreme belongs to the next stronger edge, not
    // to the neighbour along the profile.
    int previousExtreme = 0;
    for (const sPeak& peak : gradient.m_Peaks) {
        sEdgePos edge;
        edge.nIndex = peak.nPeak;
        int pos = 0;
        const double top = ClimbToMax(peak.nPeak, &pos, falling ? 1 : 0);
        edge.nExtremePos = pos;
        edge.dStrength = (top / 255.0) * peak.dValue * (peak.nPeak / 100.0);
        if (pos == previousExtreme)
            edge.dStrength *= 2.0;
        previousExtreme = pos;
        edge.nHeight = int(peak.dValue);
        const int a = int(GetYWrapped(peak.nPeak));
        const int b = int(GetYWrapped(peak.nPeak + 1));
        // A fall from 200 to 80 gives 200 + (-120) / 6 = 180.
        edge.nLevel = a + (b - a) / 6;
        edge.nCount = counts[std::size_t(peak.nPeak)];
        edges.push_back(edge);
    }
    return int(edges.size());
}
