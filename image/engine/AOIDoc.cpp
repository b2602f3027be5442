/*
 * Keeps the regions in one owning vector and names the active one by index, so an index that has
 * gone stale is caught by a bounds check at lookup. New regions enter through Take, which fits
 * them to the image frame; the frame therefore has to be set before regions are added. A new frame
 * size passes through SetImageSize to CheckAOIsInside, which switches regions off or on without
 * removing them. Work on an image gets its region from RegionFor, which clips to that image's size
 * and leaves the document unchanged.
 */
#include "image/engine/AOIDoc.h"

#include "data/engine/ChartLabel.h"
#include "data/engine/DC.h"
#include "image/engine/AOI4.h"
#include "image/engine/AOIClip.h"
#include "image/engine/AOIGrid.h"
#include "platform/image/Device.h"
#include "platform/msgbox/MessageBox.h"

#include <QPainter>

#include <algorithm>

IMPLEMENT_DYNCREATE(CAOIDoc, CDocument)

namespace {
constexpr int kChannelCount = 12;
}

CAOIDoc::CAOIDoc() = default;
CAOIDoc::~CAOIDoc() = default;

bool CAOIDoc::IsValid(const CAOI& aoi) const
{
    return aoi.m_nChannel == m_nChannel && !aoi.m_bDeactivated;
}

CRect CAOIDoc::FrameRect() const
{
    return m_ImageFrame.GetRect();
}

CAOI* CAOIDoc::GetAOI(int i) const
{
    return i >= 0 && i < GetAOICount() ? m_arrAOI[std::size_t(i)].get() : nullptr;
}

CAOI* CAOIDoc::GetActiveAOI(BOOL orFrame)
{
    // The WORD cast turns -1 (none active) into 65535, so the single comparison with the count
    // also rejects a missing selection.
    const int i = int(WORD(m_nActiveAOI));
    if (i < GetAOICount() && IsValid(*m_arrAOI[std::size_t(i)]))
        return m_arrAOI[std::size_t(i)].get();
    return orFrame ? &m_ImageFrame : nullptr;
}

CImageAOI CAOIDoc::RegionFor(CAOI* region, int width, int height, BOOL orFrame) const
{
    if (width <= 0 || height <= 0) {
        // No image size to clip to: the region as it is, or the frame.
        if (region)
            return CImageAOI(region);
        return orFrame ? CImageAOI(std::make_unique<CAOI2>(FrameRect())) : CImageAOI();
    }
    if (region) {
        std::unique_ptr<CAOI> part;
        CAOI* inside = ClipAOIToImage(region, width, height, part);
        // An empty part means the region lies wholly inside the image and is used directly.
        // Otherwise part may hold a view that still refers to the region, so the result must not
        // be used after the region is removed.
        if (!part)
            return CImageAOI(region);
        // An empty clipped box means no pixel of the region is in the image, and the fallback
        // below applies.
        if (inside->m_nWidth > 0 && inside->m_nHeight > 0)
            return CImageAOI(std::move(part));
    }
    return orFrame ? CImageAOI(std::make_unique<CAOI2>(CRect(0, 0, width, height))) : CImageAOI();
}

CImageAOI CAOIDoc::GetActiveAOIFor(int width, int height, BOOL orFrame) const
{
    // The user's choice, whether or not the frame of the image window the
    // user is in holds it: this image is asked about, not that one.
    CAOI* active = GetAOI(m_nActiveAOI);
    // Only the channel is compared here, not m_bDeactivated, which tells about the document's
    // frame and not about the image asked for.
    if (active && active->m_nChannel != m_nChannel)
        active = nullptr;
    return RegionFor(active, width, height, orFrame);
}

CImageAOI CAOIDoc::GetActiveAOIFor(const Device* image, BOOL orFrame) const
{
    if (!image)
        return GetActiveAOIFor(m_ImageFrame.m_nWidth, m_ImageFrame.m_nHeight, orFrame);
    return GetActiveAOIFor(int(image->GetWidth()), int(image->GetHeight()), orFrame);
}

CImageAOI CAOIDoc::GivenOrActiveFor(CAOI* given, const Device* image) const
{
    return given ? CImageAOI(given) : GetActiveAOIFor(image);
}

CImageAOI CAOIDoc::GetAOIFor(int i, int width, int height) const
{
    return RegionFor(GetAOI(i), width, height, TRUE);
}

int CAOIDoc::SetActiveAOI(int i)
{
    // A negative index passes this test and is stored; GetAOI then answers null for it.
    if (i < GetAOICount()) {
        m_nActiveAOI = i;
        return GetAOICount();
    }
    m_nActiveAOI = 0;
    return 0;
}

int CAOIDoc::FindFirstValidAOI() const
{
    for (int i = 0; i < GetAOICount(); ++i)
        if (IsValid(*m_arrAOI[std::size_t(i)]))
            return i;
    return -1;
}

int CAOIDoc::FindLastValidAOI() const
{
    for (int i = GetAOICount() - 1; i >= 0; --i)
        if (IsValid(*m_arrAOI[std::size_t(i)]))
            return i;
    return -1;
}

int CAOIDoc::FindNextValidAOI(int from) const
{
    // The search includes from itself, so stepping on needs the current index + 1. Past the last
    // valid region it wraps: with three valid regions, from = 3 gives 0.
    for (int i = std::max(from, 0); i < GetAOICount(); ++i)
        if (IsValid(*m_arrAOI[std::size_t(i)]))
            return i;
    return FindFirstValidAOI();
}

void CAOIDoc::NextActiveAOI(int& i) const
{
    // Stepping first lets a caller start with -1 and get index 0. The channel is not looked at,
    // unlike in the Find methods.
    ++i;
    while (i < GetAOICount() && m_arrAOI[std::size_t(i)]->m_bDeactivated)
        ++i;
    if (i >= GetAOICount())
        i = -1;
}

int CAOIDoc::GetChannel()
{
    // SetChannel stores its value unchecked; one outside 0 to 11 is replaced by 0 in the document
    // when it is asked for here.
    if (m_nChannel < 0 || m_nChannel >= kChannelCount)
        m_nChannel = 0;
    return m_nChannel;
}

BOOL CAOIDoc::SelectAOIAt(int x, int y)
{
    int best = -1;
    long long bestArea = 0;
    for (int i = 0; i < GetAOICount(); ++i) {
        const CAOI& aoi = *m_arrAOI[std::size_t(i)];
        if (!IsValid(aoi) || !aoi.PtInAOI(x, y))
            continue;
        const long long area = (long long)aoi.m_nWidth * aoi.m_nHeight;
        // The smaller box wins so that a region drawn within a larger one can still be picked;
        // equal areas keep the earlier region. A click that hits nothing leaves the selection as
        // it was.
        if (best < 0 || area < bestArea) {
            best = i;
            bestArea = area;
        }
    }
    if (best >= 0)
        m_nActiveAOI = best;
    return GetActiveAOI(FALSE) != nullptr;
}

BOOL CAOIDoc::AddAOI(CAOI* aoi)
{
    std::unique_ptr<CAOI> owned(aoi);
    const BOOL taken = Take(owned);
    owned.release(); // empty when taken; refused, the caller keeps it
    return taken;
}

BOOL CAOIDoc::AddAOI(std::unique_ptr<CAOI> aoi)
{
    return Take(aoi); // refused, it goes with aoi
}

BOOL CAOIDoc::Take(std::unique_ptr<CAOI>& aoi)
{
    if (!aoi)
        return FALSE;
    const CRect frame = FrameRect();
    // Two opposite corners decide, since the box and the frame are both upright rectangles.
    const bool inside = frame.PtInRect(CPoint(aoi->m_x, aoi->m_y)) &&
                        frame.PtInRect(CPoint(aoi->m_x + aoi->m_nWidth, aoi->m_y + aoi->m_nHeight));
    if (!inside) {
        if (!aoi->IsKindOf(RUNTIME_CLASS(CAOI2)))
            return FALSE;
        // Moved in as the region moves itself, so that an ellipse's spans
        // and a ring's ellipses follow the clipped box.
        aoi->MoveResize(aoi->m_x, aoi->m_y, aoi->m_nWidth, aoi->m_nHeight, frame, AOI_CLIP);
    }
    aoi->m_bModified = TRUE;
    m_arrAOI.push_back(std::move(aoi));
    // The new region is last in the set, so it becomes active if it is valid; if it belongs to
    // another channel, the last valid region of the current one does, or -1.
    m_nActiveAOI = FindLastValidAOI();
    return TRUE;
}

void CAOIDoc::AddPolygonAOI(const CRPolygon& polygon)
{
    // Fewer than three points enclose no area.
    if (polygon.GetSize() <= 2)
        return;
    auto aoi = std::make_unique<CAOI4>();
    aoi->SetPolygon(polygon);
    aoi->m_bModified = TRUE;
    AddAOI(std::move(aoi));
}

void CAOIDoc::RemoveAOI(int i)
{
    if (i < 0 || i >= GetAOICount())
        return;
    m_arrAOI.erase(m_arrAOI.begin() + i);
    m_nActiveAOI = FindLastValidAOI();
    // The regions' own modified flags cannot show that one is gone; without the document's flag,
    // SaveAOIFile could skip the write and the region would return at the next load.
    SetModifiedFlag(TRUE);
}

void CAOIDoc::RemoveAllAOIs()
{
    m_arrAOI.clear();
}

bool CAOIDoc::IsAnyAOIModified() const
{
    for (const auto& aoi : m_arrAOI)
        if (aoi->m_bModified)
            return true;
    return false;
}

void CAOIDoc::SetImageSize(int width, int height, BOOL quiet)
{
    if (m_ImageFrame.m_nWidth != width || m_ImageFrame.m_nHeight != height) {
        m_ImageFrame.SetBox(0, 0, width, height);
        CheckAOIsInside(quiet);
    }
    // Runs even when the size is unchanged, so a default region set earlier is replaced by the
    // centre half.
    SetDefaultAOI(nullptr);
}

void CAOIDoc::SetDefaultAOI(const CAOI* aoi)
{
    if (aoi && aoi->m_nWidth > 0 && aoi->m_nHeight > 0) {
        m_DefaultAOI.SetBox(aoi->m_x, aoi->m_y, aoi->m_nWidth, aoi->m_nHeight);
        return;
    }
    // The width is taken as the rest after both margins, so rounding goes to the middle: a frame
    // 101 wide gives margins of 25 and a box 51 wide.
    const int qw = m_ImageFrame.m_nWidth / 4;
    const int qh = m_ImageFrame.m_nHeight / 4;
    m_DefaultAOI.SetBox(m_ImageFrame.m_x + qw, m_ImageFrame.m_y + qh, m_ImageFrame.m_nWidth - 2 * qw,
                        m_ImageFrame.m_nHeight - 2 * qh);
}

void CAOIDoc::CheckAOIsInside(BOOL quiet)
{
    const CRect frame = FrameRect();
    // Without this, an empty frame would switch off every region.
    if (frame.IsRectEmpty())
        return;
    for (const auto& aoi : m_arrAOI) {
        CRect r = aoi->GetRect();
        // A region with a grid is judged by the grid's outer box instead of its own.
        if (const CAOIGrid* grid = aoi->GetGrid())
            r = grid->GetOuterRect();
        if (frame.PtInRect(CPoint(r.left, r.top)) && frame.PtInRect(CPoint(r.right, r.bottom))) {
            aoi->m_bDeactivated = FALSE;
            // With none active, the search from -1 ends at this region, because all earlier ones
            // have just been switched off.
            if (m_nActiveAOI == -1)
                NextActiveAOI(m_nActiveAOI);
        } else {
            aoi->m_bDeactivated = TRUE;
            if (!quiet)
                AfxMessageBox(QStringLiteral("AOI is outside and deactivated!"));
        }
    }
}

BOOL CAOIDoc::Draw(CDC* dc, CChartLabel* label)
{
    if (m_bShowDefaultAOI)
        m_DefaultAOI.DrawCorners(dc);
    // Drawn before the test for an empty set, so the marker line shows without regions too; both
    // rows must be set.
    if (m_nMarkerRow[0] != -1 && m_nMarkerRow[1] != -1) {
        LOGPEN red;
        red.lopnStyle = PS_SOLID;
        red.lopnWidth = 5;
        red.lopnColor = RGB(255, 0, 0);
        const LOGPEN old = dc->SelectPen(red);
        dc->MoveTo(3, m_nMarkerRow[1]);
        dc->LineTo(3, m_nMarkerRow[0]);
        dc->SelectPen(old);
    }
    if (m_arrAOI.empty())
        return FALSE;
    auto pen = [](COLORREF colour) {
        LOGPEN p;
        p.lopnStyle = PS_SOLID;
        p.lopnWidth = 1;
        p.lopnColor = colour;
        return p;
    };
    const LOGPEN outline = pen(m_OutlineColor);
    const LOGPEN active = pen(m_ActiveOutlineColor);
    const LOGPEN marked = pen(RGB(128, 128, 0));
    const LOGPEN old = dc->SelectPen(outline);
    for (int i = 0; i < GetAOICount(); ++i) {
        const CAOI& aoi = *m_arrAOI[std::size_t(i)];
        // Channel -1 is drawn whatever the current channel, although IsValid does not accept it
        // for selection.
        if ((aoi.m_nChannel != m_nChannel && aoi.m_nChannel != -1) || aoi.m_bDeactivated)
            continue;
        if (i == m_nActiveAOI)
            dc->SelectPen(active);
        // Tested after the active pen is selected, so marker 0 overrides the active colour.
        if (aoi.m_nMarker == 0)
            dc->SelectPen(marked);
        if (label)
            label->m_strText = QString::asprintf("%d", i + 1);
        aoi.DrawOutline(dc);
        if (label)
            aoi.DrawLabel(dc, label);
        // Back to the plain pen, or the next region would inherit the active or marked colour.
        dc->SelectPen(outline);
    }
    dc->SelectPen(old);
    return TRUE;
}

void CAOIDoc::DrawImageAxis(CDC* dc)
{
    if (QPainter* painter = dc->GetPainter())
        m_ImageAxis.Draw(*painter, m_OutlineColor, FrameRect());
}
