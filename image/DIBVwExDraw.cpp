// CDIBVwEx: what is drawn over the image.

#include "image/DIBVwEx.h"

#include "data/DC.h"
#include "image/AOIDoc.h"
#include "image/DIBDoc.h"
#include "platform/image/DIB.h"

#include <QPainter>

// Draws the image first and the overlays on top. When only a part of the image is shown, that part
// is copied out and stretched over the view; otherwise, or without an image, the base class draws.
// The work image takes precedence over the current one.
void CDIBVwEx::OnDraw(QPainter* painter)
{
    CDIBDoc* doc = GetDocument();
    if (!doc)
        return;
    const CRect shown = GetShownImageRect();
    const bool zoomed = shown != CRect(0, 0, m_nImageWidth, m_nImageHeight);
    CDIB* image = doc->GetWorkImage() ? doc->GetWorkImage() : doc->GetCurrentImage();
    if (zoomed && image) {
        // The zoom region fills the view.
        painter->resetTransform();
        // If the copy fails, no image is drawn, but the overlays still follow.
        CDIB part;
        if (image->CopyDIB(shown, &part)) {
            const CRect r = GetImageRect();
            part.StretchDIB(*painter, CRect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1));
        }
    } else {
        CDIBView::OnDraw(painter);
    }
    // The overlays are mapped to the client area of the window, so they are left out on a printer.
    const bool printing = painter->device() && painter->device()->devType() == QInternal::Printer;
    if (!printing)
        DrawOverlays(painter);
}

void CDIBVwEx::DrawOverlays(QPainter* painter)
{
    CDIBDoc* doc = GetDocument();
    if (m_nImageWidth <= 0 || m_nImageHeight <= 0)
        return;
    painter->save();
    painter->resetTransform();
    // Image coordinates onto the client area.
    const CRect shown = GetShownImageRect();
    // Two opposite corners give scale and offset. QTransform applies the last call first: shift
    // the shown part to zero, scale, then move to its client position. With columns 100 to 300
    // shown at client 0 to 400 the scale is 2, and column 150 lands at (150 - 100) * 2 = 100.
    const CPoint o = ImageToClient(shown.TopLeft());
    const CPoint e = ImageToClient(shown.BottomRight());
    QTransform toClient;
    toClient.translate(o.x, o.y);
    toClient.scale(double(e.x - o.x) / shown.Width(), double(e.y - o.y) / shown.Height());
    toClient.translate(-shown.left, -shown.top);
    painter->setTransform(toClient);
    {
        CDC dc(painter);
        LOGFONT font;
        // A negative lfHeight asks for a character height, a positive one for the cell height.
        font.lfHeight = -m_Font.pixelSize();
        dc.SelectFont(font);
        dc.SetTextColor(m_crFont);
        CAOIDoc* regions = doc->GetAOIDoc();
        regions->Draw(&dc, nullptr);
        DrawTracks(&dc);
        regions->DrawImageAxis(&dc);
        DrawObjects(&dc);
        if (!m_rcMark.IsRectNull()) {
            LOGPEN pen;
            pen.lopnColor = m_crMark;
            dc.SelectPen(pen);
            dc.MoveTo(m_rcMark.left, m_rcMark.top);
            dc.LineTo(m_rcMark.right, m_rcMark.top);
            dc.LineTo(m_rcMark.right, m_rcMark.bottom);
            dc.LineTo(m_rcMark.left, m_rcMark.bottom);
            dc.LineTo(m_rcMark.left, m_rcMark.top);
        }
        // Rubber feedback of a running drawing loop.
        if (doc->m_nMouseMode == DIBDOC_MOUSE_LOOP) {
            if (m_nLoopCommand == ID_DIBVIEW_ROI_FREEHAND)
                doc->m_RubberPolygon.Paint(*painter);
            else
                doc->m_Points.Paint(&dc);
        }
    }
    // The tracker is drawn in client pixels, so the image mapping must be off from here on.
    painter->resetTransform();
    // The tracker follows the region's box through the current mapping
    // (margins change with the window size), except while it is dragged.
    if (!m_bTrackerDrag)
        PlaceTrackerOnActive();
    if (doc->m_nMouseMode == DIBDOC_MOUSE_NORMAL && doc->GetAOIDoc()->GetActiveAOI(FALSE)) {
        CDC dc(painter);
        m_Tracker.Draw(&dc, doc->GetAOIDoc()->m_ActiveOutlineColor);
    }
    painter->restore();
}

void CDIBVwEx::DrawTracks(CDC* dc)
{
    IImageTrackSource* tracks = GetTrackSource();
    CDIBDoc* doc = GetDocument();
    // Tracks give way to the document's object data and to an open thresholds window; a missing
    // document alone does not hide them.
    if (!tracks || (doc && doc->m_pObjDataDoc) || GetToolWindow(IMAGE_TOOL_THRESHOLDS))
        return;
    for (int t = 0; t < tracks->GetTrackCount(); ++t) {
        const int n = tracks->GetTrackPointCount(t);
        // An empty track is skipped before its point 0 is asked for.
        if (!tracks->IsTrackVisible(t) || n == 0)
            continue;
        LOGPEN pen;
        pen.lopnColor = tracks->GetTrackClassColor(t);
        const LOGPEN old = dc->SelectPen(pen);
        const CPoint first = tracks->GetTrackPoint(t, 0);
        dc->MoveTo(first.x, first.y);
        for (int i = 1; i < n; ++i) {
            const CPoint p = tracks->GetTrackPoint(t, i);
            dc->LineTo(p.x, p.y);
        }
        // Putting the old pen back keeps one track's colour from reaching whatever is drawn next.
        dc->SelectPen(old);
    }
}

void CDIBVwEx::DrawObjects(CDC* dc)
{
    // The objects of a count draw themselves once the table's drawing
    // interface reaches the view.
    (void)dc;
}
