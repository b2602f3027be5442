// Cuts of a contour polygon: marking them, finding them, and splitting and
// joining polygons along them.
#include "image/engine/RPolygon.h"

#include "image/engine/GeometryUtils.h"

#include <QPainter>

#include <algorithm>

void CRPolygon::AddCut(int start, int count, int x1, int y1, int x2, int y2)
{
    // The values follow the field order of tagCUT, so a change of that order must be repeated here
    // and in AddCutBetween.
    m_Cuts.push_back(tagCUT{start, x1, y1, x2, y2, count, 0, 1});
}

void CRPolygon::AddCutBetween(int start, int x1, int y1, int x2, int y2, int count, int extra, int valid)
{
    // The cut is placed where its first end lies on this outline (the start
    // given is where it lay on the outline it came from); it counts again
    // when its second end is on this outline too.
    const int placed = FindPoint(x1, y1);
    // Both lookups run on the outline as it is now, so the points must be complete before the
    // call. SplitOffByCut closes each part first, and MergeAtCut rebuilds the outline first.
    m_Cuts.push_back(tagCUT{placed, x1, y1, x2, y2, count, extra, FindPoint(x2, y2) >= 0 ? 1 : valid});
}

BOOL CRPolygon::HasCut(int x1, int y1, int x2, int y2) const
{
    // GetPoint throws on an empty polygon, so cuts without points are answered here.
    if (IsEmpty())
        return FALSE;
    const CPoint a(x1, y1);
    const CPoint b(x2, y2);
    for (const tagCUT& cut : m_Cuts) {
        if (!cut.bValid)
            continue;
        // The contour points at the ends of the covered stretch are compared, in either direction,
        // not the line ends stored in the cut; FindCutBetweenEnds compares those.
        const CPoint first = CutFirstPoint(cut);
        const CPoint last = CutLastPoint(cut);
        if ((first == a && last == b) || (first == b && last == a))
            return TRUE;
    }
    return FALSE;
}

BOOL CRPolygon::GetCutAt(int x, int y, CPoint& p1, CPoint& p2) const
{
    p1 = p2 = CPoint(0, 0);
    const int nearest = FindNearestPoint(x, y);
    // A click counts up to a city-block distance of 5: an offset of (3, 2) passes, (3, 3) does
    // not. The index is tested before it is used, as an empty polygon gives -1.
    if (m_Cuts.empty() || nearest < 0 || CityBlockDistance(m_points[std::size_t(nearest)], CPoint(x, y)) > 5)
        return FALSE;
    const int n = GetSize();
    for (const tagCUT& cut : m_Cuts) {
        if (!cut.bValid)
            continue;
        const int end = cut.nStart + cut.nCount - 1;
        // A cut on a closed contour may run on past the last point.
        const bool holds = (nearest >= cut.nStart && nearest <= end)
                           || (m_bClosed && nearest + n >= cut.nStart && nearest + n <= end);
        // With 100 points, a cut starting at 95 with 10 points ends at 104; nearest point 2 is
        // found as 102. The first valid cut that holds the point wins.
        if (holds) {
            p1 = CutFirstPoint(cut);
            p2 = CutLastPoint(cut);
            return TRUE;
        }
    }
    return FALSE;
}

void CRPolygon::DrawCuts(QPainter& painter) const
{
    if (IsEmpty())
        return;
    painter.save();
    painter.setPen(QColor(0, 255, 0));
    for (const tagCUT& cut : m_Cuts) {
        if (!cut.bValid)
            continue;
        // The last covered point is left out: a cut at 4 with 5 points draws 4 to 7. GetPoint
        // takes care of indices past the end.
        for (int i = cut.nStart; i < cut.nStart + cut.nCount - 1; ++i) {
            const CPoint p = GetPoint(i);
            painter.drawPoint(p.x, p.y);
        }
    }
    painter.restore();
}

BOOL CRPolygon::JoinAlongLine(const std::vector<CPoint>& line, const CRPolygon& b)
{
    const int k = int(line.size());
    if (k < 1)
        return FALSE;
    const int iA = FindPoint(line.front());
    int iB = b.FindPoint(line.back());
    if (iA < 0 || iB < 0)
        return FALSE;
    // With a one-point line the shared point is not taken twice; B is a ring,
    // so stepping past its last point goes on at its first.
    if (k == 1)
        iB = (iB + 1) % b.GetSize();

    // The new outline runs along this polygon to the line, over it, once round B, back over the
    // line and on to the end. Both junction points appear twice, so 20 points, a line of 5 and a B
    // of 10 give 21 + 6 + 11 = 38 before closing.
    CRPolygon joined;
    for (int i = 0; i <= iA; ++i)
        joined.Add(GetAt(i));
    for (int i = 1; i <= k - 2; ++i)
        joined.Add(line[std::size_t(i)]);
    for (int i = iB; i < b.GetSize(); ++i)
        joined.Add(b[i]);
    for (int i = 0; i <= iB; ++i)
        joined.Add(b[i]);
    for (int i = k - 2; i >= 1; --i)
        joined.Add(line[std::size_t(i)]);
    for (int i = iA; i < GetSize(); ++i)
        joined.Add(GetAt(i));
    joined.Close();
    // Copy takes everything from the new polygon, so the cuts and five values held here before are
    // replaced by its defaults.
    Copy(joined);
    return TRUE;
}

std::unique_ptr<CRPolygon> CRPolygon::SplitOffByCut(std::vector<CPoint> line)
{
    const int n = int(line.size());
    if (n < 1)
        return nullptr;
    int i1 = FindPoint(line.front());
    if (i1 < 0)
        return nullptr;
    int i2 = FindPoint(line.back());
    // Both ends on the same pixel can still split a contour that passes through it twice; the
    // search from the back finds the later pass.
    if (i2 == i1)
        i2 = FindPointReverse(line.back());
    if (i2 < 0 || i2 == i1)
        return nullptr;
    // From here on i1 < i2, so both parts are plain index ranges. The line is turned as well to
    // keep its front at i1.
    if (i2 < i1) {
        std::swap(i1, i2);
        std::reverse(line.begin(), line.end());
    }
    const int count = GetSize();
    auto lastCovered = [count](const tagCUT& cut) {
        int last = cut.nStart + cut.nCount - 1;
        // A cut may run past the last point: with 50 points, start 48 and 5 points give 52, which
        // is index 2.
        if (last >= count)
            last -= count;
        return last;
    };

    // Part A is the contour up to i1, the inside of the line, and the contour from i2 on. With 100
    // points, i1 = 10, i2 = 40 and a line of 7 that is 11 + 5 + 60 = 76 points, if no pixel is
    // skipped and closing adds none.
    auto partA = std::make_unique<CRPolygon>();
    for (int i = 0; i <= i1; ++i)
        partA->Add(GetAt(i));
    for (int i = 1; i <= n - 2; ++i)
        partA->Add(line[std::size_t(i)]);
    for (int i = i2; i < count; ++i) {
        const CPoint& p = GetAt(i);
        // A contour pixel equal to the last inner pixel of the line is already in the part and is
        // not added again. A line under 3 points has no inner pixel, hence the test on n.
        if (n >= 3 && p == line[std::size_t(n - 2)])
            continue;
        partA->Add(p);
    }
    if (partA->GetSize() > 1)
        partA->Close();
    for (const tagCUT& cut : m_Cuts) {
        if (cut.nStart < i1 || cut.nStart >= i2) {
            // This value is only a fallback: AddCutBetween marks the cut as counting whenever its
            // second end lies on the new part.
            const int valid = lastCovered(cut) > i1 ? 0 : cut.bValid;
            partA->AddCutBetween(cut.nStart, cut.x1, cut.y1, cut.x2, cut.y2, cut.nCount, cut.nExtra, valid);
        }
    }
    partA->AddCut(i1, n, line.front().x, line.front().y, line.back().x, line.back().y);

    auto partB = std::make_unique<CRPolygon>();
    for (int i = i1; i <= i2; ++i)
        partB->Add(GetAt(i));
    for (int i = n - 2; i >= 1; --i)
        partB->Add(line[std::size_t(i)]);
    if (partB->GetSize() > 1)
        partB->Close();
    for (const tagCUT& cut : m_Cuts) {
        if (cut.nStart > i1 && cut.nStart < i2) {
            const int last = lastCovered(cut);
            const int valid = (last < i1 || last > i2) ? 0 : cut.bValid;
            partB->AddCutBetween(cut.nStart, cut.x1, cut.y1, cut.x2, cut.y2, cut.nCount, cut.nExtra, valid);
        }
    }
    // Part B follows the line backwards, so the stored ends are swapped and the cut starts where
    // i2 landed. In the example above B has 31 + 5 = 36 points; the cut covers 30 to 36, and 36
    // wraps round to 0.
    partB->AddCut(i2 - i1, n, line.back().x, line.back().y, line.front().x, line.front().y);

    // A part as large as the whole counts as no split. Returning before the Copy below leaves this
    // polygon unchanged.
    if (partA->GetSize() == count || partB->GetSize() == count)
        return nullptr;
    std::unique_ptr<CRPolygon> smaller;
    if (partA->GetSize() > partB->GetSize()) {
        Copy(*partA);
        smaller = std::move(partB);
    } else {
        Copy(*partB);
        smaller = std::move(partA);
    }
    if (smaller->GetSize() < 2)
        return nullptr;
    return smaller;
}

int CRPolygon::FindCutBetweenEnds(const CPoint& p1, const CPoint& p2) const
{
    // Compares the stored line ends in either order and ignores bValid, so a cut that no longer
    // counts can still be used for merging.
    for (std::size_t i = 0; i < m_Cuts.size(); ++i) {
        const CPoint a(m_Cuts[i].x1, m_Cuts[i].y1);
        const CPoint b(m_Cuts[i].x2, m_Cuts[i].y2);
        if ((a == p1 && b == p2) || (a == p2 && b == p1))
            return int(i);
    }
    return -1;
}

BOOL CRPolygon::MergeAtCut(CRPolygon& other, const CPoint& p1, const CPoint& p2)
{
    const int mine = FindCutBetweenEnds(p1, p2);
    const int theirs = other.FindCutBetweenEnds(p1, p2);
    if (mine < 0 || theirs < 0)
        AfxThrowInvalidArgException();
    // Copies, because the entries are erased from both lists further down while their end points
    // are still needed.
    const tagCUT cutA = m_Cuts[std::size_t(mine)];
    const tagCUT cutB = other.m_Cuts[std::size_t(theirs)];
    const CPoint a1pt(cutA.x1, cutA.y1), a2pt(cutA.x2, cutA.y2);
    const CPoint b1pt(cutB.x1, cutB.y1), b2pt(cutB.x2, cutB.y2);

    int a1 = FindPoint(a1pt);
    int a2 = FindPoint(a2pt);
    // The nearest points stand in only when neither end lies on this outline any more.
    if (a1 < 0 && a2 < 0) {
        a1 = FindNearestPoint(a1pt.x, a1pt.y);
        a2 = FindNearestPoint(a2pt.x, a2pt.y);
    }
    const int b1 = other.FindPoint(b1pt);
    const int b2 = other.FindPoint(b2pt);

    // Both sections are taken before anything changes, so an index that is
    // not on its polygon leaves both polygons as they were.
    std::vector<CPoint> outline;
    CopySection(outline, a1, a2);
    std::vector<CPoint> section;
    other.CopySection(section, b1, b2);

    // The section is joined on by its nearer end. If the outline stops at (10, 5) and the section
    // runs from (30, 5) to (11, 5), the distances are 20 and 1, so it is appended in reverse; a
    // tie also reverses it.
    if (!outline.empty() && !section.empty()
        && CityBlockDistance(outline.back(), section.back()) <= CityBlockDistance(outline.back(), section.front()))
        outline.insert(outline.end(), section.rbegin(), section.rend());
    else
        outline.insert(outline.end(), section.begin(), section.end());

    CreateFromVertices(outline);

    // CreateFromVertices leaves the cut list alone, so the index found at the start still fits.
    // The other polygon keeps its points but loses its entry for the joined cut.
    m_Cuts.erase(m_Cuts.begin() + mine);
    other.m_Cuts.erase(other.m_Cuts.begin() + theirs);
    for (const tagCUT& cut : other.m_Cuts) {
        const CPoint c1(cut.x1, cut.y1), c2(cut.x2, cut.y2);
        if ((c1 == b1pt && c2 == b2pt) || (c1 == b2pt && c2 == b1pt))
            continue;
        AddCutBetween(cut.nStart, cut.x1, cut.y1, cut.x2, cut.y2, cut.nCount, cut.nExtra, cut.bValid);
    }
    return TRUE;
}
