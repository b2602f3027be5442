#include "image/windows/DIBView.h"

#include "image/engine/AOI2.h"
#include "image/engine/AOI3.h"
#include "image/engine/AOIDoc.h"
#include "image/engine/AOIEllipse.h"
#include "image/windows/CountTable.h"
#include "image/engine/LineRaster.h"
#include "analysis/engine/EllipsenObj.h"
#include "analysis/engine/KonturSegment.h"
#include "analysis/engine/ObjData.h"
#include "analysis/windows/ObjDataDoc.h"
#include "analysis/engine/ObjectIds.h"
#include "platform/strings/StringTable.h"
#include "image/windows/DIBDoc.h"
#include "image/engine/SegmentationEngine.h"
#include "capture/FGBoard.h"
#include "capture/FGParamId.h"
#include "capture/Grabbix.h"
#include "image/windows/FontUI.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/PrintInfo.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/WinApp.h"
#include "platform/image/DIB.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMdiArea>
#include <QMimeData>
#include <QScreen>
#include <QHelpEvent>
#include <QToolTip>
#include <QPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CDIBView, CScrollView)

namespace {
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
void ShowStatusText(const QString& text)
{
    if (CWinApp* app = AfxGetApp())
        if (CMDIFrameWnd* frame = app->GetMainFrame())
            frame->SetMessageText(text);
}
} // namespace

CDIBView::CDIBView(QWidget* parent) : CScrollView(parent)
{
    m_bShrinkToFit = ReadViewInt("ShrinkToFit", 1);
    m_bDrawRulers = ReadViewInt("DrawRulers", 0);
    m_crMark = COLORREF(ReadViewInt("MarkRectColor", 0));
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
    for (UINT id : {ID_DIBVIEW_ROI_RECT, ID_DIBVIEW_ROI_PARALLELOGRAM, ID_DIBVIEW_ROI_ELLIPSE, ID_DIBVIEW_ROI_FREEHAND,
                    ID_DIBVIEW_INSERT_CUT, ID_DIBVIEW_CALIBRATION})
        OnCommand(id, [this, id] { BeginCaptureLoop(id); });
    OnCommand(ID_DIBVIEW_ESCAPE, [this] {
        if (CDIBDoc* doc = GetDocument(); doc && doc->m_nMouseMode == DIBDOC_MOUSE_LOOP) {
            doc->m_nMouseMode = m_nSavedMouseMode;
            CheckCaptureLoop();
        }
    });
    OnCommand(ID_DIBVIEW_ADD_OBJECT, [this] { AddObject(); });
    OnCommand(ID_DIBVIEW_DELETE_OBJECT, [this] { DeleteObject(); });
    OnCommand(ID_DIBVIEW_EXCLUDE_OBJECT, [this] { ExcludeObject(); });
    OnCommand(ID_DIBVIEW_INCLUDE_OBJECT, [this] { IncludeObject(); });
    OnCommand(ID_DIBVIEW_REMOVE_CUT, [this] { RemoveCut(); });
    // What the table's current object allows: none without an open table.
    enum Need { EllipsesOrHidden, Visible, Hidden, CutAllowed, Hovered };
    const auto enableFor = [this](Need need) {
        return [this, need](CCmdUI* ui) {
            CObjDataDoc* table = GetObjectTable();
            if (!table) {
                ui->Enable(FALSE);
                return;
            }
            const int current = table->GetCurrentIndex();
            const bool exists = current >= 0 && current < table->GetObjectCount();
            const bool hidden = exists && table->GetObject(current)->m_bHidden;
            const bool ellipses = table->m_nRowKind == ObjectKind::EllipsenObj;
            switch (need) {
            case EllipsesOrHidden: ui->Enable(ellipses || hidden); break;
            case Visible: ui->Enable(exists && !hidden); break;
            case Hidden: ui->Enable(hidden); break;
            case CutAllowed: ui->Enable(!ellipses && exists); break;
            case Hovered: ui->Enable(table->m_nCutObject >= 0); break;
            }
        };
    };
    OnUpdateCommandUI(ID_DIBVIEW_ADD_OBJECT, enableFor(EllipsesOrHidden));
    OnUpdateCommandUI(ID_DIBVIEW_DELETE_OBJECT, enableFor(Visible));
    OnUpdateCommandUI(ID_DIBVIEW_EXCLUDE_OBJECT, enableFor(Visible));
    OnUpdateCommandUI(ID_DIBVIEW_INCLUDE_OBJECT, enableFor(Hidden));
    OnUpdateCommandUI(ID_DIBVIEW_INSERT_CUT, enableFor(CutAllowed));
    OnUpdateCommandUI(ID_DIBVIEW_REMOVE_CUT, enableFor(Hovered));
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    OnCommand(ID_DIBVIEW_COPY, [this] { CopyImage(); });
    OnCommand(ID_DIBVIEW_PASTE, [this] { PasteImage(); });

    static const UINT toView = RegisterWindowMessage(QStringLiteral("MSG_TO_DIBVIEW"));
    static const UINT toApp = RegisterWindowMessage(QStringLiteral("MSG_GRABBIX_TO_APP"));
    static const UINT grabber = RegisterWindowMessage(QStringLiteral("MSG_GRABBER"));
    m_Messages.On(toView, [this](WPARAM w, LPARAM) {
        if (w == 0)
            update();
        return LRESULT(0);
    });
    m_Messages.On(grabber, [this](WPARAM w, LPARAM l) {
        if (QWidget* parent = parentWidget())
            PostMessage(parent, grabber, w, l);
        if (w == 23) // a new frame
            update();
        return LRESULT(0);
    });
    m_Messages.On(toApp, [this](WPARAM w, LPARAM l) { return OnCaptureNotify(w, l); });
    m_FrameRateTimer.setInterval(1000);
    connect(&m_FrameRateTimer, &QTimer::timeout, this, [this] { OnTimer(kFrameRateTimer); });
}

CDIBView::~CDIBView()
{
    OnDestroy();
    CFontUI::WriteFont(QStringLiteral("DIBView"), QStringLiteral("Font"), m_Font);
}

void CDIBView::OnDestroy()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    // Closing the live-video window stops video; what was drawn over its
    // picture and its frame-rate text go with the source.
    if (FGBoard* fg = m_bVideoView ? GetFG() : nullptr; fg && fg->IsInit()) {
        fg->ClearOverlay();
        fg->Exit();
    }
    if (m_bVideoView && m_FrameRateTimer.isActive())
        ShowStatusText(QString());
    WriteViewInt("ShrinkToFit", m_bShrinkToFit);
    WriteViewInt("DrawRulers", m_bDrawRulers);
    WriteViewInt("MarkRectColor", int(m_crMark));
    m_FrameRateTimer.stop();
    if (!m_bEmbedded)
        m_Placement.SaveFrameState();
}

bool CDIBView::eventFilter(QObject* watched, QEvent* event)
{
    // The frame hides itself first when it is destroyed: its placement is
    // still the one the user left.
    auto* frame = qobject_cast<CMDIChildWnd*>(watched);
    if (frame && event->type() == QEvent::Hide && frame->IsBeingDestroyed())
        OnDestroy();
    return CScrollView::eventFilter(watched, event);
}

CDIBDoc* CDIBView::GetDocument() const { return dynamic_cast<CDIBDoc*>(CScrollView::GetDocument()); }

CSize CDIBView::ClientSize() const { return {width(), height()}; }

void CDIBView::OnInitialUpdate()
{
    CDIBDoc* doc = GetDocument();
    if (doc && doc->GetImageCount() == 0) {
        auto image = std::make_unique<CDIB>();
        image->InitDIB(100, 100, 24);
        doc->AddImage(std::move(image));
    }
    if (CDIB* image = doc ? doc->GetCurrentImage() : nullptr)
        m_Palette = image->CreateGDIPalette();
    m_bVideoView = doc && doc->IsVideoDocument();
    QString section = QStringLiteral("DIBView");
    if (m_bVideoView) {
        m_FrameRateTimer.start();
        section = QStringLiteral("VideoView");
        // The video window's default place: the screen's right edge, the
        // image's size with room for the rulers.
        const CSize video = doc->GetVideoSize();
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const int screenWidth = screen ? screen->geometry().width() : 0;
        const int across = m_bDrawRulers ? 35 + 15 : 0;
        const int down = m_bDrawRulers ? 30 + 10 : 0;
        m_rcWindow = CRect(screenWidth - video.cx - across, 0, screenWidth, video.cy + down);
    }
    if (!m_bEmbedded) {
        // Without a stored place the video window starts at its default.
        CMDIChildWnd* frame = GetParentFrame();
        CWinApp* app = AfxGetApp();
        if (m_bVideoView && frame && app && app->GetProfileString(section, QStringLiteral("Rect")).isEmpty())
            frame->resize(m_rcWindow.Width(), m_rcWindow.Height());
        m_Placement.Init(this, section);
        m_Placement.LoadFrameState(FALSE);
        if (CMDIChildWnd* frame = GetParentFrame())
            frame->installEventFilter(this);
    }
    CScrollView::OnInitialUpdate();
    if (!m_bEmbedded) {
        FitFrame(m_nImageWidth, m_nImageHeight);
        if (CMDIChildWnd* frame = m_bVideoView ? GetParentFrame() : nullptr)
            frame->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    }
    if (FGBoard* fg = doc ? doc->Grabber() : nullptr) {
        const int source = fg->GetVideoSource();
        if (source == FG_SOURCE_MIL || source == FG_SOURCE_VIDEO_FILE)
            doc->Snapshot(1);
        else
            doc->ContinuousGrab();
    }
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
    FGBoard* fg = doc->Grabber();
    // Live video without a frame callback is shown by the grabber's own
    // window; the view draws only what was snapped.
    if (fg && ((!fg->GetCallBack() && !fg->IsSnap()) || fg->GetSnapType() == 1))
        return;
    CDIB* image = doc->GetWorkImage() ? doc->GetWorkImage() : doc->GetCurrentImage();
    if (!image)
        return;
    // The frame threads write the image under the image lock; a frame that
    // cannot be had within 5 ms is drawn on the next repaint.
    if (fg && !fg->LockImage(5))
        return;
    DrawImage(painter, image);
    if (fg)
        fg->UnlockImage();
}

void CDIBView::DrawImage(QPainter* painter, CDIB* image)
{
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
        // Shrink to fit: the image fills the client area inside the margins;
        // one that fits is drawn pixel for pixel.
        painter->resetTransform();
        image->StretchDIB(*painter, GetImageRect());
    }
}

void CDIBView::OnPrepareDC(QPainter* painter, CPrintInfo* pInfo)
{
    if (!GetDocument())
        return;
    // The framework's preparation also ends the job after the one page;
    // without it the printer gets pages without end.
    CScrollView::OnPrepareDC(painter, pInfo);
    if (!pInfo || !pInfo->m_pPrinter)
        return;
    const QPrinter* printer = pInfo->m_pPrinter;
    const CRect source(0, 0, std::max(m_nImageWidth, 1), std::max(m_nImageHeight, 1));
    const int pageWidth = printer->width();
    const int pageHeight = int(double(source.Height()) * pageWidth * printer->logicalDpiY() /
                               (double(source.Width()) * printer->logicalDpiX()));
    painter->setWindow(source.ToQRect());
    painter->setViewport(0, 0, pageWidth, pageHeight);
}

void CDIBView::OnActivateView(BOOL activate, CView* activateView, CView* deactivateView)
{
    CScrollView::OnActivateView(activate, activateView, deactivateView);
    CDIBDoc* doc = GetDocument();
    if (!activate || !doc)
        return;
    if (CDIB* image = doc->GetCurrentImage())
        doc->GetAOIDoc()->SetImageSize(int(image->GetWidth()), int(image->GetHeight()), TRUE);
    RealizePalette();
}

BOOL CDIBView::RealizePalette()
{
    CDIBDoc* doc = GetDocument();
    CDIB* image = doc ? doc->GetCurrentImage() : nullptr;
    std::vector<RGBQUAD> palette = image ? image->CreateGDIPalette() : std::vector<RGBQUAD>();
    const auto same = [](const RGBQUAD& a, const RGBQUAD& b) {
        return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
    };
    if (std::ranges::equal(palette, m_Palette, same))
        return FALSE;
    m_Palette = std::move(palette);
    doc->UpdateAllViews(nullptr);
    return TRUE;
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
    if (m_nImageWidth <= 0 || m_nImageHeight <= 0)
        return;
    const CSize client = ClientSize();
    const int spareX = client.cx - m_nLeft - m_nRight - m_nImageWidth;
    const int spareY = client.cy - m_nTop - m_nBottom - m_nImageHeight;
    if (m_bShrinkToFit && m_bShrinkOnly && spareX >= 0 && spareY >= 0) {
        m_nLeft += spareX / 2;
        m_nRight += spareX - spareX / 2;
        m_nTop += spareY / 2;
        m_nBottom += spareY - spareY / 2;
    } else if (m_bShrinkToFit) {
        const float imageAspect = float(m_nImageWidth) / float(m_nImageHeight);
        const float clientAspect = client.cy == 0 ? 1.0f : float(client.cx) / float(client.cy);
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
        if (client.cx > m_nImageWidth + m_nLeft + m_nRight + 1)
            m_nLeft = m_nRight = (client.cx - m_nImageWidth) / 2;
        if (client.cy > m_nImageHeight + m_nTop + m_nBottom + 1)
            m_nTop = m_nBottom = (client.cy - m_nImageHeight) / 2;
    }
    if (CDIBDoc* doc = GetDocument())
        if (FGBoard* fg = doc->Grabber())
            fg->SetWindowPosition(GetImageRect());
}

CRect CDIBView::GetImageRect() const
{
    if (!m_bShrinkToFit)
        return {m_nLeft, m_nTop, m_nLeft + m_nImageWidth, m_nTop + m_nImageHeight};
    // The whole client area inside the margins: the live video and the
    // drawn image take the same rectangle, and an image that fits is not
    // resampled.
    const CSize client = ClientSize();
    return {m_nLeft, m_nTop, client.cx - m_nRight, client.cy - m_nBottom};
}

void CDIBView::FitFrame(int width, int height)
{
    const CSize client = ClientSize();
    if (client.cx == width && client.cy == height)
        return;
    CMDIChildWnd* frame = GetParentFrame();
    if (!frame || width <= 0 || height <= 0)
        return;
    if (width < client.cx || height < client.cy) {
        const QSize extra = frame->size() - size();
        frame->resize(width + extra.width(), height + extra.height());
    }
    // The live-video window goes to the top right of the main window's
    // client area.
    CDIBDoc* doc = GetDocument();
    if (!doc || !doc->IsVideoDocument())
        return;
    CWinApp* app = AfxGetApp();
    CMDIFrameWnd* main = app ? app->GetMainFrame() : nullptr;
    if (QMdiArea* area = main ? main->GetMDIArea() : nullptr) {
        QWidget* placed = frame->parentWidget() ? frame->parentWidget() : frame;
        placed->move(std::max(0, area->viewport()->width() - placed->width() - 4), 0);
    }
}

BOOL CDIBView::InitGrabber()
{
    CDIBDoc* doc = GetDocument();
    FGBoard* fg = doc ? doc->Grabber() : nullptr;
    if (!fg || doc->GetImageCount() == 0)
        return FALSE;
    m_bVideoView = true;
    CRect rect = GetImageRect();
    fg->SetParameter(FGPARAM_PLUGIN_FLAG, 0);
    if (!fg->Init(doc->GetImage(0), this, rect, 0))
        return FALSE;
    const CSize size = doc->GetImageSize();
    doc->GetAOIDoc()->SetImageSize(size.cx, size.cy, TRUE);
    doc->SetTitle(fg->GetInfo());
    rect = GetImageRect();
    fg->Stretch(m_bShrinkToFit);
    fg->SetWindowPosition(rect);
    return TRUE;
}

LRESULT CDIBView::OnCaptureNotify(WPARAM code, LPARAM)
{
    CDIBDoc* doc = GetDocument();
    if (!doc)
        return 0;
    FGBoard* fg = doc->Grabber();
    if (!fg) {
        doc->UpdateViews();
        return 0;
    }
    doc->SetTitle(fg->GetInfo());
    switch (code) {
    case 6: doc->Snapshot(1); break;
    case 5:
        if (doc->Snapshot(1))
            doc->ContinuousGrab();
        break;
    case 20: doc->UpdateViews(); break;
    default: {
        const CSize size = doc->GetImageSize();
        doc->GetAOIDoc()->SetImageSize(size.cx, size.cy, TRUE);
        doc->UpdateViews();
        break;
    }
    }
    return 0;
}

void CDIBView::OnTimer(UINT id)
{
    CDIBDoc* doc = GetDocument();
    FGBoard* fg = doc ? doc->Grabber() : nullptr;
    if (id != kFrameRateTimer || !fg)
        return;
    if (fg->IsFrameRateAvailable() && fg->GetParameter(FGPARAM_CAPTURE_RUNNING) == 0)
        // One decimal, the precision a rate measured over frames carries.
        ShowStatusText(QString::asprintf("Frame Rate: %.1f f/sec", fg->GetFramesPerSec(120)));
}

void CDIBView::SetShrinkToFit(BOOL on)
{
    m_bShrinkToFit = on;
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
    if (!data || !data->hasImage() || !image) {
        ShowMessageBox(QStringLiteral("Clipboard data with wrong format"));
        return;
    }
    image->ReplaceHDIB(qvariant_cast<QImage>(data->imageData()));
    doc->UpdateAllViews(nullptr);
}

void CDIBView::resizeEvent(QResizeEvent* event)
{
    if (m_nImageWidth > 0 && m_nImageHeight > 0)
        RecalcMargins();
    CScrollView::resizeEvent(event);
}

// ---- tooltip ----

QString CDIBView::TipText() const { return m_bTipActive ? m_strTip.left(79) : QString(); }

bool CDIBView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = TipText();
        if (text.isEmpty() || !rect().contains(help->pos())) {
            QToolTip::hideText();
        } else {
            // The tip's text is red.
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("<font color=\"#ff0000\">%1</font>").arg(text.toHtmlEscaped()), this);
        }
        return true;
    }
    return CScrollView::event(event);
}

// ---- objects of a count ----

CObjDataDoc* CDIBView::GetObjectTable() const
{
    CDIBDoc* doc = GetDocument();
    CObjDataDoc* table = doc ? doc->m_pObjDataDoc : nullptr;
    ICountTable* tables = GetCountTable();
    if (!table || !tables || !tables->IsOpen(table) || !tables->AsDocument(table))
        return nullptr;
    return table;
}

CRect CDIBView::GetObjectRect(const CObjDataDoc& table, int index)
{
    if (index < 0 || index >= table.GetObjectCount())
        return {};
    CBaseObj* object = table.GetObject(index);
    switch (object->m_ID) {
    case ObjectKind::ObjData:
        if (auto* segmented = dynamic_cast<CObjData*>(object))
            return segmented->m_Rect;
        break;
    case ObjectKind::KonturSegment:
        if (auto* segment = dynamic_cast<CKonturSegment*>(object))
            return segment->m_Points.GetBoundingRect();
        break;
    case ObjectKind::EllipsenObj:
        if (auto* ellipse = dynamic_cast<CEllipsenObj*>(object))
            return ellipse->m_Rect;
        break;
    default: break;
    }
    return {};
}

void CDIBView::HighlightObject(int index)
{
    CObjDataDoc* table = GetObjectTable();
    if (!table)
        return;
    table->SetCurrentIndex(index);
    m_rcMark = index < 0 ? CRect() : GetObjectRect(*table, index);
    update();
    if (m_rcMark.IsRectEmpty() || m_bShrinkToFit)
        return;
    // 1:1: an object outside the shown part comes into the middle.
    const CPoint scroll = GetDeviceScrollPosition();
    const CSize client = ClientSize();
    const CRect shown(scroll.x - m_nLeft, scroll.y - m_nTop, scroll.x - m_nLeft + client.cx,
                      scroll.y - m_nTop + client.cy);
    if (shown.PtInRect(m_rcMark.TopLeft()) && m_rcMark.right <= shown.right && m_rcMark.bottom <= shown.bottom)
        return;
    const CSize total = GetTotalSize();
    const CPoint centre = m_rcMark.CenterPoint();
    const int x = std::clamp(m_nLeft + centre.x - client.cx / 2, 0, std::max(0, total.cx - client.cx / 2));
    const int y = std::clamp(m_nTop + centre.y - client.cy / 2, 0, std::max(0, total.cy - client.cy / 2));
    ScrollToPosition(CPoint(x, y));
    update();
}

void CDIBView::AddObject()
{
    CObjDataDoc* table = GetObjectTable();
    if (!table)
        return;
    if (table->m_nRowKind != ObjectKind::EllipsenObj) {
        IncludeObject();
        return;
    }
    if (IsAddObjectWindowOpen()) {
        QApplication::beep();
        return;
    }
    OpenAddObjectWindow();
    GetDocument()->m_nMouseMode = DIBDOC_MOUSE_ADD_OBJECT;
}

void CDIBView::DeleteObject()
{
    CObjDataDoc* table = GetObjectTable();
    if (!table)
        return;
    if (table->m_nRowKind != ObjectKind::EllipsenObj) {
        ExcludeObject();
        return;
    }
    CRect rect;
    if (!table->HideCurrentObject(rect))
        return;
    const int current = table->GetCurrentIndex();
    static const UINT hitObject = RegisterWindowMessage(LoadStringResource(IDS_HIT_OBJECT));
    if (QWidget* main = AfxGetMainWnd())
        SendMessageToDescendants(main, hitObject, WPARAM(current), reinterpret_cast<LPARAM>(this), true);
    if (current < 0)
        HighlightObject(-1);
    update();
}

void CDIBView::ExcludeObject()
{
    CDIBDoc* doc = GetDocument();
    CRect rect;
    if (doc && doc->m_pObjDataDoc && doc->m_pObjDataDoc->HideCurrentObject(rect))
        update();
}

void CDIBView::IncludeObject()
{
    CDIBDoc* doc = GetDocument();
    CRect rect;
    if (doc && doc->m_pObjDataDoc && doc->m_pObjDataDoc->ShowCurrentObject(rect))
        update();
}

void CDIBView::RemoveCut()
{
    CDIBDoc* doc = GetDocument();
    if (doc && doc->m_pObjDataDoc && doc->m_pObjDataDoc->MergeObjectAt())
        HighlightObject(doc->m_pObjDataDoc->GetCurrentIndex());
}

// ---- drawing loops ----

namespace {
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
    if (!doc || mode < 0 || m_nLoopCommand != 0)
        return FALSE;
    if (command != ID_DIBVIEW_INSERT_CUT)
        doc->FreezeVideo();
    if (command == ID_DIBVIEW_ROI_FREEHAND) {
        doc->m_RubberPolygon.RemoveAll();
        doc->m_RubberPolygon.SetLastDrawnIndex(0);
    }
    if (command == ID_DIBVIEW_CALIBRATION) {
        const QString hint = QStringLiteral("Move to 1st mark, keep mouse button down and draw line to 2nd mark");
        SetTipText(hint);
        ShowStatusText(hint);
        ActivateTip(true);
    }
    doc->m_Points.Start(mode);
    m_nSavedMouseMode = doc->m_nMouseMode;
    doc->m_nMouseMode = DIBDOC_MOUSE_LOOP;
    m_nLoopCommand = command;
    m_nLoopPass = 0;
    setCursor(Qt::CrossCursor);
    return TRUE;
}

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
    m_nLoopCommand = 0;
    unsetCursor();
    doc->m_nMouseMode = m_nSavedMouseMode;
    FinishCaptureLoop(command);
}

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
            if (aoi->GetRect().Width() != 0 && aoi->GetRect().Height() != 0)
                aois->AddAOI(std::move(aoi));
        }
        break;
    case ID_DIBVIEW_ROI_FREEHAND:
        if (doc->m_RubberPolygon.GetSize() > 2)
            aois->AddPolygonAOI(doc->m_RubberPolygon);
        doc->m_RubberPolygon.RemoveAll();
        doc->m_RubberPolygon.SetLastDrawnIndex(0);
        break;
    case ID_DIBVIEW_INSERT_CUT:
        doc->m_nMouseMode = DIBDOC_MOUSE_EDIT_OBJECTS;
        if (points.GetSize() >= 2 && doc->m_pObjDataDoc) {
            CLineRaster line;
            line.Create(points[0].x, points[0].y, points[1].x, points[1].y);
            doc->m_pObjDataDoc->CutCurrentObject(line.GetPoints());
        }
        break;
    case ID_DIBVIEW_CALIBRATION:
        SetTipText(QString());
        ActivateTip(false);
        if (points.GetSize() >= 2) {
            const double dx = points[1].x - points[0].x;
            const double dy = points[1].y - points[0].y;
            const int length = std::max(1, int(std::sqrt(dx * dx + dy * dy)));
            const CSize size = doc->GetImageSize();
            if (ISegmentationEngine* engine = doc->GetBV())
                engine->EditCalibration(size.cx, size.cy, length);
            // A form that embeds the view shows the new scale too.
            static const UINT formUpdate = RegisterWindowMessage(LoadStringResource(IDS_UPDATE));
            if (QWidget* parent = m_bEmbedded ? parentWidget() : nullptr)
                SendMessage(parent, formUpdate, 0, reinterpret_cast<LPARAM>(parent));
        }
        // The rulers take the new scale.
        doc->UpdateViews();
        break;
    default:
        break;
    }
    points.Start(points.m_nMode);
    update();
}
