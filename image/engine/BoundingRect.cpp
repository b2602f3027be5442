/*
 * Moves a bounding rectangle together with its extreme points, so they stay consistent, and draws
 * its outline.
 */
#include "image/engine/BoundingRect.h"

#include <QPainter>

#include <algorithm>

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
    // The first corner is repeated because drawPolyline does not close the figure.
    const QPoint corners[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    painter.drawPolyline(corners, 5);
}
