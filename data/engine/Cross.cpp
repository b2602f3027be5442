/*
 * Draws a cross-hair straight away when the device context has a painter, and otherwise keeps its
 * centre in a list. Draw and Erase share the last position and the drawn flag, which tell Erase
 * which cross to take back. DrawOverlay later replays the list with the same arms.
 */
#include "data/engine/Cross.h"

#include "data/engine/DC.h"
#include "data/engine/Line.h"

#include <algorithm>

void CCross::DrawArms(CDC* dc, const CLine& pen, int x, int y, int xFactor, int yFactor) const
{
    // The upright arms stop beside y and leave the centre to the horizontal one; covering it twice
    // would invert it back in R2_NOT.
    pen.Draw(dc, x, y - m_nSize * xFactor, x, y - 1);
    pen.Draw(dc, x, y + 1, x, y + m_nSize * yFactor);
    pen.Draw(dc, x - m_nSize * xFactor, y, x + m_nSize * xFactor, y);
}

void CCross::RecordOverlay(CPoint p, bool erasing)
{
    if (m_nROP2 == R2_NOT) {
        const auto it = std::find(m_Overlay.begin(), m_Overlay.end(), p);
        if (it != m_Overlay.end())
            m_Overlay.erase(it);
        else
            m_Overlay.push_back(p);
    } else if (!erasing) {
        // A copying pen leaves the cross where it was drawn last.
        m_Overlay.assign(1, p);
    }
}

void CCross::Draw(CDC* dc, int x, int y, BOOL erase)
{
    const CLine pen(PS_SOLID, m_nWidth, m_Color);
    const int oldRop = dc->SetROP2(m_nROP2);
    // Erase needs the raster mode set above and the old position, which is overwritten below.
    if (erase)
        Erase(dc, &pen);
    if (dc->IsDrawing())
        DrawArms(dc, pen, x, y, m_nXFactor, m_nYFactor);
    else
        RecordOverlay({x, y}, false);
    m_nX = x;
    m_nY = y;
    m_bDrawn = TRUE;
    dc->MoveTo(x, y);
    dc->SetROP2(oldRop);
}

void CCross::Erase(CDC* dc, const CLine* pen)
{
    if (!m_bDrawn)
        return;
    if (dc->IsDrawing())
        DrawArms(dc, *pen, m_nX, m_nY, 1, 1);
    else
        RecordOverlay({m_nX, m_nY}, true);
    m_bDrawn = FALSE;
}

void CCross::DrawOverlay(CDC* dc) const
{
    const CLine pen(PS_SOLID, m_nWidth, m_Color);
    const int oldRop = dc->SetROP2(m_nROP2);
    for (const CPoint& p : m_Overlay)
        DrawArms(dc, pen, p.x, p.y, m_nXFactor, m_nYFactor);
    dc->SetROP2(oldRop);
}
