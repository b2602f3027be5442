/*
 * Builds contour polygons from chain codes, vertices or other polygons, finds points on them, and
 * measures or copies stretches of them. Gaps between points are filled with rasterised lines,
 * because the path length and the neighbour searches work on pixels that touch. The closed flag
 * decides how GetPoint treats an index outside the list, so the building methods set it along with
 * the points.
 */
#include "image/engine/RPolygon.h"

#include "image/engine/GeometryUtils.h"
#include "image/engine/LineRaster.h"

#include <cmath>
#include <cstdlib>

IMPLEMENT_SERIAL(CRPolygon, CRPointArray, 0)

namespace {
// Distance between two points, truncated to an int as the gap tests use it.
int TruncatedDistance(const CPoint& a, const CPoint& b)
{
    // Truncation lets a diagonal step (1.41) count as 1 and so as touching; a step of (2, 0) or
    // (1, 2) gives 2, a gap.
    return int(std::hypot(double(b.x - a.x), double(b.y - a.y)));
}
} // namespace

CRPolygon::CRPolygon(const ChainCodeView& chain, int dx, int dy)
{
    const int n = int(chain.codes.size());
    RemoveAll();
    if (n == 0) {
        Close();
        return;
    }
    CPoint p(chain.start.x - dx, chain.start.y - dy);
    Add(p);
    // The last code is not walked: four codes give the start and three more points, and on a
    // closed chain the fourth would only lead back to the start.
    for (int i = 1; i < n; ++i) {
        p = ChainCodeStep(chain.codes[std::size_t(i - 1)], p.x, p.y);
        Add(p);
    }
    if (IsNeighbour8(m_points.back(), m_points.front()))
        m_bClosed = TRUE;
    else
        Close();
}

// Passing a plain CRPointArray picks the base overload instead, which leaves the closed flag, the
// cuts and the five values alone.
void CRPolygon::Copy(const CRPolygon& other)
{
    if (&other == this)
        return;
    CRPointArray::Copy(other);
    m_bClosed = other.m_bClosed;
    m_Cuts = other.m_Cuts;
    for (int i = 0; i < 5; ++i)
        m_nParam[i] = other.m_nParam[i];
}

CPoint CRPolygon::GetPoint(int index) const
{
    const int n = GetSize();
    if (n == 0)
        AfxThrowInvalidArgException();
    if (m_bClosed) {
        // The remainder of a negative index is negative in C++, hence the correction: with 10
        // points, -3 becomes 7. On an open polygon -3 gives point 0 and 12 gives point 9.
        index %= n;
        if (index < 0)
            index += n;
    } else {
        index = std::clamp(index, 0, n - 1);
    }
    return m_points[std::size_t(index)];
}

void CRPolygon::AddPointFilled(const CPoint& p)
{
    if (IsEmpty()) {
        Add(p);
        return;
    }
    // Taken by value, since appending may move the storage a reference would point into.
    const CPoint last = m_points.back();
    if (TruncatedDistance(last, p) <= 1) {
        AddDistinct(p);
        return;
    }
    CLineRaster line;
    // Pixels are appended through AddDistinct, so a line drawn to the first point stops just short
    // of it. Close relies on this to finish a ring without repeating its start.
    line.Create(last.x, last.y, p.x, p.y);
    for (int i = 1; i < line.GetCount(); ++i)
        AddDistinct(line[i]);
}

void CRPolygon::Close()
{
    // The argument refers into the list itself; this works because AddPointFilled has finished
    // reading it before it appends the first pixel.
    if (!IsEmpty() && TruncatedDistance(m_points.back(), m_points.front()) > 1)
        AddPointFilled(m_points.front());
    m_bClosed = TRUE;
}

void CRPolygon::CopyPoints(const CRPolygon& source, int n)
{
    if (&source != this && n > 0 && n <= source.GetSize()) {
        // The common case, a traced contour into a record: the points in one
        // copy and the bounds grown over them as Add would.
        m_points.assign(source.Points().begin(), source.Points().begin() + n);
        RecalcBoundingRect();
    } else {
        // Taken first: the source may be this polygon.
        std::vector<CPoint> taken;
        if (n > 0 && n <= source.GetSize()) {
            taken.assign(source.Points().begin(), source.Points().begin() + n);
        } else {
            // More points than the source holds go round again on a closed source and repeat the
            // last point on an open one. An empty source throws in GetPoint, before this polygon
            // has changed.
            taken.reserve(std::size_t(std::max(n, 0)));
            for (int i = 0; i < n; ++i)
                taken.push_back(source.GetPoint(i));
        }
        RemoveAll();
        m_points.reserve(taken.size());
        for (const CPoint& p : taken)
            Add(p);
    }
    for (int i = 0; i < 5; ++i)
        m_nParam[i] = source.m_nParam[i];
    // The flag is set here but not cleared, so a polygon that was closed before stays closed. The
    // cuts are not touched either.
    if (!IsEmpty() && IsNeighbour8(m_points.back(), m_points.front()))
        m_bClosed = TRUE;
}

void CRPolygon::CreateFromChain(const ChainCodeView& chain, int n)
{
    if (n <= 0)
        return;
    // n points need n - 1 codes, so 5 codes serve up to 6 points. The caller sizes the list first;
    // the bounds only grow, from whatever they held.
    if (n > GetSize() || n > int(chain.codes.size()) + 1)
        AfxThrowInvalidArgException();
    CPoint p = chain.start;
    m_points[0] = p;
    m_rect.AddPoint(p);
    for (int i = 1; i < n; ++i) {
        p = ChainCodeStep(chain.codes[std::size_t(i - 1)], p.x, p.y);
        m_points[std::size_t(i)] = p;
        m_rect.AddPoint(p);
    }
    m_bClosed = IsNeighbour8(m_points[std::size_t(n - 1)], m_points[0]) ? TRUE : FALSE;
}

void CRPolygon::CreateFromVertices(const std::vector<CPoint>& vertices)
{
    m_bClosed = TRUE;
    // The vertices must not be this polygon's own Points(), which are emptied here.
    RemoveAll();
    if (vertices.empty())
        return;
    m_points.reserve(vertices.size());
    Add(vertices.front());
    // Unlike AddPointFilled this appends with Add, so repeated points stay. The corners (0, 0),
    // (3, 0), (3, 3), (0, 3) give 1 + 3 + 3 + 3 = 10 points, and the closing line adds 3 more,
    // ending on (0, 0) again.
    CLineRaster line;
    auto appendTo = [&](const CPoint& v) {
        const CPoint last = m_points.back();
        if (IsNeighbour8(last, v)) {
            Add(v);
            return;
        }
        line.Create(last.x, last.y, v.x, v.y);
        for (int i = 1; i < line.GetCount(); ++i)
            Add(line[i]);
    };
    for (std::size_t k = 1; k < vertices.size(); ++k)
        appendTo(vertices[k]);
    // The closing line ends on the first vertex, so a filled ring repeats it.
    if (!IsNeighbour8(m_points.back(), vertices.front()))
        appendTo(vertices.front());
    m_points.shrink_to_fit();
}

int CRPolygon::FindPoint(int x, int y) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (m_points[std::size_t(i)] == CPoint(x, y))
            return i;
    return -1;
}

int CRPolygon::FindPointReverse(int x, int y) const
{
    for (int i = GetSize() - 1; i >= 0; --i)
        if (m_points[std::size_t(i)] == CPoint(x, y))
            return i;
    return -1;
}

int CRPolygon::FindNeighbour(int x, int y) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (IsNeighbour8(m_points[std::size_t(i)], CPoint(x, y)))
            return i;
    return -1;
}

int CRPolygon::FindPointOrNeighbour(int x, int y) const
{
    const CPoint p(x, y);
    int remembered = -1;
    for (int i = 0; i < GetSize(); ++i) {
        const CPoint& q = m_points[std::size_t(i)];
        if (q == p)
            return i;
        // An exact match is preferred to a neighbour if it follows soon. With the last neighbour
        // at index 5, points 6 and 7 are still tried; at 8 the search ends with 5, unless 8 is the
        // point itself or another neighbour.
        if (IsNeighbour8(q, p))
            remembered = i;
        else if (remembered >= 0 && i - remembered > 2)
            return remembered;
    }
    return remembered;
}

int CRPolygon::FindNearestPoint(int x, int y) const
{
    int best = -1;
    int bestDistance = 0;
    for (int i = 0; i < GetSize(); ++i) {
        const int d = CityBlockDistance(m_points[std::size_t(i)], CPoint(x, y));
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

BOOL CRPolygon::FindCommonSection(const CRPointArray& other, int& i1, int& i2) const
{
    i1 = -1;
    i2 = -1;
    const int n = other.GetSize();
    // Starting at n keeps the backward loop from running when no point was found. Otherwise it
    // stops above j1, so one point of the other list cannot serve as both ends.
    int j1 = n;
    for (int j = 0; j < n; ++j) {
        const CPoint& p = other[j];
        i1 = FindPointOrNeighbour(p.x, p.y);
        if (i1 >= 0) {
            j1 = j;
            break;
        }
    }
    for (int j = n - 1; j > j1; --j) {
        const CPoint& p = other[j];
        i2 = FindPointOrNeighbour(p.x, p.y);
        if (i2 >= 0)
            break;
    }
    return i1 >= 0 && i2 >= 0 && i1 != i2;
}

double CRPolygon::GetPathLength(int from, int to) const
{
    const int n = GetSize();
    if (n == 0)
        return 0.0;
    if (from == -1)
        from = 0;
    if (to == -1 || to >= n)
        to = n - 1;
    if (to < 0)
        AfxThrowInvalidArgException();
    double length = 0.0;
    int i = from;
    // The test comes after the step, so equal indices walk the whole ring. With 10 points, 8 to 2
    // takes four steps: 8-9, 9-0, 0-1, 1-2.
    do {
        const int j = i + 1 < n ? i + 1 : 0;
        const CPoint& a = GetAt(i);
        const CPoint& b = GetAt(j);
        length += (a.x == b.x || a.y == b.y) ? 1.0 : 1.4142135623731;
        i = j;
    } while (i != to);
    return length;
}

void CRPolygon::CopySection(std::vector<CPoint>& target, int a, int b) const
{
    const int n = GetSize();
    const int e = a == 0 ? n - 1 : a;
    auto append = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            target.push_back(GetAt(i));
    };
    // When a lies after b, the longer way round is taken. With 10 points, a = 8 and b = 2 leave 4
    // points outside, so 2 to 7 are copied; a = 6 and b = 4 would leave 8, so 6 to 9 and then 0 to
    // 3 are copied.
    if (e > b && b + (n - e) <= n / 2) {
        append(b, e - 1);
    } else if (e > b) {
        append(e, n - 1);
        append(0, b - 1);
    } else {
        append(b, n - 1);
        append(0, e - 1);
    }
}

void CRPolygon::GetMinAreaRect(sMinAreaRect& rect) const
{
    rect.Init();
    // Without a registered routine the rectangle stays as Init left it.
    if (MinAreaRectRoutine routine = GetMinAreaRectRoutine())
        routine(*this, rect);
}
