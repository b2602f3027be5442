#include "image/engine/BoundingRect.h"

#include <QPainter>

#include <algorithm>

void CBoundingRect::AddPoint(int x, int y)
{
    if (IsRectNull()) {
        SetRect(x, y, x, y);
        m_ptLeft = m_ptTop = m_ptRight = m_ptBottom = CPoint(x, y);
    }
    if (x < left)
        m_ptLeft = CPoint(x, y);
    if (y < top)
        m_ptTop = CPoint(x, y);
    if (x > right)
        m_ptRight = CPoint(x, y);
    if (y > bottom)
        m_ptBottom = CPoint(x, y);
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
}

void CBoundingRect::Offset(int dx, int dy)
{
    OffsetRect(dx, dy);
    m_ptLeft.Offset(dx, dy);
    m_ptTop.Offset(dx, dy);
    m_ptRight.Offset(dx, dy);
    m_ptBottom.Offset(dx, dy);
}

void CBoundingRect::Draw(QPainter& painter) const
{
    const QPoint corners[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    painter.drawPolyline(corners, 5);
}
