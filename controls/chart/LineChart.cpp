/*
 * Turns sample arrays into pen strokes on a chart that is already laid out. A sample passes
 * through TransformValue for the data method, AxisValue for a logarithmic axis and the pixel
 * helpers, and neighbours that share a pixel column are merged before they are stroked. Layout has
 * to run first, because the drawing methods read the axis origins, the scales and the x range
 * copied there. m_LastDrawn carries the progress of each curve from one call to the next, which
 * lets incremental drawing resume.
 */
#include "controls/chart/LineChart.h"

#include "data/engine/DC.h"
#include "data/engine/DataFilter.h"
#include "data/engine/DataGroupAttrib.h"
#include "data/engine/Regression.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// Growth and change per hour need a predecessor and a non-zero step, so sample 0 comes back plain
// with both. The factor 3600 makes hourly rates of steps counted in seconds. The index goes to
// GetY unchecked and must be valid.
float TransformValue(const CDataArray& curve, int i, const sScaleInfo& scale)
{
    const double v = curve.GetY(i);
    const int count = curve.GetRowCount();
    const double step = curve.GetStep();
    switch (scale.method) {
    case 1:
        if (count >= 2 && i >= 1 && step != 0.0) {
            // The logarithm needs positive arguments, so values not above 0 count as 1. From 100
            // to 110 with a step of 60 the result is 100 × ln(1.1) × 3600 / 60, about 572 percent
            // per hour.
            double a = curve.GetY(i - 1);
            double b = v;
            if (a <= 0)
                a = 1.0;
            if (b <= 0)
                b = 1.0;
            return float(100.0 * (std::log(b) - std::log(a)) * 3600.0 / step);
        }
        return float(v);
    case 2: {
        const auto* filter = dynamic_cast<const CDataFilter*>(&curve);
        if (!filter || curve.m_ID != 9 || filter->m_nFilterType == CDataFilter::None)
            return float(v);
        // Integer division makes the window symmetric: width 5 gives half 2 and five positions,
        // and width 4 gives the same five.
        const int half = filter->m_nFilterWidth / 2;
        CRegression r;
        r.Reset();
        for (int k = -half; k <= half; ++k) {
            const int j = filter->ClampIndex(i, k);
            // The qualified call bypasses the filter's own GetY, so the slope is fitted to the
            // base class values and not to values that are filtered already.
            r.Add(j * step + curve.m_dX0, curve.CDataArray::GetY(j));
        }
        r.Calculate();
        // The slope stays per unit of x; unlike methods 1 and 3 it is not scaled to an hour.
        return float(r.m_dSlope);
    }
    case 3:
        // From 20 to 20.5 with a step of 10 this gives 0.5 × 3600 / 10 = 180 per hour.
        if (count >= 2 && i >= 1 && step != 0.0)
            return float((v - curve.GetY(i - 1)) * 3600.0 / step);
        return float(v);
    case 4:
        return float(v * scale.factor + scale.offset);
    default:
        return float(v);
    }
}

CLineChart::CLineChart() : CChart(LineChart) {}

BOOL CLineChart::Layout(CDC* dc, const CRect* chartRect, const CRect* outerRect, int margin)
{
    // The copies are what the curve drawing tests against, and they hold until the next Layout. A
    // new range must therefore be set on the axis before this call.
    m_dXMin = m_XAxis.m_dMin;
    m_dXMax = m_XAxis.m_dMax;
    return CChart::Layout(dc, chartRect, outerRect, margin);
}

const CAxis& CLineChart::YAxisOf(const CDataItemAttrib& item)
{
    return *GetYAxis(item.m_wParam != 0);
}

// Curves bound to a hidden axis are skipped by the drawing methods, since that axis is not part of
// the current layout.
bool CLineChart::IsAxisActive(const CDataItemAttrib& item) const
{
    return item.m_wParam != 0 ? m_bShowRight : m_bShowLeft;
}

namespace {

// Value on a y axis: log10 on a logarithmic axis, the axis minimum when not
// above 0.
double AxisValue(const CAxis& axis, double v)
{
    if (!axis.IsLog())
        return v;
    // On a logarithmic axis m_dMin is itself an exponent, so it is returned without taking log10
    // again.
    return v > 0 ? std::log10(v) : axis.m_dMin;
}

int XPixel(const CAxis& x, double v)
{
    return x.m_nOrgX + x.ValueToPixel(v);
}

// v must have passed through AxisValue already; a raw value would land in the wrong place on a
// logarithmic axis.
int YPixel(const CAxis& y, double v)
{
    return y.m_nOrgY + y.ValueToPixel(v);
}

// Curves keep to the plot: lines are clipped to it.
class PlotClip {
public:
    // The corners are converted to device points and sorted, because a mapping may flip an axis.
    // QRect includes both corner points, hence the −1 after the +1: at a 1:1 mapping, plot x 10
    // and width 100 clip to columns 10 to 110.
    PlotClip(CDC* dc, const CChart& chart) : m_painter(dc->GetPainter())
    {
        if (!m_painter)
            return;
        const CPoint a = dc->LPtoDP(CPoint(chart.m_nPlotX, chart.m_nPlotY));
        const CPoint b = dc->LPtoDP(CPoint(chart.m_nPlotX + chart.m_nPlotWidth + 1,
                                           chart.m_nPlotY + chart.m_nPlotHeight + 1));
        m_painter->setClipRect(QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                                     QPoint(std::max(a.x, b.x) - 1, std::max(a.y, b.y) - 1)));
    }
    ~PlotClip()
    {
        // Clipping is switched off, not put back to an earlier state, so two of these must not be
        // nested on one painter.
        if (m_painter)
            m_painter->setClipping(false);
    }

private:
    QPainter* m_painter;
};

// Shape 0 is a square, 1 a circle and any other number a diamond, each reaching two units from the
// centre.
void DrawMarker(CDC* dc, int shape, int x, int y)
{
    switch (shape) {
    case 0:
        dc->Rectangle(x - 2, y - 2, x + 3, y + 3);
        break;
    case 1:
        dc->Ellipse(x - 2, y - 2, x + 3, y + 3);
        break;
    default:
        dc->MoveTo(x, y - 2);
        dc->LineTo(x + 2, y);
        dc->LineTo(x, y + 2);
        dc->LineTo(x - 2, y);
        dc->LineTo(x, y - 2);
        break;
    }
}

} // namespace

void CLineChart::DrawCurve(CDC* dc, const CDataArray& curve, const CDataItemAttrib& item, int style, int index)
{
    if (curve.GetRowCount() <= 0)
        return;
    DrawCurvePoints(dc, curve, item, style, -1, index);
    if (curve.DrawsRegressionLines())
        DrawRegressionLines(dc, curve, item);
}

// Fits one straight line per sample over the filter window around it and draws it from the
// window's first to its last x. A width of 1 or less has no window to fit.
void CLineChart::DrawRegressionLines(CDC* dc, const CDataArray& curve, const CDataItemAttrib& item)
{
    const auto* filter = dynamic_cast<const CDataFilter*>(&curve);
    if (!filter || filter->m_nFilterWidth <= 1 || !IsAxisActive(item))
        return;
    const CAxis& y = YAxisOf(item);
    const int half = filter->m_nFilterWidth / 2;
    const double step = curve.GetStep();
    const LOGPEN oldPen = dc->SelectPen({PS_SOLID, 1, 0x0A0A0A});
    PlotClip clip(dc, *this);
    for (int j = 0; j < curve.GetRowCount(); ++j) {
        CRegression r;
        r.Reset();
        // The line ends use the same clamping as the samples, so near the ends of the curve the
        // line gets shorter and does not run past the data.
        const int lo = filter->ClampIndex(j, -half);
        const int hi = filter->ClampIndex(j, half);
        for (int k = -half; k <= half; ++k) {
            const int i = filter->ClampIndex(j, k);
            r.Add(i * step + curve.m_dX0, curve.CDataArray::GetY(i));
        }
        r.Calculate();
        const double x1 = lo * step + curve.m_dX0;
        const double x2 = hi * step + curve.m_dX0;
        const double y1 = r.m_dSlope * x1 + r.m_dIntercept;
        const double y2 = r.m_dSlope * x2 + r.m_dIntercept;
        // A line is left out as a whole when either end lies outside the x or y range; it is not
        // cut at the border.
        if (CAxis::CompareToRange(x1, m_dXMin, m_dXMax) || CAxis::CompareToRange(x2, m_dXMin, m_dXMax) ||
            CAxis::CompareToRange(AxisValue(y, y1), y.m_dMin, y.m_dMax) ||
            CAxis::CompareToRange(AxisValue(y, y2), y.m_dMin, y.m_dMax))
            continue;
        dc->MoveTo(XPixel(m_XAxis, x1), YPixel(y, AxisValue(y, y1)));
        dc->LineTo(XPixel(m_XAxis, x2), YPixel(y, AxisValue(y, y2)));
    }
    dc->SelectPen(oldPen);
}

// Walks the samples from the resume point and strokes once per pixel column. x must ascend,
// because the first sample beyond the range ends the walk. Hidden items, hidden axes and empty
// curves return TRUE, so the caller does not move the range for them.
BOOL CLineChart::DrawCurvePoints(CDC* dc, const CDataArray& curve, const CDataItemAttrib& item, int style, int nNew,
                                 int index)
{
    const int count = curve.GetRowCount();
    if (!dc || nNew == 0 || !IsAxisActive(item) || !item.m_bVisible || count <= 0)
        return TRUE;
    if (nNew < 0)
        nNew = count;
    const CAxis& yAxis = YAxisOf(item);
    const sScaleInfo& scale = GetScaleInfo(item.m_wParam);
    const COLORREF colour = item.m_Color;
    const bool lines = item.m_wStyle1 != 0;
    const bool markers = item.m_wStyle3 != 0;
    const int shape = item.m_wStyle4;
    // An index without an entry in m_LastDrawn, such as −1, is allowed: progress is then not
    // recorded and incremental drawing starts at sample 0.
    const bool haveIndex = index >= 0 && std::size_t(index) < m_LastDrawn.size();
    const double step = curve.GetStep();

    // When nNew covers the whole curve, first is 0 and everything is drawn. Otherwise the recorded
    // point decides where to resume, not nNew, so samples that were added without being drawn are
    // caught up.
    int first = std::max(count - nNew, 0);
    if (first > 0) {
        first = haveIndex ? m_LastDrawn[std::size_t(index)] : 0;
        if (first != 0 && m_XAxis.m_dScale != 0.0 && step != 0.0) {
            // Steps back by the samples of one pixel column so that the new stroke joins the old
            // one. With 2 pixels per x unit and a step of 0.1 that is 1 / 0.2 = 5 samples. Capping
            // at count keeps the rounded number within int.
            const double perPixel = std::abs(1.0 / (m_XAxis.m_dScale * step));
            first = std::max(0, first - int(std::lround(std::min(perPixel, double(count)))));
        }
    }
    // The recorded index may exceed a curve that has become shorter since, so it is held to the
    // last sample.
    first = std::min(first, count - 1);

    const LOGPEN oldPen = dc->SelectPen({UINT(std::min<int>(item.m_wStyle2, PS_DASHDOTDOT)),
                                         std::max<int>(item.m_nLineWidth, 1), colour});
    const LOGBRUSH oldBrush = dc->SelectBrush({BS_SOLID, colour, 0});
    PlotClip clip(dc, *this);
    auto marker = [&](double x, double yv) {
        if (!markers || CAxis::CompareToRange(x, m_dXMin, m_dXMax) != 0)
            return;
        // The axis limits may stand in reverse order, and std::clamp requires lo <= hi. Markers
        // beyond the y range are held at its edge.
        const double lo = std::min(yAxis.m_dMin, yAxis.m_dMax);
        const double hi = std::max(yAxis.m_dMin, yAxis.m_dMax);
        const LOGPEN pen = dc->SelectPen({PS_SOLID, 1, colour});
        DrawMarker(dc, shape, XPixel(m_XAxis, x), YPixel(yAxis, std::clamp(yv, lo, hi)));
        dc->SelectPen(pen);
    };

    double prevX = curve.GetX(first);
    double prevY = AxisValue(yAxis, TransformValue(curve, first, scale));
    // A single sample has no segment to draw, so it shows as a diamond whatever the line and
    // marker settings are.
    if (count == 1) {
        const LOGPEN pen = dc->SelectPen({PS_SOLID, 1, colour});
        DrawMarker(dc, 2, XPixel(m_XAxis, prevX), YPixel(yAxis, prevY));
        dc->SelectPen(pen);
    }
    int prevColumn = XPixel(m_XAxis, prevX);
    double colLow = prevY;
    double colHigh = prevY;
    bool columnHasSeveral = false;
    BOOL result = TRUE;
    for (int j = first + 1; j < count; ++j) {
        const double x = curve.GetX(j);
        const int where = m_XAxis.IsInRange(prevX, x);
        if (where == 1) {
            prevX = x;
            prevColumn = XPixel(m_XAxis, x);
            continue;
        }
        if (where == 2) {
            result = FALSE;
            break;
        }
        double y = AxisValue(yAxis, TransformValue(curve, j, scale));
        const int column = XPixel(m_XAxis, x);
        // Samples in the column of the previous point only widen its low and high; nothing is
        // stroked until a sample reaches another column.
        if (column == prevColumn) {
            colLow = std::min(colLow, y);
            colHigh = std::max(colHigh, y);
            columnHasSeveral = true;
            if (haveIndex)
                m_LastDrawn[std::size_t(index)] = j;
            continue;
        }
        // Closes a column that held several samples. The range is widened by the new y; the stroke
        // runs to the extreme farther from y, and the connecting line ends at the nearer one. With
        // prevY 5, a column range of 5 to 9 and a new y of 6, the stroke goes from 5 to 9 and the
        // line ends at 5.
        if (columnHasSeveral) {
            const double lo = std::min(colLow, y);
            const double hi = std::max(colHigh, y);
            const double a = std::abs(hi - y) <= std::abs(y - lo) ? hi : lo;
            const double b = a == hi ? lo : hi;
            if (style == STYLE_LINE && lines) {
                dc->MoveTo(prevColumn, YPixel(yAxis, prevY));
                dc->LineTo(prevColumn, YPixel(yAxis, b));
            }
            y = a;
        }
        if (lines) {
            switch (style) {
            case STYLE_LINE:
                dc->MoveTo(prevColumn, YPixel(yAxis, prevY));
                dc->LineTo(column, YPixel(yAxis, y));
                break;
            case STYLE_STEP:
                // A step is drawn as a level at the new value across the interval before it; no
                // vertical edge is added.
                dc->MoveTo(prevColumn, YPixel(yAxis, y));
                dc->LineTo(column, YPixel(yAxis, y));
                break;
            case STYLE_BAR:
                if (CAxis::CompareToRange(x, m_dXMin, m_dXMax) == 0) {
                    const LOGPEN pen = dc->SelectPen({PS_SOLID, 1, colour});
                    dc->Rectangle(prevColumn, YPixel(yAxis, yAxis.m_dMin), column, YPixel(yAxis, y));
                    dc->SelectPen(pen);
                }
                break;
            default:
                break;
            }
        }
        marker(x, y);
        prevX = x;
        prevY = y;
        prevColumn = column;
        colLow = colHigh = y;
        columnHasSeveral = false;
        if (haveIndex)
            m_LastDrawn[std::size_t(index)] = j;
    }
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
    return result;
}

// Draws a square wave on sub-axis k for the track bits selected by the item's mask. An nNew larger
// than the track returns TRUE without drawing.
BOOL CLineChart::DrawBinaryItem(CDC* dc, const CDataArray& track, const CDataItemAttrib& item, int nNew)
{
    const int count = track.GetRowCount();
    const int k = item.m_nAOI;
    if (!dc || count <= 0 || m_BinaryAxis.m_nChannels <= 0 || k >= std::min(m_BinaryAxis.m_nChannels, 16))
        return TRUE;
    if (nNew < 0)
        nNew = count;
    if (nNew > count)
        return TRUE;
    // One earlier sample is included so that the new piece connects to the level already drawn.
    int first = count - nNew;
    if (first > 0)
        --first;
    // The track value is rounded to an integer and masked: value 3 with mask 2 is high, value 1
    // with mask 2 is low.
    auto level = [&](int i) { return (std::lround(track.GetY(i)) & item.m_nChannel) != 0 ? 1.0 : 0.0; };
    const int baseY = m_BinaryAxis.m_nOrgY;
    const LOGPEN oldPen = dc->SelectPen({UINT(std::min<int>(item.m_wStyle2, PS_DASHDOTDOT)),
                                         std::max<int>(item.m_nLineWidth, 1), item.m_Color});
    BOOL result = TRUE;
    bool started = false;
    int prevColumn = 0;
    double prevLevel = 0.0;
    for (int i = first; i < count; ++i) {
        const double x = track.GetX(i);
        const int where = CAxis::CompareToRange(x, m_XAxis.m_dMin, m_XAxis.m_dMax);
        if (where == 1)
            continue;
        if (where == 2) {
            result = FALSE;
            break;
        }
        const int column = XPixel(m_XAxis, x);
        const double v = level(i);
        if (started) {
            // The old level is held up to the new column and the edge is drawn there, so the level
            // of the newest value becomes visible as a line with the next sample.
            dc->MoveTo(prevColumn, baseY + m_BinaryAxis.ValueToPixelSub(prevLevel, k));
            dc->LineTo(column, baseY + m_BinaryAxis.ValueToPixelSub(prevLevel, k));
            if (v != prevLevel)
                dc->LineTo(column, baseY + m_BinaryAxis.ValueToPixelSub(v, k));
        }
        started = true;
        prevColumn = column;
        prevLevel = v;
    }
    dc->SelectPen(oldPen);
    return result;
}

// The two lists grow together, so entry n of colours belongs to line n of the texts. Without a
// visible item no box is drawn.
void CLineChart::DrawLegend(CDC* dc, const CDataGroupAttrib& attrib)
{
    if (!m_bLegend)
        return;
    QStringList texts;
    std::vector<DWORD> colours;
    for (const auto* items : {&attrib.m_Items, &attrib.m_BinItems})
        for (const auto& item : *items)
            if (item->m_bVisible) {
                texts << QStringLiteral("-- %1").arg(item->m_strName);
                colours.push_back(item->m_Color);
            }
    if (!texts.isEmpty())
        DrawInfoBox(dc, texts, &colours);
}
