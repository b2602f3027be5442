#include "image/engine/ImageAxis.h"

#include "image/engine/LUDecomp.h"
#include "platform/types/QtColor.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

IMPLEMENT_SERIAL(CImageAxis, CObject, 1)

namespace {
// Truncation towards zero; values beyond the int range (a nearly flat axis
// far outside the image) stop at its ends instead of being undefined.
int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

// The cross-hair at a reference point: arms of 7 pixels, the centre pixel
// drawn once.
void DrawCross(QPainter& painter, const CPoint& p)
{
    constexpr int kArm = 7;
    painter.drawLine(p.x, p.y - kArm, p.x, p.y - 1);
    painter.drawLine(p.x, p.y + 1, p.x, p.y + kArm);
    painter.drawLine(p.x - kArm, p.y, p.x + kArm, p.y);
}
} // namespace

void CImageAxis::Serialize(CArchive&)
{
}

bool CImageAxis::IsVertical() const
{
    return m_dSlope >= DBL_MAX;
}

BOOL CImageAxis::GetLineInRect(const CRect& image, CPoint& p1, CPoint& p2) const
{
    if (!m_bEnabled)
        return FALSE;
    const int w = image.Width();
    const int h = image.Height();
    if (w <= 0 || h <= 0)
        return FALSE;
    const double m = m_dSlope;
    if (IsVertical()) {
        if (m_x < 0 || m_x >= w)
            return FALSE;
        p1 = CPoint(m_x, 0);
        p2 = CPoint(m_x, h - 1);
        return TRUE;
    }
    // The axis height at the first and the last column: an axis that stays
    // above or below the image over its whole width does not cross it.
    const double c = m_y - m * m_x;
    const double yLast = c + m * (w - 1);
    if (std::max(c, yLast) < 0.0 || std::min(c, yLast) >= double(h))
        return FALSE;
    if (m == 0.0) {
        // Horizontal: the general steps would divide by the zero slope.
        p1 = CPoint(0, m_y);
        p2 = CPoint(w - 1, m_y);
        return TRUE;
    }
    CPoint a, b;
    if (c >= 0)
        a = CPoint(0, TruncToInt(c));
    else
        a = CPoint(TruncToInt(std::fabs(c) / m), 0);
    if (h <= a.y)
        a = CPoint(TruncToInt((h - c) / m), h - 1);

    const double yW = c + m * w;
    if (yW >= 0)
        b = CPoint(w - 1, TruncToInt(yW));
    else
        b = CPoint(TruncToInt(w - 1 - yW / m), 0);
    if (b.y >= h) {
        b.x = TruncToInt(b.x - double(b.y - h) / m);
        b.y = h - 1;
    }
    // The end points are computed at column w and row h but placed at w - 1
    // and h - 1; where the axis only grazes a corner that pixel of difference
    // could put one outside, so both are kept on the image.
    auto inside = [w, h](CPoint p) { return CPoint(std::clamp(p.x, 0, w - 1), std::clamp(p.y, 0, h - 1)); };
    p1 = inside(a);
    p2 = inside(b);
    return TRUE;
}

void CImageAxis::Draw(QPainter& painter, COLORREF colour, const CRect& image) const
{
    if (!m_bEnabled)
        return;
    CPoint p1, p2;
    painter.save();
    painter.setPen(QPen(QColorFromRef(colour), 1));
    if (GetLineInRect(image, p1, p2))
        painter.drawLine(p1.x, p1.y, p2.x, p2.y);
    if (m_ptA != m_ptB) {
        painter.setPen(QPen(QColor(0, 255, 0), 1));
        DrawCross(painter, m_ptA);
        DrawCross(painter, m_ptB);
    }
    painter.restore();
}

CPoint CImageAxis::ProjectPoint(int x, int y) const
{
    const double m = m_dSlope;
    if (m == 0.0)
        return CPoint(x, m_y);
    if (IsVertical())
        return CPoint(m_x, y);
    // The axis and the perpendicular through the point:
    //   -m X + Y = y0 - m x0
    //   X / m + Y = y + x / m
    LUMatrix a(2, 2);
    a.At(0, 0) = -m;
    a.At(0, 1) = 1.0;
    a.At(1, 0) = 1.0 / m;
    a.At(1, 1) = 1.0;
    LUVector b(2);
    b.At(0) = m_y - m * m_x;
    b.At(1) = y + x / m;
    CLUDecomp lu;
    std::vector<int> index;
    double parity = 0.0;
    lu.Decompose(a, index, parity);
    lu.BackSubstitute(a, index, b);
    return CPoint(TruncToInt(b.At(0)), TruncToInt(b.At(1)));
}
