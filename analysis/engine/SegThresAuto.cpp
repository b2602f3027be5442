// The automatic threshold: a triangle method on the region's histogram sets
// the limit of the dark (0) or bright (1) mode, then one Tighten step by the
// auto offset moves it off the valley. The band it gives is a function of
// the picture: the other modes have no limit it could find, and their band
// stays as the operator set it (a step on a band it did not find would move
// it again with every press and every run).

#include "analysis/engine/SegThres.h"

#include "data/engine/DataAnalysis.h"
#include "image/engine/AOI.h"
#include "image/engine/AOIClip.h"
#include "image/engine/ImageAxis.h"
#include "platform/image/Device.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace {

constexpr int kHistogramBins = 256;

int TruncY(const CDataAnalysis& hist, int i)
{
    return int(hist.GetY(i));
}

} // namespace

int CSegThres::FindHistogramThreshold(CDataAnalysis* hist)
{
    if (!hist || hist->GetSize() == 0)
        return 0;
    hist->Smooth(5);
    const int edge = m_wMode == 1 ? 255 : 0;

    int peak = 0;
    if (hist->FindPeaksAdaptive(5.0, 255.0) && !hist->m_Peaks.empty()) {
        hist->SortPeaks();
        peak = hist->m_Peaks.front().nPeak;
    }

    const int lo = std::min(peak, edge);
    const int hi = std::max(peak, edge);
    const int yPeak = TruncY(*hist, peak);

    // The valley between the edge and the peak; a flat stretch at the
    // minimum moves the valley to the middle of the stretch.
    int minY = TruncY(*hist, lo);
    int minPos = lo;
    int run = 0;
    for (int i = lo + 1; i <= hi; ++i) {
        const double y = hist->GetY(i);
        if (y < minY) {
            minY = int(y);
            minPos = i;
        } else if (y == minY) {
            ++run;
        } else {
            if (y > 2.0 * minY)
                break;
            // Half a flat run on from here; never past the peak, or the
            // threshold would leave the histogram and spill into the other
            // colour bytes of the limit.
            if (run != 0)
                minPos = std::min(i + run / 2, hi);
            run = 0;
        }
    }

    CImageAxis line;
    line.m_x = minPos;
    line.m_y = minY;
    if (peak == minPos)
        line.m_dSlope = DBL_MAX;
    else if (yPeak == minY)
        line.m_dSlope = 0.0;
    else
        line.m_dSlope = double(yPeak - minY) / double(peak - minPos);

    double best = 0.0;
    int result = 0;
    for (int i = std::min(minPos, peak); i <= std::max(minPos, peak); ++i) {
        const int yi = TruncY(*hist, i);
        const CPoint foot = line.ProjectPoint(i, yi);
        const double d = std::hypot(double(foot.x - i), double(foot.y - yi));
        if (d > best) {
            best = d;
            result = i;
        }
    }
    return result;
}

void CSegThres::SetFromGreyHistogram(CDataAnalysis* hist)
{
    if (!HasAutomaticLimit())
        return;
    const int t = FindHistogramThreshold(hist);
    if (m_wMode == 0)
        m_crLower = COLORREF(t) * 0x010101;
    else
        m_crUpper = COLORREF(t) * 0x010101;
    Tighten(m_nAutoOffset);
}

void CSegThres::SetFromColorHistograms(CDataAnalysis* red, CDataAnalysis* green, CDataAnalysis* blue)
{
    if (!HasAutomaticLimit())
        return;
    const int r = FindHistogramThreshold(red);
    const int g = FindHistogramThreshold(green);
    const int b = FindHistogramThreshold(blue);
    const COLORREF c = (COLORREF(b) << 16) | (COLORREF(g) << 8) | COLORREF(r);
    if (m_wMode == 0)
        m_crLower = c;
    else
        m_crUpper = c;
    Tighten(m_nAutoOffset);
}

void CSegThres::AutoThreshold(Device* image, CAOI* aoi)
{
    if (!image || !aoi || !HasAutomaticLimit())
        return;
    // The histogram holds exactly the pixels a count scans: the region's
    // part inside the image. Outside it a region would add pixels read as
    // 0, and a region reaching past the image would find a band of black.
    std::unique_ptr<CAOI> clipped;
    aoi = ClipAOIToImage(aoi, int(image->GetWidth()), int(image->GetHeight()), clipped);
    if (aoi->m_nWidth <= 0 || aoi->m_nHeight <= 0)
        return; // no pixel of the region in the image: the band stays
    if (m_nChannelMode != 1) {
        CDataAnalysis grey(CDataArray::Long);
        grey.SetSize(kHistogramBins, 0);
        aoi->GetGrayHistogram(image, &grey);
        SetFromGreyHistogram(&grey);
    } else {
        CDataAnalysis red(CDataArray::Long), green(CDataArray::Long), blue(CDataArray::Long);
        for (CDataAnalysis* h : {&red, &green, &blue})
            h->SetSize(kHistogramBins, 0);
        aoi->GetColorHistograms(image, &red, &green, &blue);
        SetFromColorHistograms(&red, &green, &blue);
    }
}
