/*
 * Ties the measurement step to a document with charts: a property sheet supplies timing, group and
 * options, the chart is scaled from them, and the end of a run saves the chart and, if wanted, an
 * AVI. ConfigureMeasurement or SetupSequenceChart has to fill m_Group before StartMeasurement.
 * Values then travel from the step through CViewCurves to the charts, and the end comes back
 * through OnStopped. Since the step dispatches window messages, a close can arrive in the middle
 * of a run, and deletion is then put off until the stack is free.
 */
#include "analysis/linedata/windows/LineDataDoc.h"

#include "analysis/engine/BV.h"
#include "analysis/linedata/windows/LineDataView.h"
#include "controls/host/DZRChart.h"
#include "data/windows/DataDlg1.h"
#include "data/windows/DataDlg2.h"
#include "data/windows/DataDlg3.h"
#include "data/engine/DataItemAttrib.h"
#include "platform/archive/FileException.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FrameworkExceptions.h"
#include "platform/framework/PropertySheet.h"
#include "platform/framework/WinApp.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/object/InvalidArgException.h"
#include "platform/util/ColorUtils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CLineDataDoc, CDocument)

namespace {

// The ten settings, in the order they are read and written back.
struct SettingKey {
    const char* key;
    int CLineDataDoc::*intField;
    BOOL CLineDataDoc::*boolField;
    BOOL CLineDataStep::*stepBool;
    int CLineDataStep::*stepInt;
};

int GetInt(const QString& section, const char* key, int def)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(section, QString::fromLatin1(key), def) : def;
}

void PutInt(const QString& section, const char* key, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(section, QString::fromLatin1(key), value);
}

} // namespace

// The charts of the document's views: view 0 and a second view get every
// value; every view plots.
class CLineDataDoc::CViewCurves final : public ILineDataCurves {
public:
    explicit CViewCurves(CLineDataDoc* doc) : m_pDoc(doc) {}
    void AddValue(int curve, float value) override
    {
        // A chart without that curve (another view's, set up apart) is
        // passed over.
        for (int v = 0; v < 2; ++v)
            if (_DZRChart* chart = m_pDoc->GetChart(v);
                chart && chart->GetControl() && curve >= 0 && curve < chart->GetDataItemCount())
                chart->AddDataFloat(value, short(curve));
    }
    void PlotNewSegment() override
    {
        // Views of another class are passed over by the cast, so the document may have views
        // without a chart.
        for (CView* view : m_pDoc->GetViews())
            if (auto* lineView = dynamic_cast<CLineDataView*>(view))
                lineView->PlotNewSegment(1);
    }

private:
    // Not owned. The document owns this object, so the pointer stays valid for as long as it is
    // used.
    CLineDataDoc* m_pDoc;
};

CLineDataDoc::CLineDataDoc() : m_pCurves(std::make_unique<CViewCurves>(this))
{
    // The document's own m_pCurves owns the object and hides the raw pointer of the same name in
    // CLineDataStep, which is the one set here.
    SetCurves(m_pCurves.get());
    // This lets clicks, timers and a close come in at the end of a step, so code that runs steps
    // has to expect a stop or a close on return.
    SetProcessEvents([] { QCoreApplication::processEvents(); });
    BeginCommandMap();
    OnCommand(ID_MEASURE_OPTIONS, [this] { OnMeasureOptions(); });
    // The command is enabled by SetSource and disabled once a file has been opened into the
    // document.
    OnUpdateCommandUI(ID_MEASURE_OPTIONS, [this](CCmdUI* ui) { ui->Enable(m_bConfigurable); });
    OnCommand(ID_EXPORT_ASCII, [this] { OnExportASCII(); });
    OnCommand(ID_SHOW_TABLE, [this] { OnShowTable(); });
    OnCommand(ID_SEARCH_PEAKS, [this] { OnSearchPeaks(); });
}

void CLineDataDoc::OnMeasureOptions()
{
    ConfigureMeasurement();
    UpdateAllViews(nullptr, 1);
}

// The settings are stored when the document goes. Of two open documents of the same source kind,
// the one destroyed last leaves its values in the profile.
CLineDataDoc::~CLineDataDoc()
{
    WriteSettings();
}

// One host for all documents. Callers test its members before use, as an empty host is a valid
// state that means no devices.
CLineDataHost& CLineDataDoc::Host()
{
    static CLineDataHost host;
    return host;
}

// The hook is called with the filled sheet just before it is shown, so a caller can reach the
// pages without changing the dialog code.
std::function<void(CPropertySheet&)>& CLineDataDoc::SheetHook()
{
    static std::function<void(CPropertySheet&)> hook;
    return hook;
}

// These texts are also the profile section names. Changing one would make the stored settings of
// that source kind unreachable.
QString CLineDataDoc::GetSourceName(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("BV-Document");
    case 2:
        return QStringLiteral("AD-Document");
    case 4:
        return QStringLiteral("CNT-Document");
    default:
        return QStringLiteral("Undefined");
    }
}

// The current value of each field is passed as its own default, so a key that is not in the
// profile, or a program without an application object, leaves the field as it is.
void CLineDataDoc::ReadSettings()
{
    const QString section = GetSourceName(m_nSource);
    m_bTimingSynchron = GetInt(section, "Timing Synchron", m_bTimingSynchron);
    m_bWriteAVI = GetInt(section, "Write AVI", m_bWriteAVI);
    m_bWriteFile = GetInt(section, "Write File", m_bWriteFile);
    m_bImageFilter = GetInt(section, "ImageFilter", m_bImageFilter);
    m_nImageFilterType = GetInt(section, "ImageFilterType", m_nImageFilterType);
    m_bLPTExtern = GetInt(section, "LPT Extern", m_bLPTExtern);
    m_bJxScanner = GetInt(section, "JxScanner", m_bJxScanner);
    m_bJxScannerInfo = GetInt(section, "JxScannerInfo", m_bJxScannerInfo);
    m_nDelay1 = GetInt(section, "LPT Extern Delay1", m_nDelay1);
    m_nDelay2 = GetInt(section, "LPT Extern Delay2", m_nDelay2);
}

void CLineDataDoc::WriteSettings()
{
    const QString section = GetSourceName(m_nSource);
    PutInt(section, "Timing Synchron", m_bTimingSynchron);
    PutInt(section, "Write AVI", m_bWriteAVI);
    PutInt(section, "Write File", m_bWriteFile);
    PutInt(section, "ImageFilter", m_bImageFilter);
    PutInt(section, "ImageFilterType", m_nImageFilterType);
    PutInt(section, "LPT Extern", m_bLPTExtern);
    PutInt(section, "JxScanner", m_bJxScanner);
    PutInt(section, "JxScannerInfo", m_bJxScannerInfo);
    PutInt(section, "LPT Extern Delay1", m_nDelay1);
    PutInt(section, "LPT Extern Delay2", m_nDelay2);
}

void CLineDataDoc::SetSource(int kind, CBV* engine, CDocTemplate* gridTemplate, CDocTemplate* imageTemplate)
{
    m_nSource = kind;
    m_pBV = engine;
    m_pGridTemplate = gridTemplate;
    m_pImageTemplate = imageTemplate;
    m_bConfigurable = TRUE;
    SetEngine(engine);
    // Has to follow the assignment of m_nSource, which names the section that is read.
    ReadSettings();
}

// Events are connected only if the library and its entry were found. Otherwise the step has no
// receiver and ProcessExternalEvent answers 0.
void CLineDataDoc::LoadDeviceLibrary()
{
    if (m_Device.Load())
        SetEvents(&m_Device);
}

// Called at each start, because the installed host, the live image document and the file path can
// have changed since the previous run. An unset liveImage means a run without a live image.
void CLineDataDoc::BindStep()
{
    CLineDataHost& host = Host();
    SetGrabber(host.grabber);
    SetLive(host.liveImage ? host.liveImage(m_pImageTemplate) : nullptr);
    SetPath(GetPathName());
}

// Null for a view number out of range or a view without a chart. The chart is a member of the
// view, so the pointer must not be kept beyond it; callers also check GetControl before they use
// it.
_DZRChart* CLineDataDoc::GetChart(int view) const
{
    const auto& views = GetViews();
    if (view < 0 || std::size_t(view) >= views.size())
        return nullptr;
    auto* lineView = dynamic_cast<CLineDataView*>(views[std::size_t(view)]);
    return lineView ? &lineView->m_ChartCtrl : nullptr;
}

void CLineDataDoc::RefreshDisplay(BOOL grabberScreen)
{
    if (grabberScreen) {
        if (Host().grabber)
            Host().grabber->UpDateScreen();
    } else if (m_pLive) {
        m_pLive->InvalidateViews();
    }
}

void CLineDataDoc::SetupChart(double xMin, double xMax, double step, CDataGroupAttrib& group)
{
    _DZRChart* chart = GetChart(0);
    if (!chart || !chart->GetControl())
        return;
    const long style = GetInt(QStringLiteral("LineChart"), "Style", 16777216);
    // The curves already on the chart: a second group appends its own.
    const short first = chart->GetDataItemCount();
    for (std::size_t i = 0; i < group.m_Items.size(); ++i) {
        const CDataItemAttrib& item = *group.m_Items[i];
        chart->AddCurve(item.m_strName, long(item.m_Color));
        // New curves are numbered from the count taken above: with three curves already on the
        // chart, the first item of this group is curve 3.
        chart->SetLineStyle(short(first + short(i)), style);
    }
    // The scale goes to the curves: a group without any sets none.
    if (chart->GetDataItemCount() > 0)
        chart->SetDataSize(xMin, xMax, step);
    chart->Setxmin(xMin);
    chart->Setxmax(xMax);
    chart->Setymin(group.m_dYMin);
    chart->Setymax(group.m_dYMax);
    chart->SetXTitle(group.m_strXTitle);
    chart->SetYTitle(group.m_strYTitle);
    chart->SetXType(group.m_nXType);
    chart->SetYType(group.m_nYType);
}

// Answers 1 when the sheet was accepted and timing, group and chart are set up, and 2 when it was
// cancelled, the source has no configuration or there is no engine. The options are taken from the
// pages only after OK, so a cancelled sheet leaves them unchanged.
int CLineDataDoc::ConfigureMeasurement()
{
    CLineDataHost& host = Host();
    const QString section = GetSourceName(m_nSource);
    CPropertySheet sheet(QStringLiteral("Configuration"), QApplication::activeWindow());
    CDataDlg1 page1;
    CDataDlg11 page11;
    CDataDlg2 page2;
    CDataDlg3 page3;
    const bool playback = host.isPlayback && host.isPlayback();
    if (playback) {
        const int frames = host.frameCount ? host.frameCount() : 0;
        double fps = host.framesPerSec ? host.framesPerSec() : 0.0;
        // Guards the divisions below: a source that reports no frame rate is treated as running at
        // 25 frames per second.
        if (fps == 0.0)
            fps = 25.0;
        // The interval is cut to whole milliseconds, the run time rounded to whole seconds. 25
        // frames per second give 40 ms; 4500 frames then last 180 s, shown as 0 h, 3 min, 0 s.
        const unsigned interval = unsigned((1.0 / fps) * 1000.0);
        const unsigned runTime = unsigned(frames / fps + 0.5);
        m_nFrameCount = frames;
        page11.m_nIntervalMin = 0;
        page11.m_nIntervalSec = interval / 1000;
        page11.m_nIntervalMSec = interval % 1000;
        page11.m_nRunHours = runTime / 3600;
        page11.m_nRunMin = (runTime / 60) % 60;
        page11.m_nRunSec = runTime % 60;
        sheet.AddPage(&page11);
    } else {
        sheet.AddPage(&page1);
    }
    page3.m_bLPTExtern = m_bLPTExtern;
    page3.m_bJxScanner = m_bJxScanner;
    page3.m_bShowInfo = m_bJxScannerInfo;
    page3.m_nDelay1 = m_nDelay1;
    page3.m_nDelay2 = m_nDelay2;
    sheet.AddPage(&page3);
    if (m_nSource == 2) {
        AfxMessageBox(QStringLiteral("Function not available"));
        return 2;
    }
    page2.m_bCreateAVI = m_bWriteAVI;
    page2.m_bSaveBMP = m_bWriteFile;
    page2.m_bFilter = m_bImageFilter;
    page2.m_nFilterType = m_nImageFilterType;
    sheet.AddPage(&page2);

    if (!m_pBV)
        return 2;
    // Both pages point into this list while the sheet is open, and the chosen group is looked up
    // in it afterwards, so it has to remain unchanged until the copy below is made.
    const auto& groups = m_pBV->CreateMeasurementGroups();
    page1.m_pGroups = &groups;
    page11.m_pGroups = &groups;
    page1.m_nIntervalMin = UINT(GetInt(section, "Min", 0));
    page1.m_nIntervalMSec = UINT(GetInt(section, "mSec", 0));
    page1.m_nIntervalSec = UINT(GetInt(section, "Sec", 1));
    page1.m_nRunDays = UINT(GetInt(section, "RT_Days", 0));
    page1.m_nRunHours = UINT(GetInt(section, "RT_Hours", 0));
    page1.m_nRunMin = UINT(GetInt(section, "RT_Min", 1));
    page1.m_nGroupIndex = GetInt(section, "Index", 0);
    // The two pages keep separate last choices, Index for the timed page and Index2 for playback.
    page11.m_nGroupIndex = GetInt(section, "Index2", 0);
    const ITickClock& clock = m_Timing.Clock();
    m_StartTime = clock.Now();
    page1.m_nStartHour = m_StartTime.time().hour();
    page1.m_nStartMin = m_StartTime.time().minute();
    page1.m_bClockSynchron = m_bTimingSynchron;
    page1.m_nXAxisType = 0;
    page1.m_nCount = 1;

    if (SheetHook())
        SheetHook()(sheet);
    if (sheet.DoModal() != IDOK)
        return 2;

    m_bLPTExtern = page3.m_bLPTExtern;
    m_bJxScanner = page3.m_bJxScanner;
    m_bJxScannerInfo = page3.m_bShowInfo;
    m_nDelay1 = page3.m_nDelay1;
    m_nDelay2 = page3.m_nDelay2;
    // The library is loaded on demand, when the external device was chosen in the sheet.
    if (m_bLPTExtern)
        LoadDeviceLibrary();
    PutInt(section, "Index", page1.m_nGroupIndex);
    PutInt(section, "Index2", page11.m_nGroupIndex);
    m_nGroupIndex = page1.m_nGroupIndex;
    m_nADGroupIndex = m_nGroupIndex;
    // Marks of an earlier configuration go first; the ones added below would otherwise join them.
    m_Timing.Clear();

    double xMin = 0.0;
    double xMax = 0.0;
    double xStep = 1.0;
    if (page1.m_nXAxisType == 0 && !playback) {
        m_bTimingSynchron = page1.m_bClockSynchron;
        double offset = 0.0;
        if (m_bTimingSynchron) {
            m_StartTime = QDateTime(clock.Now().date(), QTime(std::min(page1.m_nStartHour, 23), page1.m_nStartMin % 60, 0));
            // With a synchronised start the axis shows the time of day in seconds since midnight:
            // 09:30 gives 9 * 3600 + 30 * 60 = 34200.
            offset = page1.m_nStartHour * 3600.0 + page1.m_nStartMin * 60.0;
        }
        // Both times are in milliseconds. 1 s and 500 ms make an interval of 1500; 1 hour and 30
        // minutes make 90 minutes, a run time of 5400000.
        const DWORD interval = (page1.m_nIntervalMin * 60 + page1.m_nIntervalSec) * 1000 + page1.m_nIntervalMSec;
        const DWORD runTime = (((page1.m_nRunDays * 24) + page1.m_nRunHours) * 60 + page1.m_nRunMin) * 60000;
        // The three marks share one period and differ in their offset. With delays of 200 and 300
        // and an interval of 1000, On1 is due at 0, Measure at 200 and Off at 500, and each comes
        // again 1000 later.
        m_Timing.AddMark(QStringLiteral("On1"), 0, interval);
        m_Timing.AddMark(QStringLiteral("Measure"), DWORD(m_nDelay1), interval);
        m_Timing.AddMark(QStringLiteral("Off"), DWORD(m_nDelay1 + m_nDelay2), interval);
        // Periodic saving, every 1800000 ms or 30 minutes, is added for slow recordings with at
        // least 10 s between two values.
        if (interval >= 10000)
            m_Timing.AddMark(QStringLiteral("Save"), 0, 1800000);
        m_Timing.SetTotalTime(DWORD(m_nDelay2) + runTime);
        xMin = offset;
        xMax = offset + runTime / 1000.0;
        xStep = interval / 1000.0;
    } else if (playback) {
        xMin = 0.0;
        // The playback axis begins at 0 and ends with the run time in seconds: 1 h, 2 min, 5 s
        // give 3725. No marks are added in this branch.
        xMax = double((page11.m_nRunHours * 60 + page11.m_nRunMin) * 60 + page11.m_nRunSec);
        xStep = ((page11.m_nIntervalMin * 60 + page11.m_nIntervalSec) * 1000 + page11.m_nIntervalMSec) / 1000.0;
        // Replaces the index taken from page1 above, because in playback the sheet showed page11
        // and the user chose there.
        m_nGroupIndex = page11.m_nGroupIndex;
    } else {
        // Counted axis: it runs from 0 to the count in steps of 1 and, having no clock, leaves the
        // timing without marks.
        xMin = 0.0;
        xMax = page1.m_nCount;
        xStep = 1.0;
    }

    // A new document gets its window here, after the sheet was accepted, so cancelling leaves no
    // empty window behind. The chart setup below needs the view, as GetChart(0) is null without
    // one.
    if (GetViews().empty() && GetDocTemplate()) {
        if (CMDIChildWnd* frame = GetDocTemplate()->CreateNewFrame(this))
            GetDocTemplate()->InitialUpdateFrame(frame, this);
    }
    // The index was preset from the profile and may name a group the engine does not offer at
    // present.
    if (m_nGroupIndex < 0 || std::size_t(m_nGroupIndex) >= groups.size())
        AfxThrowInvalidArgException();
    auto* chosen = static_cast<CDataGroupAttrib*>(groups[std::size_t(m_nGroupIndex)].get());
    // The run works on the document's own copy. Item i of m_Group and curve i of the chart belong
    // together, since the step passes the item's index as the curve number.
    m_Group.CopyVisibleFrom(*chosen);
    // SetupChart appends, so the curves of the previous configuration have to be removed first.
    if (_DZRChart* chart = GetChart(0); chart && chart->GetControl())
        chart->Reset();
    SetupChart(xMin, xMax, xStep, m_Group);
    if (m_Group.m_strYTitle == QLatin1String("Curvature")) {
        // A retitled copy: the engine's group keeps its own title.
        m_Group2.CopyVisibleFrom(*chosen);
        m_Group2.m_strYTitle = QStringLiteral("Length");
        SetupChart(xMin, xMax, xStep, m_Group2);
    }
    // Just one of the two pages was in the sheet; the values stored below must come from that one
    // and not from the untouched other.
    const CDataDlg1& measurePage = playback ? static_cast<const CDataDlg1&>(page11) : page1;
    // Equal limits switch the check in CheckLimits off. The limits are not written to the profile
    // with the other values.
    m_dHighLimit = page3.m_dHigh;
    m_dLowLimit = page3.m_dLow;
    m_bWriteAVI = page2.m_bCreateAVI;
    m_bWriteFile = page2.m_bSaveBMP;
    m_bImageFilter = page2.m_bFilter;
    m_nImageFilterType = page2.m_nFilterType;
    // Forgets crossings of the former limits, so the first value beyond a new one sends its event.
    m_bHighState = FALSE;
    m_bLowState = FALSE;
    PutInt(section, "Min", int(measurePage.m_nIntervalMin));
    PutInt(section, "mSec", int(measurePage.m_nIntervalMSec));
    PutInt(section, "Sec", int(measurePage.m_nIntervalSec));
    PutInt(section, "RT_Days", int(measurePage.m_nRunDays));
    PutInt(section, "RT_Hours", int(measurePage.m_nRunHours));
    PutInt(section, "RT_Min", int(measurePage.m_nRunMin));
    return 1;
}

// Scales the chart for RunCount. 100 frames at 0.04 s cover 0 to 4 s with 101 points; in field
// mode the step is 0.02 s and the count 200, which covers the same 4 s with 201 points. These are
// the numbers of values that RunCount appends.
void CLineDataDoc::SetupSequenceChart(int frames, BOOL fieldMode)
{
    m_StartTime = m_Timing.Clock().Now();
    m_bTimingSynchron = FALSE;
    double step = 0.04;
    if (fieldMode) {
        step = 0.02;
        frames *= 2;
    }
    // The title matters beyond the axis text: MeasureFields records values for MeanColor alone.
    CDataGroupAttrib group(QStringLiteral("Time"), 2, QStringLiteral("MeanColor"), 0, 0.0f, 255.0f);
    const int regions = m_pBV ? m_pBV->m_AOIDoc.GetAOICount() : 0;
    // Item i carries region index i, which the step uses to look the region up in the engine's
    // region document.
    for (int i = 0; i < regions; ++i)
        group.AddItem(CDataItemAttrib(QString::asprintf("AOI%d", i), GetIndexColor(i), 0, WORD(i), TRUE, 0));
    // Without regions the whole picture is measured, as the engine's own
    // groups name it.
    if (regions == 0)
        group.AddItem(CDataItemAttrib(QStringLiteral("Screen"), GetIndexColor(0), 0, 0, TRUE, 0));
    if (_DZRChart* chart = GetChart(0); chart && chart->GetControl())
        chart->Reset();
    m_Group.CopyFrom(group);
    SetupChart(0.0, step * frames, step, m_Group);
}

// Binds the devices, resets the step, settles the start time and fits the axis to it.
// Configuration must have been done before, as group and timing are taken as they stand.
void CLineDataDoc::StartMeasurement()
{
    BindStep();
    CLineDataStep::StartMeasurement();
    m_bRunning = FALSE; // running only at the end of the start
    if (_DZRChart* chart = GetChart(0); chart && chart->GetControl())
        chart->RemoveData(-1);
    const QDateTime now = m_Timing.Clock().Now();
    // A start time that is unset or already past becomes the present; one in the future is kept.
    if (!m_StartTime.isValid() || m_StartTime < now)
        m_StartTime = now;
    if (m_bTimingSynchron) {
        // The start may have moved since the configuration, so the axis is set again. A start at
        // 09:30:15 with a total time of 60000 ms gives 34215 to 34275.
        const QTime t = m_StartTime.time();
        const float s = float(t.hour() * 3600 + t.minute() * 60 + t.second());
        const double end = s + m_Timing.m_dwTotalTime / 1000.0;
        if (_DZRChart* chart = GetChart(0); chart && chart->GetControl()) {
            chart->Setxmin(s);
            chart->Setxmax(end);
            chart->SetDataSize(s, end, m_Timing.GetMinInterval() / 1000.0);
        }
    }
    UpdateAllViews(nullptr, 1);
    // The steps ask the region document for their items' regions as the
    // grabber's image has them: the frame, the active region and the
    // switched-off regions stay as the user's image window left them.
    if ((m_nSource == 1 || m_nSource == 4) && m_pGrabber && m_pGrabber->IsInit() && Host().snapshotSound)
        Host().snapshotSound(false);
    m_bRunning = TRUE;
    // Static, so the message is registered once and the same number serves later starts.
    static const UINT update = RegisterWindowMessage(QStringLiteral("Update"));
    if (QWidget* main = AfxGetMainWnd())
        SendMessageToDescendants(main, update, 0, 0);
}

// The document's own work sits in OnStopped and not here, because a stop that is merely remembered
// must not trigger it.
void CLineDataDoc::StopMeasurement()
{
    CLineDataStep::StopMeasurement();
}

// Reached once per run, when the stop takes effect. m_bRunning is already off, so a step triggered
// while one of the dialogs below is open is refused.
void CLineDataDoc::OnStopped()
{
    m_Timing.Stop();
    m_StopTime = m_Timing.Clock().Now();
    if (m_pGrabber && m_pGrabber->IsInit() && Host().snapshotSound)
        Host().snapshotSound(true);
    // The view timers are stopped before the save and the AVI dialog, both of which can keep the
    // user waiting.
    for (CView* view : GetViews())
        if (auto* lineView = dynamic_cast<CLineDataView*>(view))
            lineView->StopTimer();
    UpdateAllViews(nullptr, 0);
    WriteRun();
    if (!m_bWriteAVI)
        return;
    // When the document was closed and saving declined, the frames go as well and no file name is
    // asked for. In other cases the user gets the AVI dialog, even after a close.
    if (m_bClosed && m_bRunDeclined)
        DiscardFrames();
    else
        WriteAviAndCleanUp();
}

// A document without a file name is not written here; it stays modified, so closing it still asks.
void CLineDataDoc::WriteRun()
{
    const QString path = GetPathName();
    _DZRChart* chart = GetChart(0);
    // Closed during the run: the close asked about saving already, and its
    // No leaves the file as it was.
    if (m_bClosed || path.isEmpty() || !chart || !chart->GetControl() || !IsModified())
        return;
    DoSave(path, FALSE); // a failed save tells why
}

// An opened file is unmodified but has data in its curves, so the curves are searched when the
// flag says nothing.
bool CLineDataDoc::HoldsMeasurement()
{
    if (IsModified())
        return true;
    const _DZRChart* chart = GetChart(0);
    if (!chart || !chart->GetControl())
        return false;
    for (short c = 0; c < chart->GetDataItemCount(); ++c)
        if (chart->GetDataSize(c, FALSE) > 0)
            return true;
    return false;
}

void CLineDataDoc::WriteAviAndCleanUp()
{
    CLineDataHost& host = Host();
    const QString aviPath = host.askAviPath ? host.askAviPath() : QString();
    // A cancelled dialog gives an empty path and counts as not written, which keeps the frame
    // files below.
    const bool written = !aviPath.isEmpty() && host.writeAvi && host.writeAvi(aviPath, m_arrImageFiles);
    // With m_bWriteFile set the user wants the single frames themselves, so they stay whether or
    // not the AVI succeeded.
    if (!m_bWriteFile) {
        if (written) {
            for (const QString& name : m_arrImageFiles)
                if (QFileInfo::exists(name) && !QFile::remove(name))
                    AfxMessageBox(QString::asprintf("Could not delete %s", qUtf8Printable(name)));
        } else if (!m_arrImageFiles.isEmpty()) {
            // Without an AVI the frame files are the recording: kept.
            AfxMessageBox(QStringLiteral("No AVI was written; the frames are kept in %1")
                              .arg(QFileInfo(m_arrImageFiles.first()).absolutePath()));
        }
    }
    // The next run has to start with an empty list, or its AVI would begin with the frames of this
    // one.
    m_arrImageFiles.clear();
    AfxMessageBox(QStringLiteral("Ready"));
}

// Deletes the frames that were written just for the AVI; with m_bWriteFile set they are kept and
// merely forgotten.
void CLineDataDoc::DiscardFrames()
{
    if (!m_bWriteFile)
        for (const QString& name : m_arrImageFiles)
            if (QFileInfo::exists(name) && !QFile::remove(name))
                AfxMessageBox(QString::asprintf("Could not delete %s", qUtf8Printable(name)));
    m_arrImageFiles.clear();
}

QString CLineDataDoc::GetStatusText() const
{
    if (m_bTimingSynchron && !m_Timing.m_bRunning && m_Timing.m_nWait > 0)
        return QString::asprintf("Waiting:%ld Seconds ... ", long(m_Timing.m_nWait));
    long next = 0;
    // The first mark named Measure decides. Its due time is cut to whole seconds, so 2500 ms shows
    // as 2; without such a mark the text shows 0.
    for (int i = 0; i < m_Timing.GetCount(); ++i)
        if (m_Timing.GetMark(i)->m_strName == QLatin1String("Measure")) {
            next = long(m_Timing.GetMark(i)->GetDueTime() / 1000);
            break;
        }
    return QString::asprintf("Time:%ld - Next Event: %ld", long(m_Timing.GetElapsed() / 1000), next);
}

BOOL CLineDataDoc::SaveModified()
{
    // Taken before the base class asks, since a Yes clears the flag. Cancel leaves close false and
    // so does not count as declined.
    const bool asked = IsModified() != FALSE;
    const BOOL close = CDocument::SaveModified();
    // Yes saves and clears the modified flag; No closes with the changes.
    m_bRunDeclined = close && asked && IsModified();
    return close;
}

void CLineDataDoc::OnCloseDocument()
{
    // Set before the stop, because OnStopped and WriteRun read it to decide about saving and about
    // the frames.
    m_bClosed = true;
    // With no step or counted run on the stack the normal close is possible. Otherwise deleting
    // the document here would return into a method of a destroyed object.
    if (!m_bBusy && m_nActiveDepth == 0) {
        CDocument::OnCloseDocument();
        return;
    }
    // Takes effect at once if the step has finished measuring, or else when the step or the
    // counted run ends. The document must therefore live on after its windows are closed.
    StopMeasurement();
    const BOOL autoDelete = m_bAutoDelete;
    // Keeps the base class from deleting the document during the close. The former value decides
    // whether it is deleted later or remains with its owner.
    m_bAutoDelete = FALSE;
    CDocument::OnCloseDocument();
    if (!autoDelete)
        return;
    // A deferred deletion waits for the event loop the close came from, not
    // for the message dispatch inside the step.
    auto* holder = new QObject;
    // deleteLater needs a QObject, so a helper carries the deletion: when the event loop destroys
    // it, the document goes too.
    QObject::connect(holder, &QObject::destroyed, [this] { delete this; });
    holder->deleteLater();
}

BOOL CLineDataDoc::OnOpenDocument(const QString& path)
{
    if (!CDocument::OnOpenDocument(path))
        return FALSE;
    m_strOpenedPath = path;
    // A document read from a file keeps its measurement settings fixed: the options command is
    // greyed by the handler in the constructor.
    m_bConfigurable = FALSE;
    return TRUE;
}

BOOL CLineDataDoc::OnSaveDocument(const QString& path)
{
    // The chart file's own atomic save is the save, and its result is the
    // result: a failed one keeps the old file and the document modified, and
    // is told with its reason (a file that cannot be opened the chart has
    // told already).
    _DZRChart* chart = GetChart(0);
    if (!chart || !chart->GetControl())
        return FALSE;
    try {
        chart->Save(path);
    } catch (const CUserException&) {
        return FALSE;
    } catch (const std::exception& error) {
        ReportSaveLoadException(path, error, true);
        return FALSE;
    }
    // Reached just after a successful save, so a failed one leaves the document modified and the
    // user is asked again on closing.
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The modified state is held twice, by the step and by the document. Clearing the document's flag
// alone would not last, since IsModified would raise it again from the step's.
void CLineDataDoc::SetModifiedFlag(BOOL modified)
{
    CLineDataStep::m_bModified = modified;
    CDocument::SetModifiedFlag(modified);
}

BOOL CLineDataDoc::IsModified()
{
    // The step marks its own flag while measuring and knows nothing of the document; the mark is
    // carried over here when somebody asks.
    if (CLineDataStep::m_bModified)
        CDocument::SetModifiedFlag(TRUE);
    return CDocument::IsModified();
}
