/*
 * Collects clicked points and keeps the figure that follows the mouse. Start clears both for a
 * mode, AddPoint extends the list, and DrawRubber rebuilds the figure from the points and
 * m_ptCurrent and returns the area to repaint. Paint only reads that figure, so DrawRubber has to
 * run before a change can show.
 */
#include "image/engine/Points.h"

#include "data/engine/DC.h"
#include "image/engine/AOIRing.h"

#include <algorithm>
#include <cstdlib>

CPoints::CPoints() = default;
CPoints::~CPoints() = default;

void CPoints::Start(int mode)
{
    m_points.clear();
    m_lines.clear();
    m_pShape.reset();
    m_bFirstLine = TRUE;
    m_bFirstShape = TRUE;
    m_nMode = mode;
}

void CPoints::AddPoint(int x, int y)
{
    m_points.emplace_back(x, y);
    m_ptCurrent = CPoint(x, y);
}

// A mode outside 2 to 7 never completes, and mode 5 ignores the number of points.
BOOL CPoints::IsComplete() const
{
    switch (m_nMode) {
    case 2:
    case 3:
    case 6:
    case 7: return GetSize() >= 2;
    case 4: return GetSize() >= 3;
    case 5: return m_bClosed;
    default: return FALSE;
    }
}

CRect CPoints::FeedbackBounds() const
{
    CRect r;
    bool any = false;
    auto grow = [&](const CPoint& p) {
        // A point counts as a rectangle of one pixel. Without that, a horizontal line would have
        // empty bounds, which DrawRubber takes for no figure at all.
        const CRect pixel(p.x, p.y, p.x + 1, p.y + 1);
        if (!any)
            r = pixel;
        else {
            // The copy keeps the source apart from the rectangle that UnionRect writes.
            const CRect previous = r;
            r.UnionRect(previous, pixel);
        }
        any = true;
    };
    for (const auto& [a, b] : m_lines) {
        grow(a);
        grow(b);
    }
    if (m_pShape) {
        grow(CPoint(m_pShape->m_x, m_pShape->m_y));
        grow(CPoint(m_pShape->m_x + m_pShape->m_nWidth, m_pShape->m_y + m_pShape->m_nHeight));
    }
    return r;
}

CRect CPoints::DrawRubber(BOOL continuing)
{
    if (!continuing)
        m_bFirstLine = TRUE;
    if (m_points.empty())
        return {};
    // Taken before the figure changes, so that the old one is part of the repaint area and gets
    // erased.
    const CRect before = FeedbackBounds();
    const CPoint m = m_ptCurrent;
    const int n = GetSize();
    switch (m_nMode) {
    case 2:
        m_lines = {{m_points.back(), m}};
        m_bFirstLine = FALSE;
        break;
    case 3: {
        const CPoint a = m_points.front();
        m_lines = {{a, {m.x, a.y}}, {{m.x, a.y}, m}, {m, {a.x, m.y}}, {{a.x, m.y}, a}};
        m_bFirstShape = FALSE;
        break;
    }
    case 4:
        if (n < 2) {
            m_lines = {{m_points.back(), m}};
            m_bFirstLine = FALSE;
        } else {
            const CPoint p0 = m_points[0];
            const CPoint p1 = m_points[1];
            // The fourth corner is the mouse position shifted by p0 - p1: with p0 (0, 0), p1 (10,
            // 0) and the mouse at (14, 8) it is (4, 8).
            const CPoint p3(m.x + p0.x - p1.x, m.y + p0.y - p1.y);
            m_lines = {{p1, m}, {p0, p3}, {p3, m}};
            m_bFirstShape = FALSE;
        }
        break;
    // A call adds at most the segment ending at the newest point, so each added point needs its
    // own call. The test of the last segment's end keeps further calls from adding it twice.
    case 5:
        // The polygon's segments stay on screen as they are added.
        if (n >= 2 && (m_lines.empty() || m_lines.back().second != m_points.back()))
            m_lines.emplace_back(m_points[std::size_t(n - 2)], m_points.back());
        break;
    case 6:
    case 7: {
        const CPoint a = m_points.front();
        m_lines.clear();
        m_pShape.reset();
        // The shape needs 2 pixels in both directions: from (10, 10) to (11, 40) there is none.
        // The old shape is already gone by then, but its bounds are still in before.
        if (std::abs(m.x - a.x) >= 2 && std::abs(m.y - a.y) >= 2) {
            if (m_nMode == 6) {
                auto e = std::make_unique<CAOIEllipse>();
                e->SetFromCorners(a.x, a.y, m.x, m.y);
                m_pShape = std::move(e);
            } else {
                auto ring = std::make_unique<CAOIRing>();
                ring->SetFromCorners(a.x, a.y, m.x, m.y);
                m_pShape = std::move(ring);
            }
        }
        m_bFirstShape = FALSE;
        break;
    }
    default: break;
    }
    m_ptPrevious = m;
    CRect after = FeedbackBounds();
    if (before.IsRectEmpty())
        return after;
    if (!after.IsRectEmpty()) {
        const CRect shape = after;
        after.UnionRect(shape, before);
    }
    else
        after = before;
    return after;
}

void CPoints::Paint(CDC* dc) const
{
    LOGPEN pen;
    pen.lopnStyle = PS_SOLID;
    pen.lopnWidth = 1;
    pen.lopnColor = 0;
    const LOGPEN oldPen = dc->SelectPen(pen);
    const int oldRop = dc->SetROP2(R2_NOT);
    for (const auto& [a, b] : m_lines) {
        dc->MoveTo(a.x, a.y);
        dc->LineTo(b.x, b.y);
    }
    if (m_pShape)
        m_pShape->DrawOutline(dc);
    // Puts back the caller's raster mode and pen, or later drawing on dc would go on inverting.
    dc->SetROP2(oldRop);
    dc->SelectPen(oldPen);
}
