/*
 * Keeps a polygon region as an outline moved to the origin plus a scan table made from it, and
 * answers rows, spans and the inside test from that table. SpanIndex serves the span queries: it
 * turns an image row into a table row and a span number into the index of a start point, whose end
 * point comes next. SetPolygon and loading both rebuild the table from the new outline; row and
 * span queries on an empty table throw.
 */
#include "image/engine/AOI4.h"

#include "platform/archive/Archive.h"
#include "platform/object/InvalidArgException.h"

IMPLEMENT_SERIAL(CAOI4, CAOI, VERSIONABLE_SCHEMA | 6)

CAOI4::CAOI4()
{
    m_nType = AOI_POLYGON;
}

BOOL CAOI4::SetPolygon(const CRPolygon& polygon)
{
    // An empty polygon leaves the region as it was, whereas a FALSE from Create comes after box
    // and outline have been replaced.
    if (polygon.IsEmpty())
        return FALSE;
    const CBoundingRect& box = polygon.GetBoundingRect();
    m_x = box.left;
    m_y = box.top;
    m_nWidth = box.right - box.left + 1;
    m_nHeight = box.bottom - box.top + 1;
    m_Polygon.Copy(polygon);
    m_Polygon.Offset(-box.left, -box.top);
    m_nArea = 0;
    return m_ScanPolygon.Create(m_Polygon);
}

// Throws for a row outside the table but answers -1 for a span the row lacks, so a walk over the
// spans ends without an exception.
int CAOI4::SpanIndex(int n, int y) const
{
    const int r = int(WORD(y)) - m_y;
    if (m_ScanPolygon.IsEmpty() || r < 0 || r >= m_ScanPolygon.GetRowCount())
        AfxThrowInvalidArgException("Row outside the polygon");
    const int first = m_ScanPolygon.GetRowStart(r);
    const int last = m_ScanPolygon.GetRowEnd(r);
    // A row's points come in start and end pairs: for table indices 6..9, n = 1 gives 8, while n =
    // 2 gives 10, whose end 11 lies past 9, hence -1.
    const int i = first + 2 * n;
    if (n < 0 || i + 1 > last)
        return -1;
    return i;
}

int CAOI4::GetRowStart(int y) const
{
    const int i = SpanIndex(0, y);
    if (i < 0)
        AfxThrowInvalidArgException("Row outside the polygon");
    return m_ScanPolygon.GetAt(i).x + m_x;
}

int CAOI4::GetRowEnd(int y) const
{
    const int r = int(WORD(y)) - m_y;
    if (m_ScanPolygon.IsEmpty() || r < 0 || r >= m_ScanPolygon.GetRowCount())
        AfxThrowInvalidArgException("Row outside the polygon");
    return m_ScanPolygon.GetAt(m_ScanPolygon.GetRowEnd(r)).x + m_x;
}

BOOL CAOI4::GetSpanStart(int n, int y, int& x) const
{
    const int i = SpanIndex(n, y);
    if (i < 0)
        return FALSE;
    x = m_ScanPolygon.GetAt(i).x + m_x;
    return TRUE;
}

BOOL CAOI4::GetSpanEnd(int n, int y, int& x) const
{
    const int i = SpanIndex(n, y);
    if (i < 0)
        return FALSE;
    x = m_ScanPolygon.GetAt(i + 1).x + m_x;
    return TRUE;
}

BOOL CAOI4::PtInAOI(int x, int y) const
{
    return m_ScanPolygon.PtInside(x - m_x, y - m_y);
}

int CAOI4::GetArea()
{
    m_nArea = CAOI::GetArea();
    return m_nArea;
}

void CAOI4::Serialize(CArchive& ar)
{
    CAOI::Serialize(ar);
    m_Polygon.Serialize(ar);
    if (!ar.IsLoading())
        return;
    m_nArea = 0;
    // An empty stored polygon gets no new table; dropping the old one first lets the row check
    // below refuse the file.
    m_ScanPolygon.RemoveAll();
    // The program makes a polygon region from a polygon's bounding box; a
    // region without rows or columns has no pixel to stand for.
    if (m_nWidth <= 0 || m_nHeight <= 0)
        throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(),
                                QStringLiteral("polygon region with an empty box of %1 x %2")
                                    .arg(m_nWidth)
                                    .arg(m_nHeight));
    const CBoundingRect& box = m_Polygon.GetBoundingRect();
    // Tested before Create, so that a damaged point does not lead to a huge scan table.
    if (!m_Polygon.IsEmpty() && (box.left < -kMaxAOIExtent || box.top < -kMaxAOIExtent ||
                                 box.right > kMaxAOIExtent || box.bottom > kMaxAOIExtent))
        throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(),
                                QStringLiteral("polygon point beyond %1").arg(kMaxAOIExtent));
    if (!m_Polygon.IsEmpty())
        m_ScanPolygon.Create(m_Polygon);
    // Every row of the stored box must be a row of the polygon, or the
    // region's area and inside test would run off its scan table; rows are
    // image rows of 0 to kMaxAOIExtent.
    if (m_nHeight > 0 && (m_ScanPolygon.IsEmpty() || box.top > 0 ||
                          m_nHeight - 1 - box.top >= m_ScanPolygon.GetRowCount() || m_y < 0 ||
                          m_y + m_nHeight - 1 > kMaxAOIExtent))
        throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(),
                                QStringLiteral("polygon region of %1 rows with a polygon of %2")
                                    .arg(m_nHeight)
                                    .arg(m_ScanPolygon.IsEmpty() ? 0 : m_ScanPolygon.GetRowCount()));
    // And each row holds a span, as every row of a traced outline does.
    for (int y = m_y; y < m_y + m_nHeight; ++y) {
        // The rows were matched to the table above, so SpanIndex does not throw here; a row
        // answering -1 would make GetRowStart throw inside the box.
        if (SpanIndex(0, y) < 0)
            throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(),
                                    QStringLiteral("polygon row %1 without a span").arg(y));
    }
    CheckSpansInBox(ar, QStringLiteral("polygon"));
}
