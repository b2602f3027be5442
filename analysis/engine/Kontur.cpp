/*
 * Paints a contour's stored points into the image, extends the contour point by point, and answers
 * questions about its area, its pixels and its contact with a region. Each painting method takes
 * its limit from PaintablePoints and reads the polygon from index 0, so those entries must be
 * filled first. The undo forms log a pixel's old value as they change it; the plain forms
 * overwrite without a record. Painting needs m_pImage, and the pixel tests and MarkPoint need
 * m_pThres.
 */
#include "analysis/engine/Kontur.h"

#include "analysis/engine/ImageRows.h"
#include "analysis/engine/SegThres.h"
#include "image/engine/AOI.h"
#include "image/engine/LineRaster.h"
#include "platform/image/DIB.h"
#include "platform/image/Device.h"

#include <algorithm>
#include <typeinfo>

IMPLEMENT_DYNAMIC(CKontur, CSegObj)

void CKonturParam::CopyFrom(const CKontur& contour)
{
    *this = static_cast<const CKonturParam&>(contour);
}

double CKontur::GetAreaInUnits() const
{
    const double f = CBaseObj::m_Calibration.Factor;
    // The area counts squares of m_nStep pixels a side, so step and factor both enter squared:
    // area 50, step 2 and factor 0.1 give 50 * 4 * 0.01 = 2.0.
    return double(m_nArea) * m_nStep * m_nStep * f * f;
}

BOOL CKontur::IsObjectGrey(BYTE v) const
{
    return m_pThres->IsMarkGrey(v) || m_pThres->IsInRangeGrey(v);
}

BOOL CKontur::IsObjectColor(COLORREF c) const
{
    return m_pThres->IsMarkPixel(c, m_pImage ? m_pImage->GetBytes() : 3) || m_pThres->IsInRange(c);
}

int CKontur::PaintablePoints() const
{
    // A count of 10 steps means 11 points, 0 to 10; if the polygon holds only 10, the clamp stops
    // at 10 and keeps the loops inside the array.
    return std::clamp(m_nCount + 1, 0, m_Polygon.GetSize());
}

namespace {

void AddUndo(CUndoPixelArray& undo, int* undoCount, int value, const CPoint& p)
{
    // The vector's size is only capacity; *undoCount says how many entries are valid. Readers must
    // stop at that count, because the entries behind it are default-filled.
    if (*undoCount >= int(undo.size()))
        undo.resize(undo.size() + kUndoGrowBy);
    undo[std::size_t(*undoCount)] = sUndoPixel{value, p.x, p.y};
    ++*undoCount;
}

} // namespace

void CKontur::MarkContourGreen(BYTE value, CUndoPixelArray& undo, int* undoCount)
{
    const int n = PaintablePoints();
    for (int i = 0; i < n; ++i) {
        const CPoint& p = m_Polygon[i];
        BYTE* addr = m_pImage->GetPixelAddr(p.x, p.y);
        if (!addr)
            continue;
        const DWORD old = m_pImage->GetPixel(p);
        // A point visited twice already holds the value the second time, so it gets no second
        // entry and the logged value stays the original one.
        if (GetGValue(old) != value) {
            *addr = value;
            AddUndo(undo, undoCount, int(old), p);
        }
    }
}

void CKontur::MarkContourColor(COLORREF value, CUndoPixelArray& undo, int* undoCount)
{
    const int width = int(m_pImage->GetWidth());
    const int height = int(m_pImage->GetHeight());
    const int n = PaintablePoints();
    for (int i = 0; i < n; ++i) {
        const CPoint& p = m_Polygon[i];
        if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height)
            continue;
        const DWORD old = m_pImage->GetPixel(p);
        if (old != value) {
            m_pImage->SetPixel(p, value);
            AddUndo(undo, undoCount, int(old), p);
        }
    }
}

void CKontur::MarkContourGrey(BYTE value)
{
    const int n = PaintablePoints();
    for (int i = 0; i < n; ++i) {
        const CPoint& p = m_Polygon[i];
        if (BYTE* addr = m_pImage->GetPixelAddr(p.x, p.y))
            *addr = value;
    }
}

void CKontur::DrawContourToImage(COLORREF value)
{
    const int n = PaintablePoints();
    // A plain image is painted through its row addresses by its own pixel
    // rule: every trace of a count paints its contour, and a virtual call
    // per pixel cost more than the write.
    if (typeid(*m_pImage) == typeid(CDIB)) {
        const CImageRows rows(m_pImage);
        if (rows.Addressable()) {
            const int bytes = rows.Bytes();
            for (int i = 0; i < n; ++i) {
                const CPoint& p = m_Polygon[i];
                if (BYTE* addr = rows.Addr(p.x, p.y))
                    CDIB::StorePixel(addr, bytes, value);
            }
            return;
        }
    }
    // Every other image type, classes derived from CDIB included, goes through the virtual
    // SetPixel, so an override keeps its effect.
    for (int i = 0; i < n; ++i)
        m_pImage->SetPixel(m_Polygon[i], value);
}

void CKontur::MarkPoint(int x, int y)
{
    const int width = int(m_pImage->GetWidth());
    const int height = int(m_pImage->GetHeight());
    // The margin of one pixel keeps all four neighbours inside: at width 100, x may run from 1 to
    // 98.
    if (x < 1 || x >= width - 1 || y < 1 || y >= height - 1)
        return;
    const COLORREF mark = m_pThres->m_crMark;
    m_pImage->SetPixel(x, y, mark);
    m_pImage->SetPixel(x - 1, y, mark);
    m_pImage->SetPixel(x + 1, y, mark);
    m_pImage->SetPixel(x, y - 1, mark);
    m_pImage->SetPixel(x, y + 1, mark);
}

void CKontur::AddPoint(BYTE code, int x, int y)
{
    // Neither array grows here, so index m_nCount must exist in both. Code and point share that
    // index: code i is the step that arrives at point i.
    GetChain().ElementAt(m_nCount) = code;
    m_Polygon.StoreAt(m_nCount, CPoint(x, y));
    ++m_nCount;
}

void CKontur::AddLine(int x1, int y1, int x2, int y2)
{
    CLineRaster line;
    line.Create(x1, y1, x2, y2);
    const std::vector<CPoint>& points = line.GetPoints();
    // The line's first point is not stored; it only supplies the start of the first step.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CPoint& a = points[i - 1];
        const CPoint& b = points[i];
        AddPoint(BYTE(CChain8::CodeFromStep(a.x, a.y, b.x, b.y)), b.x, b.y);
    }
    m_bClosed = TRUE;
}

void CKontur::Reset(BOOL clearAll)
{
    if (clearAll) {
        GetChain().RemoveAll();
        m_Polygon.RemoveAll();
    }
    // Without clearAll the arrays keep their size, so the next contour can reuse them without
    // another Size call.
    m_Polygon.ResetBounds();
    m_nCount = 0;
    m_nCenterX = 0;
    m_nCenterY = 0;
    m_bClosed = FALSE;
}

BOOL CKontur::HitsAOIBorder(const CAOI* aoi) const
{
    if (m_nBorderState == 1)
        return TRUE;
    if (m_nBorderState == 2)
        return FALSE;
    const int top = aoi->m_y;
    const int bottom = aoi->m_y + aoi->m_nHeight - 1;
    for (const CPoint& p : m_Polygon.Points()) {
        // Rows outside the region have no span to be on.
        if (p.y < top || p.y > bottom)
            continue;
        if (aoi->IsOnEdge(p.x, p.y))
            return TRUE;
    }
    return FALSE;
}
