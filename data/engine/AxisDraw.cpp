// Drawing of the numeric axis: line, ticks, labels, title and grid.
#include "data/engine/Axis.h"

#include "data/engine/CategorySource.h"
#include "data/engine/ChartLabel.h"
#include "data/engine/DC.h"
#include "data/engine/Data.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The largest whole decade a double holds, 1e308; the cap also keeps the casts to int in range.
constexpr int kMaxDecade = 308;
constexpr double kMaxTickNumber = 1e9;

// A tick label waiting to be drawn: its text, where it is drawn and the
// stretch of the axis it covers (pixels along the axis, from <= to).
struct TickLabel {
    QString text;
    CPoint at;
    int from = 0;
    int to = 0;
};

// Measures the space between the two stretches, in either order; it is negative when they overlap.
// Stretches 0..20 and 23..40 are 23 - 20 = 3 apart, too close for a gap of 4.
bool TooClose(const TickLabel& a, const TickLabel& b, int gap)
{
    return std::max(a.from, b.from) - std::min(a.to, b.to) < gap;
}

// The labels to draw: the first, the last and every stride-th one between,
// with the smallest stride at which no two drawn labels come closer than
// gap. Labels that a stride leaves out still have their ticks.
std::vector<const TickLabel*> SpacedLabels(const std::vector<TickLabel>& labels, int gap)
{
    // The result points into labels, which must outlive it unchanged.
    const std::size_t n = labels.size();
    std::vector<const TickLabel*> kept;
    // Five labels 20 pixels wide, starting every 15 pixels, overlap at stride 1; stride 2 keeps
    // those at 0, 30 and 60, which are 10 apart and pass a gap of 4. At stride n only the first
    // label is left, plus the last if it fits, so some stride succeeds. An empty list passes
    // through once and returns empty.
    for (std::size_t stride = 1; stride <= std::max<std::size_t>(n, 1); ++stride) {
        kept.clear();
        for (std::size_t i = 0; i < n; i += stride)
            kept.push_back(&labels[i]);
        if (n > 1 && kept.back() != &labels[n - 1]) {
            // The last label takes the place of the strided ones it would touch.
            while (kept.size() > 1 && TooClose(*kept.back(), labels[n - 1], gap))
                kept.pop_back();
            // The first label is never popped; if the last touches even that one, the last is left
            // out.
            if (kept.size() > 1 || !TooClose(*kept.back(), labels[n - 1], gap))
                kept.push_back(&labels[n - 1]);
        }
        bool apart = true;
        for (std::size_t i = 1; i < kept.size() && apart; ++i)
            apart = !TooClose(*kept[i - 1], *kept[i], gap);
        if (apart)
            return kept;
    }
    return kept;
}

// The tick labels of one axis, gathered while the ticks are drawn and drawn
// at the end so that labels that would run into each other are left out.
class LabelRow {
public:
    // textAlign must be the alignment selected in dc while Draw runs, since Add computes the
    // stretches from it.
    LabelRow(CDC* dc, const LOGFONT* font, COLORREF colour, UINT textAlign, bool vertical)
        : m_dc(dc), m_label(font, colour, TRANSPARENT), m_nAlign(textAlign), m_bVertical(vertical)
    {
    }

    // A label drawn at at in the row's alignment.
    void Add(const QString& text, CPoint at)
    {
        m_label.m_strText = text;
        const CSize extent = m_label.GetExtent(m_dc);
        // Neighbouring labels keep a quarter of the text height apart.
        m_nGap = std::max(m_nGap, extent.cy / 4);
        TickLabel label{text, at, 0, 0};
        if (m_bVertical) {
            label.from = (m_nAlign & TA_VMASK) == TA_TOP ? at.y : at.y - extent.cy;
            label.to = label.from + extent.cy;
        } else {
            const UINT h = m_nAlign & TA_HMASK;
            label.from = h == TA_CENTER ? at.x - extent.cx / 2 : h == TA_RIGHT ? at.x - extent.cx : at.x;
            label.to = label.from + extent.cx;
        }
        m_labels.push_back(std::move(label));
    }

    // Draws the labels that keep their distance from each other.
    void Draw()
    {
        for (const TickLabel* l : SpacedLabels(m_labels, m_nGap)) {
            m_label.m_strText = l->text;
            m_label.Draw(m_dc, l->at.x, l->at.y);
        }
    }

private:
    CDC* m_dc;
    CChartLabel m_label;
    UINT m_nAlign;
    bool m_bVertical;
    int m_nGap = 2;
    std::vector<TickLabel> m_labels;
};
} // namespace

// t counts in resolution units, so t = 30 at a resolution of 10 is number 3. texts win over data;
// without either, value itself is formatted. Only a number outside texts clears present, and
// DrawLinear then draws the tick without a label.
QString CAxis::TickText(double t, double value, const CData* data, const QStringList* texts, bool* present) const
{
    *present = true;
    // The tick's number; a resolution that a damaged file made tiny (or a
    // tick beyond every number) gives a number no label or point has.
    const double tick = std::trunc(t / m_dResolution);
    // The comparison also fails for NaN and infinity, which a zero resolution gives, so those
    // become -1 and never reach the cast.
    const int k = std::fabs(tick) < kMaxTickNumber ? int(tick) : -1;
    if (texts) {
        if (k >= 0 && k < texts->size())
            return texts->at(k);
        *present = false;
        return {};
    }
    if (data && data->GetSize() > 0) {
        const DWORD rule = GetStyle(AXIS_RULE_MASK);
        const auto* categories = dynamic_cast<const CCategorySource*>(data);
        if (rule == AXIS_RULE_CAT1 && categories)
            value = categories->GetCategory(1, k);
        else if (rule == AXIS_RULE_CAT2 && categories)
            value = categories->GetCategory(2, k);
        else
            value = data->GetX(k);
    }
    int decimals = m_nDecimals;
    return FormatLabel(value, &decimals);
}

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
    const sLabelOffsets o = CalcLabelOffsets(labelCy, end);
    // This alignment stays selected while ticks and labels are drawn, because LabelRow::Draw
    // depends on it, and is put back before the title.
    const UINT oldAlign = dc->SetTextAlign(o.textAlign);
    if (IsLog())
        DrawLog(dc, labelFont, colour, o);
    else
        DrawLinear(dc, labelFont, colour, o, data, texts);
    dc->SetTextAlign(oldAlign);
    DrawTitle(dc, titleFont, titleColour, chartRect, m_dDivisor);
    dc->SelectPen(oldPen);
}

// Positions on a log axis are decimal logarithms: m_dMin and m_dMax are decades, while the label
// shows the number itself.
void CAxis::DrawLog(CDC* dc, const LOGFONT* labelFont, COLORREF colour, const sLabelOffsets& o)
{
    LabelRow labels(dc, labelFont, colour, o.textAlign, IsVertical());
    auto tickWithLabel = [&](double pos, double value) {
        const int px = ValueToPixel(pos);
        DrawTick(dc, px, o.majorTick);
        int d = -1;
        const CSize at = ValueToOffset(pos) + o.majorTick + o.labelOffset;
        labels.Add(FormatLabel(value, &d), CPoint(m_nOrgX + at.cx, m_nOrgY + at.cy));
    };
    const int n = m_bAutoStep ? 9 : m_nDivisions;
    // Rounds up to a whole decade but forgives rounding noise: 2.3 gives 3, 2.00000001 gives 2.
    // The cap comes before the cast to int.
    const int last = int(std::min<double>(std::trunc(m_dMax + 0.9999999), kMaxDecade));
    for (int i = 0; i <= last; ++i) {
        if (m_dMin <= i && i <= m_dMax)
            tickWithLabel(i, std::pow(10.0, i));
        // Splits 0 to 10^(i+1) into n + 1 equal parts: n = 4 in decade 0 gives d = 2 and ticks at
        // 2, 4, 6 and 8.
        const double d = std::pow(10.0, i + 1) / (n + 1);
        for (int k = 1; k <= n; ++k) {
            const double pos = std::log10(k * d);
            if (pos < m_dMin)
                continue;
            // Positions grow with k, so the rest of the decade lies beyond too. At i = 308 the
            // power overflows to infinity and the loop also ends here.
            if (pos > m_dMax)
                break;
            tickWithLabel(pos, k * d);
        }
    }
    labels.Draw();
}

// Works in two units: v is the axis value and t = (v - m_dTickShift) * m_dResolution. With shift
// 0.5 and resolution 10, v = 3.5 is t = 30.
void CAxis::DrawLinear(CDC* dc, const LOGFONT* labelFont, COLORREF colour, const sLabelOffsets& o,
                       const CData* data, const QStringList* texts)
{
    const double step = DirectedStep();
    const double stepUnits = step * m_dResolution;
    // The negated comparison rejects NaN along with 0; such an axis keeps its line but has no
    // ticks.
    if (!(std::abs(stepUnits) > 0) || !std::isfinite(stepUnits))
        return;
    LabelRow labels(dc, labelFont, colour, o.textAlign, IsVertical());
    const bool endLabel = GetStyle(AXIS_END_LABEL) != 0;
    const double t0 = TickStart(step);
    const double end = std::trunc((m_dMax - m_dTickShift) * m_dResolution);
    const int endPixel = ValueToPixel(end / m_dResolution + m_dTickShift);
    // Two thirds of the high label's extent along the axis: at 30 pixels, a tick up to 20 pixels
    // from the end loses its label to the end label.
    const int endRoom = 2 * (IsVertical() ? m_szHighLabel.cy : m_szHighLabel.cx) / 3;
    const double minorSpacing = step / (m_nMinorTicks + 1);
    const double middleSpacing = step / (m_nMiddleTicks + 1);
    bool endReached = false;
    const int maxTicks = TickLimit();
    for (int i = 0; i < maxTicks; ++i) {
        // Multiplied from t0 rather than summed, so rounding errors do not pile up.
        double t = t0 + i * stepUnits;
        double v = t / m_dResolution + m_dTickShift;
        bool last = false;
        // A result of 2 is taken as past the end. With maximum 10, resolution 1, no shift and
        // ticks at 0, 3, 6 and 9, the next is 12: with AXIS_END_LABEL it is moved back to 10 and
        // drawn as the last tick, otherwise the loop stops.
        if (CompareToRange(v, m_dMin, m_dMax) == 2) {
            if (endReached || (t > end && !endLabel))
                break;
            t = end;
            v = t / m_dResolution + m_dTickShift;
            last = true;
        }
        // Remembers that a regular tick met the end, so that the branch above does not draw it
        // again.
        if (t >= end)
            endReached = true;
        if (CompareToRange(v, m_dMin, m_dMax) == 0) {
            const int px = ValueToPixel(v);
            DrawTick(dc, px, o.majorTick);
            bool present = false;
            const QString text = TickText(t, v, data, texts, &present);
            const int distance = std::abs(px - endPixel);
            const bool crowded = endLabel && distance != 0 && distance <= endRoom;
            if (present && !crowded) {
                const CSize at = ValueToOffset(v) + o.majorTick + o.labelOffset;
                labels.Add(text, CPoint(m_nOrgX + at.cx, m_nOrgY + at.cy));
            }
            // With step 10 and 4 minor ticks the spacing is 10 / 5 = 2; ticks outside the range
            // are dropped one by one.
            for (int k = 1; k <= m_nMinorTicks; ++k) {
                const double mv = v + k * minorSpacing;
                if (CompareToRange(mv, m_dMin, m_dMax) == 0)
                    DrawTick(dc, ValueToPixel(mv), o.minorTick);
            }
            for (int k = 1; k <= m_nMiddleTicks; ++k) {
                const double mv = v + k * middleSpacing;
                if (CompareToRange(mv, m_dMin, m_dMax) == 0)
                    DrawTick(dc, ValueToPixel(mv), o.majorTick);
            }
        }
        if (last)
            break;
    }
    labels.Draw();
}

// Draws with the pen the caller has selected. px is an offset from the axis origin; the line runs
// right from a vertical axis and up from a horizontal one, as y grows downwards.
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

void CAxis::DrawGrid(CDC* dc, const LOGPEN& majorPen, const LOGPEN& minorPen, int plotWidth, int plotHeight)
{
    if (!m_bGrid)
        return;
    const LOGPEN oldPen = dc->GetPen();
    auto strictlyInside = [&](double v) { return CompareToRange(v, m_dMin, m_dMax) == 0 && v != m_dMin && v != m_dMax; };

    if (IsLog()) {
        const int n = m_bAutoStep ? 9 : m_nDivisions;
        // min and max allow for a reversed axis. The range may be generous, one decade below the
        // minimum, since strictlyInside drops whatever falls outside.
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
        // The comparison turns with the sign of the step, so a descending axis also stops before
        // its end.
        if (step > 0 ? t >= end : t <= end)
            break;
        const double v = t / m_dResolution + m_dTickShift;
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
