/*
 * Joins neighbouring objects pairwise until no pair qualifies. Run stores the limits, walks the
 * pairs by index and asks CanMerge about each; Merge then builds the cluster and puts it into the
 * document in place of the pair. Since Run changes the list it walks, its indices and object
 * pointers hold only until the next merge.
 */
#include "analysis/engine/Clustering.h"

#include "analysis/engine/ObjCluster.h"
#include "analysis/engine/ObjectDocument.h"
#include "image/engine/GeometryUtils.h"

#include <algorithm>

// Undoes the calibration: an area of 25 at factor 0.5 gives 25 / 0.5 / 0.5 = 100 pixels.
double CClustering::PixelArea(const CObjData* o)
{
    const double f = CBaseObj::m_Calibration.Factor;
    if (f == 0.0) // the calibrated area would be 0: take the pixels
        return double(o->m_lArea - o->m_lHoleArea);
    return o->GetArea() / f / f;
}

BOOL CClustering::CanMerge(const CObjData* a, const CObjData* b) const
{
    if (GetRectGap(a->m_Rect, b->m_Rect) > m_nMaxDist)
        return FALSE;
    // A sum equal to the limit still passes: with a limit of 5, counts of 3 and 2 may merge, 3 and
    // 3 may not.
    if (m_nMaxMembers != 0 && a->GetMemberCount() + b->GetMemberCount() > m_nMaxMembers)
        return FALSE;
    if (m_dMaxArea != 0.0 && PixelArea(a) + PixelArea(b) > m_dMaxArea)
        return FALSE;
    return TRUE;
}

BOOL CClustering::Run(IObjectDocument* doc, int maxDist, int maxMembers, double maxArea)
{
    if (!doc)
        return FALSE;
    m_pDoc = doc;
    m_nMaxDist = maxDist;
    m_nMaxMembers = maxMembers;
    m_dMaxArea = maxArea;
    for (int i = 0; i < doc->GetObjectCount() - 1; ++i) {
        CObjData* a = doc->GetObjectAt(i);
        const double areaA = PixelArea(a);
        const double ffA = a->GetFormFactor();
        for (int j = i + 1; j < doc->GetObjectCount(); ++j) {
            CObjData* b = doc->GetObjectAt(j);
            if (!CanMerge(a, b))
                continue;
            Merge(doc, a, a->m_Rect, areaA, ffA, i, b, b->m_Rect, PixelArea(b), b->GetFormFactor(), j);
            // Cancels the loop's ++i, so the new cluster at this index is compared with all later
            // objects again, including those that a alone had failed against. Each merge takes one
            // entry off the list, so this ends.
            --i;
            break;
        }
    }
    return TRUE;
}

namespace {
// Corner by corner: 0 leftmost, 1 topmost, 2 rightmost, 3 lowest, with the
// tie rules of the rotated rectangle.
CPoint PickCorner(int k, const CPoint& p, const CPoint& q)
{
    switch (k) {
    case 0: return (q.x < p.x || (q.x == p.x && q.y < p.y)) ? q : p;
    case 1: return (q.y < p.y || (q.y == p.y && q.x < p.x)) ? q : p;
    case 2: return (q.x > p.x || (q.x == p.x && q.y > p.y)) ? q : p;
    default: return (q.y > p.y || (q.y == p.y && q.x < p.x)) ? q : p;
    }
}
} // namespace

CObjCluster* CClustering::Merge(IObjectDocument* doc, CObjData* a, const CRect& ra, double areaA, double ffA, int i,
                                CObjData* b, const CRect& rb, double areaB, double ffB, int j)
{
    auto* c = new CObjCluster;
    const CRect r(std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
                  std::max(ra.bottom, rb.bottom));
    c->m_Rect = r;
    // The centre of the joint rectangle, not a mean weighted by area.
    c->m_ptCentroid = CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    c->m_lArea = LONG(areaA + areaB);
    // A plain mean of the two, so the order of merging counts: 0.8 and 0.6 give 0.7, and a third
    // object of 0.3 then gives 0.5.
    c->m_FF = float((ffA + ffB) * 0.5);

    sMinAreaRect m = b->m_MinRect;
    for (int k = 0; k < 4; ++k)
        m.corners[k] = PickCorner(k, a->m_MinRect.corners[k], b->m_MinRect.corners[k]);
    // Extents along the axes, with the longer one stored as width: x from 10 to 50 and y from 5 to
    // 25 give width 40 and height 20.
    const double dx = m.corners[2].x - m.corners[0].x;
    const double dy = m.corners[3].y - m.corners[1].y;
    m.height = std::min(dx, dy);
    m.width = std::max(dx, dy);
    c->m_MinRect = m;

    c->m_ID = a->m_ID;
    c->SetTypeBits(a->m_Type, 1);
    c->m_dClass = a->m_dClass;
    c->m_strClassName = a->m_strClassName;
    c->m_ClassColor = a->m_ClassColor;
    c->AddMember(a);
    c->AddMember(b);
    // Replacing first keeps both indices valid, as only the removal of the larger one shortens the
    // list.
    doc->ReplaceObject(std::min(i, j), c);
    doc->DetachObject(std::max(i, j));
    return c;
}
