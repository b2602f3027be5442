#pragma once
// The bounding data a point list carries: the rectangle of its points with
// inclusive coordinates (left, top, right, bottom are point coordinates, not a
// half-open box) and the four extreme points that reached each side first.
// A rectangle equal to (0, 0, 0, 0) counts as empty.

#include "platform/types/Rect.h"

#include <algorithm>

class QPainter;

class CBoundingRect : public CRect {
public:
    CPoint m_ptLeft;   // leftmost point
    CPoint m_ptTop;    // topmost point
    CPoint m_ptRight;  // rightmost point
    CPoint m_ptBottom; // bottommost point

    CBoundingRect() = default;
    virtual ~CBoundingRect() = default;
    CBoundingRect(const CBoundingRect&) = default;
    CBoundingRect& operator=(const CBoundingRect&) = default;

    bool IsEmpty() const { return IsRectNull(); }
    // Grows the rectangle by a point; the first extreme point of a side is
    // kept on ties. An empty rectangle starts at the point, so a list whose
    // first point is (0, 0) starts its bounding data again at the next point.
    // Inline: the contour tracer grows the bounds once per step.
    void AddPoint(int x, int y)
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
    void AddPoint(const CPoint& p) { AddPoint(p.x, p.y); }
    // Moves the rectangle and the extreme points.
    void Offset(int dx, int dy);
    void Assign(const CBoundingRect& other) { *this = other; }
    // Outline through the four corners of the inclusive rectangle.
    virtual void Draw(QPainter& painter) const;
};
