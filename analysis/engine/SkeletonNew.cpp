/*
 * Thins a region to a skeleton about one pixel wide and finds its ends and branch points.
 * Skeletonize draws outline and holes into a mask, peels boundary pixels in rounds, removes
 * leftover corners and repaints the mask from the last traced outline. Each peeling step looks at
 * the pixels of a contour and then traces that contour anew, so m_Polygon and m_Image must stay in
 * step. FindTips reads both and therefore comes after a successful Skeletonize. The tracer is
 * borrowed through m_pTracer while Skeletonize runs.
 */
#include "analysis/engine/SkeletonNew.h"

#include "analysis/engine/Chain.h"
#include "analysis/engine/Kontur8.h"
#include "image/engine/AOI4.h"

#include <algorithm>
#include <cmath>
#include <memory>

IMPLEMENT_DYNAMIC(CSkeletonNew, CObject)

namespace {

// A neighbourhood pattern: the neighbours (bit k = m_byNeighbours[k]) that
// must be set and those that must be clear.
struct CornerPattern {
    int set;
    int clear;
};
enum : int { N = 1, NE = 2, E = 4, SE = 8, S = 16, SW = 32, W = 64, NW = 128 };
// The first four are bends, the last four T-shapes. The neighbours that must be set touch each
// other diagonally, so the line stays connected when the middle pixel goes. Neighbours in neither
// mask may have any value.
constexpr CornerPattern kCorners[8] = {
    {N | W, NW | SE | E | S},       {N | E, S | NE | W | SW},       {E | S, SE | NW | N | W},
    {S | W, NE | SW | E | N},       {E | N | W, NW | SW | SE | NE | S}, {E | S | N, NE | SE | W | NW | SW},
    {S | W | E, NE | SE | N | NW | SW}, {S | W | N, NE | SE | E | NW | SW},
};

// The background neighbour that sets a label trace's start direction, in
// the order they are tried, with the direction pointing away from it.
struct StartProbe {
    int dx;
    int dy;
    int dir;
};
// Directions run from 0 (right) in steps of 45 degrees, with 2 up, 4 left and 6 down. A clear
// pixel above the start thus gives 6. Side neighbours are tried before diagonal ones.
constexpr StartProbe kStartProbes[8] = {
    {-1, 0, 0}, {0, -1, 6}, {1, 0, 4}, {0, 1, 2}, {-1, -1, 7}, {1, -1, 5}, {1, 1, 3}, {-1, 1, 1},
};

constexpr double kMergeDistance = 5.0;
constexpr int kIndexGap = 5;
// A re-traced boundary this many times longer than the last one means the
// trace went astray: the peeling stops.
constexpr int kRetraceGuard = 10;

} // namespace

// The position is replaced but the indexes are appended: a node with {3} assigned one with {8, 9}
// holds {3, 8, 9}. The self test matters because a vector must not insert from its own range.
TipNode& TipNode::operator=(const TipNode& other)
{
    if (this == &other)
        return *this;
    x = other.x;
    y = other.y;
    indexes.insert(indexes.end(), other.indexes.begin(), other.indexes.end());
    return *this;
}

// A null address counts as clear. The value 255 is also the label the tracer follows, so tests and
// traces agree on what belongs to the object.
bool CSkeletonNew::IsSet(int x, int y)
{
    const BYTE* p = m_Image.GetPixelAddr(x, y);
    return p && *p == 255;
}

// Leaves the neighbours as 0 or 1 in m_byNeighbours, clockwise from the one above, in the bit
// order of N to NW. Callers read that array right after the call, since the next call overwrites
// it.
int CSkeletonNew::NeighbourCount(int x, int y)
{
    static constexpr int kOffsets[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    int count = 0;
    for (int k = 0; k < 8; ++k) {
        m_byNeighbours[k] = IsSet(x + kOffsets[k][0], y + kOffsets[k][1]) ? 1 : 0;
        count += m_byNeighbours[k];
    }
    return count;
}

// Needs m_pTracer to be set. A closed walk of 4 steps yields 4 points, an open one 5.
void CSkeletonNew::TraceInto(CRPolygon& contour, int x, int y, int dir)
{
    m_pTracer->TraceLabel(x, y, dir);
    const CKontur8& t = *m_pTracer;
    // A closed walk ends on its start again, which the contour keeps once.
    const int n = std::min(t.m_bClosed ? t.m_nCount : t.m_nCount + 1, t.m_Polygon.GetSize());
    contour.RemoveAll();
    for (int i = 0; i < n; ++i)
        contour.Add(t.m_Polygon[i]);
}

BOOL CSkeletonNew::Skeletonize(int left, int top, const CChain& outer, const std::vector<CChain*>& holes)
{
    const int dx = left - 1;
    const int dy = top - 1;
    m_Polygon = CRPolygon(ChainCodeView(outer), dx, dy);
    std::vector<std::unique_ptr<CRPolygon>> holePolygons;
    std::vector<CRPolygon*> holePointers;
    for (const CChain* hole : holes) {
        if (!hole)
            continue;
        holePolygons.push_back(std::make_unique<CRPolygon>(ChainCodeView(*hole), dx, dy));
        holePointers.push_back(holePolygons.back().get());
    }

    // On failure m_Polygon already holds the new outline, although nothing was thinned.
    CAOI4 region;
    if (!region.CreateMaskImage(&m_Image, &m_Polygon, &holePointers, 1))
        return FALSE;

    CKontur8 tracer;
    tracer.SetSource(&m_Image, nullptr, nullptr);
    tracer.m_byLabel = 255;
    tracer.Size(int(m_Image.GetSize()), 0);
    m_pTracer = &tracer;

    m_nPasses = 0;
    // The outline alone decides when to stop. If its passes remove 12, 5 and 0 pixels, the holes
    // are thinned twice and m_nPasses ends at 2.
    int removed = ThinPass(m_Polygon);
    while (removed > 0) {
        for (CRPolygon* hole : holePointers) {
            if (!hole->IsEmpty())
                ThinPass(*hole);
        }
        ++m_nPasses;
        removed = ThinPass(m_Polygon);
    }
    holePointers.clear();
    holePolygons.clear();
    RemoveCorners();
    // The tracer is a local object, so the pointer must not outlive this call; RemoveCorners above
    // still needed it.
    m_pTracer = nullptr;

    // Pixels the last trace did not visit disappear here, so the neighbour counts in FindTips see
    // the traced line alone.
    m_Image.SetAllGray(0);
    for (const CPoint& p : m_Polygon.Points())
        m_Image.SetPixel(p, 0xFFFFFF);
    return TRUE;
}

// One round of Zhang-Suen thinning, limited to the contour's points. Each of the two half steps
// first marks and then deletes, so its decisions all rest on the same picture; deleting at once
// could eat through a thin line. Returns the number of pixels removed.
int CSkeletonNew::ThinPass(CRPolygon& contour)
{
    const int reference = contour.GetSize();
    int removed = 0;
    std::vector<CPoint> marked;
    for (int s = 0; s < 2; ++s) {
        marked.clear();
        for (const CPoint& p : contour.Points()) {
            if (!IsSet(p.x, p.y))
                continue;
            const int b = NeighbourCount(p.x, p.y);
            const BYTE* n = m_byNeighbours; // P2 .. P9 = n[0] .. n[7]
            int a = 0;
            for (int k = 0; k < 8; ++k) {
                if (n[k] == 0 && n[(k + 1) % 8] == 1)
                    ++a;
            }
            // Fewer than 2 neighbours is a line end and more than 6 is interior. a counts the
            // changes from clear to set around the pixel; a pixel inside a horizontal line has 2,
            // and removing it would cut the line.
            if (b < 2 || b > 6 || a != 1)
                continue;
            // The halves take opposite sides: on a solid block the right edge (n[2] clear) goes in
            // the first, the left edge (n[6] clear) in the second. Taking both at once could erase
            // a line two pixels wide.
            const bool erase = s == 0 ? (n[0] * n[2] * n[4] == 0 && n[2] * n[4] * n[6] == 0)
                                      : (n[0] * n[2] * n[6] == 0 && n[0] * n[4] * n[6] == 0);
            if (erase)
                marked.push_back(p);
        }
        int removedNow = 0;
        for (const CPoint& p : marked) {
            // A contour can pass the same pixel twice, which must be counted once.
            if (IsSet(p.x, p.y)) {
                *m_Image.GetPixelAddr(p.x, p.y) = 0;
                ++removedNow;
            }
        }
        removed += removedNow;
        if (removedNow == 0 || contour.IsEmpty())
            continue;

        // The new boundary, from the old start when it is still there.
        const CPoint old = contour[0];
        CPoint start = old;
        bool found = IsSet(old.x, old.y);
        const int width = int(m_Image.GetWidth());
        const int height = int(m_Image.GetHeight());
        for (int x = old.x + 1; !found && x < width; ++x) {
            if (IsSet(x, old.y)) {
                start = CPoint(x, old.y);
                found = true;
            }
        }
        for (int x = old.x - 1; !found && x >= 0; --x) {
            if (IsSet(x, old.y)) {
                start = CPoint(x, old.y);
                found = true;
            }
        }
        for (const int firstRow : {old.y + 1, old.y}) {
            for (int cx = old.x; !found && cx < width; ++cx) {
                for (int y = firstRow; y < height; ++y) {
                    if (IsSet(cx, y)) {
                        int x = cx;
                        // Going to the left end of the run gives a start whose left neighbour is
                        // clear, so the first probe below matches with direction 0.
                        while (IsSet(x - 1, y))
                            --x;
                        start = CPoint(x, y);
                        found = true;
                        break;
                    }
                }
            }
        }
        if (!found) {
            contour.RemoveAll(); // nothing left of this boundary
            continue;
        }
        int dir = -1;
        for (const StartProbe& probe : kStartProbes) {
            if (!IsSet(start.x + probe.dx, start.y + probe.dy)) {
                dir = probe.dir;
                break;
            }
        }
        TraceInto(contour, start.x, start.y, dir);
        if (contour.GetSize() > kRetraceGuard * reference) {
            contour.RemoveAll();
            // For the outline this 0 ends the loop in Skeletonize; an emptied hole is skipped in
            // later rounds.
            return 0;
        }
    }
    return removed;
}

// Unlike ThinPass this deletes at once, so each point is judged with earlier removals in place and
// two adjoining corners are not both taken on the strength of each other.
int CSkeletonNew::RemoveCorners()
{
    int removed = 0;
    for (const CPoint& p : m_Polygon.Points()) {
        if (!IsSet(p.x, p.y))
            continue;
        NeighbourCount(p.x, p.y);
        int bits = 0;
        for (int k = 0; k < 8; ++k)
            bits |= m_byNeighbours[k] << k;
        for (const CornerPattern& c : kCorners) {
            // With the pixels above and to the left set, bits is 1 + 64 = 65 and the first pattern
            // matches; with the upper right one set too it is 67 and still matches.
            if ((bits & c.set) == c.set && (bits & c.clear) == 0) {
                *m_Image.GetPixelAddr(p.x, p.y) = 0;
                ++removed;
                break;
            }
        }
    }

    CPoint start;
    int dir = 0;
    bool found = false;
    for (const CPoint& p : m_Polygon.Points()) {
        if (!IsSet(p.x, p.y))
            continue;
        if (!IsSet(p.x - 1, p.y)) {
            start = p;
            dir = 0;
            found = true;
            break;
        }
        if (!IsSet(p.x + 1, p.y)) {
            start = p;
            dir = 4;
            found = true;
            break;
        }
    }
    if (!found && !m_Polygon.IsEmpty()) {
        start = m_Polygon[m_Polygon.GetSize() - 1];
        dir = 0;
    }
    // An empty polygon leaves start at its default, which means there is nothing to trace.
    if (start != CPoint(0, 0) && m_pTracer)
        TraceInto(m_Polygon, start.x, start.y, dir);
    return removed;
}

// The contour runs along both sides of a thin line and so meets a branch pixel several times; the
// pixel gets one node that collects the contour index of each visit.
void CSkeletonNew::AddTip(int x, int y, int index)
{
    for (TipNode& node : m_Tips) {
        if (node.x == x && node.y == y) {
            node.indexes.push_back(index);
            return;
        }
    }
    m_Tips.emplace_back(x, y, index);
}

BOOL CSkeletonNew::FindTips()
{
    m_Tips.clear();
    const int n = m_Polygon.GetSize();
    for (int i = 0; i < n; ++i) {
        const CPoint p = m_Polygon[i];
        if (!IsSet(p.x, p.y))
            continue;
        const int neighbours = NeighbourCount(p.x, p.y);
        // One neighbour marks an end and more than two a branch; two is the inside of a line, and
        // an isolated pixel gives no tip.
        if (neighbours == 1 || neighbours > 2)
            AddTip(p.x, p.y, i);
    }
    MergeTips();
    return TRUE;
}

// Thinning can leave several branch pixels around one junction. Each branch node gathers the later
// ones closer than 5 pixels to itself, not to each other: an offset of (3, 3) is joined, one of
// (3, 4) is exactly 5 and is not.
void CSkeletonNew::MergeTips()
{
    auto distance = [](const TipNode& a, const TipNode& b) {
        return std::hypot(double(a.x - b.x), double(a.y - b.y));
    };
    for (std::size_t i = 0; i < m_Tips.size(); ++i) {
        if (!m_Tips[i].IsBranch())
            continue;
        std::vector<std::size_t> group{i};
        for (std::size_t j = i + 1; j < m_Tips.size(); ++j) {
            if (m_Tips[j].IsBranch() && distance(m_Tips[i], m_Tips[j]) < kMergeDistance)
                group.push_back(j);
        }
        if (group.size() < 2)
            continue;

        std::vector<int> indexes;
        long long sumX = 0;
        long long sumY = 0;
        for (const std::size_t g : group) {
            const TipNode& node = m_Tips[g];
            indexes.insert(indexes.end(), node.indexes.begin(), node.indexes.end());
            sumX += node.x;
            sumY += node.y;
        }
        // The gap test further down compares neighbours in the list and needs ascending order.
        std::sort(indexes.begin(), indexes.end());
        const int meanX = int(sumX / static_cast<long long>(group.size()));
        const int meanY = int(sumY / static_cast<long long>(group.size()));
        int best = 1000;
        CPoint merged(m_Tips[i].x, m_Tips[i].y);
        // The merged node takes the place of a real member, since the mean may lie off the
        // skeleton. For (10, 10) and (13, 10) the mean is (11, 10), the distances are 1 and 2, and
        // (10, 10) wins. Distances are cut to whole pixels, and a tie goes to the later node.
        for (auto it = group.rbegin(); it != group.rend(); ++it) {
            const TipNode& node = m_Tips[*it];
            const int d = int(std::hypot(double(node.x - meanX), double(node.y - meanY)));
            if (d < best) {
                best = d;
                merged = CPoint(node.x, node.y);
            }
        }
        for (auto it = group.rbegin(); it != group.rend(); ++it) {
            if (*it != i)
                m_Tips.erase(m_Tips.begin() + std::ptrdiff_t(*it));
        }
        TipNode& node = m_Tips[i];
        node.x = merged.x;
        node.y = merged.y;
        node.indexes.clear();
        for (std::size_t k = 0; k < indexes.size(); ++k) {
            // Each index is compared with the one before it, kept or not, so a run of close visits
            // shrinks to its first: {10, 12, 16, 30} becomes {10, 30}.
            if (k == 0 || indexes[k] - indexes[k - 1] > kIndexGap)
                node.indexes.push_back(indexes[k]);
        }
    }
}
