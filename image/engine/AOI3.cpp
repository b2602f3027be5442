/*
 * Turns three corners into a parallelogram that answers one pixel interval per row. Setting
 * corners and loading both end in BuildTable, which orders the corners, rasters the four sides and
 * keeps the outermost columns of each row; the row queries then look up that table and add the box
 * position. Corners and table are relative to the box, so changing m_x or m_y moves the shape
 * without a rebuild, while new corners or a new size need one.
 */
#include "image/engine/AOI3.h"

#include "image/engine/LineRaster.h"
#include "platform/archive/Archive.h"
#include "platform/object/InvalidArgException.h"

#include <algorithm>
#include <utility>

IMPLEMENT_SERIAL(CAOI3, CAOI, VERSIONABLE_SCHEMA | 6)

CAOI3::CAOI3()
{
    m_nType = AOI_PARALLELOGRAM;
}

const CAOI3::SpanRow& CAOI3::Row(int y) const
{
    const int r = y - m_y;
    if (r < 0 || r >= int(m_table.size()))
        AfxThrowInvalidArgException("Row outside the parallelogram");
    return m_table[std::size_t(r)];
}

int CAOI3::GetRowStart(int y) const
{
    return Row(y).start + m_x;
}

int CAOI3::GetRowEnd(int y) const
{
    return Row(y).end + m_x;
}

void CAOI3::SetCorners(const std::vector<CPoint>& points)
{
    if (points.size() < 3)
        AfxThrowInvalidArgException("A parallelogram needs three points");
    m_pt[0] = points[0];
    m_pt[1] = points[1];
    m_pt[2] = points[2];
    // For (10,20), (14,20), (16,23) the fourth corner is (12,23); the box starts at (10,20) and is
    // 7 x 4, as the highest column and row belong to it.
    m_pt[3] = CPoint(m_pt[2].x - m_pt[1].x + m_pt[0].x, m_pt[2].y - m_pt[1].y + m_pt[0].y);
    int minX = m_pt[0].x, maxX = m_pt[0].x, minY = m_pt[0].y, maxY = m_pt[0].y;
    for (const CPoint& p : m_pt) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    m_x = minX;
    m_y = minY;
    m_nWidth = maxX + 1 - minX;
    m_nHeight = maxY + 1 - minY;
    for (CPoint& p : m_pt)
        p = CPoint(p.x - minX, p.y - minY);
    BuildTable();
}

// Reorders the corners until P0 is a topmost one with P1 on its right side and P3 on its left,
// since BuildTable takes P0-P1-P2 as the right border and P2-P3-P0 as the left.
void CAOI3::NormalizeCorners()
{
    CPoint* P = m_pt;
    auto rotateLeft = [P] { std::rotate(P, P + 1, P + 4); };
    auto rotateRight = [P] { std::rotate(P, P + 3, P + 4); };
    // Bounded: four turns bring the corners back where they were.
    for (int i = 0; i < 4 && P[0].y > P[1].y; ++i)
        rotateLeft();
    for (int i = 0; i < 4 && P[0].y > P[3].y; ++i)
        rotateRight();
    const bool h1 = P[0].y == P[1].y;
    const bool h3 = P[0].y == P[3].y;
    if (h1) {
        if (P[1].x > P[0].x && P[3].x > P[0].x)
            rotateLeft();
        if (P[0].x > P[1].x && P[0].x > P[3].x)
            rotateLeft();
    }
    if (h3) {
        if (P[0].x > P[3].x && P[3].x > P[2].x)
            rotateRight();
        if (P[3].x > P[0].x && P[2].x > P[3].x)
            rotateRight();
    }
    if (h1 || h3) {
        if (P[3].x > P[1].x)
            std::swap(P[1], P[3]);
        return;
    }
    const int dy1 = P[1].y - P[0].y;
    const int dy3 = P[3].y - P[0].y;
    if (dy1 == 0 || dy3 == 0)
        return;
    // The columns gained per row tell which side is the right one: P0 (2,0), P1 (0,4), P3 (6,2)
    // give -0.5 and 2, so P1 and P3 change places.
    if (double(P[1].x - P[0].x) / dy1 < double(P[3].x - P[0].x) / dy3)
        std::swap(P[1], P[3]);
}

BOOL CAOI3::BuildTable()
{
    if (m_nWidth == 0 || m_nHeight == 0)
        return FALSE;
    NormalizeCorners();
    // Rows begin reversed, so edge points can only move start left and end right; in a box wider
    // than one column, a row no edge reaches stays without a pixel.
    std::vector<SpanRow> table(std::size_t(std::max(m_nHeight, 0)),
                               SpanRow{WORD(m_nWidth - 1), WORD(0), WORD(0)});
    const int y0 = 0; // corners are relative to the box
    CLineRaster line;
    auto edge = [&](const CPoint& a, const CPoint& b, bool right) {
        line.Create(a.x, a.y, b.x, b.y);
        for (const CPoint& p : line.GetPoints()) {
            const int r = p.y - y0;
            // Loaded corners are held to the frame, not to the box, so an edge may leave the
            // table's rows.
            if (r < 0 || r >= int(table.size()))
                continue;
            SpanRow& row = table[std::size_t(r)];
            if (right) {
                if (p.x > row.end)
                    row.end = WORD(p.x);
            } else if (p.x < row.start) {
                row.start = WORD(p.x);
            }
        }
    };
    edge(m_pt[0], m_pt[1], true);
    edge(m_pt[1], m_pt[2], true);
    edge(m_pt[2], m_pt[3], false);
    edge(m_pt[3], m_pt[0], false);
    m_table = std::move(table);
    return TRUE;
}

// Rasters the side at P0 with fewer points and the side opposite to it, and pairs their points by
// index. With 5 points on P0-P1 and 9 on P0-P3, the pairs run from P0-P1 to P3-P2 and 5 is
// returned.
int CAOI3::GetScanLine(int i, CPoint& a, CPoint& b) const
{
    auto abs = [this](const CPoint& p) { return CPoint(p.x + m_x, p.y + m_y); };
    CLineRaster side01, side03;
    side01.Create(abs(m_pt[0]).x, abs(m_pt[0]).y, abs(m_pt[1]).x, abs(m_pt[1]).y);
    side03.Create(abs(m_pt[0]).x, abs(m_pt[0]).y, abs(m_pt[3]).x, abs(m_pt[3]).y);
    CLineRaster first, second;
    if (side01.GetCount() <= side03.GetCount()) {
        first = side01;
        second.Create(abs(m_pt[3]).x, abs(m_pt[3]).y, abs(m_pt[2]).x, abs(m_pt[2]).y);
    } else {
        first = side03;
        second.Create(abs(m_pt[1]).x, abs(m_pt[1]).y, abs(m_pt[2]).x, abs(m_pt[2]).y);
    }
    if (i < 0 || i >= first.GetCount() || i >= second.GetCount())
        AfxThrowInvalidArgException("Scan line index outside the parallelogram");
    a = first[i];
    b = second[i];
    return first.GetCount();
}

void CAOI3::Serialize(CArchive& ar)
{
    CAOI::Serialize(ar);
    if (ar.IsStoring()) {
        for (const CPoint& p : m_pt)
            ar << LONG(p.x) << LONG(p.y);
        return;
    }
    // The corners are relative to the box; corners far apart would make the
    // edges millions of points long, so each lies within what a frame holds.
    for (CPoint& p : m_pt) {
        LONG x = 0, y = 0;
        ar >> x >> y;
        // The limit also keeps every column within the 16-bit words of the span table.
        if (x < 0 || y < 0 || x > kMaxAOIExtent || y > kMaxAOIExtent)
            throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(),
                                    QStringLiteral("parallelogram corner %1, %2").arg(x).arg(y));
        p = CPoint(x, y);
    }
    // The program makes a parallelogram's box from its corners: a box
    // without rows or columns has no pixel to stand for, and its rows no
    // spans.
    if (m_nWidth <= 0 || m_nHeight <= 0)
        throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(),
                                QStringLiteral("parallelogram with an empty box of %1 x %2")
                                    .arg(m_nWidth)
                                    .arg(m_nHeight));
    // Must come before CheckSpansInBox, which needs the rows of this table.
    BuildTable();
    CheckSpansInBox(ar, QStringLiteral("parallelogram"));
}
