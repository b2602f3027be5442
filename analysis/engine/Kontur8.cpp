#include "analysis/engine/Kontur8.h"

#include "analysis/engine/ImageRows.h"
#include "analysis/engine/OverflowBeep.h"
#include "analysis/engine/SegThres.h"
#include "image/engine/AOI.h"
#include "image/engine/AOI2.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/object/InvalidArgException.h"

#include <array>
#include <typeinfo>

IMPLEMENT_DYNCREATE(CKontur8, CKontur)

namespace {

// The turns a step tries, in order.
constexpr std::array<int, 7> kTurns = {2, 1, 0, -1, -2, -3, -4};

// The pixel tests of one trace: the threshold's limits taken once and
// tested inline, or its virtual tests when it does not hand them out.
struct ObjectTest {
    const CSegThres* thres;
    sSegThresLimits limits;
    bool inlineTests;

    explicit ObjectTest(const CSegThres* t) : thres(t), inlineTests(t->GetLimits(limits)) {}
    bool IsMark(COLORREF c) const { return inlineTests ? SegThresIsMark(limits, c) : bool(thres->IsMarkColor(c)); }
    bool Colour(COLORREF c) const
    {
        if (inlineTests)
            return SegThresIsMark(limits, c) || SegThresInRange(limits, c);
        return thres->IsMarkColor(c) || thres->IsInRange(c);
    }
    bool Grey(BYTE v) const
    {
        if (inlineTests)
            return SegThresIsMarkGrey(limits, v) || SegThresInRangeGrey(limits, v);
        return thres->IsMarkGrey(v) || thres->IsInRangeGrey(v);
    }
};

// The walk shared by the three traces. accept(candidate) is the step test;
// appended(point) runs after a point was appended; returned() when the walk
// is back on its start point.
template <class Accept, class Appended, class Returned>
void WalkContour(CKontur8& k, int x, int y, int dir, int step, int maxCount, Accept accept, Appended appended,
                 Returned returned)
{
    std::array<CPoint, 8> delta;
    for (int c = 0; c < 8; ++c) {
        const CPoint d = ChainCodeStep(BYTE(c), 0, 0);
        delta[std::size_t(c)] = CPoint(d.x * step, d.y * step);
    }
    const int capacity = k.m_Chain.GetSize();
    const CPoint start(x, y);
    CPoint cur = start;
    CPoint first; // point 1, the first move
    int d = dir & 7;
    for (;;) {
        bool found = false;
        CPoint next;
        int nd = 0;
        for (const int turn : kTurns) {
            nd = (d + turn) & 7;
            next = CPoint(cur.x + delta[std::size_t(nd)].x, cur.y + delta[std::size_t(nd)].y);
            if (accept(next)) {
                found = true;
                break;
            }
        }
        if (!found) {
            // An isolated pixel.
            ++k.m_nCount;
            k.m_bClosed = TRUE;
            return;
        }
        if (k.m_bClosed && (k.m_nCount < 2 || next == first))
            return;
        k.m_Chain.ElementAt(k.m_nCount) = BYTE(nd);
        ++k.m_nCount;
        k.m_Polygon.StoreAt(k.m_nCount, next);
        if (k.m_nCount == 1)
            first = next;
        appended(next);
        d = nd;
        cur = next;
        if (next == start) {
            returned();
            if (k.m_bClosed)
                return;
            k.m_bClosed = TRUE;
            continue;
        }
        if (maxCount != 0 && k.m_nCount == maxCount)
            return;
        if (k.m_nCount >= capacity - 1) {
            OverflowBeep();
            ++k.m_nOverflows;
            return;
        }
    }
}

void CheckSized(const CKontur8& k)
{
    if (k.m_Polygon.GetSize() == 0) {
        AfxMessageBox(QStringLiteral("Kontur Trace called without resize of kontur object - call ::Size first"));
        AfxThrowInvalidArgException("contour traced before Size");
    }
}

void CheckSource(const CKontur8& k)
{
    if (!k.m_pImage || !k.m_pAOI || !k.m_pThres)
        AfxThrowInvalidArgException("a trace needs an image, a region and a threshold");
}

// Region membership and border along a trace. A plain rectangle region
// answers inline from its bounds; every other shape asks the region.
class RegionTests {
public:
    explicit RegionTests(const CAOI& aoi)
        : m_aoi(aoi), m_rect(typeid(aoi) == typeid(CAOI2)), m_x0(aoi.m_x), m_x1(aoi.m_x + aoi.m_nWidth - 1),
          m_y0(aoi.m_y), m_y1(aoi.m_y + aoi.m_nHeight - 1)
    {
    }
    bool Inside(int x, int y) const
    {
        if (m_rect)
            return x >= m_x0 && x <= m_x1 && y >= m_y0 && y <= m_y1;
        return m_aoi.PtInAOI(x, y) != FALSE;
    }
    bool OnEdge(int x, int y) const
    {
        if (m_rect)
            return y == m_y0 || y == m_y1 || x == m_x0 || x == m_x1;
        return m_aoi.IsOnEdge(x, y) != FALSE;
    }

private:
    const CAOI& m_aoi;
    bool m_rect;
    int m_x0, m_x1, m_y0, m_y1;
};

// The reset every trace starts with.
void BeginWalk(CKontur8& k, int x, int y)
{
    k.m_nCount = 0;
    k.m_nMarkPixels = 0;
    k.m_bClosed = FALSE;
    k.m_Chain.m_ptStart = CPoint(x, y);
    k.m_Polygon.ResetBounds();
    k.m_Polygon.StoreAt(0, CPoint(x, y));
}

} // namespace

CKontur8::CKontur8()
{
    m_Chain.m_nStep = 1;
}

CKontur8::CKontur8(const CRPointArray& points) : CKontur8()
{
    SetFromPoints(points);
    m_nBorderState = 0;
}

CKontur8::CKontur8(const CRPointArray& points, const CChain8& chain) : CKontur8()
{
    m_Polygon.CRPointArray::Copy(points);
    m_Chain = chain;
    m_nCount = m_Chain.GetSize();
    m_bClosed = TRUE;
    m_nBorderState = 0;
}

void CKontur8::SetFromPoints(const CRPointArray& points)
{
    m_Chain.SetFromPoints(points);
    m_Polygon.CRPointArray::Copy(points);
    m_nCount = m_Chain.GetSize();
    m_bClosed = TRUE;
}

void CKontur8::Size(int n, int growBy)
{
    m_Polygon.SetSize(n);
    m_Chain.SetSize(n);
}

void CKontur8::GetPointTitles(QStringList& titles, DWORD mask) const
{
    titles = QStringList{QStringLiteral("Index"), QStringLiteral("PosX"), QStringLiteral("PosY"),
                         QStringLiteral("ChainCode")};
}

void CKontur8::Trace(int x, int y, BOOL paint, int maxCount)
{
    CheckSized(*this);
    CheckSource(*this);
    const CImageRows pixels(m_pImage);
    const ObjectTest test(m_pThres);
    const RegionTests aoi(*m_pAOI);

    BeginWalk(*this, x, y);
    m_crLast = pixels.Colour(x, y);
    unsigned sum[3] = {GetRValue(m_crLast), GetGValue(m_crLast), GetBValue(m_crLast)};
    unsigned n = 1;
    m_nBorderState = 2;

    auto accept = [&](const CPoint& p) {
        if (!aoi.Inside(p.x, p.y))
            return false;
        const COLORREF c = pixels.Colour(p.x, p.y);
        m_crLast = c;
        if (!test.Colour(c))
            return false;
        if (aoi.OnEdge(p.x, p.y))
            m_nBorderState = 1;
        return true;
    };
    auto appended = [&](const CPoint&) {
        if (test.IsMark(m_crLast)) {
            ++m_nMarkPixels;
        } else {
            sum[0] += GetRValue(m_crLast);
            sum[1] += GetGValue(m_crLast);
            sum[2] += GetBValue(m_crLast);
            ++n;
        }
    };
    auto returned = [&] {
        m_crMean = (((sum[2] / n) & 0xFF) << 16) | (((sum[1] / n) & 0xFF) << 8) | ((sum[0] / n) & 0xFF);
    };
    WalkContour(*this, x, y, 1, m_nStep, maxCount, accept, appended, returned);
    if (paint == 1)
        DrawContourToImage(m_pThres->m_crMark);
}

void CKontur8::TraceOutline(int x, int y, BOOL paint, int maxCount)
{
    CheckSized(*this);
    CheckSource(*this);
    const CImageRows pixels(m_pImage);
    const ObjectTest test(m_pThres);
    const RegionTests aoi(*m_pAOI);

    BeginWalk(*this, x, y);
    m_nBorderState = 2;
    auto accept = [&](const CPoint& p) {
        BYTE v = 0;
        if (!aoi.Inside(p.x, p.y) || !pixels.Byte(p.x, p.y, v) || !test.Grey(v))
            return false;
        if (aoi.OnEdge(p.x, p.y))
            m_nBorderState = 1;
        return true;
    };
    WalkContour(*this, x, y, 1, m_nStep, maxCount, accept, [](const CPoint&) {}, [] {});
    if (paint == 1)
        MarkContourGrey(GetGValue(m_pThres->m_crMark));
}

void CKontur8::TraceLabel(int x, int y, int dir)
{
    CheckSized(*this);
    if (!m_pImage)
        AfxThrowInvalidArgException("a label trace needs an image");
    const CImageRows pixels(m_pImage);
    const BYTE label = m_byLabel;
    BeginWalk(*this, x, y);
    auto accept = [&](const CPoint& p) {
        BYTE v = 0;
        return pixels.Byte(p.x, p.y, v) && v == label;
    };
    WalkContour(*this, x, y, dir, 1, 0, accept, [](const CPoint&) {}, [] {});
}
