#pragma once
// CPoints: the points the user clicks in an image view while defining a new
// region or a measuring line, how many each kind needs, and the rubber-band
// feedback that follows the mouse.
//
// Nothing is drawn outside a paint event: DrawRubber moves the feedback
// figure to the current mouse position and reports the image area to
// repaint; the view paints the figure in its paint event with Paint, in
// black on an inverting raster (a black pen merged with the inverted screen
// is the inverted screen).
//
// Modes: 2 line, 3 rectangle, 4 parallelogram, 5 polygon, 6 ellipse, 7 ring.

#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <memory>
#include <utility>
#include <vector>

class CAOI;
class CDC;

class CPoints {
public:
    CPoints();
    ~CPoints();
    CPoints(const CPoints&) = delete;
    CPoints& operator=(const CPoints&) = delete;

    // Empties the points and the feedback, sets both first flags and the mode.
    void Start(int mode);
    // Appends the point and makes it the current mouse position.
    void AddPoint(int x, int y);
    // The mode's number of points is reached (mode 5: the closed flag).
    BOOL IsComplete() const;
    // Moves the feedback of the mode to the current position (previous
    // becomes current). continuing = FALSE sets the first-line flag. Returns
    // the image area to repaint: the old and the new figure.
    CRect DrawRubber(BOOL continuing);
    // Paints the feedback figure.
    void Paint(CDC* dc) const;

    int GetSize() const { return int(m_points.size()); }
    const CPoint& operator[](int i) const { return m_points.at(std::size_t(i)); }
    const std::vector<CPoint>& Points() const { return m_points; }
    // The line segments of the feedback figure now shown (modes 2 to 5).
    const std::vector<std::pair<CPoint, CPoint>>& GetFeedbackLines() const { return m_lines; }
    // The region shown as feedback (modes 6 and 7), or null.
    const CAOI* GetFeedbackShape() const { return m_pShape.get(); }

    CPoint m_ptCurrent;
    CPoint m_ptPrevious;
    BOOL m_bFirstLine = TRUE;
    BOOL m_bFirstShape = TRUE;
    int m_nMode = 2;
    BOOL m_bClosed = FALSE;

private:
    CRect FeedbackBounds() const;

    std::vector<CPoint> m_points;
    std::vector<std::pair<CPoint, CPoint>> m_lines;
    std::unique_ptr<CAOI> m_pShape;
};
