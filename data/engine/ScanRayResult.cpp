/*
 * Draws a stored measurement over an image and works out the lengths it reports. Marks and
 * segments are converted to device pixels while the DC's own mapping is still active; drawing then
 * runs in plain pixels, and the old mapping comes back when the function ends. The lengths are
 * straight-line distances between stored points and need no DC.
 */
#include "data/engine/ScanRayResult.h"

#include "data/engine/Cross.h"
#include "data/engine/DC.h"
#include "data/engine/DrawUtils.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CResult, CObject)
IMPLEMENT_DYNCREATE(CResultStandard, CResult)
IMPLEMENT_DYNCREATE(CScanRayResult1, CResult)
IMPLEMENT_DYNCREATE(CScanRayResult3, CScanRayResult1)

namespace {

double Distance(const CPoint& a, const CPoint& b)
{
    return std::hypot(double(b.x - a.x), double(b.y - a.y));
}

// A chain of no points or one point has length 0, as the loop starts at the second point.
double ChainLength(const std::vector<CPoint>& chain)
{
    double length = 0.0;
    for (std::size_t i = 1; i < chain.size(); ++i)
        length += Distance(chain[i - 1], chain[i]);
    return length;
}

// Device pixels with the mapping of the DC as it was; drawing then runs
// with text mapping and both origins at 0, as on a fresh client DC.
class CClientMapping {
public:
    explicit CClientMapping(CDC* dc)
        : m_dc(dc), m_mode(dc->GetMapMode()), m_windowOrg(dc->GetWindowOrg()), m_viewportOrg(dc->GetViewportOrg()),
          m_windowExt(dc->GetWindowExt()), m_viewportExt(dc->GetViewportExt())
    {
    }
    void Enter()
    {
        m_dc->SetMapMode(MM_TEXT);
        m_dc->SetWindowOrg(0, 0);
        m_dc->SetViewportOrg(0, 0);
    }
    ~CClientMapping()
    {
        // The mode goes back before the extents, because GDI ignores new extents while a fixed
        // mode such as MM_TEXT is set.
        m_dc->SetMapMode(m_mode);
        m_dc->SetWindowOrg(m_windowOrg.x, m_windowOrg.y);
        m_dc->SetViewportOrg(m_viewportOrg.x, m_viewportOrg.y);
        m_dc->SetWindowExt(m_windowExt.cx, m_windowExt.cy);
        m_dc->SetViewportExt(m_viewportExt.cx, m_viewportExt.cy);
    }

private:
    CDC* m_dc;
    int m_mode;
    CPoint m_windowOrg;
    CPoint m_viewportOrg;
    CSize m_windowExt;
    CSize m_viewportExt;
};

} // namespace

void CResultStandard::Draw(CDC* dc)
{
    // The conversion has to come before Enter: under the pixel mapping LPtoDP would return the
    // logical points unchanged.
    std::vector<CPoint> marks;
    for (const CPoint& p : m_Marks)
        marks.push_back(dc->LPtoDP(p));
    std::vector<CPoint> segments;
    for (const CPoint& p : m_Segments)
        segments.push_back(dc->LPtoDP(p));

    CClientMapping mapping(dc);
    mapping.Enter();
    if (m_Arrow.size() > 1) {
        const LOGPEN old = dc->SelectPen({PS_SOLID, 2, 0});
        DrawArrow(dc, m_Arrow[0].x, m_Arrow[0].y, m_Arrow[1].x, m_Arrow[1].y);
        dc->SelectPen(old);
    }
    CCross cross(255, 1, R2_COPYPEN);
    for (const CPoint& p : marks)
        cross.Draw(dc, p.x, p.y, FALSE);
    if (!segments.empty()) {
        const LOGPEN old = dc->SelectPen({PS_SOLID, 5, 0xFF0000});
        for (std::size_t i = 0; i + 1 < segments.size(); i += 2) {
            dc->MoveTo(segments[i].x, segments[i].y);
            dc->LineTo(segments[i + 1].x, segments[i + 1].y);
        }
        dc->SelectPen(old);
    }
}

void CResultStandard::GetDistances(std::vector<double>& out) const
{
    out.assign(m_Marks.size(), 0.0);
    // Marks at (0,0), (3,4) and (3,10) give 0, 5 and 6.
    for (std::size_t i = 1; i < m_Marks.size(); ++i)
        out[i] = Distance(m_Marks[i - 1], m_Marks[i]);
}

double CScanRayResult3::GetLength() const
{
    double length = ChainLength(m_Chain1) + ChainLength(m_Chain2);
    if (!m_Chain1.empty() && !m_Chain2.empty())
        length += Distance(m_Chain1.front(), m_Chain2.front());
    return length;
}
