// The measurement models beside the standard objects: skeletons (model 3),
// contour segments (model 4, and the segment search that "Parameter" bit 4
// asks for) and ellipses assembled from segments (model 2), with the
// skeleton graph that prunes short end branches.

#include "analysis/engine/BV.h"

#include "analysis/engine/EllipsenObj.h"
#include "analysis/engine/LineObj.h"
#include "analysis/engine/ObjectDocument.h"
#include "analysis/engine/ObjectIds.h"
#include "analysis/engine/SkelData.h"
#include "analysis/engine/SkeletonGraph.h"
#include "analysis/engine/SkeletonNew.h"
#include "data/engine/Curvature32.h"
#include "image/engine/AOI.h"

#include <algorithm>
#include <cmath>

namespace Col = ObjectColumnMask;

namespace {

// Prunes the end branches shorter than minLength along the walk and builds
// the graph of the rest (tip 0 is the root). The pruned tips leave tips.
void BuildSkeletonGraph(CSkeletonGraph& graph, const CRPolygon& walk, std::vector<TipNode>& tips, double minLength)
{
    // Each tip is joined to the branch passage that comes last before it on the walk. A node is
    // named in the graph by its first walk index, while lengths are measured from the passage
    // actually used. Tip 0 is not visited by the loop, so the root cannot be pruned.
    std::vector<std::size_t> pruned;
    for (std::size_t t = 1; t < tips.size(); ++t) {
        const int s = tips[t].indexes.front();
        int v = -1, parent = 0, best = 0;
        // A branch is passed several times and has an index for each passage. With passages at 12
        // and 30 and a tip at 37 the distances are 25 and 7, so the length runs from 30 to 37 but
        // the edge starts at node 12. Only branches listed before the tip are considered.
        for (std::size_t b = t; b-- > 0;) {
            if (!tips[b].IsBranch())
                continue;
            for (int index : tips[b].indexes) {
                const int d = s - index;
                if (d >= 0 && (v < 0 || d < best)) {
                    best = d;
                    v = index;
                    parent = tips[b].indexes.front();
                }
            }
        }
        // With no branch before it, the tip hangs on the root and its length is taken from the
        // root's first index.
        if (v < 0) {
            v = tips.front().indexes.front();
            parent = 0;
        }
        const double w = walk.GetPathLength(v, s);
        // Only end tips can be pruned. A branch keeps its edge however short it is, because later
        // tips may be attached to it.
        if (!tips[t].IsBranch() && w < minLength)
            pruned.push_back(t);
        else
            graph.AddEdge(parent, s, w);
    }
    // Rebuilt rather than erased in place: a TipNode assigned onto another
    // appends its indexes, so shifting the list would merge neighbours.
    std::vector<TipNode> kept;
    for (std::size_t t = 0; t < tips.size(); ++t)
        if (std::find(pruned.begin(), pruned.end(), t) == pruned.end())
            kept.emplace_back(tips[t]);
    tips.swap(kept);
}

} // namespace

// Thins the object to a skeleton, stores its chain, tips and nodes in the record, and derives
// curvature and lengths. Needs the hole chains that AnalyseObject attached, so it has to be called
// after it. Returns FALSE for outlines of nine points or fewer and when no skeleton can be made;
// the caller then leaves the object out.
BOOL CBV::MeasureSkeleton(CSkelData* o)
{
    const CRPolygon& polygon = o->m_Polygon;
    if (polygon.GetSize() <= 9)
        return FALSE;
    const CRect box = polygon.GetBoundingRect();
    // Borrowed pointers: the chains still belong to the record.
    std::vector<CChain*> holes;
    for (const auto& h : o->m_HoleChains)
        holes.push_back(h.get());
    CSkeletonNew skeleton;
    if (!skeleton.Skeletonize(box.left, box.top, o->m_Chain, holes))
        return FALSE;
    skeleton.FindTips();

    // The skeleton's local coordinates are the image's less (left - 1, top - 1).
    const CPoint offset(box.left - 1, box.top - 1);
    CRPolygon walk;
    for (const CPoint& p : skeleton.m_Polygon.Points())
        walk.Add(CPoint(p.x + offset.x, p.y + offset.y));
    CKontur8 walkContour(walk);
    walkContour.MeasureChainCode();
    CChain8 chain = walkContour.m_Chain;
    chain.SetSize(walkContour.m_nCount);
    o->SetSkeleton(chain, walk.GetSize() / 2, skeleton.m_nPasses);

    // A copy, in which only the coordinates are shifted. The indexes go on counting points of the
    // walk, which BuildSkeletonGraph needs.
    std::vector<TipNode> tips = skeleton.m_Tips;
    for (TipNode& t : tips) {
        t.x += offset.x;
        t.y += offset.y;
    }
    o->m_Tips.clear();
    o->m_Nodes.clear();
    int ends = 0;
    for (const TipNode& t : tips) {
        if (t.IsBranch()) {
            o->m_Nodes.emplace_back(t.x, t.y);
        } else {
            o->m_Tips.emplace_back(t.x, t.y);
            ++ends;
        }
    }

    if (walk.GetSize() > 0) {
        CCurvature32 curvature;
        std::vector<CPoint> corners;
        curvature.CalculateSlidingFit(CContourPoints::From(walk), 10, corners);
        o->m_fCurvature = float(curvature.m_dMaxBend);
        o->m_ptCurvature = curvature.m_ptMaxBend;
        o->SetTypeBits(Col::Curvature, 1);
    }
    // Preliminary value: an unbranched skeleton is as long in total as its main line. It is
    // replaced below once a graph has been built.
    o->m_nTotalLength = int(o->GetLength());
    o->SetTypeBits(Col::TotalLength, 1);

    // With two ends or fewer there is no side branch to prune, so the lengths set so far stand.
    if (ends > 2) {
        CSkeletonGraph graph;
        // The setting is scaled by the calibration factor before it is compared with path lengths:
        // 5 at a factor of 2 prunes ends shorter than 10.
        const double minLength =
            double(Settings().m_ObjectFilter.m_fSkeletonSegmentMinLength) * Settings().m_Calibration.Factor;
        BuildSkeletonGraph(graph, walk, tips, minLength);
        // The diameter is the longest path between two nodes, the total is the sum of all edges: a
        // Y with arms of 30, 20 and 10 has a diameter of 50 and a total of 60.
        o->SetSkeletonLength(graph.GetDiameter(nullptr, nullptr));
        o->m_nTotalLength = int(graph.GetTotalLength());
        // The tips are listed again because BuildSkeletonGraph has removed the pruned ones from
        // tips.
        o->m_Tips.clear();
        for (const TipNode& t : tips)
            if (!t.IsBranch())
                o->m_Tips.emplace_back(t.x, t.y);
    }
    return TRUE;
}

// Moves the segments out of an object that is itself about to be freed. The two lists differ: from
// m_Segments all go to the document, hidden if their length fails range 4, while from m_Segments2
// only those that pass go. What is not released is deleted by the two clear() calls, which is
// everything if there is no document.
void CBV::HandOverSegments(CObjData* o, IObjectDocument* doc)
{
    const CFormThres& form = Settings().m_FormThres;
    for (auto& s : o->m_Segments) {
        const bool pass = form.IsInRange(s->GetLength(), 4) != 0;
        if (!doc)
            continue; // deleted with the list
        s->m_bHidden = pass ? FALSE : TRUE;
        doc->AddObject(s.release());
    }
    for (auto& s : o->m_Segments2)
        if (doc && form.IsInRange(s->GetLength(), 4))
            doc->AddObject(s.release());
    o->m_Segments.clear();
    o->m_Segments2.clear();
}

// Splits the outline at the stretches that are of no use, namely those along the region's border
// and those folded back on themselves, and turns what lies between them into segments with their
// own curvature curve.
void CBV::FindContourSegments(CObjData* o, CAOI* aoi)
{
    const CObjectFilter& filter = Settings().m_ObjectFilter;
    const CRPolygon& polygon = o->m_Polygon;
    const int n = polygon.GetSize();
    if (n < 2)
        return;
    CCurvature32 curvature;
    curvature.Calculate(polygon, filter.m_nContourFeatureFit);
    const int k = std::max(filter.m_nContourFeatureSegmentFilterFit, 5);
    const double chordLimit = filter.m_fContourFeatureSegmentFilterThres;
    const bool closed = polygon.IsClosed() != 0;
    // Closed outlines wrap and open ones stop at their ends: for 100 points index 103 becomes 3
    // when closed and 99 when open. The added n keeps negative indexes in range.
    auto point = [&](int i) {
        i = closed ? ((i % n) + n) % n : std::clamp(i, 0, n - 1);
        return polygon.GetAt(i);
    };

    // Runs: stretches along the region's border or where the contour folds
    // back on itself (a short chord over k points).
    std::vector<int> breaks;
    // breaks alternates between the start and the end of a run, and inRun tells which comes next.
    // The border is tested at every point but the chord only at every k-th, so a run ends at a
    // multiple of k.
    bool inRun = false;
    for (int i = 0; i < n; ++i) {
        const CPoint p = point(i);
        if (aoi && aoi->IsOnEdge(p.x, p.y)) {
            if (!inRun) {
                breaks.push_back(i);
                inRun = true;
            }
            continue;
        }
        if (i % k != 0)
            continue;
        const CPoint q = point(i + k);
        // Chord per step: with k = 5 a straight horizontal stretch gives 5 / 5 = 1, while a
        // contour that returns to within one pixel gives 0.2.
        const double chord = std::hypot(double(q.x - p.x), double(q.y - p.y)) / k;
        if (chord < chordLimit) {
            if (!inRun) {
                breaks.push_back(i);
                inRun = true;
            }
        } else if (inRun) {
            breaks.push_back(i);
            inRun = false;
        }
    }
    // A run still open at the last point is closed there, so that breaks holds complete pairs.
    if (inRun)
        breaks.push_back(n - 1);
    std::vector<std::pair<int, int>> runs;
    // Whole steps count: for k = 5 a run from 20 to 29 gives 9 / 5 = 1 and is ignored, one from 20
    // to 30 gives 2 and is kept.
    for (std::size_t j = 0; j + 1 < breaks.size(); j += 2)
        if ((breaks[j + 1] - breaks[j]) / k > 1)
            runs.emplace_back(breaks[j], breaks[j + 1]);

    auto addSegment = [&](int from, int count) {
        auto segment = std::make_unique<CKonturSegment>();
        segment->m_nType = 1;
        for (int i = 0; i < count; ++i) {
            const int index = closed ? (from + i) % n : std::min(from + i, n - 1);
            segment->m_Points.Add(polygon.GetAt(index));
            segment->m_Curvature.AddValue(curvature.GetY(index));
        }
        o->m_Segments2.push_back(std::move(segment));
    };
    // A segment includes the end points of both neighbouring runs: between a run ending at 30 and
    // one starting at 50 lie 21 points.
    for (std::size_t j = 0; j + 1 < runs.size(); ++j)
        addSegment(runs[j].second, runs[j + 1].first - runs[j].second + 1);
    // Without runs the whole outline is one segment. Otherwise the last piece of a closed outline
    // passes over its starting point: with 100 points, a first run starting at 10 and a last one
    // ending at 90, it has 10 + 100 - 90 + 1 = 21 points.
    if (runs.empty())
        addSegment(0, n);
    else if (const int count = runs.front().first + n - runs.back().second + 1; count > 1)
        addSegment(runs.back().second, count);

    for (auto& segment : o->m_Segments2) {
        segment->m_Curvature.FillEnds(filter.m_nContourFeatureFit);
        segment->FindStraightRuns(filter.m_nContourFeatureLineFitThres, 20.0);
        segment->m_Curvature.Smooth(5);
        bool found = segment->m_Curvature.FindPeaks(filter.m_fContourFeatureThresLow) != 0;
        for (int again = 0; !found && again < 6 && int(segment->GetLength()) > 100; ++again)
            found = segment->m_Curvature.FindPeaks(filter.m_fContourFeatureThresLow) != 0;
    }
}

// Greedy grouping: the longest remaining segment starts an ellipse and collects the segments that
// fit it. Each round takes at least one segment from the list and puts none back before the end,
// so the loop terminates. Without a document the segments stay as they are.
void CBV::BuildEllipses(const CSegObj& scan, IObjectDocument* doc, std::vector<std::unique_ptr<CKonturSegment>>& segments)
{
    if (!doc)
        return;
    const CFormThres& form = Settings().m_FormThres;
    const double distance = Settings().m_ObjectFilter.m_nDistance;
    const CLineObj line(scan);
    std::vector<std::unique_ptr<CKonturSegment>> aside;
    std::vector<std::unique_ptr<CEllipsenObj>> kept;
    while (!segments.empty()) {
        std::size_t longest = 0;
        for (std::size_t i = 1; i < segments.size(); ++i)
            if (segments[i]->m_Points.GetSize() > segments[longest]->m_Points.GetSize())
                longest = i;
        std::unique_ptr<CKonturSegment> first = std::move(segments[longest]);
        segments.erase(segments.begin() + std::ptrdiff_t(longest));
        if (first->m_Points.GetSize() < 10) {
            aside.push_back(std::move(first));
            continue;
        }
        auto ellipse = std::make_unique<CEllipsenObj>();
        // Stays valid after release() because the ellipse now owns the segment; none is removed
        // from it until the collecting loop is done.
        const CKonturSegment& base = *first;
        ellipse->AddSegment(first.release());
        for (std::size_t i = 0; i < segments.size();) {
            const CKonturSegment& s = *segments[i];
            // Candidates are compared with the starting segment only, not with those already
            // collected. After a hit the index stays where it is, since erasing moves the next
            // segment into its place.
            if (base.IsNear(s, distance) && base.ContainsAngleRange(s) && line.IsLineInside(base.RefEnd(), s.RefEnd())) {
                ellipse->AddSegment(segments[i].release());
                segments.erase(segments.begin() + std::ptrdiff_t(i));
            } else {
                ++i;
            }
        }
        bool dropped = false;
        // While the sampling fails, the segment added last is given up. If even the starting
        // segment at index 0 goes, the ellipse is empty and is dropped.
        while (!ellipse->SampleSegmentPoints(9)) {
            const int last = int(ellipse->m_Segments.size()) - 1;
            aside.emplace_back(ellipse->RemoveSegment(last));
            if (last == 0) {
                dropped = true;
                break;
            }
        }
        if (dropped)
            continue;
        if (form.IsInRange(ellipse->GetFormFactor(), 3) && form.IsInRange(ellipse->GetArea(), 2) &&
            form.IsInRange(double(ellipse->GetMeanColor()), 8)) {
            kept.push_back(std::move(ellipse));
        } else {
            // A rejected ellipse gives its segments back, but only to aside, so they are not tried
            // again in another grouping.
            for (auto& s : ellipse->m_Segments)
                aside.push_back(std::move(s));
            ellipse->m_Segments.clear();
        }
    }
    // Unused segments return to the caller's list and so remain with the object; those of the kept
    // ellipses go to the document with them.
    for (auto& s : aside)
        segments.push_back(std::move(s));
    for (auto& e : kept) {
        CBaseObj::m_Calibration = Settings().m_Calibration;
        doc->AddObject(e.release());
    }
}
