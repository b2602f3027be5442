/*
 * Separates touching objects by cutting their contours, at concavities for cut type 1 and along
 * watershed lines for type 2; any other type changes nothing. For type 1, CutObjects picks a
 * defect, finds the cut's other end and weighs that line against the shortest line into one of the
 * object's holes. The shorter line decides whether a piece is split off or a hole is joined to the
 * outline. Type 2 takes all its cut lines for an object at once and applies them one after
 * another. The point (0, 0) stands for "no point" in both.
 */
#include "analysis/engine/ConcavityCut.h"

#include "analysis/engine/BV.h"
#include "analysis/engine/WatershedCut.h"
#include "image/engine/AOI4.h"
#include "image/engine/GeometryUtils.h"
#include "image/engine/LineRaster.h"
#include "image/engine/RPolygon.h"

#include <algorithm>
#include <cmath>

namespace {
// Width of the concavity's mouth: from (0, 0) to (3, 4) it is 5, so such a defect may be at most
// 50 deep to qualify for a cut.
double Opening(const sConvexityDefect& d)
{
    return std::hypot(double(d.endX - d.startX), double(d.endY - d.startY));
}
} // namespace

double ConCutDepthLimit(double conCutThres)
{
    // Truncation comes before the comparisons, so 4.9 counts as 4 and gives 2.5, and 8.7 counts as
    // 8 and gives 1.0.
    const int t = int(conCutThres);
    if (t < 2)
        return 5.0;
    if (t <= 4)
        return 2.5;
    if (t <= 8)
        return 1.0;
    return 0.5;
}

int FindCutDefect(const std::vector<sConvexityDefect>& defects, double limit)
{
    int best = -1;
    for (int k = 0; k < int(defects.size()); ++k) {
        const sConvexityDefect& d = defects[std::size_t(k)];
        if (d.depth > limit && d.depth <= 10.0 * Opening(d) && (best < 0 || d.depth > defects[std::size_t(best)].depth))
            best = k;
    }
    return best;
}

CPoint FindCutPartner(const CRPolygon& polygon, const sConvexityDefect& defect,
                      const std::vector<sConvexityDefect>& defects)
{
    const CPoint depth(defect.deepestX, defect.deepestY);
    if (depth.x == 0 && depth.y == 0)
        return {0, 0};
    // The directions from the mouth's two ends to the depth point bound the search. A candidate
    // faces the defect when the direction from the depth point to it lies between them, that is,
    // between the concavity's sides extended beyond the depth point.
    const double a1 = GetVectorAngle(defect.endX, defect.endY, depth.x, depth.y);
    const double a2 = GetVectorAngle(defect.startX, defect.startY, depth.x, depth.y);
    auto facing = [&](const CPoint& p) { return IsAngleBetween(GetVectorAngle(depth.x, depth.y, p.x, p.y), a1, a2); };
    auto distance = [&](const CPoint& p) { return std::hypot(double(p.x - depth.x), double(p.y - depth.y)); };

    // Also the search radius: with no depth point nearer than 1000, d1 keeps this value and c1
    // stays (0, 0).
    double d1 = 1000.0;
    CPoint c1(0, 0);
    for (const sConvexityDefect& e : defects) {
        const CPoint p(e.deepestX, e.deepestY);
        if (p == depth || e.depth < 1.0 || e.depth > 10.0 * Opening(e))
            continue;
        const double d = distance(p);
        if (d > 0.0 && d < d1 && facing(p)) {
            d1 = d;
            c1 = p;
        }
    }

    const int n = polygon.GetSize();
    const int si = polygon.FindPoint(defect.startX, defect.startY);
    int ei = polygon.FindPoint(defect.endX, defect.endY);
    // An end at the contour's first point is taken as the last one, so a stretch from 90 to 0 in a
    // contour of 100 points becomes 90 to 99 and does not wrap.
    if (ei == 0)
        ei = n - 1;
    // An end found before the start may be a point the contour passes twice, so it is looked up
    // again from the back.
    if (ei >= 0 && ei < si)
        ei = polygon.FindPointReverse(defect.endX, defect.endY);
    auto inStretch = [&](int k) {
        if (si < 0 || ei < 0)
            return false;
        // A stretch whose end still precedes its start wraps: from 90 to 5 it covers 90 up to the
        // last point and 0 to 5.
        return si <= ei ? (k >= si && k <= ei) : (k >= si || k <= ei);
    };
    double d2 = 1000.0;
    CPoint c2(0, 0);
    for (int k = 0; k < n; ++k) {
        // The stretch holds the depth point and its neighbours, which would otherwise win as the
        // nearest points.
        if (inStretch(k))
            continue;
        const CPoint& p = polygon[k];
        const double d = distance(p);
        if (d < d2 && facing(p)) {
            d2 = d;
            c2 = p;
        }
    }
    // Halving d1 favours depth points: with d1 = 60, a contour point at 40 loses (30 < 40) but one
    // at 25 wins. When neither search found anything, 500 < 1000 returns c1, which is (0, 0).
    return d1 / 2.0 < d2 ? c1 : c2;
}

std::vector<CPoint> CutLinePoints(const CPoint& a, const CPoint& b)
{
    CLineRaster line;
    line.Create(a.x, a.y, b.x, b.y);
    return line.GetPoints();
}

void CBV::CutObjects(std::vector<ScannedPolygon>& objects, std::vector<ScannedPolygon>& holes, bool withHoles)
{
    const CObjectFilter& filter = Settings().m_ObjectFilter;
    if (filter.m_nConCutType == 2) {
        WatershedCutObjects(objects, holes, withHoles);
        return;
    }
    if (filter.m_nConCutType != 1)
        return;
    const double limit = ConCutDepthLimit(filter.m_fConCutThres);
    std::vector<sConvexityDefect> defects;
    // The size is read again on each turn because pieces split off are appended to objects; they
    // get their own turn, with their own holes looked up, later in this loop.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (m_bProgress)
            m_pUi->SetProgress(int(i * 100 / objects.size()));
        // The object's own holes: those whose first point lies inside it.
        std::vector<std::size_t> ownHoles;
        if (withHoles) {
            CAOI4 region;
            if (region.SetPolygon(objects[i].polygon))
                for (std::size_t h = 0; h < holes.size(); ++h)
                    if (holes[h].polygon.GetSize() > 0 &&
                        region.PtInAOI(holes[h].polygon.GetAt(0).x, holes[h].polygon.GetAt(0).y))
                        ownHoles.push_back(h);
        }
        std::vector<std::size_t> joined; // holes that became part of an outline
        // Each pass changes the outline, so the defects are computed afresh. The loop ends when
        // the outline is too short, no defect or partner is found, or a join or split fails.
        for (;;) {
            // Fetched anew on each pass, since the push_back below may reallocate objects and
            // leave an older reference dangling.
            const CRPolygon& polygon = objects[i].polygon;
            if (polygon.GetSize() < 20)
                break;
            defects.clear();
            GetConvexityDefects(polygon.Points(), defects);
            const int k = FindCutDefect(defects, limit);
            if (k < 0)
                break;
            const sConvexityDefect& d = defects[std::size_t(k)];
            const CPoint partner = FindCutPartner(polygon, d, defects);
            if (partner.x == 0 && partner.y == 0)
                break;
            std::vector<CPoint> cut = CutLinePoints(CPoint(d.deepestX, d.deepestY), partner);
            std::vector<const CRPolygon*> candidates;
            for (std::size_t h : ownHoles)
                candidates.push_back(&holes[h].polygon);
            int hole = -1;
            // The index in hole counts within candidates, which runs parallel to ownHoles;
            // ownHoles turns it into an index into holes.
            const std::vector<CPoint> holeCut = FindHoleCut(polygon, defects, candidates, &hole);
            // Length is the number of pixels on the line; on a tie the object is split.
            if (hole >= 0 && holeCut.size() < cut.size()) {
                // The hole joins the outline along the shorter cut.
                if (!objects[i].polygon.JoinAlongLine(holeCut, holes[ownHoles[std::size_t(hole)]].polygon))
                    break;
                joined.push_back(ownHoles[std::size_t(hole)]);
                // Taken off the list so that the next pass, which works on the enlarged outline,
                // does not join it again.
                ownHoles.erase(ownHoles.begin() + hole);
                continue;
            }
            std::unique_ptr<CRPolygon> piece = objects[i].polygon.SplitOffByCut(std::move(cut));
            if (!piece)
                break;
            ScannedPolygon split;
            split.polygon.Copy(*piece);
            split.movement = objects[i].movement;
            objects.push_back(std::move(split));
        }
        // Holes are erased only now because ownHoles keeps indices into the list. Going from the
        // largest index down keeps the rest valid: with 2 and 5 joined, erasing 2 first would move
        // 5 to 4.
        std::sort(joined.begin(), joined.end());
        for (auto it = joined.rbegin(); it != joined.rend(); ++it)
            holes.erase(holes.begin() + std::ptrdiff_t(*it));
    }
}

std::vector<CPoint> FindHoleCut(const CRPolygon& polygon, const std::vector<sConvexityDefect>& defects,
                                const std::vector<const CRPolygon*>& holes, int* hole)
{
    *hole = -1;
    if (polygon.GetSize() < 20)
        return {};
    int best = 1000;
    CPoint from, to;
    for (const sConvexityDefect& d : defects) {
        // The cut limit and the opening ratio do not apply here, so the line may start at a
        // different concavity from the one chosen for the split.
        if (d.depth < 1.0f || (d.deepestX == 0 && d.deepestY == 0))
            continue;
        for (std::size_t h = 0; h < holes.size(); ++h)
            for (const CPoint& p : holes[h]->Points()) {
                // Compared in whole pixels: 7.9 and 7.2 both count as 7, and the one met first
                // stays.
                const int distance = int(std::hypot(double(p.x - d.deepestX), double(p.y - d.deepestY)));
                if (distance < best) {
                    best = distance;
                    from = CPoint(d.deepestX, d.deepestY);
                    to = p;
                    *hole = int(h);
                }
            }
    }
    return *hole >= 0 ? CutLinePoints(from, to) : std::vector<CPoint>{};
}

void CBV::WatershedCutObjects(std::vector<ScannedPolygon>& objects, const std::vector<ScannedPolygon>& holes,
                              bool withHoles)
{
    std::vector<ScannedPolygon> result;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (m_bProgress)
            m_pUi->SetProgress(int(i * 100 / objects.size()));
        std::vector<const CRPolygon*> inside;
        if (withHoles) {
            CAOI4 region;
            if (region.SetPolygon(objects[i].polygon))
                for (const ScannedPolygon& h : holes)
                    if (h.polygon.GetSize() > 0 && region.PtInAOI(h.polygon.GetAt(0).x, h.polygon.GetAt(0).y))
                        inside.push_back(&h.polygon);
        }
        // Must run before the object is moved into pieces, which leaves objects[i] without its
        // contour.
        const std::vector<CPoint> cuts = FindWatershedCuts(objects[i].polygon, inside);
        // The object first, then the pieces split from it; each run cuts the
        // first piece that holds its first point.
        std::vector<ScannedPolygon> pieces;
        pieces.push_back(std::move(objects[i]));
        for (std::size_t a = 0; a < cuts.size();) {
            std::size_t b = a;
            // The cuts come as one list with (0, 0) between runs: p, q, (0, 0), r gives the runs
            // p, q and r. Two separators in a row give an empty run, which is skipped.
            while (b < cuts.size() && !(cuts[b].x == 0 && cuts[b].y == 0))
                ++b;
            const std::vector<CPoint> run(cuts.begin() + std::ptrdiff_t(a), cuts.begin() + std::ptrdiff_t(b));
            a = b + 1;
            if (run.empty())
                continue;
            for (std::size_t k = 0; k < pieces.size(); ++k) {
                if (pieces[k].polygon.FindPoint(run.front()) < 0)
                    continue;
                if (std::unique_ptr<CRPolygon> piece = pieces[k].polygon.SplitOffByCut(run)) {
                    ScannedPolygon split;
                    split.polygon.Copy(*piece);
                    split.movement = pieces[k].movement;
                    pieces.push_back(std::move(split));
                }
                // A run is tried on one piece only, even when the split fails; leaving here also
                // ends the walk over pieces, which has just grown.
                break;
            }
        }
        for (ScannedPolygon& p : pieces)
            result.push_back(std::move(p));
    }
    // Each object is followed directly by its own pieces, unlike the concavity cut, which appends
    // pieces at the end.
    objects = std::move(result);
}
