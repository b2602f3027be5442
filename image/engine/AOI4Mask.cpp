/*
 * Paints a polygon region as a black and white mask: the region first, then the inside of its
 * holes back to black. A given outline replaces the region's own polygon and stays in it after the
 * call.
 */
#include "image/engine/AOI4.h"
#include "platform/image/DIB.h"

BOOL CAOI4::CreateMaskImage(CDIB* mask, const CRPolygon* outline, const std::vector<CRPolygon*>* holes, int border)
{
    CRect ref;
    if (outline)
        ref = outline->GetBoundingRect();
    else
        ref = CRect(m_x, m_y, m_x + m_nWidth, m_y + m_nHeight);
    // Rows of whole 32-bit words with room for one pixel more than the box.
    const int width = 4 * (((border * 2 + ref.right - ref.left) * 8 + 39) / 32);
    const int height = border * 2 + ref.bottom - ref.top + 1;
    if (!mask->InitDIB(width, height, 8))
        return FALSE;
    mask->Clear(0);
    if (outline && !SetPolygon(*outline))
        return FALSE;
    DrawMask(mask, border, border, RGB(255, 255, 255));
    if (holes) {
        for (const CRPolygon* hole : *holes) {
            if (!hole || hole->IsEmpty() || !PtInAOI(hole->GetAt(0).x, hole->GetAt(0).y))
                continue;
            CAOI4 inner;
            if (!inner.SetPolygon(*hole))
                continue;
            const CBoundingRect& box = hole->GetBoundingRect();
            // Shifted like the region itself: a hole starting at column 30, with the reference box
            // at 20 and border 2, lands at 12.
            inner.DrawMaskInterior(mask, box.left - ref.left + border, box.top - ref.top + border, 0);
        }
    }
    return TRUE;
}
