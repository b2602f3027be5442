/*
 * Carries points and rectangles over to Qt's types and back.
 */
#include "platform/types/Rect.h"

#include <QPoint>
#include <QRect>

QPoint CPoint::ToQPoint() const
{
    return QPoint(x, y);
}

QRect CRect::ToQRect() const
{
    return QRect(left, top, Width(), Height());
}

CRect CRect::FromQRect(const QRect& r)
{
    // QRect::right() is left + width - 1, so the exclusive edges are computed from the size.
    return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}
