/*
 * Tracks a polygon while it is drawn with the mouse: the rubber line from its last point to the
 * mouse, and how many of its points are on screen. DrawRubberLine and DrawNewPoints paint nothing;
 * they update this state and report the area to repaint. Paint then draws from the same state,
 * showing points only up to m_nLastDrawn.
 */
#include "image/engine/RubberPolygon.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {
// The pixels a line from a to b can touch, as a half-open rectangle.
CRect LineArea(const CPoint& a, const CPoint& b)
{
    // The added 1 keeps the area of a single point, or of a level line, from being empty.
    return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
}
} // namespace

bool CRubberPolygon::GetRubberLine(CPoint& from, CPoint& to) const
{
    if (!m_bLineShown || !m_bDrawEnabled)
        return false;
    from = m_ptLineStart;
    to = GetLastMouse();
    return true;
}

void CRubberPolygon::SetFirstLine(BOOL first)
{
    m_bFirstLine = first;
    if (first)
        m_bLineShown = false;
}

CRect CRubberPolygon::DrawRubberLine(int x, int y)
{
    if (IsEmpty() || !m_bDrawEnabled)
        return CRect();
    m_bFirstLine = FALSE;
    m_nLastMouseX = x;
    m_nLastMouseY = y;
    m_ptLineStart = m_points.back();
    m_bLineShown = true;
    const CRect line = LineArea(m_ptLineStart, GetLastMouse());
    // The previous line's area is included so that the old line is wiped. With the last point at
    // (10, 10) and the mouse going from (20, 10) to (10, 20), the result is (10, 10)-(21, 21).
    const CRect dirty = m_rcLastLine | line;
    m_rcLastLine = line;
    // This marks all points as shown, so a DrawNewPoints call right after it reports an empty
    // area.
    m_nLastDrawn = GetSize() - 1;
    return dirty;
}

int CRubberPolygon::DrawNewPoints(CRect* dirty)
{
    if (dirty)
        *dirty = CRect();
    const int count = GetSize();
    if (count < m_nLastDrawn + 2)
        return count;
    const int first = std::max(m_nLastDrawn + 1, 0);
    if (dirty) {
        CRect area;
        for (int i = first; i < count; ++i)
            area = area | LineArea(m_points[std::size_t(i)], m_points[std::size_t(i)]);
        *dirty = area;
    }
    m_nLastDrawn = count - 1;
    return count;
}

void CRubberPolygon::Paint(QPainter& painter) const
{
    painter.save();
    // The list may have become shorter since the last drawing, so the count is limited to the
    // points that exist.
    const int shown = std::min(m_nLastDrawn, GetSize() - 1);
    if (shown >= 0) {
        // The inverse of whatever lies beneath keeps the outline visible on
        // any image.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.setPen(QPen(Qt::black, 1));
        for (int i = 0; i <= shown; ++i)
            painter.drawPoint(m_points[std::size_t(i)].x, m_points[std::size_t(i)].y);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    CPoint from, to;
    if (GetRubberLine(from, to)) {
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        painter.drawLine(from.x, from.y, to.x, to.y);
    }
    painter.restore();
}
