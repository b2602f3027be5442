/*
 * Shows a document's image in a scrolling window, at its own size or shrunk to fit, and handles
 * printing, the clipboard and the drawing of regions with the mouse. OnUpdate fetches the image
 * size and has the margins computed; drawing and GetImageRect then rely on both. A drawing loop
 * runs as long as the document's mouse mode is DIBDOC_MOUSE_LOOP: BeginCaptureLoop sets that mode,
 * and once something else has changed it, CheckCaptureLoop ends the loop and FinishCaptureLoop
 * turns the points into a result. View settings are read in the constructor and written back in
 * the destructor.
 */
#include "image/DIBView.h"

#include "image/AOI2.h"
#include "image/AOI3.h"
#include "image/AOIDoc.h"
#include "image/AOIEllipse.h"
#include "image/SegmentationEngine.h"
#include "image/DIBDoc.h"
#include "image/FontUI.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/PrintInfo.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/WinApp.h"
#include "platform/image/DIB.h"
#include "platform/msgbox/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>

#include <cmath>

IMPLEMENT_DYNCREATE(CDIBView, CScrollView)

namespace {
// Without an application object the default is returned, and WriteViewInt does nothing.
int ReadViewInt(const char* key, int def)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(QStringLiteral("DIBView"), QLatin1String(key), def) : def;
}
void WriteViewInt(const char* key, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(QStringLiteral("DIBView"), QLatin1String(key), value);
}
} // namespace

CDIBView::CDIBView(QWidget* parent) : CScrollView(parent)
{
    m_bShrinkToFit = ReadViewInt("ShrinkToFit", 1);
    m_bDrawRulers = ReadViewInt("DrawRulers", 0);
    m_crMark = COLORREF(ReadViewInt("MarkRectColor", 0));
    // These values are in place before ReadFont receives the font to fill in.
    m_Font = QFont(QStringLiteral("Arial"));
    m_Font.setPixelSize(12);
    m_Font.setWeight(QFont::Normal);
    CFontUI::ReadFont(QStringLiteral("DIBView"), QStringLiteral("Font"), m_Font);
    BeginCommandMap();
    OnCommand(ID_DIBVIEW_SHOW_OBJECTS, [this] {
        m_bShowObjects = !m_bShowObjects;
        update();
    });
    OnUpdateCommandUI(ID_DIBVIEW_SHOW_OBJECTS, [this](CCmdUI* ui) { ui->SetCheck(m_bShowObjects ? 1 : 0); });
    // The id is captured by value, so each handler keeps its own command after the loop variable
    // is gone.
    for (UINT id : {ID_DIBVIEW_ROI_RECT, ID_DIBVIEW_ROI_PARALLELOGRAM, ID_DIBVIEW_ROI_ELLIPSE, ID_DIBVIEW_ROI_FREEHAND,
                    ID_DIBVIEW_INSERT_CUT})
        OnCommand(id, [this, id] { BeginCaptureLoop(id); });
    OnCommand(ID_DIBVIEW_ESCAPE, [this] {
        // Escape does not end the loop itself; it leaves loop mode and lets CheckCaptureLoop
        // notice. For a parallelogram the first press therefore only leads to the second pass.
        if (CDIBDoc* doc = GetDocument(); doc && doc->m_nMouseMode == DIBDOC_MOUSE_LOOP) {
            doc->m_nMouseMode = m_nSavedMouseMode;
            CheckCaptureLoop();
        }
    });
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    OnCommand(ID_DIBVIEW_COPY, [this] { CopyImage(); });
    OnCommand(ID_DIBVIEW_PASTE, [this] { PasteImage(); });
}

CDIBView::~CDIBView()
{
    WriteViewInt("ShrinkToFit", m_bShrinkToFit);
    WriteViewInt("DrawRulers", m_bDrawRulers);
    WriteViewInt("MarkRectColor", int(m_crMark));
    CFontUI::WriteFont(QStringLiteral("DIBView"), QStringLiteral("Font"), m_Font);
}

// Null when there is no document or it is of another class, so callers test the result.
CDIBDoc* CDIBView::GetDocument() const { return dynamic_cast<CDIBDoc*>(CScrollView::GetDocument()); }

CSize CDIBView::ClientSize() const { return {width(), height()}; }

void CDIBView::OnInitialUpdate()
{
    CDIBDoc* doc = GetDocument();
    // An empty document gets a small image before the base class update and FitFrame, which work
    // with the image size.
    if (doc && doc->GetImageCount() == 0) {
        auto image = std::make_unique<CDIB>();
        image->InitDIB(100, 100, 24);
        doc->AddImage(std::move(image));
    }
    CScrollView::OnInitialUpdate();
    if (!m_bEmbedded)
        FitFrame(m_nImageWidth, m_nImageHeight);
}

void CDIBView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    CDIBDoc* doc = GetDocument();
    if (!doc)
        return;
    const CSize size = doc->GetVideoSize();
    m_nImageWidth = size.cx;
    m_nImageHeight = size.cy;
    RecalcMargins();
    CSize total = size;
    // The extra 50 and 40 are the ruler margins from RecalcMargins, 35 + 15 and 30 + 10; change
    // them together.
    if (m_bDrawRulers)
        total = CSize(total.cx + 50, total.cy + 40);
    if (m_bShrinkToFit)
        SetScaleToFitSize(total);
    else
        SetScrollSizes(kMapText, total);
    update();
    (void)sender;
    (void)hint;
    (void)hintObject;
}

void CDIBView::OnDraw(QPainter* painter)
{
    CDIBDoc* doc = GetDocument();
    if (!doc)
        return;
    // The work image, when there is one, is shown in place of the current image.
    CDIB* image = doc->GetWorkImage() ? doc->GetWorkImage() : doc->GetCurrentImage();
    if (!image)
        return;
    const bool printing = painter->device() && painter->device()->devType() == QInternal::Printer;
    if (printing) {
        // The page mapping of OnPrepareDC scales the image to the page; an
        // upright copy lets the printer embed the image instead of
        // rasterising a mirrored one at page resolution.
        painter->drawImage(QRect(0, 0, m_nImageWidth, m_nImageHeight), image->CopyHDIB());
    } else if (!m_bShrinkToFit) {
        painter->save();
        painter->translate(m_nLeft, m_nTop);
        image->PaintDIB(*painter);
        painter->restore();
    } else {
        // Shrink to fit: the image fills the client area inside the margins.
        painter->resetTransform();
        // GetImageRect lies one pixel inside the margins, and growing it by one undoes that. With
        // a 400 x 300 client area and no margins it gives 1, 1, 399, 299, and the image is drawn
        // over 0, 0, 400, 300.
        const CRect r = GetImageRect();
        image->StretchDIB(*painter, CRect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1));
    }
}

void CDIBView::OnPrepareDC(QPainter* painter, CPrintInfo* pInfo)
{
    if (!GetDocument())
        return;
    if (!pInfo || !pInfo->m_pPrinter) {
        CScrollView::OnPrepareDC(painter, pInfo);
        return;
    }
    const QPrinter* printer = pInfo->m_pPrinter;
    // At least one pixel each way, so the page height below does not divide by zero for an empty
    // image.
    const CRect source(0, 0, std::max(m_nImageWidth, 1), std::max(m_nImageHeight, 1));
    const int pageWidth = printer->width();
    // Keeps the proportions on paper even if the printer's two resolutions differ. An 800 x 400
    // image on a page 4000 dots wide, with equal resolutions, becomes 2000 dots high.
    const int pageHeight = int(double(source.Height()) * pageWidth * printer->logicalDpiY() /
                               (double(source.Width()) * printer->logicalDpiX()));
    painter->setWindow(source.ToQRect());
    painter->setViewport(0, 0, pageWidth, pageHeight);
}

void CDIBView::RecalcMargins()
{
    if (m_bDrawRulers) {
        m_nLeft = 35;
        m_nTop = 30;
        m_nRight = 15;
        m_nBottom = 10;
    } else {
        m_nLeft = m_nTop = m_nRight = m_nBottom = 0;
    }
    // The ruler margins are already set at this point; only the centring, which divides by the
    // image height, needs a real size.
    if (m_nImageWidth <= 0 || m_nImageHeight <= 0)
        return;
    const CSize client = ClientSize();
    if (m_bShrinkToFit) {
        const float imageAspect = float(m_nImageWidth) / float(m_nImageHeight);
        const float clientAspect = client.cy == 0 ? 1.0f : float(client.cx) / float(client.cy);
        // The image is limited by the client height here, and the spare width is split between
        // both sides. A square image in 400 x 300 is scaled to 300, adding 50 left and right.
        if (imageAspect <= clientAspect) {
            const int scaled = int(float(client.cy) * imageAspect);
            const int half = (client.cx - scaled) / 2;
            m_nLeft += half;
            m_nRight += half;
        } else {
            const int scaled = int(float(client.cx) / imageAspect);
            const int half = (client.cy - scaled) / 2;
            m_nTop += half;
            m_nBottom += half;
        }
    } else {
        // Centres an image that is smaller than the window. The margins are replaced, not
        // increased: a client width of 500 and an image width of 300 give 100 on each side.
        if (client.cx > m_nImageWidth + m_nLeft + m_nRight + 1)
            m_nLeft = m_nRight = (client.cx - m_nImageWidth) / 2;
        if (client.cy > m_nImageHeight + m_nTop + m_nBottom + 1)
            m_nTop = m_nBottom = (client.cy - m_nImageHeight) / 2;
    }
}

CRect CDIBView::GetImageRect() const
{
    if (!m_bShrinkToFit)
        return {m_nLeft, m_nTop, m_nLeft + m_nImageWidth, m_nTop + m_nImageHeight};
    const CSize client = ClientSize();
    return {m_nLeft + 1, m_nTop + 1, client.cx - (m_nRight + 1), client.cy - (m_nBottom + 1)};
}

void CDIBView::FitFrame(int width, int height)
{
    const CSize client = ClientSize();
    if (client.cx == width && client.cy == height)
        return;
    CMDIChildWnd* frame = GetParentFrame();
    if (!frame || width <= 0 || height <= 0)
        return;
    // One smaller dimension is enough, and then both are applied: an image of 200 x 500 in a 400 x
    // 300 view makes the view 200 x 500. An image at least as large both ways leaves the frame
    // alone.
    if (width < client.cx || height < client.cy) {
        // The difference covers the frame's borders and whatever else surrounds the view, so the
        // view itself ends up with the requested size.
        const QSize extra = frame->size() - size();
        frame->resize(width + extra.width(), height + extra.height());
    }
}

void CDIBView::SetShrinkToFit(BOOL on)
{
    m_bShrinkToFit = on;
    // Called directly because margins and scroll sizes depend on the setting; its arguments are
    // not used.
    OnUpdate(nullptr, 0, nullptr);
}

void CDIBView::SetDrawRulers(BOOL on)
{
    m_bDrawRulers = on;
    OnUpdate(nullptr, 0, nullptr);
}

void CDIBView::SetThresholdMode(BOOL on)
{
    if (CDIBDoc* doc = GetDocument())
        doc->m_nMouseMode = on ? DIBDOC_MOUSE_THRESHOLD : DIBDOC_MOUSE_NORMAL;
}

// Leaving the add mode returns to editing objects; other modes go to normal. If a drawing loop is
// running, this also takes the document out of loop mode, which the next CheckCaptureLoop treats
// as its end.
void CDIBView::CloseToolWindows()
{
    if (CDIBDoc* doc = GetDocument())
        doc->m_nMouseMode =
            doc->m_nMouseMode == DIBDOC_MOUSE_ADD_OBJECT ? DIBDOC_MOUSE_EDIT_OBJECTS : DIBDOC_MOUSE_NORMAL;
}

void CDIBView::CopyImage()
{
    CDIBDoc* doc = GetDocument();
    CDIB* image = doc ? doc->GetCurrentImage() : nullptr;
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard) {
        ShowMessageBox(QStringLiteral("Cannot open Clipboard"));
        return;
    }
    // With no image the clipboard keeps its content and no message appears.
    if (image)
        clipboard->setImage(image->CopyHDIB());
}

void CDIBView::PasteImage()
{
    CDIBDoc* doc = GetDocument();
    QClipboard* clipboard = QApplication::clipboard();
    if (!doc || !clipboard) {
        ShowMessageBox(QStringLiteral("Cannot open Clipboard"));
        return;
    }
    const QMimeData* data = clipboard->mimeData();
    CDIB* image = doc->GetCurrentImage();
    // Checked before anything is replaced, so unsuitable data leaves the image untouched.
    if (!data || !data->hasImage() || !image) {
        ShowMessageBox(QStringLiteral("Clipboard data with wrong format"));
        return;
    }
    image->ReplaceHDIB(qvariant_cast<QImage>(data->imageData()));
    doc->UpdateAllViews(nullptr);
}

void CDIBView::resizeEvent(QResizeEvent* event)
{
    // The margins depend on the client size. Before the first update the image size is still zero
    // and there is nothing to centre.
    if (m_nImageWidth > 0 && m_nImageHeight > 0)
        RecalcMargins();
    CScrollView::resizeEvent(event);
}

// ---- drawing loops ----

namespace {
// Translates a command into the mode number for the document's point list; -1 marks a command that
// has no drawing loop.
int LoopPointsMode(UINT command)
{
    switch (command) {
    case ID_DIBVIEW_ROI_RECT: return 3;
    case ID_DIBVIEW_ROI_PARALLELOGRAM: return 4;
    case ID_DIBVIEW_ROI_ELLIPSE: return 6;
    case ID_DIBVIEW_ROI_FREEHAND: return 5;
    case ID_DIBVIEW_INSERT_CUT:
    case ID_DIBVIEW_CALIBRATION: return 2;
    default: return -1;
    }
}
} // namespace

BOOL CDIBView::BeginCaptureLoop(UINT command)
{
    CDIBDoc* doc = GetDocument();
    const int mode = LoopPointsMode(command);
    // Only one loop can run at a time. A second start would save DIBDOC_MOUSE_LOOP as the mode to
    // return to, and the loop could not be left properly.
    if (!doc || mode < 0 || m_nLoopCommand != 0)
        return FALSE;
    if (command != ID_DIBVIEW_INSERT_CUT)
        doc->FreezeVideo();
    if (command == ID_DIBVIEW_ROI_FREEHAND) {
        doc->m_RubberPolygon.RemoveAll();
        doc->m_RubberPolygon.SetLastDrawnIndex(0);
    }
    doc->m_Points.Start(mode);
    // Must be saved before the next line overwrites it; CheckCaptureLoop restores it at the end.
    m_nSavedMouseMode = doc->m_nMouseMode;
    doc->m_nMouseMode = DIBDOC_MOUSE_LOOP;
    m_nLoopCommand = command;
    m_nLoopPass = 0;
    setCursor(Qt::CrossCursor);
    return TRUE;
}

// Has to be called after the mouse mode may have changed. It does nothing while no loop is active
// or the loop is still going on.
void CDIBView::CheckCaptureLoop()
{
    CDIBDoc* doc = GetDocument();
    if (!doc || m_nLoopCommand == 0 || doc->m_nMouseMode == DIBDOC_MOUSE_LOOP)
        return;
    // The parallelogram keeps two loops: however the first ended, the
    // second starts.
    if (m_nLoopCommand == ID_DIBVIEW_ROI_PARALLELOGRAM && m_nLoopPass == 0) {
        m_nLoopPass = 1;
        doc->m_nMouseMode = DIBDOC_MOUSE_LOOP;
        return;
    }
    const UINT command = m_nLoopCommand;
    // Cleared before finishing, so the loop no longer counts as active while the result is built.
    m_nLoopCommand = 0;
    unsetCursor();
    // Restored before FinishCaptureLoop, because the cut command sets a mode of its own there that
    // must last.
    doc->m_nMouseMode = m_nSavedMouseMode;
    FinishCaptureLoop(command);
}

// Expects a document, which CheckCaptureLoop has tested. Loops ended early arrive here too, so
// each shape checks that it has enough points and otherwise adds nothing.
void CDIBView::FinishCaptureLoop(UINT command)
{
    CDIBDoc* doc = GetDocument();
    CPoints& points = doc->m_Points;
    CAOIDoc* aois = doc->GetAOIDoc();
    switch (command) {
    case ID_DIBVIEW_ROI_RECT:
        if (points.IsComplete()) {
            auto aoi = std::make_unique<CAOI2>();
            aoi->SetRectFromPoints(points[0].x, points[0].y, points[1].x, points[1].y);
            aois->AddAOI(std::move(aoi));
        }
        break;
    case ID_DIBVIEW_ROI_PARALLELOGRAM:
        if (points.IsComplete()) {
            auto aoi = std::make_unique<CAOI3>();
            aoi->SetCorners(points.Points());
            aois->AddAOI(std::move(aoi));
        }
        break;
    case ID_DIBVIEW_ROI_ELLIPSE:
        if (points.IsComplete()) {
            auto aoi = std::make_unique<CAOIEllipse>();
            aoi->SetRectFromPoints(points[0].x, points[0].y, points[1].x, points[1].y);
            // Two points on the same row or column span no ellipse, and the new region is then
            // dropped.
            if (aoi->GetRect().Width() != 0 && aoi->GetRect().Height() != 0)
                aois->AddAOI(std::move(aoi));
        }
        break;
    case ID_DIBVIEW_ROI_FREEHAND:
        // Fewer than three points enclose no area. The polygon is emptied in either case, ready
        // for the next drawing.
        if (doc->m_RubberPolygon.GetSize() > 2)
            aois->AddPolygonAOI(doc->m_RubberPolygon);
        doc->m_RubberPolygon.RemoveAll();
        doc->m_RubberPolygon.SetLastDrawnIndex(0);
        break;
    case ID_DIBVIEW_INSERT_CUT:
        // The cut goes to the count's table once that is linked.
        doc->m_nMouseMode = DIBDOC_MOUSE_EDIT_OBJECTS;
        break;
    case ID_DIBVIEW_CALIBRATION:
        if (points.GetSize() >= 2) {
            const double dx = points[1].x - points[0].x;
            const double dy = points[1].y - points[0].y;
            // The length is cut to whole pixels and is at least 1: (0, 0) to (3, 4) gives 5, and
            // two equal points give 1 instead of 0.
            const int length = std::max(1, int(std::sqrt(dx * dx + dy * dy)));
            const CSize size = doc->GetImageSize();
            if (ISegmentationEngine* engine = doc->GetBV())
                engine->EditCalibration(size.cx, size.cy, length);
        }
        break;
    default:
        break;
    }
    // Comes after the switch because the cases above still read the points. The mode is kept, and
    // the repaint follows so that the window shows the new state.
    points.Start(points.m_nMode);
    update();
}
