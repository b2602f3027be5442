/*
 * Renders one object into a mask, lets CWatershed separate it and sorts the unflooded pixels into
 * cut runs. Points travel from image to mask coordinates for drawing and back again before they
 * are compared with the polygon.
 */
#include "analysis/engine/WatershedCut.h"

#include "analysis/engine/Watershed.h"
#include "image/engine/AOI4.h"
#include "platform/image/DIB.h"

#include <cstdlib>

namespace {

bool AreNeighbours(const CPoint& a, const CPoint& b)
{
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && !(a.x == b.x && a.y == b.y);
}

} // namespace

std::vector<CPoint> FindWatershedCuts(const CRPolygon& polygon, const std::vector<const CRPolygon*>& holes)
{
    std::vector<CPoint> runs;
    if (polygon.GetSize() < 20)
        return runs;
    CAOI4 region;
    if (!region.SetPolygon(polygon))
        return runs;
    const CRect box = region.GetRect();
    CDIB mask;
    // The extra pixel on each side keeps the object off the outermost rows and columns, which the
    // flooding loops do not visit, and supplies the zeros that distances start from.
    if (!mask.InitDIB(box.Width() + 2, box.Height() + 2, 8))
        return runs;
    mask.SetAllGray(0);
    region.DrawMask(&mask, 1, 1, RGB(254, 254, 254)); // grey 254
    for (const CRPolygon* hole : holes) {
        if (hole->GetSize() <= 10)
            continue;
        CAOI4 inner;
        if (!inner.SetPolygon(*hole))
            continue;
        // With box.left 100, a hole at 120 is drawn at column 1 + 120 - 100 = 21; the loop over
        // lines below turns 21 back into 120.
        inner.DrawMask(&mask, 1 + inner.m_x - box.left, 1 + inner.m_y - box.top, 0);
    }
    CWatershed watershed;
    watershed.SetImage(&mask);
    watershed.Run();
    std::vector<CPoint> lines;
    watershed.CollectLines(lines);
    for (CPoint& p : lines) {
        p.x += box.left - 1;
        p.y += box.top - 1;
    }

    // Every round removes at least its start point, so the loop ends. Lines that touch the polygon
    // nowhere are dropped at the break.
    while (!lines.empty()) {
        std::size_t first = 0;
        while (first < lines.size() && polygon.FindPoint(lines[first]) < 0)
            ++first;
        if (first == lines.size())
            break;
        std::vector<CPoint> run{lines[first]};
        lines.erase(lines.begin() + std::ptrdiff_t(first));
        for (bool grown = true; grown;) {
            grown = false;
            // A run grows from its last point only; side branches stay in lines and may start a
            // run later.
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (AreNeighbours(run.back(), lines[i])) {
                    run.push_back(lines[i]);
                    lines.erase(lines.begin() + std::ptrdiff_t(i));
                    grown = true;
                    break;
                }
            }
        }
        if (polygon.FindPoint(run.back()) < 0) {
            const int next = polygon.FindNeighbour(run.back().x, run.back().y);
            if (next >= 0)
                run.push_back(polygon.GetAt(next));
        }
        runs.insert(runs.end(), run.begin(), run.end());
        runs.emplace_back(0, 0);
    }
    return runs;
}
