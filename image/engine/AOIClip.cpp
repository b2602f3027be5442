/*
 * Gives image operations a region cut to the image. ClipAOIToImage hands back the region itself
 * when its box fits, a smaller rectangle for a plain rectangle, and otherwise a CAOIClipped that
 * forwards row, span and point queries to the source and limits the answers to the image. The view
 * refers to its source and copies no shape, so the source must outlive it. The returned pointer is
 * either the caller's region or an object owned by clipped.
 */
#include "image/engine/AOIClip.h"

#include "image/engine/AOI2.h"

#include <algorithm>
#include <typeinfo>

namespace {

CRect ImageRect(int width, int height)
{
    return CRect(0, 0, std::max(width, 0), std::max(height, 0));
}

// The part of the box inside the image; empty boxes at the origin.
CRect ClippedBox(const CAOI& region, int width, int height)
{
    CRect box = region.GetRect();
    const CRect image = ImageRect(width, height);
    box.left = std::max(box.left, image.left);
    box.top = std::max(box.top, image.top);
    box.right = std::min(box.right, image.right);
    box.bottom = std::min(box.bottom, image.bottom);
    if (box.right <= box.left || box.bottom <= box.top)
        return CRect(0, 0, 0, 0);
    return box;
}

} // namespace

CAOIClipped::CAOIClipped(const CAOI& region, int width, int height)
    : m_region(region), m_nImageWidth(std::max(width, 0)), m_nImageHeight(std::max(height, 0))
{
    m_nType = region.m_nType;
    CRect box = ClippedBox(region, width, height);
    // HasRow, and through it IsRowEmpty below, reads these limits, so they must be set before the
    // trimming and again after it.
    m_nBoxTop = box.top;
    m_nBoxBottom = box.bottom;
    // The box keeps only the rows whose part inside the image holds a
    // pixel: the scan starts on the box's first row and would end at once
    // on an empty one (a shape whose top row lies beside the image).
    while (box.top < box.bottom && IsRowEmpty(box.top))
        ++box.top;
    while (box.bottom > box.top && IsRowEmpty(box.bottom - 1))
        --box.bottom;
    if (box.top >= box.bottom)
        box = CRect(0, 0, 0, 0);
    SetBox(box.left, box.top, box.Width(), box.Height());
    m_nBoxTop = box.top;
    m_nBoxBottom = box.bottom;
    m_nScanStep = region.m_nScanStep;
    m_nChannel = region.m_nChannel;
}

bool CAOIClipped::HasRow(int y) const
{
    // Keeps forwarded queries off rows outside the source's box, which some shapes answer with an
    // exception.
    return y >= m_nBoxTop && y < m_nBoxBottom;
}

bool CAOIClipped::RowInside(int y, int& start, int& end) const
{
    end = -1;
    // A shape row without a span (a polygon's) has nothing inside either.
    if (!HasRow(y) || !m_region.GetSpanStart(0, y, start)) {
        start = 0;
        return false;
    }
    start = std::max(start, 0);
    // On an image 100 pixels wide a row of 120..130 becomes 120..99, which is empty because start
    // passes end.
    end = std::min(m_region.GetRowEnd(y), m_nImageWidth - 1);
    return start <= end;
}

bool CAOIClipped::IsRowEmpty(int y) const
{
    int start, end;
    return !RowInside(y, start, end);
}

int CAOIClipped::GetRowStart(int y) const
{
    int start, end;
    RowInside(y, start, end);
    return start;
}

int CAOIClipped::GetRowEnd(int y) const
{
    int start, end;
    RowInside(y, start, end);
    return end;
}

BOOL CAOIClipped::GetSpanStart(int n, int y, int& x) const
{
    if (!HasRow(y) || !m_region.GetSpanStart(n, y, x))
        return FALSE;
    // A span beside the image still answers TRUE, since FALSE would end the walk: of -20..-5 and
    // 10..30 the first becomes 0..-5, empty, and the second is still reached.
    x = std::max(x, 0);
    return TRUE;
}

BOOL CAOIClipped::GetSpanEnd(int n, int y, int& x) const
{
    if (!HasRow(y) || !m_region.GetSpanEnd(n, y, x))
        return FALSE;
    x = std::min(x, m_nImageWidth - 1);
    return TRUE;
}

BOOL CAOIClipped::PtInAOI(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_nImageWidth || y >= m_nImageHeight || !HasRow(y))
        return FALSE;
    return m_region.PtInAOI(x, y);
}

CAOI* ClipAOIToImage(CAOI* region, int width, int height, std::unique_ptr<CAOI>& clipped)
{
    if (!region)
        return nullptr;
    const CRect box = region->GetRect();
    const CRect image = ImageRect(width, height);
    if (box.left >= image.left && box.top >= image.top && box.right <= image.right && box.bottom <= image.bottom)
        return region;
    // Compares the exact type, because the ellipse and the ring derive from CAOI2 and would lose
    // their shape as a plain rectangle.
    if (typeid(*region) == typeid(CAOI2)) {
        auto rect = std::make_unique<CAOI2>(ClippedBox(*region, width, height));
        rect->m_nScanStep = region->m_nScanStep;
        rect->m_nChannel = region->m_nChannel;
        clipped = std::move(rect);
    } else {
        clipped = std::make_unique<CAOIClipped>(*region, width, height);
    }
    return clipped.get();
}
