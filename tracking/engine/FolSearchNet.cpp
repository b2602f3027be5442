/*
 * Builds eight fans of offsets, one per direction, and draws them as a preview. Init counts the
 * positions on one fan, fills a base fan along +y, turns a copy of it by 45 degrees and derives
 * all eight directions by swapping and negating coordinates. Counting and filling use the same row
 * walker and differ only in the first step. Until Init has run the arrays are empty and a preview
 * draws nothing.
 */
#include "tracking/engine/FolSearchNet.h"

#include "data/engine/DC.h"
#include "platform/image/Device.h"

#include <cmath>

namespace {

const double kTan22 = std::tan(M_PI / 8.0);
const double kSin45 = std::sqrt(0.5);

// Rows of a fan: distances first, 2 x first, then + step each; the callback
// gets the row's distance and the spacing of its pairs and returns false to
// stop.
template <class Row>
void WalkRows(int first, int step, Row row)
{
    // With first 1 and step 4 the distances run 1, 2, 6, 10; with first 2 they run 2, 4, 8, 12.
    int d = first;
    for (int r = 0;; ++r) {
        const int spacing = r < 2 ? first : step;
        if (!row(d, spacing))
            return;
        d = r == 0 ? 2 * first : d + step;
    }
}

// Offsets of one row: centre, then +k*s, -k*s while k*s < trunc(tan22 * d).
template <class Put>
void RowPositions(int d, int spacing, Put put)
{
    put(CPoint(0, d));
    // At distance 10 the limit is int(4.14) = 4, so a spacing of 2 gives x = 0, 2, -2. A spacing
    // of 0 would never reach the limit, hence the test in the loop.
    const int half = int(kTan22 * d);
    for (int k = 1; spacing > 0 && k * spacing < half; ++k) {
        put(CPoint(k * spacing, d));
        put(CPoint(-k * spacing, d));
    }
}

int RaiseToStep(int v, int step)
{
    // With step 2, 3 becomes 4 and -3 becomes -2, as the remainder of a negative odd number is -1.
    return step > 0 && v % step != 0 ? v + 1 : v;
}

} // namespace

int sFolSearchNet::Distance(const CPoint& p)
{
    return int(std::sqrt(double(p.x) * p.x + double(p.y) * p.y));
}

void sFolSearchNet::Init(int radius, int step, BOOL fieldMode)
{
    if (fieldMode) {
        radius += radius & 1;
        step += step & 1;
        m_nFirstStep = 2;
    } else {
        m_nFirstStep = 1;
    }
    m_nRadius = radius;
    m_nStep = step < 1 ? 1 : step;

    int count = 1; // (0, 0)
    WalkRows(1, m_nStep, [&](int d, int spacing) {
        RowPositions(d, spacing, [&](const CPoint&) { ++count; });
        return d < m_nRadius;
    });
    m_nCount = count;

    std::vector<CPoint> base;
    base.reserve(std::size_t(count));
    base.emplace_back(0, 0);
    WalkRows(m_nFirstStep, m_nStep, [&](int d, int spacing) {
        RowPositions(d, spacing, [&](const CPoint& p) {
            // The fill ends at the counted size, even in the middle of a row.
            if (int(base.size()) < count)
                base.push_back(p);
        });
        return int(base.size()) < count;
    });

    std::vector<CPoint> diagonal(base.size());
    for (std::size_t i = 0; i < base.size(); ++i) {
        const CPoint& p = base[i];
        // The turned centre of a row at distance 10 is (7, 7), since 7.07 is truncated.
        diagonal[i] = CPoint(int(p.y * kSin45 + p.x * kSin45), int(p.y * kSin45 - p.x * kSin45));
    }
    for (std::vector<CPoint>* points : {&base, &diagonal})
        for (CPoint& p : *points)
            p = CPoint(RaiseToStep(p.x, m_nStep), RaiseToStep(p.y, m_nStep));

    for (std::vector<CPoint>& dir : m_Pos)
        dir.resize(base.size());
    for (std::size_t i = 0; i < base.size(); ++i) {
        const CPoint& b = base[i];
        const CPoint& g = diagonal[i];
        // The base offset (0, 4) becomes (4, 0) here, (0, -4) in direction 2 and (-4, 0) in
        // direction 4.
        m_Pos[0][i] = CPoint(b.y, b.x);
        m_Pos[1][i] = CPoint(g.x, -g.y);
        m_Pos[2][i] = CPoint(b.x, -b.y);
        m_Pos[3][i] = CPoint(-g.x, -g.y);
        m_Pos[4][i] = CPoint(-b.y, b.x);
        m_Pos[5][i] = CPoint(-g.x, g.y);
        m_Pos[6][i] = b;
        m_Pos[7][i] = g;
    }
}

namespace {

// Each position of direction dir in net order until the first one farther
// than radius (0: all).
template <class Plot>
void PlotNet(const sFolSearchNet& net, int dir, int radius, Plot plot)
{
    if (dir < 0 || dir > 7)
        return;
    for (const CPoint& p : net.m_Pos[std::size_t(dir)]) {
        if (radius != 0 && sFolSearchNet::Distance(p) > radius)
            return;
        plot(p);
    }
}

} // namespace

void sFolSearchNet::DrawPreview(Device* image, int dir, COLORREF colour, int radius) const
{
    if (image)
        PlotNet(*this, dir, radius, [&](const CPoint& p) { image->SetPixel(p.x + 200, p.y + 200, colour); });
}

void sFolSearchNet::DrawPreview(CDC* dc, int dir, COLORREF colour, int radius, int dx, int dy) const
{
    if (dc)
        PlotNet(*this, dir, radius, [&](const CPoint& p) { dc->SetPixel(p.x + dx, p.y + dy, colour); });
}

void DrawSearchNetPreview(CDC& dc, unsigned radius, unsigned step, bool fieldMode, COLORREF colour, int dx, int dy)
{
    sFolSearchNet net;
    net.Init(int(radius), int(step), fieldMode ? TRUE : FALSE);
    for (int dir = 0; dir < 8; ++dir)
        net.DrawPreview(&dc, dir, colour, 0, dx, dy);
}
