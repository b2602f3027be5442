// Outlines of the regions on a window and in images, labels, corner
// brackets and the region tests that object analysis uses.

#include "data/engine/ChartLabel.h"
#include "data/engine/DC.h"
#include "image/engine/AOI3.h"
#include "image/engine/AOI4.h"
#include "image/engine/AOIEllipse.h"
#include "image/engine/AOIGrid.h"
#include "image/engine/AOIRing.h"
#include "image/engine/SegThresTests.h"
#include "platform/image/Device.h"

namespace {
// The mapping of a DC, put back when the saver goes out of scope.
class CDCMappingSaver {
public:
    // Reads the whole mapping at construction, so it has to be created before the first change to
    // the DC.
    explicit CDCMappingSaver(CDC* dc)
        : m_dc(dc), m_mode(dc->GetMapMode()), m_windowExt(dc->GetWindowExt()), m_viewportExt(dc->GetViewportExt()),
          m_windowOrg(dc->GetWindowOrg()), m_viewportOrg(dc->GetViewportOrg())
    {
    }
    ~CDCMappingSaver()
    {
        // The order follows GDI's rules: window and viewport extents take effect only in the
        // scalable modes, so the mode goes back first, and MM_ISOTROPIC wants the window extent
        // set before the viewport extent.
        m_dc->SetMapMode(m_mode);
        m_dc->SetWindowExt(m_windowExt.cx, m_windowExt.cy);
        m_dc->SetViewportExt(m_viewportExt.cx, m_viewportExt.cy);
        m_dc->SetWindowOrg(m_windowOrg.x, m_windowOrg.y);
        m_dc->SetViewportOrg(m_viewportOrg.x, m_viewportOrg.y);
    }
    // A copy would put the mapping back a second time, at a moment of its own.
    CDCMappingSaver(const CDCMappingSaver&) = delete;
    CDCMappingSaver& operator=(const CDCMappingSaver&) = delete;

private:
    CDC* m_dc;
    int m_mode;
    CSize m_windowExt;
    CSize m_viewportExt;
    CPoint m_windowOrg;
    CPoint m_viewportOrg;
};

// Logical units per device pixel along one axis.
double LogicalPerPixel(int windowExt, int viewportExt)
{
    // A window extent of 2000 over a viewport of 1000 gives 2.0: one device pixel covers two
    // logical units. A zero viewport extent counts as unscaled instead of dividing by zero.
    return viewportExt != 0 ? double(windowExt) / viewportExt : 1.0;
}

// The ellipse's outline on a DC: starts down, ends up, back to the start.
void DrawEllipseSpans(CDC* dc, const CAOIEllipse& e)
{
    // Two points per row: index 2r holds the start of row r and 2r + 1 its end, with x counted
    // from the box's left edge. That is why m_x and m_y are added to each point.
    const CRPointArray& spans = e.GetSpans();
    const int rows = spans.GetSize() / 2;
    if (e.m_nWidth == 0 || e.m_nHeight == 0 || rows == 0)
        return;
    const CPoint first(spans.GetAt(0).x + e.m_x, e.m_y);
    dc->MoveTo(first.x, first.y);
    for (int r = 1; r < rows; ++r)
        dc->LineTo(spans.GetAt(2 * r).x + e.m_x, r + e.m_y);
    for (int r = rows - 1; r >= 0; --r)
        dc->LineTo(spans.GetAt(2 * r + 1).x + e.m_x, r + e.m_y);
    dc->MoveTo(first.x, first.y);
}

void BurnEllipseSpans(Device* image, DWORD value, const CAOIEllipse& e)
{
    const CRPointArray& spans = e.GetSpans();
    const int rows = spans.GetSize() / 2;
    if (e.m_nWidth == 0 || e.m_nHeight == 0 || rows == 0)
        return;
    image->MoveTo(CPoint(spans.GetAt(0).x + e.m_x, e.m_y));
    for (int r = 1; r < rows - 1; ++r)
        image->LineTo(CPoint(spans.GetAt(2 * r).x + e.m_x, r + e.m_y), value, R2_COPYPEN);
    for (int r = rows - 1; r >= 0; --r)
        image->LineTo(CPoint(spans.GetAt(2 * r + 1).x + e.m_x, r + e.m_y), value, R2_COPYPEN);
}
} // namespace

// ---- base (rectangle) ----

void CAOI::DrawRectOutline(CDC* dc) const
{
    if (m_nWidth == 0 || m_nHeight == 0)
        return;
    const CSize win = dc->GetWindowExt();
    const CSize vp = dc->GetViewportExt();
    // The size of one device pixel in logical units, rounded. Taking it off the far edges keeps
    // the line within the box: with m_x = 10, width 100 and two units per pixel, the right edge is
    // drawn at 108, not 110.
    const int ux = int(LogicalPerPixel(win.cx, vp.cx) + 0.5);
    const int uy = int(LogicalPerPixel(win.cy, vp.cy) + 0.5);
    const int right = m_x + m_nWidth - ux;
    const int bottom = m_y + m_nHeight - uy;
    dc->MoveTo(m_x, m_y);
    dc->LineTo(right, m_y);
    dc->LineTo(right, bottom);
    dc->LineTo(m_x, bottom);
    dc->LineTo(m_x, m_y);
    if (m_pGrid && m_pGrid->GetCellCount() > 0)
        m_pGrid->Draw(dc);
}

void CAOI::DrawOutline(CDC* dc) const
{
    DrawRectOutline(dc);
}

void CAOI::DrawOutlineColor(CDC* dc, COLORREF colour) const
{
    LOGPEN pen;
    pen.lopnStyle = PS_SOLID;
    pen.lopnWidth = 1;
    pen.lopnColor = colour;
    // The pen stays selected while DrawRectOutline also draws the grid, so the grid's inner lines
    // take this colour too. The call goes to the box outline, not to the virtual DrawOutline, so a
    // shape that inherits this method gets its box drawn.
    const LOGPEN old = dc->SelectPen(pen);
    DrawRectOutline(dc);
    dc->SelectPen(old);
}

void CAOI::BurnRectOutline(Device* image, DWORD value) const
{
    // The frame is burned one pixel outside the box, so the region's own pixels stay unchanged.
    // That needs a free pixel on each side: in an image 100 wide, m_x = 1 with width 98 puts the
    // right line on column 99, while width 99 burns nothing at all.
    if (m_nWidth == 0 || m_nHeight == 0 || m_x < 1 || m_y < 1 || m_x + m_nWidth >= int(image->GetWidth()) ||
        m_y + m_nHeight >= int(image->GetHeight()))
        return;
    image->MoveTo(CPoint(m_x - 1, m_y - 1));
    image->LineTo(CPoint(m_x + m_nWidth, m_y - 1), value, R2_COPYPEN);
    image->LineTo(CPoint(m_x + m_nWidth, m_y + m_nHeight), value, R2_COPYPEN);
    image->LineTo(CPoint(m_x - 1, m_y + m_nHeight), value, R2_COPYPEN);
    image->LineTo(CPoint(m_x - 1, m_y - 1), value, R2_COPYPEN);
}

void CAOI::BurnOutline(Device* image, DWORD value) const
{
    BurnRectOutline(image, value);
}

void CAOI::DrawLabel(CDC* dc, CChartLabel* label) const
{
    const CDCMappingSaver saved(dc);
    // The scale has to be read before MM_TEXT replaces the mapping. Dividing by it turns the
    // position into pixels, so the offset of 10 stays 10 pixels at any zoom: m_x = 200 at two
    // units per pixel gives 90.
    const double sx = LogicalPerPixel(dc->GetWindowExt().cx, dc->GetViewportExt().cx);
    const double sy = LogicalPerPixel(dc->GetWindowExt().cy, dc->GetViewportExt().cy);
    dc->SetMapMode(MM_TEXT);
    if (sx == 1.0 && sy == 1.0)
        label->Draw(dc, m_x - 10, m_y - 10);
    else
        label->Draw(dc, int(m_x / sx) - 10, int(m_y / sy) - 10);
}

// The base adds no points; the caller's vector stays as it was.
void CAOI::GetOutline(std::vector<CPoint>&) const {}

void CAOI::DrawCorners(CDC* dc) const
{
    // Each bracket arm is a quarter of its side, so a 40 x 20 box gets arms of 10 and 5. A side
    // under 4 gives arms of length 0.
    const int aw = m_nWidth / 4;
    const int ah = m_nHeight / 4;
    const int r = m_x + m_nWidth;
    const int b = m_y + m_nHeight;
    dc->MoveTo(m_x, m_y + ah);
    dc->LineTo(m_x, m_y);
    dc->LineTo(m_x + aw, m_y);
    dc->MoveTo(r - aw, m_y);
    dc->LineTo(r, m_y);
    dc->LineTo(r, m_y + ah);
    dc->MoveTo(r, b - ah);
    dc->LineTo(r, b);
    dc->LineTo(r - aw, b);
    dc->MoveTo(m_x + aw, b);
    dc->LineTo(m_x, b);
    dc->LineTo(m_x, b - ah);
}

BOOL CAOI::IsOnEdge(int x, int y) const
{
    // The top and bottom rows count as edge over their whole length, so x is not looked at there.
    // In other rows only the outermost pixels count; a ring answers with its outer ellipse, so the
    // rim of its hole is no edge.
    if (y == m_y || y == m_y + m_nHeight - 1)
        return TRUE;
    return x == GetRowStart(y) || x == GetRowEnd(y);
}

BOOL CAOI::IsOutlineInRange(Device* image, const ISegThresTests* threshold, const CRect* imageRect) const
{
    // Only the size of imageRect is used; its origin is taken as 0, 0. The bounds test comes
    // before GetPixel, so a region reaching over the border fails without a pixel being read
    // there.
    const int w = imageRect->Width();
    const int h = imageRect->Height();
    for (int y = m_y; y < m_y + m_nHeight; ++y) {
        // Two pixels per row stand for the outline; those between them are not tested, even in the
        // first and last rows.
        for (const int x : {GetRowStart(y), GetRowEnd(y)}) {
            if (x < 0 || x >= w || y < 0 || y >= h)
                return FALSE;
            if (!threshold->IsInRange(image->GetPixel(x, y)))
                return FALSE;
        }
    }
    return TRUE;
}

// ---- parallelogram ----

void CAOI3::DrawOutline(CDC* dc) const
{
    // The corners are stored relative to the box, so moving the region needs no change to them.
    // Ending the list with 0 closes the figure.
    dc->MoveTo(m_pt[0].x + m_x, m_pt[0].y + m_y);
    for (int i : {1, 2, 3, 0})
        dc->LineTo(m_pt[i].x + m_x, m_pt[i].y + m_y);
}

// ---- polygon ----

void CAOI4::DrawOutline(CDC* dc) const
{
    // Without this test GetAt(0) would ask an empty polygon for a point.
    if (m_Polygon.IsEmpty())
        return;
    const CPoint& first = m_Polygon.GetAt(0);
    dc->MoveTo(first.x + m_x, first.y + m_y);
    for (int i = 1; i < m_Polygon.GetSize(); ++i)
        dc->LineTo(m_Polygon.GetAt(i).x + m_x, m_Polygon.GetAt(i).y + m_y);
}

void CAOI4::BurnOutline(Device* image, DWORD value) const
{
    if (m_nWidth == 0 || m_nHeight == 0 || m_Polygon.IsEmpty())
        return;
    const CPoint& first = m_Polygon.GetAt(0);
    image->MoveTo(CPoint(first.x + m_x, first.y + m_y));
    for (int i = 1; i < m_Polygon.GetSize(); ++i)
        image->LineTo(CPoint(m_Polygon.GetAt(i).x + m_x, m_Polygon.GetAt(i).y + m_y), value, R2_COPYPEN);
}

// ---- ellipse and ring ----

void CAOIEllipse::DrawOutline(CDC* dc) const
{
    DrawEllipseSpans(dc, *this);
}

void CAOIEllipse::BurnOutline(Device* image, DWORD value) const
{
    BurnEllipseSpans(image, value, *this);
}

// Greedy search: r grows by 2 while the outline fits, and when it no longer does, the centre tries
// a step of 2 pixels in eight directions at the same r. The centre is both input and result.
void CAOIEllipse::GrowInscribedCircle(CPoint* centre, Device* image, const ISegThresTests* threshold,
                                      const CRect* imageRect)
{
    static const CPoint kShifts[8] = {{2, 0}, {2, -2}, {0, -2}, {-2, -2}, {-2, 0}, {-2, 2}, {0, 2}, {2, 2}};
    int r = 1;
    for (;;) {
        SetEllipse(centre->x, centre->y, r, r);
        if (IsOutlineInRange(image, threshold, imageRect)) {
            r += 2;
            continue;
        }
        bool moved = false;
        // The first direction that fits wins, so the order of kShifts decides between equals. If r
        // = 7 fails at (50, 50) but fits at (52, 50), the centre moves there, the next pass
        // accepts 7 again and goes on to 9. Each move is thus followed by growth, which keeps the
        // search from circling between two centres.
        for (const CPoint& d : kShifts) {
            const CPoint c(centre->x + d.x, centre->y + d.y);
            SetEllipse(c.x, c.y, r, r);
            if (IsOutlineInRange(image, threshold, imageRect)) {
                *centre = c;
                moved = true;
                break;
            }
        }
        if (!moved)
            return;
    }
}

void CAOIRing::DrawOutline(CDC* dc) const
{
    m_Outer.DrawOutline(dc);
    m_Inner.DrawOutline(dc);
}

void CAOIRing::BurnOutline(Device* image, DWORD value) const
{
    m_Outer.BurnOutline(image, value);
    m_Inner.BurnOutline(image, value);
}
