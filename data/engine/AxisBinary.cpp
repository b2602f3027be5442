/*
 * Scales and draws an axis with two states per channel. SetSubAxisCount divides the length by
 * filling m_dBases and m_dHeights with fractions; Draw turns these into ticks through
 * FractionToPixel, and ValueToPixelSub places curve values with the same arrays. As fractions they
 * need no update when m_nLength changes.
 */
#include "data/engine/AxisBinary.h"

#include "data/engine/ChartLabel.h"
#include "data/engine/DC.h"

#include <algorithm>
#include <cmath>

CAxisBinary::CAxisBinary()
{
    // The same layout as SetSubAxisCount(1): 0.9 high, with a gap of 0.1 / 2 = 0.05 on either
    // side.
    m_dHeights[0] = 0.9;
    m_dBases[0] = 0.05;
}

void CAxisBinary::CalcSize(CDC* dc, const LOGFONT* font, double, double)
{
    m_szLabel = dc->GetTextExtent(font, m_strHigh);
    m_szMinorTick = {m_szLabel.cy / 4, m_szLabel.cy / 4};
    m_szMajorTick = {m_szLabel.cy / 2, m_szLabel.cy / 2};
}

int CAxisBinary::ValueToPixel(double v) const
{
    // Values are 0 or 1; anything else (huge, not a number) stays near the axis.
    const double whole = std::trunc(v);
    // NaN is unequal to itself and gives 0; the limit of 2 comes before the cast because int() of
    // a huge double is undefined.
    const int step = whole > 2 ? 2 : whole < -2 ? -2 : whole == whole ? int(whole) : 0;
    const int p = step * m_nLength;
    return GetStyle(AXIS_ORIENT_MASK) == AXIS_VERT_UP ? -p : p;
}

int CAxisBinary::FractionToPixel(double fraction) const
{
    const int p = int(fraction * m_nLength);
    return GetStyle(AXIS_ORIENT_MASK) == AXIS_VERT_UP ? -p : p;
}

void CAxisBinary::Draw(CDC* dc, const LOGFONT* labelFont, COLORREF colour, const LOGFONT* titleFont,
                       COLORREF titleColour, const CRect* chartRect)
{
    if (!m_bShow)
        return;
    const LOGPEN oldPen = dc->SelectPen({PS_SOLID, 1, colour});
    const CPoint end = GetOrigin() + ValueToOffset(1.0);
    dc->MoveTo(m_nOrgX, m_nOrgY);
    dc->LineTo(end.x, end.y);
    const int labelCy = dc->GetTextExtent(labelFont, QStringLiteral("0")).cy;
    const sLabelOffsets o = CalcLabelOffsets(labelCy, end);
    const UINT oldAlign = dc->SetTextAlign(o.textAlign);
    CChartLabel label(labelFont, colour, TRANSPARENT);
    auto tick = [&](int px, const QString& text) {
        DrawTick(dc, px, o.majorTick);
        label.m_strText = text;
        const CSize along = IsVertical() ? CSize(0, px) : CSize(px, 0);
        const CSize at = along + o.majorTick + o.labelOffset;
        label.Draw(dc, m_nOrgX + at.cx, m_nOrgY + at.cy);
    };
    // m_nChannels is a public field, so it is clamped again to the 16 entries of the arrays.
    for (int c = 0; c < std::clamp(m_nChannels, 0, 16); ++c) {
        tick(FractionToPixel(m_dBases[c]), m_strLow);
        tick(FractionToPixel(m_dBases[c] + m_dHeights[c]), m_strHigh);
    }
    dc->SetTextAlign(oldAlign);
    DrawTitle(dc, titleFont, titleColour, chartRect, 1.0);
    dc->SelectPen(oldPen);
}

void CAxisBinary::SetSubAxisCount(int n)
{
    n = std::clamp(n, 0, 16);
    m_nChannels = n;
    for (int k = 0; k < n; ++k) {
        // For n = 2 the heights are 0.45 and the bases 0.033 and 0.517, so the second channel ends
        // at 0.967. With n = 0 the loop is skipped and nothing is divided by zero.
        m_dHeights[k] = 0.9 / n;
        m_dBases[k] = k * 0.9 / n + (k + 1) * 0.1 / (n + 1);
    }
}

int CAxisBinary::ValueToPixelSub(double v, int k) const
{
    if (k < 0 || k >= std::clamp(m_nChannels, 0, 16))
        return 0;
    const int p = int(std::lround(m_nLength * m_dBases[k] + m_dHeights[k] * m_nLength * v));
    return GetStyle(AXIS_ORIENT_MASK) != 0 ? -p : p;
}
