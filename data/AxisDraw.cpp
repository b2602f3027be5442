// Drawing of the numeric axis: line, ticks, labels, title and grid.
#include "data/Axis.h"

#include "data/CategorySource.h"
#include "data/ChartLabel.h"
#include "data/DC.h"
#include "data/Data.h"

#include <algorithm>
#include <cmath>

namespace {
// The largest whole power of ten a double can hold, so the decade loops stay bounded however wide
// the range is.
constexpr int kMaxDecade = 308;
// Below the int maximum of about 2.1e9, so a tick number that passes the test can be cast to int.
constexpr double kMaxTickNumber = 1e9;
} // namespace

// Picks the label by priority: the caller's texts, then a value looked up in the data, then the
// tick value itself. t is in resolution units, so t = 30 at resolution 10 is tick number 3.
QString CAxis::TickText(double t, double value, const CData* data, const QStringList* texts, bool* present) const
{
    *present = true;
    // The tick's number; a resolution that a damaged file made tiny (or a
    // tick beyond every number) gives a number no label or point has.
    const double tick = std::trunc(t / m_dResolution);
    const int k = std::fabs(tick) < kMaxTickNumber ? int(tick) : -1;
    if (texts) {
        // Without a text for this tick, present goes false and DrawLinear leaves the label out,
        // though the tick itself is already drawn.
        if (k >= 0 && k < texts->size())
            return texts->at(k);
        *present = false;
        return {};
    }
    if (data && data->GetSize() > 0) {
        const DWORD rule = GetStyle(AXIS_RULE_MASK);
        const auto* categories = dynamic_cast<const CCategorySource*>(data);
        // The tick number serves as a point index here, and the category or x value found there
        // replaces the axis value as the label.
        if (rule == AXIS_RULE_CAT1 && categories)
            value = categories->GetCategory(1, k);
        else if (rule == AXIS_RULE_CAT2 && categories)
            value = categories->GetCategory(2, k);
        else
            value = data->GetX(k);
    }
    // FormatLabel may write through the pointer, so it gets a copy. Starting from the count
    // CalcSize found gives the decimal labels of one axis the same number of decimals.
    int decimals = m_nDecimals;
    return FormatLabel(value, &decimals);
}

// Relies on the range, step, resolution and origin left by SetRange, CalcSize and Layout. The pen
// and text alignment of the device context are put back before returning.
void CAxis::Draw(CDC* dc, const LOGFONT* labelFont, COLORREF colour, const LOGFONT* titleFont,
                 COLORREF titleColour, const CRect* chartRect, const CData* data, const QStringList* texts)
{
    if (!m_bShow)
        return;
    const LOGPEN oldPen = dc->SelectPen({PS_SOLID, 1, colour});
    const CPoint end = GetOrigin() + ValueToOffset(m_dMax);
    dc->MoveTo(m_nOrgX, m_nOrgY);
    dc->LineTo(end.x, end.y);
    const int labelCy = dc->GetTextExtent(labelFont, QStringLiteral("0")).cy;
    // This also writes the automatic title anchor, so it has to run before DrawTitle below.
    const sLabelOffsets o = CalcLabelOffsets(labelCy, end);
    const UINT oldAlign = dc->SetTextAlign(o.textAlign);
    if (IsLog())
        DrawLog(dc, labelFont, colour, o);
    else
        DrawLinear(dc, labelFont, colour, o, data, texts);
    dc->SetTextAlign(oldAlign);
    DrawTitle(dc, titleFont, titleColour, chartRect, m_dDivisor);
    dc->SelectPen(oldPen);
}

// Positions are in decades and labels show the value itself: the tick at position 2 is labelled
// 100.
void CAxis::DrawLog(CDC* dc, const LOGFONT* labelFont, COLORREF colour, const sLabelOffsets& o)
{
    CChartLabel label(labelFont, colour, TRANSPARENT);
    auto tickWithLabel = [&](double pos, double value) {
        const int px = ValueToPixel(pos);
        DrawTick(dc, px, o.majorTick);
        // Reset for every label, because FormatLabel returns the count it used here and the next
        // value may need another.
        int d = -1;
        label.m_strText = FormatLabel(value, &d);
        const CSize at = ValueToOffset(pos) + o.majorTick + o.labelOffset;
        label.Draw(dc, m_nOrgX + at.cx, m_nOrgY + at.cy);
    };
    const int n = m_bAutoStep ? 9 : m_nDivisions;
    const int last = int(std::min<double>(std::trunc(m_dMax + 0.9999999), kMaxDecade));
    for (int i = 0; i <= last; ++i) {
        if (m_dMin <= i && i <= m_dMax)
            tickWithLabel(i, std::pow(10.0, i));
        // Splits the stretch up to the next power of ten into n + 1 equal parts. With n = 4 and i
        // = 0, d is 2 and the ticks are 2, 4, 6 and 8; with i = 1 they are 20, 40, 60 and 80.
        const double d = std::pow(10.0, i + 1) / (n + 1);
        for (int k = 1; k <= n; ++k) {
            const double pos = std::log10(k * d);
            if (pos < m_dMin)
                continue;
            // Positions grow with k, so the first one past the maximum ends this decade.
            if (pos > m_dMax)
                break;
            tickWithLabel(pos, k * d);
        }
    }
}

// Walks the ticks in resolution units (t) and converts each to an axis value (v). For 0 .. 100
// with step 20 and resolution 10, t runs 0, 200, ... 1000 and v runs 0, 20, ... 100.
void CAxis::DrawLinear(CDC* dc, const LOGFONT* labelFont, COLORREF colour, const sLabelOffsets& o,
                       const CData* data, const QStringList* texts)
{
    const double step = DirectedStep();
    const double stepUnits = step * m_dResolution;
    // The negated test also stops on a step that is not a number; a zero step would stack the
    // ticks on one spot.
    if (!(std::abs(stepUnits) > 0) || !std::isfinite(stepUnits))
        return;
    CChartLabel label(labelFont, colour, TRANSPARENT);
    const bool endLabel = GetStyle(AXIS_END_LABEL) != 0;
    const double t0 = TickStart(step);
    const double end = std::trunc((m_dMax - m_dTickShift) * m_dResolution);
    const int endPixel = ValueToPixel(end / m_dResolution + m_dTickShift);
    // Two thirds of the high label's size along the axis: the space kept free around the end
    // label.
    const int endRoom = 2 * (IsVertical() ? m_szHighLabel.cy : m_szHighLabel.cx) / 3;
    const double minorSpacing = step / (m_nMinorTicks + 1);
    const double middleSpacing = step / (m_nMiddleTicks + 1);
    bool endReached = false;
    const int maxTicks = TickLimit();
    for (int i = 0; i < maxTicks; ++i) {
        // Computed from i rather than added up, so rounding errors do not build up along the axis.
        double t = t0 + i * stepUnits;
        double v = t / m_dResolution + m_dTickShift;
        bool last = false;
        if (CompareToRange(v, m_dMin, m_dMax) == 2) {
            if (endReached || (t > end && !endLabel))
                break;
            // The step overshot the maximum, so this last tick is pulled back onto it. For 0 .. 90
            // with step 20, the tick after 80 would be 100 and becomes 90.
            t = end;
            v = t / m_dResolution + m_dTickShift;
            last = true;
        }
        if (t >= end)
            endReached = true;
        if (CompareToRange(v, m_dMin, m_dMax) == 0) {
            const int px = ValueToPixel(v);
            DrawTick(dc, px, o.majorTick);
            bool present = false;
            label.m_strText = TickText(t, v, data, texts, &present);
            const int distance = std::abs(px - endPixel);
            // A distance of 0 is the end tick itself, which keeps its label; close neighbours lose
            // theirs but keep their tick.
            const bool crowded = endLabel && distance != 0 && distance <= endRoom;
            if (present && !crowded) {
                const CSize at = ValueToOffset(v) + o.majorTick + o.labelOffset;
                label.Draw(dc, m_nOrgX + at.cx, m_nOrgY + at.cy);
            }
            for (int k = 1; k <= m_nMinorTicks; ++k) {
                // The interval after the last major tick can run past the axis end, hence the
                // range test on each subdivision.
                const double mv = v + k * minorSpacing;
                if (CompareToRange(mv, m_dMin, m_dMax) == 0)
                    DrawTick(dc, ValueToPixel(mv), o.minorTick);
            }
            for (int k = 1; k <= m_nMiddleTicks; ++k) {
                const double mv = v + k * middleSpacing;
                // Middle ticks have the length of major ones but no label. With step 10, nine
                // minor ticks and one middle tick, the long one falls on the fifth minor tick.
                if (CompareToRange(mv, m_dMin, m_dMax) == 0)
                    DrawTick(dc, ValueToPixel(mv), o.majorTick);
            }
        }
        if (last)
            break;
    }
}

// Lines run right from a vertical axis and up from a horizontal one, starting at the axis line.
void CAxis::GridLine(CDC* dc, double v, int plotWidth, int plotHeight)
{
    const int px = ValueToPixel(v);
    if (IsVertical()) {
        dc->MoveTo(m_nOrgX, m_nOrgY + px);
        dc->LineTo(m_nOrgX + plotWidth, m_nOrgY + px);
    } else {
        dc->MoveTo(m_nOrgX + px, m_nOrgY);
        dc->LineTo(m_nOrgX + px, m_nOrgY - plotHeight);
    }
}

// Depends on m_bGrid and not on m_bShow, so a hidden axis can still have a grid. Needs the same
// layout state as Draw.
void CAxis::DrawGrid(CDC* dc, const LOGPEN& majorPen, const LOGPEN& minorPen, int plotWidth, int plotHeight)
{
    if (!m_bGrid)
        return;
    const LOGPEN oldPen = dc->GetPen();
    auto strictlyInside = [&](double v) { return CompareToRange(v, m_dMin, m_dMax) == 0 && v != m_dMin && v != m_dMax; };

    if (IsLog()) {
        const int n = m_bAutoStep ? 9 : m_nDivisions;
        // Taking the smaller and larger end makes this work for descending ranges too;
        // strictlyInside drops the surplus lines.
        const int first = int(std::max<double>(std::floor(std::min(m_dMin, m_dMax)) - 1, -kMaxDecade));
        const int last = int(std::min<double>(std::ceil(std::max(m_dMin, m_dMax)), kMaxDecade));
        for (int i = first; i <= last; ++i) {
            dc->SelectPen(majorPen);
            if (strictlyInside(i))
                GridLine(dc, i, plotWidth, plotHeight);
            dc->SelectPen(minorPen);
            for (int k = 1; k <= n; ++k) {
                const double pos = std::log10(k * std::pow(10.0, i + 1) / (n + 1));
                if (strictlyInside(pos))
                    GridLine(dc, pos, plotWidth, plotHeight);
            }
        }
        dc->SelectPen(oldPen);
        return;
    }

    const double step = DirectedStep();
    const double stepUnits = step * m_dResolution;
    if (!(std::abs(stepUnits) > 0) || !std::isfinite(stepUnits))
        return;
    const double t0 = TickStart(step);
    const double end = std::trunc((m_dMax - m_dTickShift) * m_dResolution);
    const double minorSpacing = step / (m_nMinorGrid + 1);
    const int maxTicks = TickLimit();
    for (int i = 0; i < maxTicks; ++i) {
        const double t = t0 + i * stepUnits;
        // Stops before the maximum in either direction, so no major line falls on the axis end.
        if (step > 0 ? t >= end : t <= end)
            break;
        const double v = t / m_dResolution + m_dTickShift;
        // On an ascending axis without tick shift, the first tick lies at or before the minimum
        // and gets no major line, but its minor lines may be inside. With minimum 7, step 5 and
        // four minor lines, the tick is at 5 and lines appear at 8 and 9.
        if (i > 0) {
            dc->SelectPen(majorPen);
            GridLine(dc, v, plotWidth, plotHeight);
        }
        dc->SelectPen(minorPen);
        for (int k = 1; k <= m_nMinorGrid; ++k) {
            const double mv = v + k * minorSpacing;
            if (strictlyInside(mv))
                GridLine(dc, mv, plotWidth, plotHeight);
        }
    }
    dc->SelectPen(oldPen);
}
