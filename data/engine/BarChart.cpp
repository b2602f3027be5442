// The rose of a circular histogram and the category layout of bars.
#include "data/engine/BarChart.h"

#include "data/engine/CategorySource.h"
#include "data/engine/ChartLabel.h"
#include "data/engine/CircHist.h"
#include "data/engine/DC.h"
#include "data/engine/Data.h"

#include <algorithm>
#include <cmath>

CBarChart::CBarChart() : CChart(BarChart) {}

void CBarChart::SetFillStyle(int style, COLORREF colour, int hatch, int which)
{
    const LOGBRUSH fill{UINT(style), colour, hatch};
    if (which == 1)
        m_ActiveFill = fill;
    else if (which == 0)
        m_OtherFill = fill;
}

// The plot fields mean something else here than after LayoutBars: m_nPlotX and m_nPlotY are the
// centre, m_nPlotWidth and m_nPlotHeight the radii. 300 x 200 gives the centre (150, 100) and
// radii 130 and 80. The rose methods read these fields, so this layout has to come first.
BOOL CBarChart::LayoutRose(CDC*, int width, int height)
{
    // Tested at full size, then halved below. A width of 60 leaves 20 and fails, and by then both
    // size fields are already overwritten.
    m_nPlotWidth = width - 40;
    m_nPlotHeight = height - 40;
    if (m_nPlotWidth <= 20 || m_nPlotHeight <= 20)
        return FALSE;
    m_nPlotX = width / 2;
    m_nPlotY = height / 2;
    m_nPlotWidth = (width - 40) / 2;
    m_nPlotHeight = (height - 40) / 2;
    m_XAxis.Layout(0, 0, m_nPlotX, m_nPlotY, m_nPlotWidth, m_nPlotHeight, TRUE);
    m_LeftAxis.Layout(0, 0, m_nPlotX, m_nPlotY, m_nPlotWidth, m_nPlotHeight, TRUE);
    return TRUE;
}

// The box carries the count, scaled by each axis separately; the two points carry only the
// directions of the class borders, as Pie cuts along the lines from the centre through them.
sRoseSlice CBarChart::GetRoseSlice(const CCircHist& hist, int i, unsigned count) const
{
    const int cx = m_nPlotX;
    const int cy = m_nPlotY;
    // This radius does not depend on count, so the whole-pixel points of a small class do not
    // distort its angles. Ranges of 25 and 40 give 25 / 2 = 12.
    const int radius = int(std::trunc(std::min(std::abs(m_XAxis.m_dRange), std::abs(m_LeftAxis.m_dRange)))) / 2;
    const int px = m_XAxis.ValueToPixel(count);
    const int py = m_LeftAxis.ValueToPixel(count);
    const int rx = m_XAxis.ValueToPixel(radius);
    const int ry = m_LeftAxis.ValueToPixel(radius);
    const double a1 = hist.GetClassStartRad(i);
    const double a2 = hist.GetClassEndRad(i);
    sRoseSlice slice;
    slice.box = CRect(cx - px, cy - py, cx + px, cy + py);
    slice.start = {cx + int(std::cos(a1) * rx), cy + int(std::sin(a1) * ry)};
    slice.end = {cx + int(std::cos(a2) * rx), cy + int(std::sin(a2) * ry)};
    return slice;
}

void CBarChart::DrawRose(CDC* dc, const CCircHist* hist)
{
    if (!hist || hist->GetTotal() == 0)
        return;
    const LOGPEN oldPen = dc->SelectPen(m_Pens[0]);
    const LOGBRUSH oldBrush = dc->SelectBrush(m_ActiveFill);
    for (int i = 0; i < hist->m_nClassCount; ++i) {
        const unsigned count = hist->GetClassCount(i);
        if (count == 0)
            continue;
        const sRoseSlice s = GetRoseSlice(*hist, i, count);
        dc->SelectPen(m_Pens[0]);
        dc->SelectBrush(m_ActiveFill);
        dc->Pie(s.box.left, s.box.top, s.box.right, s.box.bottom, s.start.x, s.start.y, s.end.x, s.end.y);
    }
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
}

// Both lines of the cross and the rings take their limit from the X axis's maximum, but each
// direction converts it with its own axis, so rings turn into ellipses when the two scales differ.
void CBarChart::DrawRoseGrid(CDC* dc, BOOL labels)
{
    const int cx = m_nPlotX;
    const int cy = m_nPlotY;
    const double m = m_XAxis.m_dMax;
    auto px = [&](double v) { return m_XAxis.ValueToPixel(v); };
    auto py = [&](double v) { return m_LeftAxis.ValueToPixel(v); };
    dc->MoveTo(cx - px(m), cy);
    m_XAxis.LineTo(dc, cx + px(m), cy);
    dc->MoveTo(cx, cy - py(m));
    m_XAxis.LineTo(dc, cx, cy + py(m));
    const LOGPEN oldPen = dc->SelectPen({PS_DOT, m_XAxis.m_nWidth, m_XAxis.m_Color});
    const LOGBRUSH oldBrush = dc->SelectBrush({BS_NULL, 0, 0});

    constexpr int kRoom = 25;
    const double xStep = m_XAxis.CalcAutoStep(kRoom);
    const double yStep = m_LeftAxis.CalcAutoStep(kRoom);
    // The smaller of the two steps serves both directions, so that a ring stands for one count.
    // With step 4 and maximum 10 the rings are at 4 and 8.
    const double step = xStep < yStep ? m_XAxis.CalcAutoStep(kRoom) : m_LeftAxis.CalcAutoStep(kRoom);

    const UINT oldAlign = dc->SetTextAlign(TA_BOTTOM | TA_LEFT);
    CChartLabel label(&m_LabelFont, m_LabelColor, TRANSPARENT);
    // A zero step (an axis without scale) draws no rings.
    for (double r = step; step > 0 && r <= m; r += step) {
        if (labels) {
            label.m_strText = QString::number(int(std::trunc(r)));
            label.Draw(dc, cx + 2, cy + py(r));
        }
        // Equal start and end points make Arc draw the whole ellipse.
        dc->Arc(cx - px(r), cy - py(r), cx + px(r), cy + py(r), cx + px(r), cy, cx + px(r), cy);
    }
    dc->SetTextAlign(oldAlign);
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
}

// Scales the axes to the whole rectangle, measures their labels, subtracts the margins and only
// then lays the axes out. The m_nPlot fields change only on success, but m_rcChart, the scales and
// the label sizes may already be new when FALSE is returned.
BOOL CBarChart::LayoutBars(CDC* dc, const CRect* chartRect, const CRect* outerRect, int margin,
                           const CData* series)
{
    m_rcChart = *chartRect;
    m_rcChart.DeflateRect(margin, margin);
    CRect r;
    if (m_bReserveRightTop && !m_bReserveLeftBottom)
        r = CRect(outerRect->left, outerRect->top, m_rcChart.Width(), m_rcChart.Height());
    else if (!m_bReserveRightTop && !m_bReserveLeftBottom)
        r = *outerRect;
    else
        r = WorkingRect(outerRect, margin);
    if (r.IsRectEmpty())
        return FALSE;

    double lo = 0.0;
    double hi = 10.0;
    if (series && series->GetSize() > 0) {
        const int first = int(std::trunc(m_XAxis.m_dMin));
        // The last class starts one below the axis maximum: a range of 0 to 8 reads entries 0 and
        // 7.
        const int last = int(std::trunc(m_XAxis.m_dMax - 1));
        const auto* categories = dynamic_cast<const CCategorySource*>(series);
        if (!categories) {
            lo = series->GetX(first);
            hi = series->GetX(last);
        } else if (m_XAxis.GetStyle(AXIS_RULE_MASK) == AXIS_RULE_CAT1) {
            lo = categories->GetCategory(1, first);
            hi = categories->GetCategory(3, last);
        } else {
            lo = categories->GetCategory(2, first);
            hi = categories->GetCategory(2, last);
        }
    }
    m_XAxis.CalcScale(r.Width(), r.Height());
    m_LeftAxis.CalcScale(r.Width(), r.Height());
    m_XAxis.CalcSize(dc, &m_LabelFont, lo, hi);
    m_LeftAxis.CalcSize(dc, &m_LabelFont, 0, 0);
    auto titleHeight = [&](const CAxis& a) {
        return a.m_strTitle.isEmpty() ? 0 : dc->GetTextExtent(&m_TitleFont, a.m_strTitle).cy;
    };
    const CSize xLabel = m_XAxis.m_szLabel;
    const CSize leftLabel = m_LeftAxis.m_szLabel;
    const CSize xTick = m_XAxis.m_szMajorTick;
    // Leaves room for half an X label beyond the plot's edge. With a left label 30, an X label 50
    // and a tick 6 wide this is max(30, 25) + 6 + 4 = 40, and the right margin is 25 + 8 = 33.
    const int left = std::max(leftLabel.cx, xLabel.cx / 2) + xTick.cx + 4;
    const int right = xLabel.cx / 2 + 8;
    const int top = titleHeight(m_LeftAxis) + 4;
    const int bottom = std::max(xLabel.cy, leftLabel.cy / 2) + xTick.cy + titleHeight(m_XAxis) + 4;

    const int width = std::abs(r.Width());
    const int height = std::abs(r.Height());
    // At least 2 pixels must remain: margins of 73 fail at width 74 and pass at 75.
    if (left + right + 1 >= width || top + bottom + 1 >= height)
        return FALSE;
    const int plotWidth = width - left - right;
    const int plotHeight = height - top - bottom;
    if (plotWidth <= 2 * xLabel.cx || plotHeight <= xLabel.cy)
        return FALSE;
    m_nPlotWidth = plotWidth;
    m_nPlotHeight = plotHeight;
    m_nPlotX = r.left + left;
    m_nPlotY = r.top + top;
    m_XAxis.Layout(xLabel.cx, xLabel.cy, m_nPlotX, m_nPlotY, plotWidth, plotHeight, TRUE);
    m_LeftAxis.Layout(leftLabel.cx, leftLabel.cy, m_nPlotX, m_nPlotY, plotWidth, plotHeight, TRUE);
    CRect plot;
    GetPlotRect(&plot);
    // The markers can be bounded only now that the plot rectangle is final.
    for (CQamDragger& marker : m_Markers)
        marker.SetBounds(plot, series, 0);
    return TRUE;
}
