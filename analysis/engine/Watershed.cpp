/*
 * Turns an object mask into a distance map and floods it from the deepest level down, leaving
 * unflooded lines between basins. SetImage has to come first, as it sizes m_Values, the state
 * every later step works on. Init measures the distances and plants the first seeds; FloodLevel
 * then widens the basins and AddPeaks starts new ones, each reading m_Values and swapping in a
 * changed copy. Step and Peak are the two halves of the loop in Run. GetValue maps the 16-bit work
 * values back to result values.
 */
#include "analysis/engine/Watershed.h"

#include "image/engine/LineRaster.h"
#include "platform/image/DIB.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CWatershed, CObject)

namespace {

// The neighbours in ring order with their pattern weights.
struct RingEntry {
    int dx;
    int dy;
    int weight;
};
// The weights are distinct powers of two, so every combination of neighbours has its own index
// from 0 to 255 in m_Table. The constructor's special entry 74 depends on these weights.
constexpr RingEntry kRing[8] = {
    {-1, -1, 128}, {0, -1, 64}, {1, -1, 32}, {1, 0, 8}, {1, 1, 1}, {0, 1, 2}, {-1, 1, 4}, {-1, 0, 16},
};

// 1 when the set neighbours of the pattern form exactly one 8-connected group.
int OneGroup(int pattern)
{
    int parent[8];
    int count = 0;
    for (int i = 0; i < 8; ++i)
        parent[i] = i;
    auto find = [&](int i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    // Each set neighbour starts as a group of its own, and each union of two groups takes one off
    // the count. Pattern 192 (NW and N) counts 2, joins them and ends at 1. Pattern 66 (N and S)
    // stays at 2 because the rows differ by 2, so the result is 0. Pattern 0 has no group and also
    // gives 0.
    for (int i = 0; i < 8; ++i) {
        if (!(pattern & kRing[i].weight))
            continue;
        ++count;
        for (int j = 0; j < i; ++j) {
            if (!(pattern & kRing[j].weight))
                continue;
            const int ddx = std::abs(kRing[i].dx - kRing[j].dx);
            const int ddy = std::abs(kRing[i].dy - kRing[j].dy);
            if (ddx <= 1 && ddy <= 1) {
                const int a = find(i);
                const int b = find(j);
                if (a != b) {
                    parent[a] = b;
                    --count;
                }
            }
        }
    }
    return count == 1 ? 1 : 0;
}

constexpr WORD kResultBackground = 254;
constexpr WORD kResultFlooded = 255;
// 254 and 255 are taken by the markers, so a distance may show as 253 at most.
constexpr WORD kLargestShownValue = 253;

} // namespace

CWatershed::CWatershed()
{
    // The loop has to run before entry 74 (64 + 8 + 2) is set: OneGroup gives 1 for it, since N
    // touches E and E touches S diagonally.
    for (int p = 0; p < 256; ++p)
        m_Table[std::size_t(p)] = OneGroup(p);
    // North, east and south: not flooded.
    m_Table[74] = 0;
}

void CWatershed::SetImage(CDIB* source)
{
    m_nWidth = int(source->GetWidth());
    m_nHeight = int(source->GetHeight());
    m_Work.InitDIB(m_nWidth, m_nHeight, 1);
    m_Values.assign(std::size_t(m_nWidth) * std::size_t(m_nHeight), 0);
    for (int y = 0; y < m_nHeight; ++y) {
        for (int x = 0; x < m_nWidth; ++x) {
            const WORD v = WORD(source->GetPixel(x, y) & 0xFF);
            // The 8-bit markers move to the top of the 16-bit range here; otherwise a distance of
            // 254 or 255 would read as a marker.
            At(m_Values, x, y) = v == kResultBackground ? kBackground : v == kResultFlooded ? kFlooded : v;
        }
    }
    m_nLevel = 0;
}

int CWatershed::FindStartLevel()
{
    // Each pass gives level + 1 to the unmeasured pixels that touch a pixel of value level.
    // Writing in place is possible because a new value never equals the level being searched. A 5
    // x 5 object surrounded by zeros gets rings 1 and 2 and a centre of 3; the pass for level 3
    // changes nothing and 3 is returned.
    for (int level = 0;; ++level) {
        if (level >= kBackground - 1)
            return level; // no blob of an image this size is that deep
        bool changed = false;
        for (int y = 0; y < m_nHeight; ++y) {
            for (int x = 0; x < m_nWidth; ++x) {
                if (At(m_Values, x, y) != kBackground)
                    continue;
                bool next = false;
                for (int dy = -1; dy <= 1 && !next; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        // Positions outside the image are skipped, so the image edge does not
                        // count as background; depth is measured from 0 pixels only.
                        if ((dx || dy) && nx >= 0 && ny >= 0 && nx < m_nWidth && ny < m_nHeight &&
                            At(m_Values, nx, ny) == level) {
                            next = true;
                            break;
                        }
                    }
                }
                if (next) {
                    At(m_Values, x, y) = WORD(level + 1);
                    changed = true;
                }
            }
        }
        if (!changed)
            return level;
    }
}

void CWatershed::PrepareLevels(int deepest)
{
    for (WORD& v : m_Values) {
        if (v == deepest)
            v = kFlooded;
    }
    // Background left at 0 would be neither marker, and CollectLines would report it as lines.
    for (WORD& v : m_Values) {
        if (v == 0)
            v = kBackground;
    }
}

void CWatershed::Init()
{
    m_nLevel = FindStartLevel();
    PrepareLevels(m_nLevel);
    // The deepest level is already flooded as seed, so the work begins one level above the bottom:
    // 2 when the deepest is 3.
    --m_nLevel;
}

bool CWatershed::HasFloodedNeighbour(int x, int y) const
{
    // There is no bounds check here or in FloodedPattern, so (x, y) must not lie on the outermost
    // rows or columns. The loops of FloodLevel and AddPeaks keep to that.
    for (const RingEntry& r : kRing) {
        if (At(m_Values, x + r.dx, y + r.dy) == kFlooded)
            return true;
    }
    return false;
}

int CWatershed::FloodedPattern(const std::vector<WORD>& v, int x, int y) const
{
    int pattern = 0;
    for (const RingEntry& r : kRing) {
        if (At(v, x + r.dx, y + r.dy) == kFlooded)
            pattern |= r.weight;
    }
    return pattern;
}

bool CWatershed::FloodLevel(int level)
{
    if (m_nHeight < 3 || m_nWidth < 3)
        return false;
    std::vector<WORD> copy = m_Values;
    bool changed = false;
    for (int y = 1; y < m_nHeight - 1; ++y) {
        for (int x = 1; x < m_nWidth - 1; ++x) {
            // Whether a pixel is reached is read from the state before the sweep, so a basin grows
            // by one pixel ring per sweep.
            if (At(m_Values, x, y) != level || !HasFloodedNeighbour(x, y))
                continue;
            // The pattern comes from the copy, which holds the pixels flooded earlier in this
            // sweep, so two basins closing in on each other are noticed. Flooded W and E give 16 +
            // 8 = 24, two groups, and the pixel stays a line.
            if (m_Table[std::size_t(FloodedPattern(copy, x, y))]) {
                At(copy, x, y) = kFlooded;
                changed = true;
            }
        }
    }
    if (changed)
        m_Values.swap(copy);
    return changed;
}

int CWatershed::AddPeaks(int level)
{
    if (m_nHeight < 3 || m_nWidth < 3)
        return 0;
    std::vector<WORD> copy = m_Values;
    std::vector<CPoint> peaks;
    for (int y = 1; y < m_nHeight - 1; ++y) {
        for (int x = 1; x < m_nWidth - 1; ++x) {
            if (At(m_Values, x, y) != level || HasFloodedNeighbour(x, y))
                continue;
            // Close peaks are joined so that they grow as one basin.
            for (const CPoint& p : peaks) {
                const double d = std::hypot(double(p.x - x), double(p.y - y));
                // Direct neighbours at distance 1 touch already. Peaks at (5, 5) and (8, 5),
                // distance 3, are joined by a line; at distance 4 they stay separate basins.
                if (d > 1.0 && d < 4.0) {
                    CLineRaster line;
                    line.Create(p.x, p.y, x, y);
                    for (const CPoint& q : line.GetPoints())
                        At(copy, q.x, q.y) = kFlooded;
                }
            }
            At(copy, x, y) = kFlooded;
            peaks.emplace_back(x, y);
        }
    }
    if (!peaks.empty())
        m_Values.swap(copy);
    return int(peaks.size());
}

void CWatershed::Step()
{
    // This ends because each sweep that returns true has flooded at least one more pixel of the
    // level.
    while (FloodLevel(m_nLevel)) {
    }
}

void CWatershed::Peak()
{
    AddPeaks(m_nLevel);
    --m_nLevel;
}

void CWatershed::Run()
{
    Init();
    while (m_nLevel > 0) {
        // Peaks are sought only once a sweep floods nothing; sooner, pixels the flood was still
        // going to reach would become basins of their own. Pixels left over when the level drops
        // are not flooded by later sweeps, which look at lower levels.
        if (!FloodLevel(m_nLevel)) {
            AddPeaks(m_nLevel);
            --m_nLevel;
        }
    }
}

int CWatershed::GetValue(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0;
    const WORD v = At(m_Values, x, y);
    if (v == kBackground)
        return kResultBackground;
    if (v == kFlooded)
        return kResultFlooded;
    return std::min(v, kLargestShownValue);
}

void CWatershed::CollectLines(std::vector<CPoint>& points) const
{
    for (int y = 0; y < m_nHeight; ++y) {
        for (int x = 0; x < m_nWidth; ++x) {
            const WORD v = At(m_Values, x, y);
            if (v != kBackground && v != kFlooded)
                points.emplace_back(x, y);
        }
    }
}

void CWatershed::GetResult(CDIB* target)
{
    // Before SetImage there are no values, and the target is left untouched.
    if (m_Values.empty())
        return;
    for (int y = 0; y < m_nHeight; ++y) {
        for (int x = 0; x < m_nWidth; ++x)
            m_Work.SetPix(x, y, WORD(GetValue(x, y)));
    }
    m_Work.WriteBack(*target, CDIBExt::WRITEBACK_SUM);
}
