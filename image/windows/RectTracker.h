#pragma once
// CRectTracker: the frame with eight handles around the active region of an
// image view. The rectangle is in device (client) coordinates; the handles
// (kHandleSize square) sit outside it, around a hatched border. The view
// drives a drag: BeginDrag on a hit, DragTo while the mouse moves, and reads
// the rectangle at the end.
//
// Hit codes: -1 none, 0..3 corners (top-left, top-right, bottom-right,
// bottom-left), 4..7 sides (top, right, bottom, left), 8 the middle.

#include "platform/types/Rect.h"

#include <Qt>

class CDC;

class CRectTracker {
public:
    static constexpr int kHandleSize = 7;
    enum : int {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8,
    };

    CRect m_rect;

    // The rectangle with its handles and border: what painting it covers.
    CRect GetTrueRect() const;
    int HitTest(CPoint point) const;
    // The cursor for a hit code.
    static Qt::CursorShape CursorFor(int hit);
    // Draws border and handles with the pen colour given.
    void Draw(CDC* dc, COLORREF colour) const;

    void BeginDrag(int hit, CPoint start);
    // Moves (middle) or resizes (handle) the rectangle from the start.
    void DragTo(CPoint point);
    void EndDrag() { m_nDragHit = hitNothing; }
    bool IsDragging() const { return m_nDragHit != hitNothing; }
    int GetDragHit() const { return m_nDragHit; }
    bool HasMoved() const { return m_rect != m_rcStart; }

private:
    CRect HandleRect(int handle) const;
    int m_nDragHit = hitNothing;
    CPoint m_ptStart;
    CRect m_rcStart;
};
