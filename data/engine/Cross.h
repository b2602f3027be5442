#pragma once
// The cross-hair cursor of charts, image axes and measurement results.
//
// Draw paints three arms round (x, y) in the cross's raster mode and
// remembers the place; with erase it first removes the previous cross by
// drawing it again (which restores the pixels in R2_NOT mode).
//
// On a widget, painting happens only in the paint event. There the owner
// calls Draw with a CDC without a painter (which only records the cross)
// and repaints; its paint event calls DrawOverlay after the chart, which
// shows exactly the crosses that inverting would have left on the screen.

#include "data/engine/GdiTypes.h"
#include "platform/object/Object.h"
#include "platform/types/Rect.h"

#include <vector>

class CDC;
class CLine;

class CCross : public CObject {
public:
    CCross(COLORREF colour, int width, int rop2) : m_nROP2(rop2), m_Color(colour), m_nWidth(width) {}

    void Draw(CDC* dc, int x, int y, BOOL erase);
    // Removes the remembered cross when it is drawn, with the given pen, the
    // arm size alone (factors taken as 1) and the DC's current raster mode.
    void Erase(CDC* dc, const CLine* pen);
    // Paints the crosses recorded on painter-less DCs (see above).
    void DrawOverlay(CDC* dc) const;
    const std::vector<CPoint>& GetOverlay() const { return m_Overlay; }
    void ClearOverlay() { m_Overlay.clear(); }

    int m_nX = 0;
    int m_nY = 0;
    BOOL m_bDrawn = FALSE;
    int m_nSize = 7;
    int m_nROP2;
    COLORREF m_Color;
    int m_nWidth;
    int m_nXFactor = 1;
    int m_nYFactor = 1;

private:
    void DrawArms(CDC* dc, const CLine& pen, int x, int y, int xFactor, int yFactor) const;
    void RecordOverlay(CPoint p, bool erasing);

    // Crosses on the screen; a cross drawn twice at one place in R2_NOT
    // mode cancels itself.
    std::vector<CPoint> m_Overlay;
};
