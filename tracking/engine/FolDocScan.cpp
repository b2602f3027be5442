/*
 * Follows many blobs at once by scanning whole frames and sharing out what the scans find.
 * StartObjects fills the slots from the first frame; each later frame goes through Step, which
 * scans a copy twice, sorts the blobs into classes and lets the objects choose in slot order. The
 * blob list is shared state: claims, owners and positions written by one object are seen by the
 * objects after it. Candidates refer to blobs by index, so the list must keep its order until the
 * last object has chosen. What remains unclaimed then starts new pieces.
 */
#include "tracking/engine/FolDocScan.h"

#include "analysis/engine/BV.h"
#include "analysis/engine/ScanRegion.h"
#include "analysis/engine/FormThres.h"
#include "analysis/engine/SegThres.h"
#include "capture/FGBoard.h"
#include "data/engine/BaseObj.h"
#include "data/engine/Cross.h"
#include "data/engine/NumberFormat.h"
#include "image/engine/AOI.h"
#include "image/engine/AOI4.h"
#include "image/engine/GeometryUtils.h"
#include "image/engine/ImageFilters.h"
#include "image/engine/PolygonCorners.h"
#include "platform/image/DIB.h"
#include "tracking/tracks/FolParams.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kScanAreaBit = 2;
constexpr int kScanFormBit = 3;
constexpr int kScanUpperLimit = 2;
constexpr int kMaskBorder = 2;
// COLORREF holds the bytes as 0x00BBGGRR, so the low byte is red.
constexpr COLORREF kCrossRed = 0x0000FF;
constexpr COLORREF kCrossMagenta = 0xFF00FF;
constexpr int kScanTrackVersion = -41;
// Candidate collection: the radius grows by 5, at most 4 rounds.
constexpr int kRadiusGrowth = 5;
constexpr int kCollectRounds = 4;
// Tested before the tail grows: a tail of 5 still takes a predicted point and becomes 6, a tail of
// 6 ends the piece.
constexpr int kMaxSharedTail = 5;
// Tested after the tail has grown: four repeats are stored, and the fifth frame without a blob
// ends the piece.
constexpr int kMaxRepeatTail = 4;
constexpr int kFaintReach = 15;
// A blob that another object has already claimed in this frame is accepted only up to this
// distance.
constexpr int kClaimedReach = 8;

double PointDistance(int x1, int y1, int x2, int y2)
{
    return std::hypot(double(x1 - x2), double(y1 - y2));
}

// False when the points lie reach + 1 pixels or more apart, so that their
// distance is neither below reach nor, truncated, below it. Every object
// looks at every blob of a frame: the exact distance (a square root) is
// taken only for the pairs this lets through, and it alone decides.
bool MayBeNearer(int x1, int y1, int x2, int y2, int reach)
{
    // The squares are taken in 64 bits so that they cannot overflow. With reach 20 a pair passes
    // below 21 * 21 = 441: an offset of (20, 0) gives 400 and passes, and the caller's exact test
    // then rejects it.
    const long long dx = x1 - x2, dy = y1 - y2, r = (long long)reach + 1;
    return reach > 0 && dx * dx + dy * dy < r * r;
}

// Deviation of two directions folded into 0 .. pi.
double AngleDeviation(double a, double b)
{
    // Directions just either side of zero must count as close: 0.1 and 6.2 differ by 6.1, which
    // folds to about 0.18.
    double d = std::fabs(a - b);
    while (d > 2.0 * g_dDataPi)
        d -= 2.0 * g_dDataPi;
    return d > g_dDataPi ? 2.0 * g_dDataPi - d : d;
}

} // namespace

void LoosenThreshold(CSegThres& threshold, int d)
{
    switch (threshold.m_wMode) {
    case 0:
        threshold.ShiftLimits(d, 0);
        break;
    case 1:
        threshold.ShiftLimits(0, -d);
        break;
    case 2:
        threshold.ShiftLimits(-d, d);
        break;
    case 3:
        threshold.ShiftLimits(d, -d);
        break;
    // Other modes keep their limits, so the second scan in Step then uses the same threshold as
    // the first.
    default:
        break;
    }
}

// ---- candidates ----

void CTrackNNList::Sort()
{
    // ObjectStep adds candidates in blob order, so of two equally near blobs the one scanned first
    // wins.
    std::stable_sort(m_List.begin(), m_List.end(),
                     [](const sTrackNNObj& a, const sTrackNNObj& b) { return a.nDistance < b.nDistance; });
}

int CTrackNNList::GetIndex(int i) const
{
    return i >= 0 && i < GetSize() ? m_List[std::size_t(i)].nIndex : -1;
}

int CTrackNNList::GetDistance(int i) const
{
    return i >= 0 && i < GetSize() ? m_List[std::size_t(i)].nDistance : kNoDistance;
}

int CTrackNNList::GetBestIndex()
{
    if (m_List.empty())
        return -1;
    Sort();
    return m_List.front().nIndex;
}

// ---- CFolObjScan ----

void CFolObjScan::Link(CFolDocScan* engine, int capacity)
{
    // StartAt calls this once, when it makes the object; later pieces in the slot reuse the same
    // point buffer.
    m_pEngine = engine;
    SetSize(capacity, 0);
}

void CFolObjScan::Init()
{
    // Earlier points stay in the buffer. With the largest step at 0, the first search round has
    // radius 0 and finds nothing, so the search really begins at 5 pixels.
    m_bActive = TRUE;
    m_nMaxStep = 0;
    m_bAlternate = FALSE;
}

void CFolObjScan::AddPoint(DWORD time, int x, int y, int area, int perimeter)
{
    if (!m_bActive)
        return;
    if (x == 0 && y == 0) {
        EndPiece();
        return;
    }
    // Area and perimeter are stored unsigned; without the clamp a negative value would wrap to a
    // huge one.
    if (!AppendPiecePoint(time, x, y, DWORD(std::max(area, 0)), WORD(std::max(perimeter, 0))))
        EndPiece();
}

void CFolObjScan::EndPiece()
{
    // The count is cleared here so that the next piece starts without uncertain points. A caller
    // that wants to keep the tail sets m_nTail to 0 before calling.
    const int tail = m_nTail;
    m_nTail = 0;
    EndRunningPiece(tail);
}

void CFolObjScan::Serialize(CArchive& ar)
{
    SerializePoints(ar, kScanTrackVersion);
}

// The newest point, uncertain ones included, whereas step length and angle look only at certain
// points. (0, 0) stands for no point at all.
CPoint CFolObjScan::LastPosition() const
{
    if (m_nCount <= 0)
        return CPoint();
    const C3DTrackElement2009& p = GetElement(m_nCount - 1);
    return CPoint(p.m_X, p.m_Y);
}

double CFolObjScan::GetStepLength() const
{
    const int last = LastCertain();
    // Both points must belong to the running piece, or the step would span the gap to an earlier
    // one. With the piece starting at 10, 14 points and a tail of 2, last is 11 and points 10 and
    // 11 are used; a tail of 3 gives 0.
    if (last - 1 < int(m_nPieceStart))
        return 0.0;
    const C3DTrackElement2009& a = GetElement(last);
    const C3DTrackElement2009& b = GetElement(last - 1);
    return PointDistance(a.m_X, a.m_Y, b.m_X, b.m_Y);
}

double CFolObjScan::GetStepAngle() const
{
    const int last = LastCertain();
    if (last - 1 < int(m_nPieceStart))
        return -1.0;
    const C3DTrackElement2009& a = GetElement(last);
    const C3DTrackElement2009& b = GetElement(last - 1);
    return GetVectorAngle(a.m_X, a.m_Y, b.m_X, b.m_Y);
}

// Holds at most one blob, as a copy. On equal distance the first one stays.
void CFolObjScan::AddCandidate(const CTrackingObj& blob)
{
    const CPoint l = LastPosition();
    if (m_Candidates.empty()) {
        m_Candidates.push_back(blob);
        return;
    }
    const CTrackingObj& kept = m_Candidates.front();
    if (PointDistance(blob.x, blob.y, l.x, l.y) < PointDistance(kept.x, kept.y, l.x, l.y))
        m_Candidates.front() = blob;
}

void CFolObjScan::Mark(CDC* dc, int x, int y, bool predicted) const
{
    if (!dc)
        return;
    CCross cross(predicted ? kCrossMagenta : kCrossRed, 2, R2_COPYPEN);
    cross.Draw(dc, x, y, FALSE);
}

// Tries the candidates from near to far and returns the first acceptable one. The code tells the
// caller how to use it: 10 take its position, 2 too large, so only predict, 17 rejected.
int CFolObjScan::SelectCandidate(const std::vector<CTrackingObj>& blobs, CTrackNNList& candidates, double accel,
                                 double matchFactor, int* code)
{
    candidates.Sort();
    // At least 1, so that an object at rest still has some reach.
    const int s = std::max(1, int(GetStepLength()));
    const int m = std::max(3, m_nMaxStep);
    const int n = GetCount();
    const double q0 = double(GetElement(int(m_nPieceStart)).m_Area);
    // The largest accepted growth against the piece's first area: a factor of 0.5 allows twice
    // that area, and a factor of 0 or less allows no growth.
    const double limit = matchFactor > 0.0 ? 1.0 / matchFactor : 1.0;
    const int mySlot = m_pEngine ? m_pEngine->SlotOf(this) : -1;
    int choice = -1;
    for (int i = 0; i < candidates.GetSize(); ++i) {
        const int index = candidates.GetIndex(i);
        const int d = candidates.GetDistance(i);
        const CTrackingObj& blob = blobs[std::size_t(index)];
        if (!m_bAlternate && candidates.GetSize() > 1 && m_pEngine) {
            int other = -1;
            // Leaves the blob to another object that is strictly nearer; a tie does not exclude
            // it. Objects in lower slots have already moved in this frame, so their new positions
            // count. After a shared blob the test is off, because the two objects lie together.
            const int nearest = m_pEngine->FindNearestObject(blob.x, blob.y, &other);
            if (other >= 0 && other != mySlot && nearest < d)
                continue;
        }
        *code = 10;
        choice = index;
        if (blob.nArea == 0)
            continue;
        // With accel 3, a step of 2 reaches 6 pixels and a step of 10 reaches 15.
        const double reach = s > 2 ? 0.5 * accel * s : accel * s;
        // Besides the reach, this rejects a jump above three times the largest step (at least 9
        // pixels) and, while n is at most 3, a sudden stop: with accel 3, a step of 10 and a blob
        // at 2 pixels, 10 > 9 fails.
        if (d > reach || (n > 2 && d > 3 * m) || (n <= 3 && s > accel * (d + 1)) ||
            (blob.nClaims > 0 && blob.pOwner != this && d > kClaimedReach)) {
            *code = 17;
            continue;
        }
        // A first area of 0 makes the ratio infinite, so the blob counts as too large unless it is
        // the sole candidate.
        const double r = q0 > 0.0 ? blob.nArea / q0 : HUGE_VAL;
        // A sole candidate is taken whatever its area.
        if (r <= limit || candidates.GetSize() == 1) {
            *code = 10;
            return index;
        }
        *code = 2;
        if (r >= 0.1)
            return index;
    }
    // Reached when no candidate was returned in the loop. The result may still be a blob index, so
    // the caller must check the code too: after a rejection it is 17.
    return choice;
}

CPoint CFolObjScan::NearestFaintBlob(const std::vector<CTrackingObj>& faint) const
{
    if (faint.empty())
        return CPoint(0, 0);
    const CPoint l = LastPosition();
    double best = 1000.0;
    const CTrackingObj* taken = nullptr;
    for (const CTrackingObj& blob : faint) {
        const double d = PointDistance(blob.x, blob.y, l.x, l.y);
        // A clearly larger blob may replace a nearer one: with area 4 kept at 6 pixels, one of
        // area 10 at 8 pixels wins, since 10 > 8 and 8 < 9. The kept distance then grows to 8.
        if (d < best || (taken && blob.nArea > 2 * taken->nArea && d < 1.5 * best)) {
            taken = &blob;
            best = d;
        }
    }
    CPoint result = taken && best <= kFaintReach ? CPoint(taken->x, taken->y) : CPoint(0, 0);
    // The object's own candidate, collected by Step within 20 pixels, overrides the choice above
    // unless it touches the border. If it lies farther than twice the largest step, the object
    // gets no faint blob at all.
    if (!m_Candidates.empty()) {
        const CTrackingObj& own = m_Candidates.front();
        if (!own.bOnBorder)
            result = CPoint(own.x, own.y);
        if (PointDistance(own.x, own.y, l.x, l.y) > 2.0 * m_nMaxStep)
            result = CPoint(0, 0);
    }
    return result;
}

// Adds at most one point per frame. In order of preference it is a chosen blob, a predicted
// position when that blob is too large, a faint blob, or the last position again.
int CFolObjScan::ObjectStep(DWORD time, std::vector<CTrackingObj>& blobs, const std::vector<CTrackingObj>& faint,
                            CDC* dc)
{
    if (!m_bActive)
        return 0;
    const CPoint l = LastPosition();
    // Points without a measured blob (predicted, faint or repeated) are stored with this area and
    // perimeter 0.
    const int a0 = int(GetElement(0).m_Area);
    const sFolParams* params = m_pEngine ? m_pEngine->m_pParams : nullptr;
    const bool worm = params && (params->FolParamPosCalc == 2 || params->FolParamPosCalc == 3);

    CTrackNNList candidates;
    int radius = m_nMaxStep;
    // Each round collects anew within a wider radius until a blob larger than half of a0 is in
    // range. A largest step of 4 gives radii 4, 9, 14 and 19. If no round finds such a blob, the
    // candidates of the last one are used.
    for (int round = 0; round < kCollectRounds; ++round, radius += kRadiusGrowth) {
        candidates.RemoveAll();
        bool large = false;
        for (std::size_t i = 0; i < blobs.size(); ++i) {
            CTrackingObj& blob = blobs[i];
            // In these modes the blob is placed at its contour corner nearest to this object. The
            // change is made in the shared list, so the next object places the blob again for
            // itself. Blobs without corners keep their centre.
            if (worm && !blob.m_Points.empty()) {
                const auto nearest = std::min_element(blob.m_Points.begin(), blob.m_Points.end(),
                                                      [&](const CPoint& p, const CPoint& q) {
                                                          return PointDistance(p.x, p.y, l.x, l.y) <
                                                                 PointDistance(q.x, q.y, l.x, l.y);
                                                      });
                blob.x = nearest->x;
                blob.y = nearest->y;
            }
            if (!MayBeNearer(blob.x, blob.y, l.x, l.y, radius))
                continue;
            const int d = int(PointDistance(blob.x, blob.y, l.x, l.y));
            if (d < radius) {
                candidates.Add(int(i), d);
                large = large || blob.nArea > a0 / 2;
            }
        }
        if (large)
            break;
    }

    int code = 10;
    int chosen = -1;
    // The nearest blob is taken with the code left at 10, so the distance, speed and area checks
    // do not apply here.
    if (worm)
        chosen = candidates.GetBestIndex();
    else if (params)
        chosen = SelectCandidate(blobs, candidates, params->FolParamAccel, params->FolParamMatchFactor, &code);

    if (chosen >= 0 && code <= 10) {
        // Two objects took the same blob before. To part them again, the better match in direction
        // among the two nearest candidates replaces the choice made above.
        if (m_bAlternate && candidates.GetSize() >= 1) {
            m_bAlternate = FALSE;
            if (candidates.GetSize() >= 2) {
                candidates.Sort();
                // Shared points belong to the tail, so this is the direction from before the
                // objects met.
                const double step = GetStepAngle();
                auto deviation = [&](int index) {
                    const CTrackingObj& b = blobs[std::size_t(index)];
                    // Both directions point backwards along the motion.
                    return AngleDeviation(GetVectorAngle(b.x, b.y, l.x, l.y), step);
                };
                const int first = candidates.GetIndex(0);
                const int second = candidates.GetIndex(1);
                chosen = deviation(second) < deviation(first) ? second : first;
            }
        }
        CTrackingObj& blob = blobs[std::size_t(chosen)];
        // The piece ends without a point on the border. Step does not start a new object from such
        // a blob either.
        if (blob.bOnBorder) {
            EndPiece();
            return 14;
        }
        if (code == 2) {
            if (m_nTail > kMaxSharedTail) {
                EndPiece();
                return 23;
            }
            // Keeps Step from starting a new object on this blob, although nobody claims it.
            blob.bShared = TRUE;
            const CPoint predicted = PredictPosition();
            if (!params || !params->pAOI || !params->pAOI->PtInAOI(predicted.x, predicted.y)) {
                EndPiece();
                return 23;
            }
            // Counted before the point is added: if a full track ends the piece inside AddPoint,
            // the tail then includes this point.
            ++m_nTail;
            AddPoint(time, predicted.x, predicted.y, a0, 0);
            Mark(dc, predicted.x, predicted.y, true);
        } else {
            // Two objects may share a blob; a third one loses its piece.
            if (blob.nClaims >= 2) {
                EndPiece();
                return 23;
            }
            ++blob.nClaims;
            // The owner has already made its step, so its point becomes uncertain afterwards: both
            // objects get the same tail and choose by direction in the next frame.
            if (blob.pOwner && blob.pOwner != this) {
                m_bAlternate = TRUE;
                blob.pOwner->m_bAlternate = TRUE;
                ++m_nTail;
                blob.pOwner->m_nTail = m_nTail;
            } else {
                blob.pOwner = this;
                m_nTail = 0;
            }
            AddPoint(time, blob.x, blob.y, blob.nArea, blob.nPerimeter);
            Mark(dc, blob.x, blob.y, false);
        }
    } else {
        ++m_nTail;
        const CPoint p = NearestFaintBlob(faint);
        // Faint points lengthen the tail without a limit of their own, but they count towards the
        // repeat limit: after four of them, the first frame without a faint blob ends the piece.
        if (p != CPoint(0, 0)) {
            AddPoint(time, p.x, p.y, a0, 0);
        } else if (m_nTail > kMaxRepeatTail) {
            // The repeats stay in the piece.
            m_nTail = 0;
            EndPiece();
            return 23;
        } else {
            AddPoint(time, l.x, l.y, a0, 0);
        }
        Mark(dc, LastPosition().x, LastPosition().y, false);
    }
    // Grows only by steps between certain points and never shrinks within a piece. The next
    // frame's search radius starts from it.
    m_nMaxStep = std::max(m_nMaxStep, int(GetStepLength()));
    return 10;
}

// ---- CFolDocScan ----

CFolObjScan* CFolDocScan::GetObject(int slot) const
{
    return static_cast<CFolObjScan*>(m_pObj[std::size_t(slot)]);
}

int CFolDocScan::SlotOf(const CFolObjScan* object) const
{
    for (int slot = 0; slot < m_nObjects; ++slot)
        if (m_pObj[std::size_t(slot)] == object)
            return slot;
    return -1;
}

void CFolDocScan::Init(CBV* bv, sFolParams* params)
{
    m_pBV = bv;
    m_pParams = params;
}

bool CFolDocScan::PassesFilter(const CTrackingObj& blob) const
{
    const CFormThres* form = m_pParams ? m_pParams->pFormThres : nullptr;
    return !form || (form->IsInRange(blob.dAreaUnits, kScanAreaBit) && form->IsInRange(blob.dForm, kScanFormBit));
}

// Without a filter nothing is a clump, as every blob passes.
bool CFolDocScan::IsClump(const CTrackingObj& blob) const
{
    const CFormThres* form = m_pParams ? m_pParams->pFormThres : nullptr;
    return form && !form->IsInRange(blob.dAreaUnits, kScanAreaBit) &&
           blob.dAreaUnits > form->m_Filter0.GetLimit(kScanAreaBit, kScanUpperLimit);
}

// Walks the line between the centres pixel by pixel and counts the gaps in total, not in a row.
// Marked pixels count as object, since the scan has marked this image. Centres at most 8 pixels
// apart on both axes are connected whatever lies between, as 9 pixels cannot hold 10 gaps.
bool CFolDocScan::IsConnected(const CDIB& image, const CSegThres& threshold, const CTrackingObj& a,
                              const CTrackingObj& b)
{
    const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    int gaps = 0;
    for (int i = 0; i <= steps; ++i) {
        const double f = steps > 0 ? double(i) / steps : 0.0;
        const int x = int(std::lround(a.x + f * (b.x - a.x)));
        const int y = int(std::lround(a.y + f * (b.y - a.y)));
        const COLORREF c = image.GetPixel(x, y);
        if (!threshold.IsInRange(c) && !threshold.IsMarkPixel(c, image.GetBytes()) && ++gaps >= kConnected)
            return false;
    }
    return true;
}

void CFolDocScan::DropConnected(const CDIB& image, const CSegThres& threshold, std::vector<CTrackingObj>& blobs,
                                const std::vector<CTrackingObj>& clumps) const
{
    if (clumps.empty())
        return;
    // A dropped blob is neither offered to the objects nor used to start one. The clump list must
    // be complete first, so both callers wait for the end of the scan.
    std::erase_if(blobs, [&](const CTrackingObj& blob) {
        return std::any_of(clumps.begin(), clumps.end(),
                           [&](const CTrackingObj& clump) { return IsConnected(image, threshold, blob, clump); });
    });
}

std::vector<CTrackingObj> CFolDocScan::Scan(CDIB& image, CSegThres& threshold, bool positions)
{
    std::vector<CTrackingObj> found;
    CAOI* aoi = m_pParams ? m_pParams->pAOI : nullptr;
    if (!m_pBV || !aoi)
        return found;
    CKontur8& tracer = m_pBV->m_Kontur;
    if (tracer.GetPointCount() < kTracerPoints)
        tracer.Size(kTracerPoints, 0);
    CBaseObj::m_Calibration = m_pBV->Settings().m_Calibration;
    const CScanRegion scanRegion(tracer, image, aoi);
    aoi = scanRegion.Get();
    tracer.SetSource(&image, aoi, &threshold);
    const int mode = m_pParams->FolParamPosCalc;
    CPoint pt;
    aoi->BeginScan(&pt);
    while (m_pBV->FindNextObject(pt, aoi, &threshold)) {
        tracer.MeasureChainCode();
        // Later code can rely on an area of at least 1.
        if (!tracer.m_bClosed || tracer.m_nArea <= 0)
            continue;
        CTrackingObj blob;
        blob.x = tracer.m_nCenterX;
        blob.y = tracer.m_nCenterY;
        blob.nArea = tracer.m_nArea;
        blob.nPerimeter = tracer.m_nPerimeter;
        blob.dAreaUnits = tracer.GetAreaInUnits();
        blob.dForm = CalcFormFactor(blob.nArea, blob.nPerimeter);
        blob.bOnBorder = tracer.HitsAOIBorder(aoi) == 1;
        // Only the first scan in Step asks for refined positions; blobs of up to 4 pixels keep the
        // tracer's centre.
        if (positions && blob.nArea > 4 && mode != 0) {
            CRPolygon polygon;
            polygon.SetSize(tracer.m_nCount);
            for (int i = 0; i < tracer.m_nCount; ++i)
                polygon.SetAt(i, tracer.m_Polygon[i]);
            polygon.RecalcBoundingRect();
            if (mode == 2 || mode == 3) {
                // Without corners the whole blob is left out, whereas mode 1 below falls back to
                // the tracer's centre.
                if (!FindPolygonCorners(polygon, blob.m_Points) || blob.m_Points.empty())
                    continue;
            } else if (mode == 1) {
                CAOI4 shape;
                CDIB mask;
                if (shape.CreateMaskImage(&mask, &polygon, nullptr, kMaskBorder)) {
                    double maximum = 0.0;
                    const CPoint at = FindDistanceMaximum(&mask, &maximum);
                    const CBoundingRect& box = polygon.GetBoundingRect();
                    blob.x = at.x + box.left;
                    blob.y = at.y + box.top;
                }
            }
        }
        found.push_back(std::move(blob));
    }
    return found;
}

// Reuses the object of an ended piece, so its earlier pieces stay in front of the new one. The
// tail is reset here because Init leaves it alone.
void CFolDocScan::StartAt(int slot, const CTrackingObj& blob)
{
    CFolObjScan* object = GetObject(slot);
    if (!object) {
        object = new CFolObjScan;
        object->Link(this, CFolObjScan::kCapacity);
        m_pObj[std::size_t(slot)] = object;
    }
    object->Init();
    object->m_nTail = 0;
    object->AddPoint(0, blob.x, blob.y, blob.nArea, blob.nPerimeter);
}

int CFolDocScan::StartObjects(FGBoard* grabber, CDC* dc)
{
    // Done before the checks below, so that a start that fails leaves no objects of the previous
    // run.
    for (int slot = 0; slot < kMaxObjects; ++slot)
        RetireSlot(slot);
    m_nObjects = 0;
    CDIB* target = grabber ? grabber->GetDIB() : nullptr;
    if (!target || !m_pParams || !m_pParams->pThreshold)
        return 0;
    CSegThres& threshold = *m_pParams->pThreshold;
    m_Work = *target;
    CDIB& copy = m_Work;
    std::vector<CTrackingObj> start;
    std::vector<CTrackingObj> clumps;
    for (CTrackingObj& blob : Scan(copy, threshold, false)) {
        if (PassesFilter(blob)) {
            if (int(start.size()) < kMaxObjects)
                start.push_back(std::move(blob));
        } else if (IsClump(blob)) {
            clumps.push_back(std::move(blob));
        }
    }
    DropConnected(copy, threshold, start, clumps);
    for (const CTrackingObj& blob : start) {
        StartAt(m_nObjects, blob);
        Mark(dc, blob);
        ++m_nObjects;
    }
    return m_nObjects;
}

void CFolDocScan::Mark(CDC* dc, const CTrackingObj& blob) const
{
    if (!dc)
        return;
    CCross cross(kCrossRed, 2, R2_COPYPEN);
    cross.Draw(dc, blob.x, blob.y, FALSE);
}

// The order matters: faint blobs are matched against the positions of the previous frame, then the
// objects move, and only then are the leftover blobs compared with the new positions.
int CFolDocScan::Step(DWORD time, FGBoard* grabber, CDC* dc)
{
    if (m_nObjects == 0 || time == 0)
        return 0;
    CDIB* target = grabber ? grabber->GetDIB() : nullptr;
    // Without an image or threshold the frame is skipped: no object gets a point or loses its
    // piece.
    if (!target || !m_pParams || !m_pParams->pThreshold)
        return m_nObjects;
    m_Work = *target;
    CDIB& copy = m_Work;
    for (int slot = 0; slot < m_nObjects; ++slot)
        if (CFolObjScan* object = GetObject(slot))
            object->m_Candidates.clear();

    CSegThres& threshold = *m_pParams->pThreshold;
    std::vector<CTrackingObj> blobs;
    std::vector<CTrackingObj> clumps;
    std::vector<CTrackingObj> faint;
    for (CTrackingObj& blob : Scan(copy, threshold, true)) {
        if (PassesFilter(blob))
            blobs.push_back(std::move(blob));
        else if (IsClump(blob))
            clumps.push_back(std::move(blob));
        else
            faint.push_back(std::move(blob));
    }
    DropConnected(copy, threshold, blobs, clumps);
    // Loosened on a copy so that the threshold in the parameters stays as set. This scan runs over
    // the image the first one has marked.
    CSegThres looser = threshold;
    LoosenThreshold(looser, kLooser);
    for (CTrackingObj& blob : Scan(copy, looser, false)) {
        if (blob.nArea >= 1 && blob.nArea <= kFaintMaxArea)
            faint.push_back(std::move(blob));
    }

    std::vector<CTrackingObj> nearFaint;
    for (const CTrackingObj& blob : faint) {
        bool near = false;
        for (int slot = 0; slot < m_nObjects; ++slot) {
            CFolObjScan* object = GetObject(slot);
            if (!object || !object->m_bActive)
                continue;
            // Ended objects attract no faint blobs; a blob near several active ones is offered to
            // each of them.
            const CPoint l = object->LastPosition();
            if (MayBeNearer(blob.x, blob.y, l.x, l.y, kFaintRadius) &&
                PointDistance(blob.x, blob.y, l.x, l.y) < kFaintRadius) {
                object->AddCandidate(blob);
                near = true;
            }
        }
        if (near)
            nearFaint.push_back(blob);
    }

    for (int slot = 0; slot < m_nObjects; ++slot) {
        CFolObjScan* object = GetObject(slot);
        if (!object)
            continue;
        const int code = object->ObjectStep(time, blobs, nearFaint, dc);
        if (code >= kFirstResult)
            CountResult(code);
    }

    // Ended objects count here too: a blob within 10 pixels of where an object was just lost does
    // not start a new piece in this frame.
    std::erase_if(blobs, [&](const CTrackingObj& blob) {
        for (int slot = 0; slot < m_nObjects; ++slot) {
            const CFolObjScan* object = GetObject(slot);
            if (!object || object->GetCount() <= 0)
                continue;
            const CPoint l = object->LastPosition();
            if (MayBeNearer(blob.x, blob.y, l.x, l.y, kNearTrack) &&
                PointDistance(blob.x, blob.y, l.x, l.y) < kNearTrack)
                return true;
        }
        return false;
    });

    int counter = 0;
    for (const CTrackingObj& blob : blobs) {
        if (blob.bShared || blob.bOnBorder || blob.nClaims > 0)
            continue;
        // Free slots are used up before new ones are appended. With slots 0 to 4 and only slot 2
        // free, the first blob goes to 2 and the second to a new slot 5.
        int slot = NextFreeSlot(&counter);
        if (slot < 0) {
            if (m_nObjects >= kMaxAppended)
                continue;
            slot = m_nObjects++;
        }
        StartAt(slot, blob);
        Mark(dc, blob);
    }
    // The number of slots in use, ended objects included.
    return m_nObjects;
}

// Ended objects with points are considered as well. Distances are cut to whole pixels, and on a
// tie the lowest slot wins.
int CFolDocScan::FindNearestObject(int x, int y, int* index) const
{
    int best = -1;
    *index = -1;
    for (int slot = 0; slot < m_nObjects; ++slot) {
        const CFolObjScan* object = GetObject(slot);
        if (!object || object->GetPointCount() <= 0)
            continue;
        const CPoint l = object->LastPosition();
        // Once the best distance is 0, nothing can be nearer and the remaining objects are passed
        // over.
        if (best >= 0 && !MayBeNearer(x, y, l.x, l.y, best))
            continue;
        const int d = int(PointDistance(x, y, l.x, l.y));
        if (best < 0 || d < best) {
            best = d;
            *index = slot;
        }
    }
    return best;
}

// The caller keeps the counter between calls, so one pass over the slots serves all blobs of a
// frame and no slot is given out twice.
int CFolDocScan::NextFreeSlot(int* counter) const
{
    for (int slot = std::max(*counter, 0); slot < m_nObjects; ++slot) {
        const CFolObjScan* object = GetObject(slot);
        if (!object || !object->m_bActive) {
            *counter = slot + 1;
            return slot;
        }
    }
    *counter = m_nObjects;
    return -1;
}

void CFolDocScan::EndAllSegments()
{
    // Goes over the whole slot table, not just the slots in use, and skips empty ones. Each
    // running piece loses its uncertain tail here.
    for (int slot = 0; slot < kMaxObjects; ++slot)
        if (CFolObjScan* object = GetObject(slot))
            object->EndPiece();
}
