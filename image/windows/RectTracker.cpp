/*
 * Computes the geometry, hit testing, painting and dragging of a selection rectangle. HandleRect
 * is the single source of the handle positions, so what Draw paints is what HitTest finds. A drag
 * goes from BeginDrag, which keeps the hit, the point and the rectangle, through DragTo, which
 * works out m_rect anew from those kept values at each move.
 */
#include "image/windows/RectTracker.h"

#include "data/engine/DC.h"

#include <algorithm>

CRect CRectTracker::HandleRect(int handle) const
{
    const CRect r = m_rect;
    const int s = kHandleSize;
    // Side handles are centred with integer division: for left 10, right 50 and top 10, cx is 30
    // and the top handle covers x 27 to 34 and y 3 to 10.
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    CPoint c;
    switch (handle) {
    case hitTopLeft: return CRect(r.left - s, r.top - s, r.left, r.top);
    case hitTopRight: return CRect(r.right, r.top - s, r.right + s, r.top);
    case hitBottomRight: return CRect(r.right, r.bottom, r.right + s, r.bottom + s);
    case hitBottomLeft: return CRect(r.left - s, r.bottom, r.left, r.bottom + s);
    case hitTop: return CRect(cx - s / 2, r.top - s, cx - s / 2 + s, r.top);
    case hitRight: return CRect(r.right, cy - s / 2, r.right + s, cy - s / 2 + s);
    case hitBottom: return CRect(cx - s / 2, r.bottom, cx - s / 2 + s, r.bottom + s);
    case hitLeft: return CRect(r.left - s, cy - s / 2, r.left, cy - s / 2 + s);
    default: (void)c; return {};
    }
}

CRect CRectTracker::GetTrueRect() const
{
    CRect r = m_rect;
    // Handles reach 7 pixels out and the border 3; one more pixel makes it 8 on each side.
    r.InflateRect(kHandleSize + 1, kHandleSize + 1);
    return r;
}

int CRectTracker::HitTest(CPoint p) const
{
    if (m_rect.IsRectEmpty())
        return hitNothing;
    // Handles come before the middle and corners before sides, so on a tiny rectangle, where they
    // overlap, the corner wins.
    for (int h = hitTopLeft; h <= hitLeft; ++h)
        if (HandleRect(h).PtInRect(p))
            return h;
    return m_rect.PtInRect(p) ? hitMiddle : hitNothing;
}

Qt::CursorShape CRectTracker::CursorFor(int hit)
{
    switch (hit) {
    case hitTopLeft:
    case hitBottomRight: return Qt::SizeFDiagCursor;
    case hitTopRight:
    case hitBottomLeft: return Qt::SizeBDiagCursor;
    case hitTop:
    case hitBottom: return Qt::SizeVerCursor;
    case hitLeft:
    case hitRight: return Qt::SizeHorCursor;
    case hitMiddle: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

void CRectTracker::Draw(CDC* dc, COLORREF colour) const
{
    if (m_rect.IsRectEmpty())
        return;
    LOGPEN pen;
    pen.lopnStyle = PS_DOT;
    pen.lopnWidth = 1;
    pen.lopnColor = colour;
    // The caller's pen is kept and selected again after the border; the handles are filled without
    // a pen.
    const LOGPEN old = dc->SelectPen(pen);
    // The hatched border: two dotted frames just outside the rectangle.
    for (int d = 1; d <= 3; d += 2) {
        const CRect r(m_rect.left - d, m_rect.top - d, m_rect.right + d, m_rect.bottom + d);
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.right, r.top);
        dc->LineTo(r.right, r.bottom);
        dc->LineTo(r.left, r.bottom);
        dc->LineTo(r.left, r.top);
    }
    dc->SelectPen(old);
    for (int h = hitTopLeft; h <= hitLeft; ++h)
        dc->FillSolidRect(HandleRect(h), colour);
}

void CRectTracker::BeginDrag(int hit, CPoint start)
{
    m_nDragHit = hit;
    m_ptStart = start;
    m_rcStart = m_rect;
}

// Offsets count from the start point and apply to the start rectangle, so moves do not add up and
// going back to the start restores it.
void CRectTracker::DragTo(CPoint p)
{
    const int dx = p.x - m_ptStart.x;
    const int dy = p.y - m_ptStart.y;
    CRect r = m_rcStart;
    switch (m_nDragHit) {
    case hitMiddle: r.OffsetRect(dx, dy); break;
    case hitTopLeft: r.left += dx; r.top += dy; break;
    case hitTopRight: r.right += dx; r.top += dy; break;
    case hitBottomRight: r.right += dx; r.bottom += dy; break;
    case hitBottomLeft: r.left += dx; r.bottom += dy; break;
    case hitTop: r.top += dy; break;
    case hitRight: r.right += dx; break;
    case hitBottom: r.bottom += dy; break;
    case hitLeft: r.left += dx; break;
    // With no drag under way the rectangle stays untouched.
    default: return;
    }
    // A side pulled past its opposite is swapped: left 10 moved by 60 against right 50 gives 50 to
    // 70.
    r.NormalizeRect();
    m_rect = r;
}
