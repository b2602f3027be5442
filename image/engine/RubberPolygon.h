#pragma once
// The polygon the user draws with the mouse on an image, with the drawing
// state of its overlay: which points are already shown and where the elastic
// line from the last point to the mouse ends. The view feeds it mouse
// positions, repaints the areas the calls report, and paints the overlay in
// its paint event; nothing is drawn outside a paint event.
// Stored in archives as a plain polygon.

#include "image/engine/RPolygon.h"

class CRubberPolygon : public CRPolygon {
public:
    // An empty open polygon and the drawing state all zero (drawing off).
    CRubberPolygon() = default;

    // Moves the elastic line to (x, y); nothing happens without points or
    // with drawing disabled. All points count as shown afterwards. Returns
    // the image area to repaint (the old and the new line), empty when
    // nothing changed.
    CRect DrawRubberLine(int x, int y);
    // Shows the points added since the last call and returns the point
    // count; dirty receives the image area to repaint (empty when no point
    // was new).
    int DrawNewPoints(CRect* dirty = nullptr);
    // The overlay: every shown point in the inverse of the colour beneath it,
    // and the elastic line (1 pixel, black) while drawing is enabled and one
    // is on screen.
    void Paint(QPainter& painter) const;

    // The drawing state that the view sets.
    int GetLastDrawnIndex() const { return m_nLastDrawn; }
    void SetLastDrawnIndex(int index) { m_nLastDrawn = index; }
    BOOL IsDrawingEnabled() const { return m_bDrawEnabled; }
    void EnableDrawing(BOOL enable) { m_bDrawEnabled = enable; }
    // Set: no elastic line is on screen, the next one erases nothing.
    BOOL IsFirstLine() const { return m_bFirstLine; }
    // Setting it takes the elastic line off the overlay.
    void SetFirstLine(BOOL first);
    CPoint GetLastMouse() const { return CPoint(m_nLastMouseX, m_nLastMouseY); }
    // The elastic line as it is shown: from the polygon's last point at the
    // time of the last move to the mouse. False when none is on screen.
    bool GetRubberLine(CPoint& from, CPoint& to) const;

private:
    int m_nLastDrawn = 0;
    BOOL m_bDrawEnabled = FALSE;
    BOOL m_bFirstLine = FALSE;
    int m_nLastMouseX = 0;
    int m_nLastMouseY = 0;
    int m_nReserved = 0;
    // Where the elastic line now on screen starts, and whether one is.
    CPoint m_ptLineStart;
    bool m_bLineShown = false;
    // The area of the last line put on screen, repainted with the next move.
    CRect m_rcLastLine;
};
