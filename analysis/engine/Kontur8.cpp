#include "analysis/engine/Kontur8.h"

#include "analysis/engine/ImageRows.h"
#include "analysis/engine/OverflowBeep.h"
#include "analysis/engine/SegThres.h"
#include "image/engine/AOI.h"
#include "image/engine/AOI2.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/object/InvalidArgException.h"

#include <array>
#include <type_traits>
#include <typeinfo>

IMPLEMENT_DYNCREATE(CKontur8, CKontur)

namespace {

// The turns a step tries, in order.
constexpr std::array<int, 7> kTurns = {2, 1, 0, -1, -2, -3, -4};

// The pixel tests of one trace on pixels of that many bytes: the
// threshold's limits taken once and tested inline, or its virtual tests
// when it does not hand them out. The mark is the mark as those pixels
// keep it, as the scan compares it.
struct ObjectTest {
    const CSegThres* thres;
    DWORD bytes;
    sSegThresLimits limits;
    bool inlineTests;

    ObjectTest(const CSegThres* t, int bytesPerPixel) : thres(t), bytes(DWORD(bytesPerPixel)), inlineTests(t->GetLimits(limits))
    {
        limits = SegThresLimitsAsStored(limits, bytes);
    }
    bool IsMark(COLORREF c) const { return inlineTests ? SegThresIsMark(limits, c) : bool(thres->IsMarkPixel(c, bytes)); }
    bool Colour(COLORREF c) const
    {
        if (inlineTests)
            return SegThresIsMark(limits, c) || SegThresInRange(limits, c);
        return thres->IsMarkPixel(c, bytes) || thres->IsInRange(c);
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
    // The count and the closed flag are kept in locals while the walk runs
    // (a code byte written per step could alias the tracer's members and
    // force them to be read again) and reach the tracer on every way out.
    struct Counters {
        CKontur8& k;
        int count;
        BOOL closed;
        ~Counters()
        {
            k.m_nCount = count;
            k.m_bClosed = closed;
        }
    } c{k, k.m_nCount, k.m_bClosed};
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
            // An isolated pixel: its polygon is its start point, so the
            // painting of points 0 .. count marks that pixel and nothing a
            // trace before left behind.
            ++c.count;
            if (c.count < k.m_Polygon.GetSize())
                k.m_Polygon.StoreAt(c.count, start);
            c.closed = TRUE;
            return;
        }
        if (c.closed && (c.count < 2 || next == first))
            return;
        k.m_Chain.ElementAt(c.count) = BYTE(nd);
        ++c.count;
        k.m_Polygon.StoreAt(c.count, next);
        if (c.count == 1)
            first = next;
        appended(next);
        d = nd;
        cur = next;
        if (next == start) {
            returned();
            if (c.closed)
                return;
            c.closed = TRUE;
            continue;
        }
        if (maxCount != 0 && c.count == maxCount)
            return;
        if (c.count >= capacity - 1) {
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

// Membership and border of a plain rectangle region, from its bounds.
struct RectRegion {
    int x0, x1, y0, y1; // inclusive
    explicit RectRegion(const CAOI& aoi)
        : x0(aoi.m_x), x1(aoi.m_x + aoi.m_nWidth - 1), y0(aoi.m_y), y1(aoi.m_y + aoi.m_nHeight - 1)
    {
    }
    bool Inside(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool OnEdge(int x, int y) const { return y == y0 || y == y1 || x == x0 || x == x1; }
    // Whether the region lies inside an image of that size.
    bool Within(int width, int height) const { return x0 >= 0 && y0 >= 0 && x1 < width && y1 < height; }
};

bool IsRect(const CAOI& aoi)
{
    return typeid(aoi) == typeid(CAOI2);
}

// Region membership and border along a trace. A plain rectangle region
// answers inline from its bounds; every other shape asks the region for
// its spans, the pixels the object scan walks. A pixel outside the image
// is never part of an object, whatever the region says (it would read as
// 0), and the image's edge borders an object as the region's edge does.
class RegionTests {
public:
    RegionTests(const CAOI& aoi, int width, int height)
        : m_aoi(aoi), m_isRect(IsRect(aoi)), m_rect(aoi), m_image{0, width - 1, 0, height - 1}
    {
    }
    bool Inside(int x, int y) const
    {
        if (!m_image.Inside(x, y))
            return false;
        if (m_isRect)
            return m_rect.Inside(x, y);
        return m_aoi.PtInSpans(x, y) != FALSE;
    }
    bool OnEdge(int x, int y) const
    {
        if (m_image.OnEdge(x, y))
            return true;
        if (m_isRect)
            return m_rect.OnEdge(x, y);
        return m_aoi.IsOnEdge(x, y) != FALSE;
    }

private:
    const CAOI& m_aoi;
    bool m_isRect;
    RectRegion m_rect;
    struct {
        int x0, x1, y0, y1; // inclusive
        bool Inside(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
        bool OnEdge(int x, int y) const { return y == y0 || y == y1 || x == x0 || x == x1; }
    } m_image;
};

// The pixels of a rectangle region inside an addressable colour image: a
// walk that keeps inside the region needs no test of the image's bounds.
struct PixelsInside {
    const CImageRows& rows;
    COLORREF Colour(int x, int y) const { return rows.ColourInside(x, y); }
};

// The object test of a trace on the threshold's limits, its mode fixed at
// compile time (Tests: a SegThresModeTests).
template <class Tests>
struct ModeObjectTest {
    Tests tests;
    bool IsMark(COLORREF c) const { return tests.Mark(c); }
    bool Colour(COLORREF c) const { return tests.Mark(c) || tests.InRange(c); }
};

// The colour trace's walk over any pixel source, region and object test:
// the mean colour of the contour's pixels that are not the mark, the count
// of those that are, the last pixel read and the border contact.
template <class Pixels, class Region, class Test>
void WalkColour(CKontur8& k, int x, int y, int maxCount, const Pixels& pixels, const Region& aoi, const Test& test)
{
    BeginWalk(k, x, y);
    k.m_crLast = pixels.Colour(x, y);
    unsigned sum[3] = {GetRValue(k.m_crLast), GetGValue(k.m_crLast), GetBValue(k.m_crLast)};
    unsigned n = 1;
    k.m_nBorderState = 2;

    auto accept = [&](const CPoint& p) {
        if (!aoi.Inside(p.x, p.y))
            return false;
        const COLORREF c = pixels.Colour(p.x, p.y);
        k.m_crLast = c;
        if (!test.Colour(c))
            return false;
        if (aoi.OnEdge(p.x, p.y))
            k.m_nBorderState = 1;
        return true;
    };
    auto appended = [&](const CPoint&) {
        if (test.IsMark(k.m_crLast)) {
            ++k.m_nMarkPixels;
        } else {
            sum[0] += GetRValue(k.m_crLast);
            sum[1] += GetGValue(k.m_crLast);
            sum[2] += GetBValue(k.m_crLast);
            ++n;
        }
    };
    auto returned = [&] {
        k.m_crMean = (((sum[2] / n) & 0xFF) << 16) | (((sum[1] / n) & 0xFF) << 8) | ((sum[0] / n) & 0xFF);
    };
    WalkContour(k, x, y, 1, k.m_nStep, maxCount, accept, appended, returned);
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
    // The common case — a rectangle inside a colour image, a threshold that
    // hands out its limits — walks with every test inline; the walk is the
    // count's largest cost after the scan.
    const auto throughRegionAndThreshold = [&] {
        WalkColour(*this, x, y, maxCount, pixels, RegionTests(*m_pAOI, pixels.Width(), pixels.Height()),
                   ObjectTest(m_pThres, pixels.Bytes()));
    };
    const RectRegion rect(*m_pAOI);
    sSegThresLimits limits;
    if (IsRect(*m_pAOI) && rect.Within(pixels.Width(), pixels.Height()) && rect.Inside(x, y) &&
        pixels.Addressable() && pixels.Bytes() >= 3 && m_pThres->GetLimits(limits)) {
        const PixelsInside inside{pixels};
        WithSegThresModeTests(
            SegThresLimitsAsStored(limits, DWORD(pixels.Bytes())),
            [&](const auto& tests) {
                using Tests = std::decay_t<decltype(tests)>;
                WalkColour(*this, x, y, maxCount, inside, rect, ModeObjectTest<Tests>{tests});
            },
            throughRegionAndThreshold);
    } else {
        throughRegionAndThreshold();
    }
    if (paint == 1)
        DrawContourToImage(m_pThres->m_crMark);
}

void CKontur8::TraceOutline(int x, int y, BOOL paint, int maxCount)
{
    CheckSized(*this);
    CheckSource(*this);
    const CImageRows pixels(m_pImage);
    const ObjectTest test(m_pThres, pixels.Bytes());
    const RegionTests aoi(*m_pAOI, pixels.Width(), pixels.Height());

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
