/*
 * Follows points that m_Flow tracks from frame to frame and stores each one's path in an object
 * slot. No index links the two sides: the k-th point of the flow belongs to the k-th active slot,
 * so whatever ends an object or drops a point must do both. The Start methods fill the slots from
 * the flow's points, Step moves them on, and Refill restarts ended slots with new features.
 * BeeStep works differently: it groups the moving points into clusters and follows a single object
 * in slot 0.
 */
#include "tracking/engine/FolDocLkPyr.h"

#include "capture/FGBoard.h"
#include "data/engine/Cross.h"
#include "data/engine/DC.h"
#include "image/engine/AOI.h"
#include "tracking/tracks/FolParams.h"

#include <algorithm>
#include <cmath>

namespace {

// A COLORREF holds red in its lowest byte and blue in its third, hence 0x0000FF for red.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr int kLkTrackVersion = -41;

double Distance(const CPoint& a, const CPoint& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

void DrawRedCross(CDC* dc, const CPoint& p)
{
    if (!dc)
        return;
    CCross cross(kRed, 2, R2_COPYPEN);
    cross.Draw(dc, p.x, p.y, FALSE);
}

// Moving features that lie together: their integer mean and their box.
struct sMotionCluster {
    CPoint centre;
    long long sumX = 0;
    long long sumY = 0;
    int members = 0;
    CRect box;

    // The points (10, 10) and (13, 11) give the centre (11, 10), as integer division drops the
    // fraction, and a box from 10 to 13 and 10 to 11. The box edges are positions of members, so a
    // single point has a box of width 0.
    void Add(const CPoint& p)
    {
        box = members == 0 ? CRect(p.x, p.y, p.x, p.y)
                           : CRect(std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
                                   std::max(box.bottom, p.y));
        sumX += p.x;
        sumY += p.y;
        ++members;
        centre = CPoint(int(sumX / members), int(sumY / members));
    }
};

} // namespace

// ---- CFolObjLkPyr ----

void CFolObjLkPyr::AddPoint(DWORD time, int x, int y)
{
    if (!m_bActive)
        return;
    // A refused point means the store can take no more: the object is marked full, which keeps
    // Refill from restarting it, and its piece ends. Each point carries the same area and outline
    // constants, since no contour is measured here.
    if (!AppendPiecePoint(time, x, y, kArea, kOutline)) {
        m_bFull = TRUE;
        EndPiece();
    }
}

void CFolObjLkPyr::EndPiece()
{
    EndRunningPiece(0);
}

void CFolObjLkPyr::Serialize(CArchive& ar)
{
    // A track with fewer than kMinPiece points writes nothing at all.
    if (m_nCount >= kMinPiece)
        SerializePoints(ar, kLkTrackVersion);
}

// ---- CFolDocLkPyr ----

CFolObjLkPyr* CFolDocLkPyr::GetObject(int slot) const
{
    return static_cast<CFolObjLkPyr*>(m_pObj[std::size_t(slot)]);
}

// The pointer is kept, so the parameters must outlive their use here. StartObjectsFromFeatures
// reads dQuality again, but dMinDistance reaches m_Flow only through this call.
void CFolDocLkPyr::SetParams(sFolLkPyrParams* params)
{
    m_pLkParams = params;
    if (params) {
        m_Flow.m_dQuality = params->dQuality;
        m_Flow.m_dMinDistance = params->dMinDistance;
    }
}

void CFolDocLkPyr::InitFlow(BOOL flip)
{
    FGBoard* grabber = m_pLkParams ? m_pLkParams->pGrabber : nullptr;
    CRect region;
    const CRect* pRegion = nullptr;
    if (m_pLkParams && m_pLkParams->pAOI) {
        const CRect r = m_pLkParams->pAOI->GetRect();
        region = r;
        pRegion = &region;
    }
    m_Flow.Init(grabber ? grabber->GetDIB() : nullptr, pRegion, flip);
}

CFolObjLkPyr* CFolDocLkPyr::NewObject(int slot, int x, int y)
{
    RetireSlot(slot);
    auto* object = new CFolObjLkPyr;
    object->SetSize(int(m_pLkParams ? m_pLkParams->nPointCapacity : 9000), 0);
    m_pObj[std::size_t(slot)] = object;
    // Activate must come before AddPoint, which ignores inactive objects. The first point has time
    // 0.
    object->Activate();
    object->AddPoint(0, x, y);
    return object;
}

int CFolDocLkPyr::StartFromFlow()
{
    // More positions than slots: the slots are filled, the rest dropped.
    m_Flow.m_nCount = std::min(m_Flow.m_nCount, kMaxObjects);
    // Point and slot numbers agree at the start. If 12 objects existed and 8 positions come in,
    // slots 0 to 7 are replaced and 8 to 11 retired.
    const int n = m_Flow.m_nCount;
    for (int slot = 0; slot < n; ++slot) {
        const CPoint p = m_Flow.GetCurPoint(slot);
        NewObject(slot, p.x, p.y);
    }
    // Objects of an earlier start behind the new ones are no longer in use.
    for (int slot = n; slot < m_nObjects; ++slot)
        RetireSlot(slot);
    m_nObjects = n;
    return n;
}

int CFolDocLkPyr::StartObjectsFromFeatures()
{
    if (m_pLkParams)
        m_Flow.m_dQuality = m_pLkParams->dQuality;
    m_Flow.FindFeatures(kStartFeatures);
    return StartFromFlow();
}

int CFolDocLkPyr::StartObjectsFromFile(const QString& path)
{
    m_Flow.ReadStartPositions(path);
    return StartFromFlow();
}

int CFolDocLkPyr::AddObjectAt(int x, int y)
{
    if (m_nObjects >= kMaxObjects)
        return m_nObjects;
    const int before = m_Flow.m_nCount;
    // An unchanged count means the flow did not take the point, so no object is made and the
    // pairing stays intact.
    if (m_Flow.AddFeature(x, y, kStartFeatures) == before)
        return m_nObjects;
    NewObject(m_nObjects, x, y);
    return ++m_nObjects;
}

// The position in the result is the flow's point number: with slots 0, 2 and 3 active, point 1
// belongs to slot 2.
std::vector<int> CFolDocLkPyr::ActiveSlots() const
{
    std::vector<int> active;
    for (int slot = 0; slot < m_nObjects; ++slot) {
        const CFolObjLkPyr* object = GetObject(slot);
        if (object && object->m_bActive)
            active.push_back(slot);
    }
    return active;
}

void CFolDocLkPyr::RemoveObjectAt(int x, int y)
{
    const std::vector<int> active = ActiveSlots();
    const int point = m_Flow.RemoveNearestFeature(x, y);
    if (point >= 0 && point < int(active.size()))
        GetObject(active[std::size_t(point)])->EndPiece();
}

int CFolDocLkPyr::Step(DWORD time, CDC* dc)
{
    if (m_nObjects == 0 || time == 0)
        return 0;
    m_Flow.TrackPoints();
    // The lost numbers refer to the points before the loss, so the slots are listed before any
    // piece ends. With slots 0 to 3 active and point 1 lost, slot 1 ends and the remaining points
    // 0, 1 and 2 go to slots 0, 2 and 3.
    const std::vector<int> before = ActiveSlots();
    for (int lost : m_Flow.m_Lost) {
        if (lost >= 0 && lost < int(before.size()))
            GetObject(before[std::size_t(lost)])->EndPiece();
    }
    m_Flow.m_Lost.clear();

    int active = 0;
    int point = 0;
    for (int slot = 0; slot < m_nObjects; ++slot) {
        CFolObjLkPyr* object = GetObject(slot);
        if (!object || !object->m_bActive)
            continue;
        // An active slot without a point left to pair with ends its piece.
        if (point >= m_Flow.m_nCount) {
            object->EndPiece();
            continue;
        }
        const CPoint p = m_Flow.GetCurPoint(point);
        object->AddPoint(time, p.x, p.y);
        if (!object->m_bActive) {
            // The track is full: its point leaves the list with it.
            m_Flow.RemovePoint(point);
            // The point index is not advanced, because the next point has moved up to this number.
            continue;
        }
        DrawRedCross(dc, p);
        ++point;
        ++active;
    }
    return active;
}

int CFolDocLkPyr::Refill()
{
    // Here m_Lost holds slot numbers, while Step reads it as point numbers. It is therefore
    // emptied before and after use.
    m_Flow.m_Lost.clear();
    for (int slot = 0; slot < m_nObjects; ++slot) {
        const CFolObjLkPyr* object = GetObject(slot);
        if (object && !object->m_bActive && !object->m_bFull)
            m_Flow.m_Lost.push_back(slot);
    }
    std::vector<CPoint> found;
    m_Flow.FindNewFeatures(kStartFeatures, &found);
    // The shorter list sets the limit: free slots without a new feature stay inactive, and the
    // result is the number of slots in use, not of restarts.
    for (std::size_t k = 0; k < found.size() && k < m_Flow.m_Lost.size(); ++k) {
        CFolObjLkPyr* object = GetObject(m_Flow.m_Lost[k]);
        object->Activate();
        object->AddPoint(0, found[k].x, found[k].y);
    }
    m_Flow.m_Lost.clear();
    return m_nObjects;
}

int CFolDocLkPyr::BeeStep(DWORD time, CDC* dc)
{
    FGBoard* grabber = m_pLkParams ? m_pLkParams->pGrabber : nullptr;
    m_Flow.CopyFrame(grabber ? grabber->GetDIB() : nullptr);
    m_Flow.TrackAndDetect(kBeeFeatures);
    // Movement needs two frames, so the first one only primes the flow.
    if (m_Flow.m_nFrames < 2)
        return 1;

    if (dc) {
        for (int i = 0; i < m_Flow.m_nNewCount; ++i) {
            const CPoint p = m_Flow.GetNewPoint(i);
            dc->SetPixel(p.x, p.y, kRed);
        }
    }
    std::vector<sMotionCluster> clusters;
    for (int i = 0; i < m_Flow.m_nCount; ++i) {
        const CPoint from = m_Flow.GetPrevPoint(i);
        const CPoint to = m_Flow.GetCurPoint(i);
        const bool moved = Distance(from, to) >= kBeeMinMove;
        if (dc)
            dc->SetPixel(to.x, to.y, moved ? kBlue : kRed);
        if (!moved)
            continue;
        // A point joins the first cluster whose centre is near enough, not the nearest one. The
        // centre shifts with each member, so the grouping depends on the order of the points.
        auto near = std::find_if(clusters.begin(), clusters.end(), [&](const sMotionCluster& c) {
            return Distance(c.centre, to) < kBeeClusterRadius;
        });
        if (near == clusters.end()) {
            clusters.emplace_back();
            near = clusters.end() - 1;
        }
        near->Add(to);
    }

    CFolObjLkPyr* object = m_nObjects > 0 ? GetObject(0) : nullptr;
    const bool hasPrevious = object && object->GetCount() > 0;
    const CPoint previous =
        hasPrevious ? CPoint(object->GetElement(object->GetPointCount() - 1).m_X,
                             object->GetElement(object->GetPointCount() - 1).m_Y)
                    : CPoint();

    bool hasCandidate = false;
    CPoint candidate;
    double best = kBeeFarAway;
    for (const sMotionCluster& cluster : clusters) {
        // Only the horizontal extent counts: members at x 10 and 13 give a width of 3. Single
        // points have width 0.
        if (cluster.box.right - cluster.box.left <= kBeeMinWidth)
            continue;
        const CPoint centre((cluster.box.left + cluster.box.right) / 2, (cluster.box.top + cluster.box.bottom) / 2);
        if (dc) {
            // FrameRect leaves out the right and bottom edges, so 1 is added to enclose the
            // outermost members.
            dc->FrameRect(CRect(cluster.box.left, cluster.box.top, cluster.box.right + 1, cluster.box.bottom + 1),
                          kBlue);
            CCross cross(kBlue, 1, R2_COPYPEN);
            cross.Draw(dc, centre.x, centre.y, FALSE);
        }
        // The first wide cluster is the fallback; with a previous position, the nearest one closer
        // than kBeeFarAway replaces it.
        if (!hasCandidate) {
            hasCandidate = true;
            candidate = centre;
        }
        if (hasPrevious) {
            const double d = Distance(centre, previous);
            if (d < best) {
                best = d;
                candidate = centre;
            }
        }
    }

    if (!object) {
        if (hasCandidate) {
            NewObject(0, candidate.x, candidate.y);
            m_nObjects = 1;
        }
        return 1;
    }
    if (!hasPrevious)
        return 1;
    // Without a cluster, or after a jump beyond kBeeMaxJump, the last position is repeated, so the
    // track gets a point for this frame and the next search starts from the same place.
    const CPoint position =
        (!hasCandidate || Distance(candidate, previous) > kBeeMaxJump) ? previous : candidate;
    object->AddPoint(time, position.x, position.y);
    DrawRedCross(dc, position);
    return 1;
}

void CFolDocLkPyr::EndAllSegments()
{
    // Runs over the whole slot array, not just m_nObjects, so empty slots have to be skipped.
    for (int slot = 0; slot < kMaxObjects; ++slot) {
        if (CFolObjLkPyr* object = GetObject(slot))
            object->EndPiece();
    }
}
