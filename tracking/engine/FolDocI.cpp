/*
 * Follows objects by their contours with one tracer that all of them share, so each trace
 * overwrites the last and a result must be copied out, to pContour or pContour2, before the next.
 * StartObjects has to come first: it fills slots 0 to m_nObjects - 1, and the loops over them use
 * the pointers without a null test. Step then lets each active object search. FindNewObjects and
 * AddObjectAt put a fresh contour through a chain of tests and open a segment in the first free
 * slot only when it passes them.
 */
#include "tracking/engine/FolDocI.h"

#include "analysis/engine/FormThres.h"
#include "capture/FGBoard.h"
#include "data/engine/NumberFormat.h"
#include "image/engine/AOI.h"
#include "tracking/engine/FolObj.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The filter bits of the form parameters that new objects must pass.
constexpr int kAreaBit = 2;
constexpr int kFormBit = 3;

} // namespace

CFolDocI::CFolDocI()
{
    m_Tracer.Size(kTracerPoints, 0);
}

CFolObj* CFolDocI::GetObject(int i) const
{
    // The limit is the full slot array, not m_nObjects, so an index behind the last object gives
    // the null pointer that StartObjects left there.
    return i >= 0 && i < kMaxObjects ? static_cast<CFolObj*>(m_pObj[std::size_t(i)]) : nullptr;
}

void CFolDocI::StartObjects(const sFolParams& params)
{
    m_Params = params;
    for (CTrack*& object : m_pObj) {
        delete object;
        object = nullptr;
    }
    m_nObjects = std::clamp(int(m_Params.FolParamAnzObjects), 0, kMaxObjects);
    // The store shrinks at ten objects: 9 objects get 40000 points each, 10 get 2000.
    const int capacity = m_nObjects < kFewObjects ? kFewObjectsCapacity : kManyObjectsCapacity;
    // The object is made through the runtime class if that is found by name, otherwise directly,
    // so no slot below m_nObjects stays empty.
    const CRuntimeClass* type = CRuntimeClass::FromName("CFolObj");
    for (int i = 0; i < m_nObjects; ++i) {
        CFolObj* object = nullptr;
        if (type)
            object = dynamic_cast<CFolObj*>(type->CreateObject().release());
        if (!object)
            object = new CFolObj;
        object->SetSize(capacity, 0);
        // The objects point at this document's own m_Params and m_Tracer and see later changes
        // there, while the threshold is copied into each one.
        object->m_pParams = &m_Params;
        object->m_pTracer = &m_Tracer;
        if (m_Params.pThreshold)
            object->m_Thres = *m_Params.pThreshold;
        m_pObj[std::size_t(i)] = object;
    }
}

void CFolDocI::InitSearchNet(int radius, int step, BOOL fieldMode)
{
    m_SearchNet.Init(radius, step, fieldMode);
}

void CFolDocI::BindTracer()
{
    m_Tracer.SetSource(m_Params.pGrabber, m_Params.pAOI, m_Params.pThreshold);
}

void CFolDocI::BeginSequence()
{
    for (int i = 0; i < m_nObjects; ++i)
        GetObject(i)->Reset();
    BindTracer();
}

int CFolDocI::Step(DWORD time, CDC* dc)
{
    if (time == 0)
        return 0;
    int active = 0;
    for (int i = 0; i < m_nObjects; ++i) {
        CFolObj* object = GetObject(i);
        if (!object->m_bActive)
            continue;
        // Counted before the search, so an object that ends in this frame is still in the result.
        ++active;
        const int code = object->Search(m_SearchNet, time, dc);
        // A code below kFirstResult is not counted, one equal to it is counted and the object goes
        // on, and one above it ends the segment.
        if (code >= kFirstResult)
            CountResult(code);
        if (code > kFirstResult) {
            object->EndSegment();
            continue;
        }
        // A limit of 0 switches this off; with a limit of 5 the object ends when m_nNoMove is 6.
        if (m_Params.FolParamMaxStops != 0 && object->m_nNoMove > m_Params.FolParamMaxStops) {
            object->EndSegment();
            CountResult(22);
        }
    }
    return active;
}

CFolObj* CFolDocI::FirstFreeSlot() const
{
    for (int i = 0; i < m_nObjects; ++i) {
        CFolObj* object = GetObject(i);
        if (!object->m_bFull && !object->m_bActive)
            return object;
    }
    return nullptr;
}

bool CFolDocI::PassesFilter() const
{
    // Without form thresholds every contour passes. The values come from the tracer, so callers
    // run MeasureChainCode first.
    const CFormThres* form = m_Params.pFormThres;
    if (!form)
        return true;
    return form->IsInRange(m_Tracer.GetAreaInUnits(), kAreaBit) &&
           form->IsInRange(CalcFormFactor(m_Tracer.m_nArea, m_Tracer.m_nPerimeter), kFormBit);
}

bool CFolDocI::ScanSecondVideo()
{
    // Taken before the loop, because the traces below replace the tracer's centre.
    const int y = m_Tracer.m_nCenterY;
    const CRect row = m_Params.pAOI->GetRect();
    Device* image = m_Tracer.m_pImage;
    const CSegThres& thres = *m_Params.pThreshold;
    for (int x = row.left; x < row.right; ++x) {
        const COLORREF c = image->GetPixel(x, y);
        if (!thres.IsInRange(c)) {
            if (x & 1)
                image->SetPixel(x, y, thres.m_crMark);
            continue;
        }
        CPoint pt(x, y);
        if (!m_Tracer.ScanToEdge(&pt, -m_Tracer.m_nStep, 0))
            return false;
        m_Tracer.Trace(pt.x, pt.y, TRUE, 0);
        if (!m_Tracer.m_bClosed)
            return false;
        m_Tracer.MeasureChainCode();
        m_Params.pContour2->CopyFrom(m_Tracer);
        // With pContour centred on row 100 and FolParamMaxYShift 3, rows 97 to 103 match. pContour
        // must therefore already hold the first video's contour.
        if (std::abs(m_Tracer.m_nCenterY - m_Params.pContour->m_nCenterY) <= int(m_Params.FolParamMaxYShift))
            return true;
        // The scan goes on to the right of the contour just tried; the max keeps x from moving
        // back and finding it again.
        x = std::max(x, m_Tracer.m_Polygon.GetBoundingRect().right);
    }
    return false;
}

// With a net step of 4 the centre (13, 10) becomes (12, 8). The step is read here, so m_Net must
// have its step before this call; the lower bound of 1 avoids a modulo by zero.
void CFolDocI::SetEntryCentres(const std::vector<CPoint>& centres)
{
    // On the net's grid, as the object search lowers its candidates.
    const int step = std::max(1, m_Net.m_nStep);
    m_EntryCentres.clear();
    for (const CPoint& c : centres)
        m_EntryCentres.emplace_back(c.x - c.x % step, c.y - c.y % step);
}

int CFolDocI::FindNewObjects(int missing, CDC* dc)
{
    int full = 0;
    for (int i = 0; i < m_nObjects; ++i)
        full += GetObject(i)->m_bFull ? 1 : 0;
    // Full slots cannot be filled again and lower the demand: with 8 missing and 3 full, at most 5
    // objects start.
    const int wanted = missing - full;
    if (missing <= 0 || wanted <= 0)
        return 0;
    BindTracer();
    int started = 0;
    // The centres of the segmented objects first: the net's sample points
    // lie too far apart to meet every small object.
    for (const std::vector<CPoint>* samples : {&m_EntryCentres, &m_Net.m_points}) {
        for (const CPoint& sample : *samples) {
            if (started >= wanted)
                return started;
            CFolObj* slot = FirstFreeSlot();
            if (!slot)
                return started;
            if (StartObjectAt(sample, *slot, dc))
                ++started;
        }
    }
    return started;
}

bool CFolDocI::StartObjectAt(const CPoint& sample, CFolObj& slot, CDC* dc)
{
    const CSegThres& thres = *m_Params.pThreshold;
    Device* image = m_Tracer.m_pImage;
    if (!thres.IsInRange(image->GetPixel(sample.x, sample.y)))
        return false;
    CPoint pt = sample;
    if (!m_Tracer.ScanToEdge(&pt, -m_Tracer.m_nStep, 0))
        return false;
    m_Tracer.Trace(pt.x, pt.y, FALSE, 0);
    // A contour with more than half of its points on marked pixels counts as taken: of 40 points,
    // 20 marked pass and 21 fail. The test for zero points must precede the division.
    if (!m_Tracer.m_bClosed || m_Tracer.m_nCount == 0 ||
        double(m_Tracer.m_nMarkPixels) / m_Tracer.m_nCount > 0.5)
        return false;
    m_Tracer.MeasureChainCode();
    // In worm mode the corner replaces the centre, and the position mark, pContour and the row
    // scan all use it.
    if (IsWormMode(m_Params)) {
        CPoint corner;
        if (!FindContourCorner(m_Tracer, nullptr, &corner))
            return false;
        m_Tracer.m_nCenterX = corner.x;
        m_Tracer.m_nCenterY = corner.y;
    }
    // Painted before the filter, so a contour that is then rejected carries the mark as well.
    m_Tracer.DrawContourToImage(thres.m_crMark);
    if (m_Tracer.m_nArea <= 0 || m_Tracer.HitsAOIBorder(m_Params.pAOI) == 1 || !PassesFilter())
        return false;
    MarkAcceptedPosition(m_Tracer, m_Tracer.m_nCenterX, m_Tracer.m_nCenterY, dc);
    m_Params.pContour->CopyFrom(m_Tracer);
    if (m_Params.pContour2) {
        // The grabber goes back to video 0 before the result is tested, so a failed scan does not
        // leave it on video 1.
        if (m_Params.pGrabber)
            m_Params.pGrabber->SelectVideo(1);
        const bool found = ScanSecondVideo();
        if (m_Params.pGrabber)
            m_Params.pGrabber->SelectVideo(0);
        if (!found)
            return false;
    }
    slot.BeginSegment();
    return true;
}

int CFolDocI::AddObjectAt(int x, int y, CDC* dc)
{
    BindTracer();
    CFolObj* slot = FirstFreeSlot();
    if (!slot)
        return 0;
    const bool worm = IsWormMode(m_Params);
    for (int i = 0; i < m_SearchNet.m_nCount; ++i) {
        // Entry 0 is tried once, every later entry in eight directions.
        for (int dir = 0; dir < (i == 0 ? 1 : 8); ++dir) {
            const CPoint& offset = m_SearchNet.At(dir, i);
            CPoint pt(x + offset.x, y + offset.y);
            // The region test stands first so that no pixel outside the region is read.
            if (!m_Params.pAOI->PtInAOI(pt.x, pt.y) || !m_Tracer.IsObjectColor(m_Tracer.m_pImage->GetPixel(pt)))
                continue;
            // The first object-coloured pixel decides the pick: a failed test below returns 0
            // instead of searching on, except for a missing worm corner.
            if (!m_Tracer.ScanToEdge(&pt, -m_Tracer.m_nStep, 0))
                return 0;
            m_Tracer.Trace(pt.x, pt.y, TRUE, 0);
            if (!m_Tracer.m_bClosed)
                return 0;
            m_Tracer.MeasureChainCode();
            if (worm) {
                CPoint corner;
                if (!FindContourCorner(m_Tracer, nullptr, &corner))
                    continue;
                m_Tracer.m_nCenterX = corner.x;
                m_Tracer.m_nCenterY = corner.y;
            }
            if (m_Tracer.m_nArea == 0 || !PassesFilter())
                return 0;
            MarkAcceptedPosition(m_Tracer, m_Tracer.m_nCenterX, m_Tracer.m_nCenterY, dc);
            m_Params.pContour->CopyFrom(m_Tracer);
            slot->BeginSegment();
            return 1;
        }
    }
    return 23;
}

void CFolDocI::EndAllSegments()
{
    for (int i = 0; i < m_nObjects; ++i)
        GetObject(i)->EndSegment();
}
