/*
 * Shows a line-data document in an embedded chart control and runs its measurement from menu
 * commands and a timer. The start command either hands a counted run to the document or starts
 * this view's QTimer, whose ticks pass due time marks to the document as measure, save or external
 * steps. The timer belongs to the view, but its id is kept in the document, so every view of one
 * document can tell whether a timed run is on. The initial update must create the chart before
 * plotting, printing and filter settings have an effect.
 */
#include "analysis/linedata/windows/LineDataView.h"

#include "analysis/linedata/windows/LineDataDoc.h"
#include "data/engine/DC.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/InputWatch.h"
#include "platform/framework/PrintInfo.h"
#include "platform/framework/WinApp.h"
#include "platform/messages/MessageMap.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>

IMPLEMENT_DYNCREATE(CLineDataView, CDataView)

CLineDataView::CLineDataView()
{
    BeginCommandMap();
    OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnCommand(ID_MEASURE_START, [this] { OnMeasureStart(); });
    // Both states count: a nonzero timer id and the running flag each block a second start on the
    // same document.
    OnUpdateCommandUI(ID_MEASURE_START, [this](CCmdUI* ui) {
        const CLineDataDoc* doc = GetDocument();
        ui->Enable(doc && doc->m_bConfigurable && doc->m_nTimerId == 0 && !doc->m_bRunning);
    });
    OnCommand(ID_MEASURE_STOP, [this] {
        if (CLineDataDoc* doc = GetDocument())
            doc->StopMeasurement();
    });
    // Stop is offered while there is a run to stop.
    OnUpdateCommandUI(ID_MEASURE_STOP, [this](CCmdUI* ui) {
        const CLineDataDoc* doc = GetDocument();
        ui->Enable(doc && (doc->m_bRunning || doc->m_nTimerId != 0));
    });
    OnCommand(ID_FORMAT_GRAPH, [this] { OnFormatGraph(); });
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    // No sender in the program: a plug-in may ask the view to end its
    // document this way.
    static const UINT deleteInterface = RegisterWindowMessage(QStringLiteral("DELETE_INTERFACE"));
    BindMessage(this, deleteInterface, [this](WPARAM, LPARAM) -> LRESULT {
        OnDeleteInterface();
        return 0;
    });
    // Qt's default coarse timer may be off by about 5 percent of the interval, which would shift
    // the time marks.
    m_Timer.setTimerType(Qt::PreciseTimer);
    connect(&m_Timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CLineDataView::~CLineDataView()
{
    // OnDestroy may already have run; m_bViewDestroyed turns a second call into a no-op.
    OnDestroy();
}

CLineDataDoc* CLineDataView::GetDocument() const
{
    // Null when there is no document or it has another type, so callers must test the result
    // before using it.
    return dynamic_cast<CLineDataDoc*>(CDataView::GetDocument());
}

void CLineDataView::OnInitialUpdate()
{
    m_PersistentFrame.Init(this, QStringLiteral("LineDataView"));
    if (!m_bSkipPlacement)
        m_PersistentFrame.LoadFrameState(FALSE);
    const CRect client(0, 0, width() - 1, height() - 1);
    m_ChartCtrl.Create(QString(), QStringLiteral("Histogram"), WS_VISIBLE, client, this, kChartId);
    // The string form of connect matches the signature at run time, so its text must fit the
    // control's signal exactly. The slot takes no arguments and drops the three shorts.
    if (COleControl* control = m_ChartCtrl.GetControl())
        connect(control, SIGNAL(FilterChanged(short, short, short)), this, SLOT(OnChartFilterChanged()));
    QCoreApplication::processEvents();
    CLineDataDoc* doc = GetDocument();
    if (doc && m_ChartCtrl.GetControl()) {
        // An opened file is loaded once: clearing the path sends a later view of the same document
        // into the other branch. That branch restores the filter OnDestroy stored for this source,
        // with type 0 and width 1 when nothing is stored.
        if (!doc->m_strOpenedPath.isEmpty()) {
            m_ChartCtrl.Load(doc->m_strOpenedPath);
            doc->m_strOpenedPath.clear();
        } else if (CWinApp* app = AfxGetApp()) {
            const QString section = CLineDataDoc::GetSourceName(doc->m_nSource);
            m_ChartCtrl.SetFilterType(short(app->GetProfileInt(section, QStringLiteral("ChartFilterType"), 0)));
            m_ChartCtrl.SetFilterWidth(short(app->GetProfileInt(section, QStringLiteral("ChartFilterWidth"), 1)));
        }
    }
    CDataView::OnInitialUpdate();
}

void CLineDataView::PlotNewSegment(long count)
{
    if (m_ChartCtrl.GetControl())
        m_ChartCtrl.PlotSegment(count);
}

void CLineDataView::StopTimer()
{
    CLineDataDoc* doc = GetDocument();
    // The id is shared by all views of the document, so only the view whose own QTimer is running
    // may clear it.
    if (!doc || doc->m_nTimerId == 0 || !m_Timer.isActive())
        return;
    m_Timer.stop();
    doc->m_nTimerId = 0;
    AfxMessageBox(QStringLiteral("Measurement stopped!"));
}

void CLineDataView::OnMeasureStart()
{
    QPointer<CLineDataView> self(this);
    CLineDataDoc* doc = GetDocument();
    if (!doc)
        return;
    // Cancel is the default button, so a stray Enter keeps the earlier measurement.
    if (doc->HoldsMeasurement() &&
        AfxMessageBox(QStringLiteral("Overwrite previous measurement?"), MB_OKCANCEL | MB_DEFBUTTON2) != IDOK)
        return;
    const DWORD total = doc->m_Timing.m_dwTotalTime;
    const DWORD minInterval = doc->m_Timing.GetMinInterval();
    CInputWatch watch;
    doc->SetBreakCheck([] { return GetAsyncKeyState(VK_ESCAPE) != 0; });
    // With no total time there is nothing to divide, so the frame count sets the length; a count
    // of 0 starts nothing.
    if (total == 0) {
        if (doc->m_nFrameCount > 0)
            doc->RunCount(doc->m_nFrameCount, FALSE);
        return;
    }
    // A total of 10000 ms at interval 20 gives 10000 / 40 = 250 in field mode; at interval 30 it
    // gives 333 without it. An interval of 0 is raised to 1 to avoid a division by zero.
    if (minInterval <= 40) {
        const bool field = minInterval == 20;
        const DWORD d = field ? 40 : std::max<DWORD>(minInterval, 1);
        doc->RunCount(int(total / d), field ? TRUE : FALSE);
        return;
    }
    // Ticks come at least twice a second even when marks lie further apart: an interval of 2000
    // gives a period of 500, one of 200 gives 200.
    const int period = int(std::min<DWORD>(minInterval, 500));
    // A document has one timed run, so the timers of all its line views stop first; otherwise two
    // views would work through the same marks.
    for (CView* view : doc->GetViews())
        if (auto* other = dynamic_cast<CLineDataView*>(view))
            other->m_Timer.stop();
    m_Timer.start(period);
    if (!m_Timer.isActive()) {
        AfxMessageBox(QStringLiteral("Error! No Timer available!"), MB_ICONSTOP);
        return;
    }
    // Must be set before the direct OnTimer call below, which returns at once while the id is 0.
    doc->m_nTimerId = kTimerId;
    doc->StartMeasurement();
    // The view may be gone after StartMeasurement, hence the guarded pointer. The direct call
    // saves waiting one period for the first tick.
    if (self)
        OnTimer();
}

void CLineDataView::OnTimer()
{
    CLineDataDoc* doc = GetDocument();
    if (!doc || doc->m_nTimerId == 0)
        return;
    CTimeCtrlI& timing = doc->m_Timing;
    // Until CheckStart accepts the document's start time, ticks pass without processing marks.
    if (!timing.CheckStart(doc->m_StartTime))
        return;
    const DWORD elapsed = timing.GetElapsed();
    if (elapsed >= timing.m_dwNextEvent)
        timing.Process([this](CTimeMark& mark, void*) { OnTimeMark(mark); }, elapsed, this);
    // The limit itself still belongs to the run: with a total of 5000 ms a tick at 5000 goes on,
    // and the first later one stops it.
    if (elapsed > timing.m_dwTotalTime)
        doc->StopMeasurement();
    if (timing.GetMinInterval() >= 1000 && timing.GetMinInterval() != CTimeMarkList::kNone) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
            frame->SetMessageText(doc->GetStatusText());
    }
}

void CLineDataView::OnTimeMark(CTimeMark& mark)
{
    CLineDataDoc* doc = GetDocument();
    if (!doc)
        return;
    // Names are compared exactly, case included; a name that is neither of the two goes to the
    // document as an external event.
    if (mark.m_strName == QLatin1String("Measure")) {
        doc->MeasureStep();
    } else if (mark.m_strName == QLatin1String("Save")) {
        // Only a save that succeeded leaves the document unmodified (the
        // save clears the flag itself); a failed one was told and keeps the
        // run modified, so that closing asks.
        doc->OnSaveDocument(doc->GetPathName());
    } else {
        doc->ProcessExternalEvent(mark.m_strName);
    }
}

void CLineDataView::OnDeleteInterface()
{
    CLineDataDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->StopMeasurement();
    doc->OnCloseDocument();
}

void CLineDataView::OnDestroy()
{
    if (m_bViewDestroyed)
        return;
    // Set before the count below so that this view leaves itself out. With two views open, the
    // first to close finds 1 and lets the run go on; the second finds 0 and stops it.
    m_bViewDestroyed = true;
    CLineDataDoc* doc = GetDocument();
    if (doc) {
        int lineViews = 0;
        for (CView* view : doc->GetViews())
            if (auto* other = dynamic_cast<CLineDataView*>(view); other && !other->m_bViewDestroyed)
                ++lineViews;
        if (lineViews == 0 && (doc->m_nTimerId != 0 || doc->m_bRunning)) {
            doc->StopMeasurement();
        }
        if (m_ChartCtrl.GetControl()) {
            if (CWinApp* app = AfxGetApp()) {
                const QString section = CLineDataDoc::GetSourceName(doc->m_nSource);
                app->WriteProfileInt(section, QStringLiteral("ChartFilterType"), m_ChartCtrl.GetFilterType());
                app->WriteProfileInt(section, QStringLiteral("ChartFilterWidth"), m_ChartCtrl.GetFilterWidth());
            }
        }
    }
    m_Timer.stop();
    CDataView::OnDestroy();
}

void CLineDataView::OnFormatGraph()
{
    if (!m_ChartCtrl.GetControl())
        return;
    m_ChartCtrl.OnShowPropertyPages();
    // The style is read from item 0, so a chart without data stores nothing.
    if (m_ChartCtrl.GetDataItemCount() > 0)
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileInt(QStringLiteral("LineChart"), QStringLiteral("Style"), int(m_ChartCtrl.GetLineStyle(0)));
}

void CLineDataView::OnEditCopy()
{
    COleControl* control = m_ChartCtrl.GetControl();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        AfxMessageBox(QStringLiteral("Cannot open Clipboard"));
        return;
    }
    // Without a chart control the view itself is captured, so there is still an image to copy.
    clipboard->setImage((control ? static_cast<QWidget*>(control) : static_cast<QWidget*>(this))->grab().toImage());
}

void CLineDataView::OnChartFilterChanged()
{
    // Equal text gives an equal message id, so sender and receiver agree by name alone.
    static const UINT filterChanged = RegisterWindowMessage(QStringLiteral("FILTER_CHANGED"));
    SendMessageToMainWindow(filterChanged, 0, LPARAM(GetDocument()));
}

void CLineDataView::resizeEvent(QResizeEvent* event)
{
    CDataView::resizeEvent(event);
    // Resize events can arrive before OnInitialUpdate has created the chart.
    if (m_ChartCtrl.GetControl())
        m_ChartCtrl.MoveWindow(CRect(0, 0, event->size().width(), event->size().height()));
}

BOOL CLineDataView::OnPreparePrinting(CPrintInfo* pInfo)
{
    pInfo->SetMaxPage(1);
    return CDataView::OnPreparePrinting(pInfo);
}

void CLineDataView::OnPrint(QPainter* painter, CPrintInfo* pInfo)
{
    if (m_ChartCtrl.GetControl()) {
        CDC dc(painter);
        CRect rect;
        GetChartRect(&rect, &dc);
        // Maps the view's pixels onto the chart rectangle: a view 800 wide in a rectangle 2400
        // wide is scaled by 3. Both axes scale separately, and a view without area is not scaled,
        // which avoids dividing by zero. The restore keeps this transform out of the base class's
        // printing.
        painter->save();
        painter->translate(rect.left, rect.top);
        if (width() > 0 && height() > 0)
            painter->scale(double(rect.Width()) / width(), double(rect.Height()) / height());
        m_ChartCtrl.DrawMetaFile(&dc);
        painter->restore();
    }
    CDataView::OnPrint(painter, pInfo);
}
