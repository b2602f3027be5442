/*
 * Plots tracks by scaling their points with m_dScale, testing them against the open axis ranges
 * and mapping them to pixels. The polyline, the cursor cross and the free line share MapPoint, so
 * they stay aligned as long as the scale and the axes do not change between the calls.
 */
#include "data/engine/TrackChart.h"

#include "data/engine/DC.h"
#include "data/engine/Data.h"

#include <algorithm>

namespace {

bool StrictlyBetween(double v, double a, double b)
{
    // The limits may come in either order, as on a reversed axis; a value equal to a limit counts
    // as outside.
    return v > std::min(a, b) && v < std::max(a, b);
}

constexpr int kThinAbove = 100000;

} // namespace

CTrackChart::CTrackChart() : CChart(TrackChart), m_Cross(0, 1, R2_COPYPEN)
{
    // R2_NOT inverts the pixels below, so drawing the same cross a second time restores them.
    m_Cross.m_nROP2 = R2_NOT;
    m_LeftAxis.SetStyle(AXIS_VERT_DOWN, AXIS_ORIENT_MASK);
}

CPoint CTrackChart::MapPoint(double x, double y) const
{
    return {m_XAxis.m_nOrgX + m_XAxis.ValueToPixel(x), m_LeftAxis.m_nOrgY + m_LeftAxis.ValueToPixel(y)};
}

bool CTrackChart::IsInside(double x, double y) const
{
    return StrictlyBetween(x, m_XAxis.m_dMin, m_XAxis.m_dMax) &&
           StrictlyBetween(y, m_LeftAxis.m_dMin, m_LeftAxis.m_dMax);
}

void CTrackChart::DrawTrack(CDC* dc, const CData* track, WORD penStyle, WORD penWidth, COLORREF colour)
{
    const int n = track ? track->GetSize() : 0;
    if (n <= 0)
        return;
    const LOGPEN trackPen{penStyle, penWidth, colour};
    const LOGPEN oldPen = dc->SelectPen(trackPen);
    // A track of 100000 points is drawn in full, one of 100001 with 20001 points.
    const int stride = n > kThinAbove ? 5 : 1;
    bool first = true;
    for (int i = 0; i < n; i += stride) {
        const double x = track->GetX(i) * m_dScale;
        const double y = track->GetY(i) * m_dScale;
        if (!IsInside(x, y))
            continue;
        const CPoint p = MapPoint(x, y);
        if (!first) {
            dc->LineTo(p.x, p.y);
            continue;
        }
        first = false;
        if (m_bStartMarker) {
            dc->SelectPen({PS_SOLID, 1, 0});
            dc->Ellipse(p.x - 3, p.y - 3, p.x + 3, p.y + 3);
            dc->SelectPen(trackPen);
        }
        // The first inside point sets the pen position from which the later LineTo calls continue.
        dc->MoveTo(p.x, p.y);
    }
    dc->SelectPen(oldPen);
}

void CTrackChart::DrawTrackPoint(CDC* dc, const CData* track, int index, BOOL erase)
{
    if (!track || index < 0 || index >= track->GetSize())
        return;
    const double x = track->GetX(index) * m_dScale;
    const double y = track->GetY(index) * m_dScale;
    if (!IsInside(x, y))
        return;
    const CPoint p = MapPoint(x, y);
    m_Cross.Draw(dc, p.x, p.y, erase);
}

void CTrackChart::DrawLine(CDC* dc, int x1, int y1, int x2, int y2, COLORREF colour)
{
    // The ends are not range-checked, so the line may leave the plot.
    const CPoint a = MapPoint(x1 * m_dScale, y1 * m_dScale);
    const CPoint b = MapPoint(x2 * m_dScale, y2 * m_dScale);
    const LOGPEN oldPen = dc->SelectPen({PS_SOLID, 1, colour});
    dc->MoveTo(a.x, a.y);
    dc->LineTo(b.x, b.y);
    dc->SelectPen(oldPen);
}
