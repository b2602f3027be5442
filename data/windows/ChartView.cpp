/*
 * Hosts the chart or the histogram control and connects it to the window's commands, printing and
 * clipboard. The document's kind is read once, at the initial update, to create one control, so it
 * must be set before that. Printing and copying both wrap a QPainter in a CDC and let the control
 * paint itself. The bar count and placement are saved when the frame closes, and m_bDestroyed
 * keeps that from happening twice.
 */
#include "data/windows/ChartView.h"

#include "data/windows/ChartDoc.h"
#include "data/engine/DC.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/PrintInfo.h"
#include "platform/framework/WinApp.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>

IMPLEMENT_DYNCREATE(CChartView, CView)

namespace {

const QString kPlacementSection = QStringLiteral("ChartView");
const QString kHistogramSection = QStringLiteral("Histogram");
const QString kBarsKey = QStringLiteral("Bars");

// At 96 dpi this gives 96 / 0.0254 = 3779.5, rounded to 3780 dots per metre.
constexpr double kInchesPerMetre = 1.0 / 0.0254;

} // namespace

CChartView::CChartView()
{
    BeginCommandMap();
    OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnCommand(ID_CHART_PROPERTIES, [this] { OnProperties(); });
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

CChartView::~CChartView()
{
    // A view that goes without its frame closing first still keeps its
    // bar count (the placement needs the frame and is left alone then).
    if (!m_bDestroyed) {
        m_bDestroyed = true;
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileInt(kHistogramSection, kBarsKey, m_nBars);
    }
}

CChartDoc* CChartView::GetDocument() const
{
    return dynamic_cast<CChartDoc*>(CView::GetDocument());
}

void CChartView::OnInitialUpdate()
{
    // The frame state is loaded before the event filter is installed; the filter is what later
    // brings the frame's closing to OnDestroy.
    m_PersistentFrame.Init(this, kPlacementSection);
    m_PersistentFrame.LoadFrameState(FALSE);
    if (CMDIChildWnd* frame = GetParentFrame())
        frame->installEventFilter(this);

    const CRect client(0, 0, width() - 1, height() - 1);
    const CChartDoc* doc = GetDocument();
    // Without a document the view falls back to the chart control.
    if (!doc || doc->m_bChart)
        m_ChartCtrl.Create(QString(), QStringLiteral("Chart"), WS_VISIBLE, client, this, kControlId);
    else
        m_HistCtrl.Create(QString(), QStringLiteral("Histogram"), WS_VISIBLE, client, this, kControlId);
    // The current value is passed as the default, so a missing profile entry leaves it as it is.
    if (CWinApp* app = AfxGetApp())
        m_nBars = app->GetProfileInt(kHistogramSection, kBarsKey, m_nBars);
    CView::OnInitialUpdate();
}

void CChartView::resizeEvent(QResizeEvent* event)
{
    CView::resizeEvent(event);
    const CRect client(0, 0, width(), height());
    m_ChartCtrl.MoveWindow(client);
    m_HistCtrl.MoveWindow(client);
}

bool CChartView::eventFilter(QObject* watched, QEvent* event)
{
    // The frame hides itself first when it is destroyed: its placement is
    // still the one the user left.
    auto* frame = qobject_cast<CMDIChildWnd*>(watched);
    // A frame can also be hidden without closing, hence the test for destruction. The event is
    // still passed on to the base class.
    if (frame && event->type() == QEvent::Hide && frame->IsBeingDestroyed())
        OnDestroy();
    return CView::eventFilter(watched, event);
}

void CChartView::OnDestroy()
{
    // A repeated hide of the frame must not save again; the destructor tests the same flag.
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    m_PersistentFrame.SaveFrameState();
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kHistogramSection, kBarsKey, m_nBars);
}

void CChartView::OnProperties()
{
    const CChartDoc* doc = GetDocument();
    if (doc && doc->m_bChart && m_ChartCtrl.GetControl())
        m_ChartCtrl.OnShowPropertyPages();
}

void CChartView::DrawControl(CDC* dc, short histFlag)
{
    // The choice follows the control that exists, not the document's kind, so nothing is painted
    // when neither was created.
    if (m_ChartCtrl.GetControl())
        m_ChartCtrl.DrawMetaFile(dc);
    else if (m_HistCtrl.GetControl())
        m_HistCtrl.Draw(dc, nullptr, histFlag);
}

void CChartView::OnPrint(QPainter* painter, CPrintInfo* pInfo)
{
    // One screen pixel prints at its size on the screen.
    const QPaintDevice* printer = painter->device();
    if (printer && logicalDpiX() > 0 && logicalDpiY() > 0) {
        // With a 600 dpi printer and a 96 dpi screen the factor is 6.25: a view 800 pixels wide
        // covers 5000 printer dots, 8.33 inches on both.
        painter->scale(double(printer->logicalDpiX()) / logicalDpiX(),
                       double(printer->logicalDpiY()) / logicalDpiY());
    }
    {
        // The inner block ends the CDC before the base class gets the painter.
        CDC dc(painter);
        DrawControl(&dc, 0);
    }
    CView::OnPrint(painter, pInfo);
}

void CChartView::OnEditCopy()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        AfxMessageBox(QStringLiteral("Cannot open Clipboard"));
        return;
    }
    // A side of 0 would give a null image, so each is raised to at least 1; a null image below
    // then points to a failed allocation.
    QImage picture(qMax(width(), 1), qMax(height(), 1), QImage::Format_ARGB32);
    if (picture.isNull()) {
        AfxMessageBox(LoadStringResource(IDS_NOT_ENOUGH_MEMORY), MB_ICONSTOP);
        return;
    }
    // A new QImage has undefined pixels, so the background must be filled before the control
    // paints.
    picture.fill(Qt::white);
    // The screen's resolution goes with the image, so a paste keeps the
    // window's physical size (width x 2540 / LOGPIXELSX hundredths of a mm).
    picture.setDotsPerMeterX(qRound(logicalDpiX() * kInchesPerMetre));
    picture.setDotsPerMeterY(qRound(logicalDpiY() * kInchesPerMetre));
    {
        // The painter has to finish before the image goes to the clipboard, which the inner block
        // ensures. The CDC is declared after the painter and therefore goes first.
        QPainter painter(&picture);
        CDC dc(&painter);
        m_bCopying = TRUE;
        const CChartDoc* doc = GetDocument();
        if (doc && doc->m_bChart) {
            if (m_ChartCtrl.GetControl())
                m_ChartCtrl.DrawMetaFile(&dc);
        } else if (m_HistCtrl.GetControl()) {
            m_HistCtrl.Draw(&dc, nullptr, 1);
        }
        m_bCopying = FALSE;
    }
    clipboard->setImage(picture);
}
