/*
 * Follows one object from frame to frame and stores its path in pieces. BeginSegment opens a piece
 * from the contour in the parameters. Search then tries the positions of a net around the last
 * point, and for each usable pixel TryPosition has FindContour trace an outline and Evaluate judge
 * and store it. The methods pass number codes along: 10, 1 and 2 stand for an accepted contour,
 * the others for a reason of failure, and -1 from TryPosition for "try the next position".
 * EndSegment closes the piece or discards it when it is too short.
 */
#include "tracking/engine/FolObj.h"

#include "analysis/engine/Kontur8.h"
#include "capture/FGBoard.h"
#include "data/engine/BaseObj.h"
#include "data/engine/Cross.h"
#include "image/engine/AOI.h"
#include "image/engine/PolygonCorners.h"
#include "tracking/tracks/FolParams.h"
#include "tracking/engine/FolSearchNet.h"

#include <cmath>
#include <cstdlib>
#include <vector>

IMPLEMENT_DYNCREATE(CFolObj, CTrack)

namespace {

// Bounds m_nAdapt, the net count of threshold changes in a piece, to -5 up to 5.
constexpr int kMaxAdapt = 5;
constexpr int kMaxContourTries = 10;
constexpr double kAdaptRatio = 1.3;
// Offsets to the current direction in eighths of a turn, in order of trial: straight on, its two
// neighbours, straight back, then the rest.
constexpr int kDirectedOrder[8] = {0, 1, -1, 4, 2, -2, 3, -3};

} // namespace

bool IsWormMode(const sFolParams& params)
{
    // In these two modes the position of the object is a corner of its outline instead of the
    // centre; FindContour makes the exchange.
    return params.FolParamPosCalc == 2 || params.FolParamPosCalc == 3;
}

BOOL FindContourCorner(const CKontur8& tracer, const CPoint* near, CPoint* corner)
{
    CRPolygon polygon;
    polygon.SetSize(tracer.m_nCount);
    for (int i = 0; i < tracer.m_nCount; ++i)
        polygon.SetAt(i, tracer.m_Polygon[i]);
    std::vector<CPoint> corners;
    // The point goes into the list before the call, so the corner search receives it as input. The
    // first entry afterwards is the answer.
    if (near)
        corners.push_back(*near);
    if (!FindPolygonCorners(polygon, corners) || corners.empty())
        return FALSE;
    *corner = corners.front();
    return TRUE;
}

void MarkAcceptedPosition(CKontur8& tracer, int x, int y, CDC* dc)
{
    if (dc) {
        CCross cross(0x0000FF, 2, R2_COPYPEN);
        cross.Draw(dc, x, y, FALSE);
    } else {
        tracer.MarkPoint(x, y);
    }
}

void CFolObj::Reset()
{
    RemoveAllPoints();
    m_nPieces = 0;
    m_nPieceStart = 0;
    m_bActive = FALSE;
    m_bFull = FALSE;
    m_bFirstStep = FALSE;
    // -1 stands for "no direction", which makes Search take the undirected way; the -1.0 of
    // m_dLastSpeed keeps the speed test in Evaluate off.
    m_nDirection = -1;
    m_nMismatch = 0;
    m_nNoMove = 0;
    m_nLimit = 0;
    m_nAdapt = 0;
    m_nIntervalCount = 0;
    m_dLastSpeed = -1.0;
}

int CFolObj::GetPiecePointCount() const
{
    return m_bActive ? GetPointCount() - int(m_nPieceStart) : 0;
}

// ---- pieces ----

void CFolObj::BeginSegment()
{
    // A working copy: TryPosition tightens and relaxes it during the piece while the threshold of
    // the parameters stays as it is.
    m_Thres = *m_pParams->pThreshold;
    m_nIntervalCount = 0;
    m_nAdapt = 0;
    const CKonturParam& c = *m_pParams->pContour;
    C3DTrackElement2009 first;
    // Only holds the place: EndSegment writes the number of points of the piece here.
    first.m_Time = 0;
    first.m_X = WORD(c.m_nCenterX);
    first.m_Y = WORD(c.m_nCenterY);
    first.m_Z = m_pParams->pContour2 ? WORD(m_pParams->pContour2->m_nCenterX) : 0;
    first.m_Area = DWORD(c.m_nArea);
    first.m_Outline = WORD(c.m_nPerimeter);
    first.m_fAngle = c.m_fValue;
    m_nPieceStart = DWORD(GetPointCount());
    if (!AddPoint(first, 0)) {
        // No room for even the first element: the piece is not opened and m_bFull reports it.
        m_bActive = FALSE;
        m_bFull = TRUE;
        return;
    }
    m_nDirection = -1;
    m_bActive = TRUE;
    m_bFirstStep = TRUE;
    m_dLastSpeed = -1.0;
    m_nMismatch = 0;
    m_nNoMove = 0;
    m_nLimit = 0;
}

void CFolObj::EndSegment()
{
    if (!m_bActive)
        return;
    m_Thres = *m_pParams->pThreshold;
    m_bActive = FALSE;
    const int points = GetPointCount() - int(m_nPieceStart);
    if (points < 3) {
        // A piece of fewer than three points is dropped by setting the count back to its start,
        // and the next piece begins at the same place.
        m_nCount = int(m_nPieceStart);
        return;
    }
    // The first element carries the length of its piece: with 12 here, the next piece starts 12
    // elements further on.
    GetElement(int(m_nPieceStart)).m_Time = DWORD(points);
    ++m_nPieces;
    m_nPieceStart = DWORD(GetPointCount());
}

// ---- one contour ----

int CFolObj::FindContour(int x, int y)
{
    // Answers 10 with the measured outer contour in the tracer, 11 when no edge is met, 12 when
    // the outline does not close or has no corner, and 13 when the tries run out.
    CKontur8& tracer = *m_pTracer;
    CPoint pt(x, y);
    for (int attempt = 0; attempt < kMaxContourTries; ++attempt) {
        if (!tracer.ScanToEdge(&pt, -tracer.m_nStep, 0))
            return 11;
        tracer.Trace(pt.x, pt.y, FALSE, 0);
        if (!tracer.m_bClosed)
            return 12;
        tracer.MeasureChainCode();
        if (IsWormMode(*m_pParams)) {
            const C3DTrackElement2009& last = LastPoint();
            const CPoint near(last.m_X, last.m_Y);
            CPoint corner;
            if (!FindContourCorner(tracer, &near, &corner))
                return 12;
            // The corner replaces the centre in the tracer, so marking, storing and the speed test
            // all use it without knowing the mode.
            tracer.m_nCenterX = corner.x;
            tracer.m_nCenterY = corner.y;
        }
        // An area of 0 passes here as well; Evaluate sorts it out with code 3.
        if (tracer.m_nArea >= 0)
            return 10;
        // An inner contour: start again from its leftmost point.
        CPoint left = tracer.m_Polygon[0];
        for (int i = 1; i < tracer.m_nCount; ++i)
            if (tracer.m_Polygon[i].x < left.x)
                left = tracer.m_Polygon[i];
        const int step = tracer.m_nStep > 0 ? tracer.m_nStep : 1;
        // Rounds down to the grid of step, for negative values too: with step 4, 10 becomes 8 and
        // -3 becomes -4. The plain % of C++ would give a negative remainder there.
        pt = CPoint(left.x - ((left.x % step) + step) % step, left.y - ((left.y % step) + step) % step);
    }
    return 13;
}

// Makes two comparisons. Against the last area a jump beyond the match factor rejects the contour
// (20 larger, 21 smaller); against the first area of the piece a slow drift beyond 1.3 still
// accepts it but asks for a threshold change (2 grown, 1 shrunk). With areas of 1000 first and
// 1200 last and a factor of 2, a new 1250 gives 10 and 1400 gives 2.
int CFolObj::CheckMatch(DWORD newArea) const
{
    if (GetPointCount() <= int(m_nPieceStart))
        return 10;
    const DWORD last = LastPoint().m_Area;
    if (last == 0 || newArea == 0)
        return 21;
    const float factor = m_pParams->FolParamMatchFactor;
    const double r = last > newArea ? double(last) / newArea : double(newArea) / last;
    // The larger area is divided by the smaller, so r is at least 1 either way. A factor of 0
    // switches the test off.
    if (factor != 0.0f && r > factor)
        return newArea > last ? 20 : 21;
    const DWORD first = GetElement(int(m_nPieceStart)).m_Area;
    if (first == 0)
        return 21;
    const double q = first > newArea ? double(first) / newArea : double(newArea) / first;
    if (q <= kAdaptRatio)
        return 10;
    return newArea > first ? 2 : 1;
}

void CFolObj::UpdateDirection(int x, int y)
{
    m_nDirection = -1;
    // Must run before the new point is added, since LastPoint is taken as the previous position.
    if (GetPointCount() - int(m_nPieceStart) < 2)
        return;
    const C3DTrackElement2009& last = LastPoint();
    const int dx = x - int(last.m_X);
    const int dy = y - int(last.m_Y);
    const int manhattan = std::abs(dx) + std::abs(dy);
    if (manhattan == 0) {
        ++m_nNoMove;
        return;
    }
    // A move of 1 to 3 pixels is too small to give a direction; it leaves m_nNoMove as it is.
    if (manhattan < 4)
        return;
    m_nNoMove = 0;
    if (dx == 0) {
        m_nDirection = dy > 0 ? 6 : 2;
    } else if (dy == 0) {
        m_nDirection = dx > 0 ? 0 : 4;
    } else {
        // The limits are the tangents of 67.5 and 22.5 degrees, which makes eight equal sectors. A
        // move of (10, -3) has q = 3.33 and gives 0, (10, -8) has 1.25 and gives 1, (2, 8) has
        // 0.25 and gives 6.
        const double q = double(std::abs(dx)) / std::abs(dy);
        if (q > 2.4142)
            m_nDirection = dx > 0 ? 0 : 4;
        else if (q < 0.4142)
            m_nDirection = dy > 0 ? 6 : 2;
        else if (dx > 0)
            m_nDirection = dy > 0 ? 7 : 1;
        else
            m_nDirection = dy > 0 ? 5 : 3;
    }
}

int CFolObj::SearchSecondVideo(const sFolSearchNet& net, int* z)
{
    CKontur8& tracer = *m_pTracer;
    CAOI* aoi = m_pParams->pAOI;
    const int y = m_pParams->pContour->m_nCenterY;
    const int lastZ = int(LastPoint().m_Z);
    for (int u = 0; u < net.m_nRadius; ++u) {
        // Swings around the last position with growing steps: from 100 it goes to 100, 101, 98,
        // 103, 96.
        const int x = (u % 2 == 0) ? lastZ - u : lastZ + u;
        if (!aoi->PtInAOI(x, y) || !m_Thres.IsInRange(tracer.m_pImage->GetPixel(x, y)))
            continue;
        // The first pixel in range decides: if its contour fails, the code goes back and no
        // further position is tried.
        const int code = FindContour(x, y);
        if (code != 10)
            return code;
        if (tracer.HitsAOIBorder(aoi) == 1)
            return 14;
        tracer.MarkPoint(tracer.m_nCenterX, tracer.m_nCenterY);
        tracer.DrawContourToImage(m_Thres.m_crMark);
        m_pParams->pContour2->CopyFrom(tracer);
        *z = tracer.m_nCenterX;
        // Both videos must show the object at nearly the same height; a larger difference in y
        // gives 16.
        return std::abs(tracer.m_nCenterY - y) > int(m_pParams->FolParamMaxYShift) ? 16 : 10;
    }
    return 23;
}

int CFolObj::Evaluate(const sFolSearchNet& net, DWORD time, CDC* dc)
{
    CKontur8& tracer = *m_pTracer;
    if (tracer.HitsAOIBorder(m_pParams->pAOI) == 1)
        return 14;
    if (tracer.m_nCount == 0)
        return 3;
    if (tracer.m_nArea == 0) {
        tracer.DrawContourToImage(m_Thres.m_crMark);
        return 3;
    }
    const int match = CheckMatch(DWORD(tracer.m_nArea));
    if (match == 20 || match == 21) {
        // Rejected contours are drawn in the mark colour too, so TryPosition passes over their
        // pixels later in the search.
        tracer.DrawContourToImage(m_Thres.m_crMark);
        ++m_nMismatch;
        return match;
    }
    m_nMismatch = 0;

    MarkAcceptedPosition(tracer, tracer.m_nCenterX, tracer.m_nCenterY, dc);
    tracer.DrawContourToImage(m_Thres.m_crMark);
    // Saved before the second video is searched, because that search traces with the same tracer
    // and overwrites its results.
    m_pParams->pContour->CopyFrom(tracer);
    const CKonturParam contour = *m_pParams->pContour;

    int z = 0;
    if (m_pParams->pContour2) {
        FGBoard* grabber = m_pParams->pGrabber;
        if (grabber)
            grabber->SelectVideo(1);
        const int code = SearchSecondVideo(net, &z);
        // Switched back before the code is looked at, so a failure also leaves video 0 selected.
        if (grabber)
            grabber->SelectVideo(0);
        if (code != 10)
            return 15;
    }

    C3DTrackElement2009 point;
    point.m_Time = time;
    point.m_X = WORD(contour.m_nCenterX);
    point.m_Y = WORD(contour.m_nCenterY);
    point.m_Z = WORD(z);
    point.m_Area = DWORD(contour.m_nArea);
    point.m_Outline = WORD(contour.m_nPerimeter);
    point.m_fAngle = contour.m_fValue;

    // The speed refers to the time since the run's first frame, not to the
    // interval since the last point: the ratio of two speeds still shows a
    // sudden jump.
    const C3DTrackElement2009& last = LastPoint();
    const double dx = double(point.m_X) - last.m_X;
    const double dy = double(point.m_Y) - last.m_Y;
    const double dz = double(point.m_Z) - last.m_Z;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double speed = distance * 1000.0 * CBaseObj::m_Calibration.Factor / double(time);
    const float accel = m_pParams->FolParamAccel;
    // The test needs an earlier speed above 1.0 and a factor other than 0. With a factor of 3 and
    // a last speed of 20, anything above 60 is refused, and m_dLastSpeed keeps the last accepted
    // value.
    if (m_dLastSpeed > 1.0 && accel != 0.0f && speed > accel * m_dLastSpeed)
        return 17;
    m_dLastSpeed = speed;

    // The reach tried first in the next search: a move of (6, 8) is 10 long and gives 2 + 15 = 17.
    m_nLimit = 2 + int(1.5 * std::sqrt(dx * dx + dy * dy));
    UpdateDirection(point.m_X, point.m_Y);

    const WORD interval = m_pParams->FolParamInterval ? m_pParams->FolParamInterval : 1;
    ++m_nIntervalCount;
    int advance = 0;
    // With an interval of 3, advance is 0, 0, 1 for successive points; an interval of 0 works like
    // 1.
    if (m_nIntervalCount >= interval) {
        advance = 1;
        m_nIntervalCount = 0;
    }
    if (!AddPoint(point, 0, advance)) {
        EndSegment();
        m_bFull = TRUE;
        return 19;
    }
    m_bFirstStep = FALSE;
    return match;
}

// ---- searches ----

int CFolObj::TryPosition(const CPoint& offset, DWORD time, const sFolSearchNet& net, CDC* dc)
{
    const C3DTrackElement2009& last = LastPoint();
    int x = int(last.m_X) + offset.x;
    int y = int(last.m_Y) + offset.y;
    // Both coordinates go down to even numbers, 101 to 100, so neighbouring offsets can meet on
    // one pixel.
    x -= x & 1;
    y -= y & 1;
    if (!m_pParams->pAOI->PtInAOI(x, y))
        return -1;
    const COLORREF c = m_pTracer->m_pImage->GetPixel(x, y);
    // A pixel in the mark colour belongs to a contour already drawn, so the same outline is not
    // traced again from there.
    if (m_Thres.IsMarkPixel(c, m_pTracer->m_pImage->GetBytes()) || !m_Thres.IsInRange(c))
        return -1;
    if (FindContour(x, y) > 10)
        return -1;
    const int code = Evaluate(net, time, dc);
    if (code == 3 || code == 21) {
        // An empty or much smaller contour does not end the search; it goes on without the
        // distance limit.
        m_nLimit = 0;
        return -1;
    }
    if (code == 2) {
        // The object has grown beyond the first area, so the threshold is narrowed for the
        // following frames, until five net steps are reached. The point itself is already stored.
        if (m_nAdapt != -kMaxAdapt) {
            m_Thres.Tighten(2);
            --m_nAdapt;
        }
        return 2;
    }
    if (code == 1) {
        if (m_nAdapt != kMaxAdapt) {
            m_Thres.Relax(2);
            ++m_nAdapt;
        }
        return 1;
    }
    return code;
}

int CFolObj::Search(const sFolSearchNet& net, DWORD time, CDC* dc)
{
    // The tracer must work with the adapted copy during the search; afterwards it gets the
    // threshold of the parameters back.
    m_pTracer->m_pThres = &m_Thres;
    const int code = m_nDirection < 0 ? SearchUndirected(net, time, dc) : SearchDirected(net, time, dc);
    m_pTracer->m_pThres = m_pParams->pThreshold;
    return code;
}

int CFolObj::SearchUndirected(const sFolSearchNet& net, DWORD time, CDC* dc)
{
    // Index 0 is tried in one direction, the further ones in all eight before the next index
    // follows.
    auto directions = [](int i) { return i == 0 ? 1 : 8; };
    int stopIndex = -1;
    for (int i = 0; i < net.m_nCount && stopIndex < 0; ++i) {
        for (int dir = 0; dir < directions(i); ++dir) {
            const CPoint& p = net.At(dir, i);
            if (m_nLimit != 0 && sFolSearchNet::Distance(p) > m_nLimit) {
                stopIndex = i;
                break;
            }
            const int code = TryPosition(p, time, net, dc);
            if (code >= 0)
                return code;
        }
    }
    if (stopIndex < 0)
        return 23;
    m_nLimit = 0;
    for (int pass = 0; pass < 2; ++pass) {
        // Without the limit, first the part beyond the stop, then the whole net: stopped at 4 of
        // 10, it tries 5 to 9 and then 0 to 9, which also covers the rest of index 4.
        for (int i = pass == 0 ? stopIndex + 1 : 0; i < net.m_nCount; ++i) {
            for (int dir = 0; dir < directions(i); ++dir) {
                const int code = TryPosition(net.At(dir, i), time, net, dc);
                if (code >= 0)
                    return code;
            }
        }
    }
    return 23;
}

std::array<int, 8> CFolObj::DirectedOrder(int d)
{
    std::array<int, 8> order{};
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = ((d + kDirectedOrder[i]) % 8 + 8) % 8;
    return order;
}

int CFolObj::SearchDirected(const sFolSearchNet& net, DWORD time, CDC* dc)
{
    const std::array<int, 8> order = DirectedOrder(m_nDirection);
    const bool limited = m_nLimit != 0;
    // Unlike the undirected search, this follows one direction outwards before it turns to the
    // next. The second pass repeats the order without the limit and is run only if there was one
    // at the start.
    for (int pass = 0; pass < (limited ? 2 : 1); ++pass) {
        if (pass == 1)
            m_nLimit = 0;
        for (int dir : order) {
            for (int i = 0; i < net.m_nCount; ++i) {
                const CPoint& p = net.At(dir, i);
                if (m_nLimit != 0 && sFolSearchNet::Distance(p) > m_nLimit)
                    break;
                const int code = TryPosition(p, time, net, dc);
                if (code >= 0)
                    return code;
            }
        }
    }
    return 23;
}
