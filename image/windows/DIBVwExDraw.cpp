// CDIBVwEx: what is drawn over the image.

#include "image/windows/DIBVwEx.h"

#include "analysis/engine/AOIStat.h"
#include "analysis/engine/Defect.h"
#include "analysis/engine/EllipsenObj.h"
#include "analysis/engine/KonturSegment.h"
#include "analysis/engine/ObjData.h"
#include "analysis/windows/ObjDataDoc.h"
#include "analysis/engine/ObjectIds.h"
#include "data/engine/DC.h"
#include "platform/framework/PrintInfo.h"
#include "image/engine/AOIDoc.h"
#include "image/windows/DIBDoc.h"
#include "image/engine/SegmentationEngine.h"
#include "platform/image/DIB.h"

#include <QPainter>

namespace {
// Outline of an object the user excluded from the count.
constexpr COLORREF kHiddenObjectColour = 0x808000;
} // namespace

// Paints the picture first, then the rulers, then the overlays, so the later ones lie on top. A
// zoomed view cuts out the region itself, while any other view, or one without an image, is left
// to the base.
void CDIBVwEx::OnDraw(QPainter* painter)
{
    CDIBDoc* doc = GetDocument();
    if (!doc)
        return;
    const CRect shown = GetShownImageRect();
    const bool zoomed = shown != CRect(0, 0, m_nImageWidth, m_nImageHeight);
    // A work image, such as the one made for the threshold dialog, takes the place of the
    // document's current image while it exists.
    CDIB* image = doc->GetWorkImage() ? doc->GetWorkImage() : doc->GetCurrentImage();
    if (zoomed && image) {
        // The zoom region fills the view.
        painter->resetTransform();
        CDIB part;
        if (image->CopyDIB(shown, &part)) {
            part.StretchDIB(*painter, GetImageRect());
        }
    } else {
        CDIBView::OnDraw(painter);
    }
    // On a printer only the picture appears; rulers, regions, tracks and objects belong to the
    // screen.
    const bool printing = painter->device() && painter->device()->devType() == QInternal::Printer;
    if (printing)
        return;
    if (m_bDrawRulers)
        DrawRulers(painter);
    DrawOverlays(painter);
}

// Changes the mapping only for a real printer and an image with a size, since both scales divide
// by that size. With a page 2000 wide and an image 1000 wide, sx is 2: a left margin of 50 moves
// the picture by 100, and with a right margin of 30 it becomes (1000 - 50 - 30) * 2 = 1840 wide.
void CDIBVwEx::OnPrepareDC(QPainter* painter, CPrintInfo* pInfo)
{
    CDIBView::OnPrepareDC(painter, pInfo);
    if (!GetDocument() || !pInfo || !pInfo->m_pPrinter || m_nImageWidth <= 0 || m_nImageHeight <= 0)
        return;
    const QRect page = painter->viewport();
    const double sx = double(page.width()) / m_nImageWidth;
    const double sy = double(page.height()) / m_nImageHeight;
    QRect mapped(page.x() + int(m_nLeft * sx), page.y() + int(m_nTop * sy), page.width(), page.height());
    if (m_bShrinkToFit) {
        const int w = int((m_nImageWidth - m_nLeft - m_nRight) * sx);
        const int h = int((m_nImageHeight - m_nTop - m_nBottom) * sy);
        // Margins wider than the image (a wide window) leave the page's size.
        if (w > 0 && h > 0)
            mapped.setSize(QSize(w, h));
    }
    painter->setViewport(mapped);
}

// Without an engine the factor is 1 and the title is empty, so the axes count pixels.
void CDIBVwEx::ConfigureRulers(bool cut)
{
    CDIBDoc* doc = GetDocument();
    ISegmentationEngine* engine = doc ? doc->GetBV() : nullptr;
    const double f = engine ? engine->GetCalibrationFactor() : 1.0;
    const CRect shown = GetShownImageRect();
    auto whole = [cut](double v) { return cut ? double(static_cast<long long>(v)) : v; };
    const double x0 = whole(shown.left * f);
    // The end is built on the start that was already cut, and is then cut itself. With factor 0.5,
    // left 25 and width 101, the cut axis runs from 12 to 62 (12 + 50.5), the exact one from 12.5
    // to 63.
    const double x1 = whole(x0 + shown.Width() * f);
    const double y0 = whole(shown.top * f);
    const double y1 = whole(y0 + shown.Height() * f);
    m_Ruler.SetDrawFlags(FALSE, TRUE);
    m_Ruler.m_dScale = f;
    CAxis* x = m_Ruler.GetXAxis();
    CAxis* y = m_Ruler.GetLeftAxis();
    x->SetRange(x0, x1);
    y->SetRange(y0, y1);
    x->SetStyle(0x100220, 0xFFFFF);
    y->SetStyle(0x100222, 0xFFFFF);
    // Over a range shorter than 2 units, whole numbers would give hardly any labels, so decimals
    // are used.
    x->SetAxisType(x1 - x0 < 2.0 ? CAxis::Decimal : CAxis::Integer);
    y->SetAxisType(y1 - y0 < 2.0 ? CAxis::Decimal : CAxis::Integer);
    x->m_strTitle = engine ? engine->GetCalibrationUnitText() : QString();
    m_Ruler.m_bReserveLeftBottom = FALSE;
    m_Ruler.m_bReserveRightTop = FALSE;
}

void CDIBVwEx::DrawRulers(QPainter* painter)
{
    painter->save();
    painter->resetTransform();
    CRect r;
    // In shrink-to-fit mode the frame is fixed by the margins. At 1:1 it moves with the scrolling
    // and lies one pixel outside the image: margin 40, scroll 100 and width 640 give left -61 and
    // right 581.
    if (m_bShrinkToFit) {
        r = CRect(m_nLeft, m_nTop, width() - m_nRight, height() - m_nBottom);
    } else {
        const CPoint scroll = GetDeviceScrollPosition();
        r = CRect(m_nLeft - scroll.x - 1, m_nTop - scroll.y - 1, m_nLeft - scroll.x + m_nImageWidth + 1,
                  m_nTop - scroll.y + m_nImageHeight + 1);
    }
    // The range must be set before Layout, which arranges the axes for it. If Layout fails, a
    // short text is drawn in place of the axes.
    ConfigureRulers(true);
    CDC dc(painter);
    if (!m_Ruler.Layout(&dc, &r, &r, 1))
        m_Ruler.DrawTitle(&dc, QStringLiteral("Reset zoom "));
    else
        m_Ruler.DrawAxes(&dc, nullptr, nullptr);
    painter->restore();
}

// Relies on OnDraw having found a document. An image without size is turned away first, as no
// scale can be formed from it.
void CDIBVwEx::DrawOverlays(QPainter* painter)
{
    CDIBDoc* doc = GetDocument();
    if (m_nImageWidth <= 0 || m_nImageHeight <= 0)
        return;
    painter->save();
    painter->resetTransform();
    // Image coordinates onto the client area.
    const CRect shown = GetShownImageRect();
    const CPoint o = ImageToClient(shown.TopLeft());
    const CPoint e = ImageToClient(shown.BottomRight());
    // Qt applies the last step first: a point is moved by the shown corner, scaled, then placed at
    // the client origin. If the shown part starts at x 100, is 200 wide and covers client x 10 to
    // 410, the scale is 2 and image x 150 lands on (150 - 100) * 2 + 10 = 110.
    QTransform toClient;
    toClient.translate(o.x, o.y);
    toClient.scale(double(e.x - o.x) / shown.Width(), double(e.y - o.y) / shown.Height());
    toClient.translate(-shown.left, -shown.top);
    painter->setTransform(toClient);
    {
        CDC dc(painter);
        LOGFONT font;
        font.lfHeight = -m_Font.pixelSize();
        dc.SelectFont(font);
        dc.SetTextColor(m_crFont);
        CAOIDoc* regions = doc->GetAOIDoc();
        regions->Draw(&dc, nullptr);
        DrawTracks(&dc);
        regions->DrawImageAxis(&dc);
        DrawObjects(&dc);
        // The mark belongs to an object of the count, so it is left out while another picture is
        // shown. Four lines are used so that the inside stays unpainted.
        if (!m_rcMark.IsRectNull() && doc->IsCountOfShownPicture()) {
            LOGPEN pen;
            pen.lopnColor = m_crMark;
            dc.SelectPen(pen);
            dc.MoveTo(m_rcMark.left, m_rcMark.top);
            dc.LineTo(m_rcMark.right, m_rcMark.top);
            dc.LineTo(m_rcMark.right, m_rcMark.bottom);
            dc.LineTo(m_rcMark.left, m_rcMark.bottom);
            dc.LineTo(m_rcMark.left, m_rcMark.top);
        }
        if (doc->m_nMouseMode == DIBDOC_MOUSE_THRESHOLD)
            for (const CPoint& learned : m_LearnedPixels)
                dc.SetPixel(learned.x, learned.y, RGB(255, 0, 0));
        // Rubber feedback of a running drawing loop.
        if (doc->m_nMouseMode == DIBDOC_MOUSE_LOOP) {
            // A freehand outline is collected in its own polygon; the other loops keep their
            // points in m_Points.
            if (m_nLoopCommand == ID_DIBVIEW_ROI_FREEHAND)
                doc->m_RubberPolygon.Paint(*painter);
            else
                doc->m_Points.Paint(&dc);
        }
    }
    // The tracker works in client pixels, so it is placed and drawn without the image mapping.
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

// Tracks give way to a count's table and to the threshold dialog, so they do not cover what those
// show. Hidden and empty tracks are skipped before their first point is read; a track with a
// single point draws no line.
void CDIBVwEx::DrawTracks(CDC* dc)
{
    IImageTrackSource* tracks = GetTrackSource();
    CDIBDoc* doc = GetDocument();
    if (!tracks || (doc && doc->m_pObjDataDoc) || GetToolWindow(IMAGE_TOOL_THRESHOLDS))
        return;
    for (int t = 0; t < tracks->GetTrackCount(); ++t) {
        const int n = tracks->GetTrackPointCount(t);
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
        // The old pen is put back after each track, so the drawing that follows does not inherit a
        // track's colour.
        dc->SelectPen(old);
    }
}

void CDIBVwEx::DrawObjects(CDC* dc)
{
    CObjDataDoc* table = GetObjectTable();
    // Noted even when nothing is drawn, because OnDestroy uses it to close the table whether or
    // not its objects are shown.
    m_pShownTable = table;
    // The count's marks belong to the picture it measured.
    if (!table || !m_bShowObjects || !GetDocument()->IsCountOfShownPicture())
        return;
    // The table's colours, completed so every kind finds the entries it reads.
    ObjColours colours = table->m_Colors;
    while (colours.size() < 5)
        colours.push_back(RGB(255, 0, 0));
    const DWORD mask = table->m_dwWhatToDraw;
    QString label;
    // Counts only segmented objects that are not hidden, so their numbers run without gaps. If the
    // first and third objects are shown and the second is hidden, they get 1 and 2, while a
    // contour segment in fourth place is numbered 4 from its position.
    int visible = 0;
    for (int i = 0; i < table->GetObjectCount(); ++i) {
        CBaseObj* object = table->GetObject(i);
        const int number = i + 1;
        // The stored kind picks the branch and the cast confirms it, so an object whose type does
        // not fit its kind is passed over. Statistics and defects are drawn in plain red and
        // ignore the table's colours and mask.
        switch (object->m_ID) {
        case ObjectKind::ObjData:
            if (auto* segmented = dynamic_cast<CObjData*>(object)) {
                if (segmented->m_bHidden)
                    segmented->DrawMarker(dc, kHiddenObjectColour, kHiddenObjectColour);
                else
                    segmented->Draw(dc, ++visible, colours, label, mask);
            }
            break;
        case ObjectKind::KonturSegment:
            if (auto* segment = dynamic_cast<CKonturSegment*>(object))
                segment->Draw(dc, number, colours, label, mask);
            break;
        case ObjectKind::EllipsenObj:
            if (auto* ellipse = dynamic_cast<CEllipsenObj*>(object))
                ellipse->Draw(dc, number, colours, label, mask);
            break;
        case ObjectKind::CurvatureObj:
            if (auto* curvature = dynamic_cast<CCurvatureObj*>(object))
                curvature->Draw(dc, number, colours, label, mask);
            break;
        case ObjectKind::AOIStat:
            if (auto* stat = dynamic_cast<CAOIStat*>(object))
                stat->Draw(dc, number, RGB(255, 0, 0));
            break;
        case ObjectKind::Defect:
            if (auto* defect = dynamic_cast<CDefect*>(object))
                defect->Draw(dc, number, RGB(255, 0, 0), label);
            break;
        default: break;
        }
    }
}
