/*
 * Walks and tests image pixels against a region and a threshold that the object merely borrows.
 * SetSource or the constructor must supply all three before ScanToEdge or IsLineInside is called,
 * since both throw when one is missing; DumpNeighbourhood needs just the image. Both pixel walks
 * ask the region before they read a pixel.
 */
#include "analysis/engine/SegObj.h"

#include "analysis/engine/LineObj.h"
#include "analysis/engine/SegThres.h"
#include "image/engine/AOI.h"
#include "image/engine/LineRaster.h"
#include "platform/archive/WholeFile.h"
#include "platform/image/Device.h"
#include "platform/object/InvalidArgException.h"

#include <QTextStream>

IMPLEMENT_DYNCREATE(CSegObj, CBaseObj)
IMPLEMENT_DYNCREATE(CLineObj, CSegObj)

void CSegObj::SetSource(Device* image, CAOI* aoi, CSegThres* threshold)
{
    m_pImage = image;
    m_pAOI = aoi;
    m_pThres = threshold;
}

// A pixel in the mark colour counts as object even when it lies outside the range. The threshold
// must be set; without an image, 3 bytes per pixel are assumed.
BOOL CSegObj::IsObjectPixel(COLORREF c) const
{
    return m_pThres->IsMarkPixel(c, m_pImage ? m_pImage->GetBytes() : 3) || m_pThres->IsInRange(c);
}

BOOL CSegObj::ScanToEdge(CPoint* pt, int step, int mode)
{
    if (!m_pImage || !m_pAOI || !m_pThres)
        AfxThrowInvalidArgException("ScanToEdge needs an image, a region and a threshold");
    if (!m_pAOI->PtInAOI(pt->x, pt->y)) {
        if (pt->x < 0)
            pt->x = 0;
        if (pt->y < 0)
            pt->y = 0;
        return TRUE;
    }
    const int y = pt->y;
    // Reads pt->x at the moment of the call, so after a step it looks one step further.
    auto nextInside = [&] { return m_pAOI->PtInAOI(pt->x + step, y); };
    if (!nextInside())
        return TRUE;
    for (;;) {
        // The step comes before the test, so the start pixel itself is not examined. The step must
        // not be 0, or the walk may never end.
        pt->x += step;
        const COLORREF c = m_pImage->GetPixel(pt->x, y);
        switch (mode) {
        case 0:
            if (m_pThres->IsMarkPixel(c, m_pImage->GetBytes()))
                return FALSE;
            // Here the edge is noticed one step too late and taken back: from x = 10 with pixels
            // in range up to 14, pt reaches 15 and returns to 14.
            if (!m_pThres->IsInRange(c)) {
                pt->x -= step;
                return TRUE;
            }
            break;
        case 1:
            if (m_pThres->IsMarkPixel(c, m_pImage->GetBytes()))
                return FALSE;
            // Looks ahead instead of stepping back. The region test comes first so that no pixel
            // beyond the region is read.
            if (!nextInside() || !m_pThres->IsInRange(m_pImage->GetPixel(pt->x + step, y)))
                return TRUE;
            break;
        case 2:
            // Pixels out of range are passed over: from x = 10 with only 13 and 14 in range, the
            // walk stops at 14.
            if (m_pThres->IsInRange(c) &&
                (!nextInside() || !m_pThres->IsInRange(m_pImage->GetPixel(pt->x + step, y))))
                return TRUE;
            break;
        default: break;
        }
        if (!nextInside())
            return TRUE;
    }
}

void CSegObj::GetPointTitles(QStringList& titles, DWORD mask) const
{
}

BOOL CSegObj::DumpNeighbourhood(const QString& path, char separator, int x, int y) const
{
    if (!m_pImage)
        return FALSE;
    QString text;
    QTextStream out(&text);
    // Rows and columns both run downward, so the first value written belongs to (x + 1, y + 1) and
    // the last to (x - 1, y - 1).
    for (int row = y + 1; row >= y - 1; --row) {
        for (int col = x + 1; col >= x - 1; --col) {
            const BYTE* p = m_pImage->GetPixelAddr(col, row);
            out << int(p ? *p : 0);
            if (col > x - 1)
                out << separator;
        }
        out << '\n';
    }
    out.flush();
    return WriteWholeFile(path, text.toUtf8()) ? TRUE : FALSE;
}

BOOL CLineObj::IsLineInside(const CPoint& a, const CPoint& b) const
{
    if (!m_pImage || !m_pAOI || !m_pThres)
        AfxThrowInvalidArgException("IsLineInside needs an image, a region and a threshold");
    CLineRaster line;
    line.Create(a.x, a.y, b.x, b.y);
    // One point outside the region or off the object settles the answer; the region is asked
    // first, so GetPixel sees only points inside it.
    for (const CPoint& p : line.GetPoints()) {
        if (!m_pAOI->PtInAOI(p.x, p.y) || !IsObjectPixel(m_pImage->GetPixel(p.x, p.y)))
            return FALSE;
    }
    return TRUE;
}
