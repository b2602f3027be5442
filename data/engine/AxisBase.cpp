/*
 * Places an axis in its plot rectangle and turns its style bits into tick, label and title
 * geometry. Layout sets the origin, length and tick sizes that the other methods read, so it has
 * to run first. The derived class supplies a signed pixel offset, which is applied to x or y
 * depending on orientation. For automatic titles, CalcLabelOffsets stores the anchor that
 * DrawTitle later uses.
 */
#include "data/engine/AxisBase.h"

#include "data/engine/ChartLabel.h"
#include "data/engine/DC.h"

void CAxisBase::Layout(int labelCx, int labelCy, int left, int top, int width, int height, BOOL shown)
{
    (void)labelCx;
    m_bShow = shown;
    // A label height of 16 gives minor ticks of 4 pixels and major ticks of 8.
    m_szMinorTick = {labelCy / 4, labelCy / 4};
    m_szMajorTick = {labelCy / 2, labelCy / 2};
    const DWORD pos = GetStyle(AXIS_POS_MASK);
    if (!IsVertical()) {
        m_nOrgX = left;
        m_nOrgY = pos == AXIS_POS_FAR ? top : pos == AXIS_POS_CENTRE ? top + height / 2 : top + height;
        m_nLength = width;
    } else {
        // An upward axis starts at the bottom, matching the negative offsets its values get.
        m_nOrgY = GetStyle(AXIS_ORIENT_MASK) == AXIS_VERT_UP ? top + height : top;
        m_nOrgX = pos == AXIS_POS_FAR ? left : pos == AXIS_POS_CENTRE ? left + width / 2 : left + width;
        m_nLength = height;
    }
}

CSize CAxisBase::ValueToOffset(double v) const
{
    const int p = ValueToPixel(v);
    return IsVertical() ? CSize(0, p) : CSize(p, 0);
}

sLabelOffsets CAxisBase::CalcLabelOffsets(int labelCy, CPoint axisEnd)
{
    const CSize q = m_szMinorTick;
    const CSize h = m_szMajorTick;
    const DWORD side = GetStyle(AXIS_SIDE_MASK);
    sLabelOffsets o;
    // The title goes to the axis end unless a horizontal side below moves it to the middle, clear
    // of ticks and labels.
    CPoint anchor = axisEnd;
    if (IsVertical()) {
        const int dir = side == AXIS_SIDE_0 ? 1 : -1;
        o.minorTick = {dir * q.cx, 0};
        o.majorTick = {dir * h.cx, 0};
        o.labelOffset = {side == AXIS_SIDE_2 ? -2 : 2, labelCy / 2};
        o.textAlign = TA_BOTTOM | (side == AXIS_SIDE_0 ? TA_LEFT : TA_RIGHT);
    } else if (side == AXIS_SIDE_2) {
        o.minorTick = {0, -q.cy};
        o.majorTick = {0, -h.cy};
        o.textAlign = TA_BASELINE | TA_CENTER;
        anchor = {m_nOrgX + m_nLength / 2, m_nOrgY - labelCy - h.cy};
    } else {
        o.minorTick = {0, q.cy};
        o.majorTick = {0, h.cy};
        o.textAlign = TA_TOP | (side == AXIS_SIDE_1 ? TA_RIGHT : TA_CENTER);
        if (side == AXIS_SIDE_0)
            anchor = {m_nOrgX + m_nLength / 2, m_nOrgY + labelCy + h.cy};
    }
    // With manual placement these fields hold the per-mille position, which must not be
    // overwritten.
    if (m_bAutoTitle) {
        m_nTitleX = anchor.x;
        m_nTitleY = anchor.y;
    }
    return o;
}

void CAxisBase::DrawTick(CDC* dc, int offset, CSize tick) const
{
    const CPoint p = IsVertical() ? CPoint(m_nOrgX, m_nOrgY + offset) : CPoint(m_nOrgX + offset, m_nOrgY);
    dc->MoveTo(p.x, p.y);
    dc->LineTo(p.x + tick.cx, p.y + tick.cy);
}

void CAxisBase::DrawTitle(CDC* dc, const LOGFONT* titleFont, COLORREF titleColour, const CRect* chartRect,
                          double divisor) const
{
    if (m_strTitle.isEmpty())
        return;
    CChartLabel label(titleFont, titleColour, TRANSPARENT);
    // A title "Counts" with divisor 1000 reads "Counts [x1000]".
    label.m_strText = divisor > 1.0 ? QStringLiteral("%1 [x%2]").arg(m_strTitle).arg(int(divisor)) : m_strTitle;
    const DWORD pos = GetStyle(AXIS_POS_MASK);
    UINT align;
    if (!IsVertical())
        align = pos == AXIS_POS_FAR ? (TA_BOTTOM | TA_CENTER)
                : pos == AXIS_POS_CENTRE ? (TA_TOP | TA_RIGHT) : (TA_TOP | TA_CENTER);
    else
        align = pos == AXIS_POS_EDGE ? (TA_BOTTOM | TA_RIGHT) : (TA_BOTTOM | TA_LEFT);
    int x = m_nTitleX;
    int y = m_nTitleY;
    if (!m_bAutoTitle && chartRect) {
        const CSize size = label.GetExtent(dc);
        const int h = chartRect->Height() - size.cy;
        align = TA_BOTTOM | TA_LEFT;
        // Per-mille of the free space: in a chart 600 wide, a title 100 wide at 500 starts 250
        // from the left. Vertically, 0 is the bottom and 1000 the top; the text height is added
        // because y is the text's bottom edge.
        x = chartRect->left + int((chartRect->Width() - size.cx) / 1000.0 * m_nTitleX);
        y = chartRect->top + h - int(h / 1000.0 * m_nTitleY) + size.cy;
    }
    const UINT oldAlign = dc->SetTextAlign(align);
    label.Draw(dc, x, y);
    dc->SetTextAlign(oldAlign);
}
