/*
 * Turns the line into a brightness profile with one value per line point, fills the gaps, smooths
 * it and lets CDataAnalysis search it for peaks. Because series and line share their indexes, a
 * peak's index leads straight back to its image point. The results stay in the object's members,
 * and the value, point and list are cleared before the early returns.
 */
#include "image/engine/ContourPeak.h"

#include "image/engine/AOI.h"
#include "image/engine/RPointArray.h"
#include "data/engine/DataAnalysis.h"
#include "platform/image/Device.h"

namespace {

// Samples lie in 0..255, so a negative value can't be mistaken for a brightness.
constexpr double kGap = -1.0;
constexpr int kNarrowWidth = 10;

} // namespace

void CContourPeak::Find(Device* image, const CRPointArray* line, const CAOI* region, int mode)
{
    m_dPeakValue = 0.0;
    m_ptPeak = CPoint(0, 0);
    m_arrNarrowPeaks.clear();
    const int n = line ? line->GetSize() : 0;
    if (n == 0)
        return;

    std::vector<double> values(std::size_t(n), kGap);
    for (int i = 0; i < n; ++i) {
        const CPoint& p = line->GetAt(i);
        if (region->PtInAOI(p.x, p.y)) {
            const int red = int(image->GetPixel(p.x, p.y) & 0xFF);
            values[std::size_t(i)] = mode == 1 ? red : 255 - red;
        }
    }
    // Gaps take the value before them. A leading gap, however long, takes
    // the first value inside the region (reading backwards from the start
    // would otherwise address points before the line).
    std::size_t first = 0;
    while (first < values.size() && values[first] == kGap)
        ++first;
    if (first == values.size())
        return;
    for (std::size_t i = 0; i < first; ++i)
        values[i] = values[first];
    for (std::size_t i = first + 1; i < values.size(); ++i)
        if (values[i] == kGap)
            values[i] = values[i - 1];

    CDataAnalysis series(CDataArray::Double);
    series.SetSize(n, -1);
    for (int i = 0; i < n; ++i)
        series.SetValue(i, values[std::size_t(i)]);
    series.Smooth(3);
    if (!series.FindPeaksAdaptive(m_dLower, m_dUpper) || series.m_Peaks.empty())
        return;
    series.SortPeaks();
    for (int k = 0; k < int(series.m_Peaks.size()); ++k) {
        const int width = series.GetPeakWidth(k);
        // Widths are asked for by position after the sort, so k means the same peak here and in
        // m_Peaks.
        if (width >= kNarrowWidth)
            continue;
        const sPeak& peak = series.m_Peaks[std::size_t(k)];
        const CPoint& at = line->GetAt(peak.nPeak);
        m_arrNarrowPeaks.push_back(at);
        // Strictly greater, so the first of several equally high peaks stays the result.
        if (peak.dValue > m_dPeakValue) {
            m_dPeakValue = peak.dValue;
            m_ptPeak = at;
            m_nPeakWidth = width;
        }
    }
}
