/*
 * Draws a histogram's bars and Gauss curve in axis coordinates and finds the bar under a point.
 * XPixel and YPixel turn axis values into window pixels for drawing and hit testing alike. The
 * drawing methods put back the pen, and DrawBars also the brush, that the device context had
 * before.
 */
#include "controls/hist/HistBarChart.h"

#include "controls/hist/Histogram.h"
#include "data/engine/DC.h"
#include "data/engine/DataArray.h"

#include <algorithm>
#include <cmath>

void CHistBarChart::SetPen(int style, int width, int, COLORREF colour, int type)
{
    if (type < 0 || type > 2)
        return;
    m_Pens[type] = {UINT(style), width, colour};
}

void CHistBarChart::DrawBars(CDC* dc, const CHistogram* hist)
{
    if (!hist || hist->GetSize() == 0)
        return;
    const LOGPEN oldPen = dc->GetPen();
    const LOGBRUSH oldBrush = dc->GetBrush();
    const double ymax = m_LeftAxis.m_dMax;
    // Bars stand on zero, or on the axis minimum when that is positive, as zero is then off the
    // axis.
    const double start = m_LeftAxis.m_dMin > 0 ? m_LeftAxis.m_dMin : 0.0;
    for (int a = 0; a < hist->GetSize(); ++a) {
        double v = hist->GetCount(a);
        const bool cut = v > ymax;
        if (cut)
            v = ymax;
        // Half the gap comes off each side: with a blank of 0.2, bar 3 spans 3.1 to 3.9.
        const double left = a + m_dBarBlank / 2;
        const double right = a + 1 - m_dBarBlank / 2;
        if (left < m_XAxis.m_dMin)
            continue;
        if (right > m_XAxis.m_dMax)
            break;
        dc->SelectBrush(hist->IsBinSelected(a) ? m_ActiveFill : m_OtherFill);
        // Selected again for each bar, because the overflow mark below leaves pen 1 in place.
        dc->SelectPen(m_Pens[0]);
        const int xl = XPixel(left);
        const int xr = XPixel(right);
        const int yv = YPixel(v);
        const int ys = YPixel(start);
        if (v >= 0)
            dc->Rectangle(xl, yv, xr + 1, ys + 1);
        else
            dc->Rectangle(xl, ys, xr + 1, yv + 1);
        if (cut) {
            dc->SelectPen(m_Pens[1]);
            dc->MoveTo(xl, YPixel(ymax));
            dc->LineTo(xr, YPixel(ymax));
        }
    }
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
}

int CHistBarChart::HitTestBar(const CHistogram* hist, int x, int y) const
{
    if (!hist || hist->GetSize() == 0)
        return -1;
    for (int i = 0; i < hist->GetSize(); ++i) {
        const double left = std::round(i * 100.0) / 100.0;
        if (left < m_XAxis.m_dMin)
            continue;
        if (left >= m_XAxis.m_dMax)
            return -1;
        const int x0 = XPixel(left);
        const int x1 = XPixel(left + 1) + 1;
        const int y0 = YPixel(hist->GetCount(i));
        const int y1 = YPixel(0) - 1;
        // Positive and negative counts put y0 on opposite sides of y1, hence min and max. An empty
        // bar keeps one pixel row that can be hit.
        if (x >= std::min(x0, x1) && x < std::max(x0, x1) && y >= std::min(y0, y1) && y < std::max(y0, y1))
            return i;
    }
    return -1;
}

void CHistBarChart::DrawGaussCurve(CDC* dc, const CDataArray& series, int pointsPerBar)
{
    const int count = series.GetRowCount();
    if (count < 2 || pointsPerBar < 1)
        return;
    const LOGPEN oldPen = dc->SelectPen(m_Pens[2]);
    bool started = false;
    for (int k = 1; k < count; ++k) {
        // With pointsPerBar 4, k = 1 joins x = 0.125 to x = 0.375.
        const double x0 = (k - 1 + 0.5) / pointsPerBar;
        const double x1 = (k + 0.5) / pointsPerBar;
        if (m_XAxis.IsInRange(x0, x1) == 1)
            continue;
        if (!started) {
            dc->MoveTo(XPixel(x0), YPixel(series.GetY(k - 1)));
            started = true;
        }
        dc->LineTo(XPixel(x1), YPixel(series.GetY(k)));
    }
    dc->SelectPen(oldPen);
}
