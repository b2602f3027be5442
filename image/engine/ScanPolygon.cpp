/*
 * Turns a closed contour into sorted start and end points per row, so that a point test reads one
 * row only. Create collects the span points, sorts them and indexes the rows; if an end row is
 * missing it repairs from the contour, then sorts and indexes again. The lookups count rows from
 * m_rect.top, so every row down to the bottom needs a span point.
 */
#include "image/engine/ScanPolygon.h"

#include "image/engine/RPolygon.h"

#include <algorithm>

IMPLEMENT_SERIAL(CRScanPolygon, CRPointArray, 0)

namespace {
int Sign(int v)
{
    return (v > 0) - (v < 0);
}
} // namespace

void CRScanPolygon::RemoveAll()
{
    CRPointArray::RemoveAll();
    m_rowIndex.clear();
}

BOOL CRScanPolygon::Create(const CRPolygon& polygon)
{
    RemoveAll();
    m_rect = polygon.GetBoundingRect();
    AddSpanPoints(polygon);
    SortByRow();
    const BOOL built = BuildRowIndex();
    // A contour lying on a single row gives no span points, which leaves no row to repair from.
    if (built || IsEmpty())
        return built;
    RepairEndRows(polygon);
    SortByRow();
    m_rowIndex.clear();
    return BuildRowIndex();
}

void CRScanPolygon::AddSpanPoints(const CRPolygon& polygon)
{
    const std::vector<CPoint>& c = polygon.Points();
    int m = int(c.size());
    // The loop wraps round by itself; a repeated closing point would look like a horizontal step.
    if (m > 1 && c[std::size_t(m - 1)] == c[0])
        --m;
    if (m == 0)
        return;
    auto at = [&c](int i) -> const CPoint& { return c[std::size_t(i)]; };

    // The first point is taken to lie on the top row, as contour tracing
    // delivers it: a horizontal run that closes the ring started earlier.
    int h = 0;
    int hdir = 0;
    if (at(m - 1).y == at(0).y) {
        int k = m - 1;
        while (k > 0 && at(k - 1).y == at(0).y)
            --k;
        h = k;
        hdir = -1;
    }

    for (int p = 0; p < m; ++p) {
        const CPoint& q = at(p == 0 ? m - 1 : p - 1);
        const CPoint& cur = at(p);
        const CPoint& next = at(p + 1 == m ? 0 : p + 1);
        const int dirIn = Sign(cur.y - q.y);
        const int dirOut = Sign(next.y - cur.y);
        if (dirOut == 0) {
            // This run continues into point 0, where it was already handled.
            if (p == m - 1)
                break;
            if (dirIn != 0) {
                h = p;
                hdir = dirIn;
            }
        } else if (dirIn == 0) {
            const int s = Sign(cur.x - q.x);
            if (hdir == -dirOut) {
                // The run turns back: a local top or bottom.
                if (s == dirOut) {
                    Add(at(h));
                    Add(cur);
                }
            } else if (hdir == dirOut) {
                // A step in a side edge counts once, at its outer end: the right end on the way
                // down, the left end on the way up.
                Add(s == dirOut ? cur : at(h));
            }
        } else if (dirIn == dirOut) {
            Add(cur);
        } else {
            const int s = Sign(next.x - q.x);
            // A tip is stored twice to make a one-pixel span: (4,1), (5,0), (6,1) gives 5 to 5 on
            // row 0.
            if (s == dirOut || s == 0) {
                Add(cur);
                Add(cur);
            }
        }
    }
}

BOOL CRScanPolygon::BuildRowIndex()
{
    m_rowIndex.clear();
    if (IsEmpty())
        return FALSE;
    m_rowIndex.reserve(m_points.size() / 3 + 1);
    m_rowIndex.push_back(0);
    for (int i = 1; i < GetSize(); ++i)
        if (m_points[std::size_t(i)].y != m_points[std::size_t(m_rowIndex.back())].y)
            m_rowIndex.push_back(i);
    if (GetSize() < 3)
        return FALSE;
    return m_points.front().y == m_rect.top && m_points[std::size_t(m_rowIndex.back())].y == m_rect.bottom;
}

// Adds the smallest and largest x of each row in the contour stretch around a missing end row. A 3
// by 3 square traced anticlockwise first yields only (0,1) and (2,1); this adds (0,0), (2,0),
// (0,2) and (2,2).
void CRScanPolygon::RepairEndRows(const CRPolygon& polygon)
{
    const std::vector<CPoint>& c = polygon.Points();
    const int n = int(c.size());
    if (n == 0 || IsEmpty())
        return;
    const int y0 = m_points.front().y;
    const int y1 = m_points.back().y; // the row of the last row's first span point
    const int top = m_rect.top;
    const int bottom = m_rect.bottom;
    const bool repairs[2] = {y0 != top, y1 != bottom};
    const int missingRows[2] = {top, bottom};
    const int referenceRows[2] = {y0, y1};

    // One allowance to wrap past the end of the contour, shared by both
    // repairs: it bounds every search to about two rounds.
    bool allowance = true;
    for (int r = 0; r < 2; ++r) {
        if (!repairs[r])
            continue;
        const int missing = missingRows[r];
        const int reference = referenceRows[r];
        int s = n;
        for (int i = 0; i < n; ++i)
            if (c[std::size_t(i)].y == missing) {
                s = i;
                break;
            }

        // Backs up to the nearest earlier point on the reference row, so the walk below starts
        // where the missing stretch begins.
        int k = s - 1;
        for (;;) {
            if (k < 0) {
                k = n - 1;
                if (!allowance)
                    break;
                allowance = false;
            }
            if (c[std::size_t(k)].y == reference)
                break;
            --k;
        }

        int idx = k + 1;
        if (idx == n) {
            idx = 0;
            allowance = false;
        } else {
            allowance = true;
        }

        int runRow = c[std::size_t(idx)].y;
        int minX = c[std::size_t(idx)].x;
        int maxX = minX;
        for (;;) {
            ++idx;
            if (idx > n - 1) {
                idx = 0;
                if (!allowance)
                    break;
                allowance = false;
            }
            const CPoint& p = c[std::size_t(idx)];
            // Comes before the reference test, so the last missing row is added before the walk
            // stops.
            if (p.y != runRow) {
                Add(CPoint(minX, runRow));
                Add(CPoint(maxX, runRow));
                runRow = p.y;
                minX = maxX = p.x;
            }
            if (p.y == reference)
                break;
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
        }
    }
}

int CRScanPolygon::RowOffset(int y) const
{
    // An empty table has no rows, so every y throws.
    const int r = std::max(y - m_rect.top, 0);
    if (r >= GetRowCount())
        AfxThrowInvalidArgException();
    return r;
}

int CRScanPolygon::GetRowStart(int y) const
{
    return m_rowIndex[std::size_t(RowOffset(y))];
}

int CRScanPolygon::GetRowEnd(int y) const
{
    const int r = RowOffset(y);
    return r + 1 < GetRowCount() ? m_rowIndex[std::size_t(r + 1)] - 1 : GetSize() - 1;
}

BOOL CRScanPolygon::PtInside(int x, int y) const
{
    const int r = y - m_rect.top;
    if (r < 0 || r >= GetRowCount())
        return FALSE;
    const int from = m_rowIndex[std::size_t(r)];
    const int to = r + 1 < GetRowCount() ? m_rowIndex[std::size_t(r + 1)] : GetSize();
    // An odd point at the end of a row has no partner and holds no span.
    for (int k = from; k + 1 < to; k += 2) {
        // Relies on the order by x: with spans 2 to 4 and 8 to 9, x = 6 ends the search at 8.
        if (m_points[std::size_t(k)].x > x)
            return FALSE;
        if (m_points[std::size_t(k + 1)].x >= x)
            return TRUE;
    }
    return FALSE;
}
