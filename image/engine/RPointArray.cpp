/*
 * Keeps a list of image points together with the rectangle and extreme points that bound them.
 * Appending goes through Add, which updates both, and Offset shifts both. Resizing and rotating do
 * not shrink or rebuild the bounds, so a caller that needs tight ones afterwards calls
 * RecalcBoundingRect. Loading from an archive does that itself.
 */
#include "image/engine/RPointArray.h"

#include "image/engine/GeometryUtils.h"
#include "platform/archive/Archive.h"
#include "platform/types/QtColor.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CRPointArray, CObject, 0)

void CRPointArray::SetSize(int n)
{
    // A negative size counts as 0; cast to size_t as it is, -1 would ask for a huge list.
    m_points.resize(std::size_t(std::max(n, 0)));
}

void CRPointArray::RemoveAll()
{
    m_points.clear();
    m_rect.SetRectEmpty();
}

int CRPointArray::Add(const CPoint& p)
{
    m_rect.AddPoint(p);
    m_points.push_back(p);
    return GetSize() - 1;
}

void CRPointArray::AddDistinct(const CPoint& p)
{
    // The test against the first point keeps a ring from storing its start twice: after (0, 0),
    // (1, 0), (1, 1), another (0, 0) is dropped.
    if (!m_points.empty() && (p == m_points.back() || p == m_points.front()))
        return;
    Add(p);
}

void CRPointArray::Copy(const CRPointArray& other)
{
    if (&other == this)
        return;
    m_points = other.m_points;
    m_rect = other.m_rect;
}

void CRPointArray::RecalcBoundingRect()
{
    m_rect.SetRectEmpty();
    for (const CPoint& p : m_points)
        m_rect.AddPoint(p);
}

void CRPointArray::Offset(int dx, int dy)
{
    m_rect.Offset(dx, dy);
    for (CPoint& p : m_points)
        p.Offset(dx, dy);
}

void CRPointArray::Rotate(int cx, int cy, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (CPoint& p : m_points) {
        const double x = p.x - cx;
        const double y = p.y - cy;
        // A quarter turn (angle pi/2) takes the offset (0, 3) to (3, 0), so (cx, cy + 3) lands on
        // (cx + 3, cy).
        p = CPoint(cx + int(c * x + s * y + 0.5), cy + int(c * y - s * x + 0.5));
        m_rect.AddPoint(p);
    }
}

void CRPointArray::SortByRow()
{
    std::stable_sort(m_points.begin(), m_points.end(),
                     [](const CPoint& a, const CPoint& b) { return ComparePointsByRow(a, b) < 0; });
}

void CRPointArray::DrawPixels(QPainter& painter, COLORREF colour) const
{
    if (m_points.size() < 2)
        return;
    painter.save();
    painter.setPen(QColorFromRef(colour));
    for (std::size_t i = 0; i + 1 < m_points.size(); ++i)
        painter.drawPoint(m_points[i].x, m_points[i].y);
    painter.restore();
}

void CRPointArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The bounding data first, each value as its low 16 bits.
        const int bounds[12] = {m_rect.m_ptLeft.x,  m_rect.m_ptLeft.y,   m_rect.m_ptTop.x,    m_rect.m_ptTop.y,
                                m_rect.m_ptRight.x, m_rect.m_ptRight.y,  m_rect.m_ptBottom.x, m_rect.m_ptBottom.y,
                                m_rect.left,        m_rect.top,          m_rect.right,        m_rect.bottom};
        // Only the bounds are cut to 16 bits; the points below keep 32, so loading can rebuild
        // full bounds from them.
        for (int v : bounds)
            ar << WORD(v);
        ar.WriteCount(DWORD(m_points.size()));
        for (const CPoint& p : m_points)
            ar << LONG(p.x) << LONG(p.y);
        return;
    }
    // The stored bounding data serve nothing: a loaded list carries the
    // bounding data of its own points.
    for (int i = 0; i < 12; ++i) {
        WORD ignored = 0;
        ar >> ignored;
    }
    // Each point takes 8 bytes: a count the rest of the data cannot hold is
    // an archive error, not an allocation.
    const DWORD count = ar.ReadCount(8);
    // The points are read into a local vector, so an archive error half way leaves the list and
    // its bounds as they were.
    std::vector<CPoint> points(count);
    for (CPoint& p : points) {
        LONG x = 0;
        LONG y = 0;
        ar >> x >> y;
        p = CPoint(x, y);
    }
    m_points = std::move(points);
    RecalcBoundingRect();
}
