// The document's secondary windows and exchanges: the track table, the
// speed histogram and speed chart, the stop-reaction table, the text and
// packed-file exports, adding track files, and the following options and
// file information.
#include "tracking/windows/OrvanDoc.h"

#include "controls/host/DZRChart.h"
#include "controls/host/DZRHist.h"
#include "data/windows/ChartDoc.h"
#include "data/windows/GridView2.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/View.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/variant/SafeArray.h"
#include "tracking/windows/FileInfo.h"
#include "tracking/igor/IgorExport.h"
#include "tracking/tracks/Track.h"
#include "tracking/windows/TrackOpt.h"
#include "tracking/windows/TrackOptEx.h"
#include "tracking/windows/TrackingHost.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <sstream>

namespace {
const QString kNoObjects = QStringLiteral("No objects available");

// A one-dimensional float array for the chart and histogram controls.
CVariant FloatArray(const std::vector<float>& values)
{
    // VT_R4 matches the element type float, and the indices start at zero. An empty vector gives
    // an array declared with zero elements.
    CSafeArray array(VT_R4, DWORD(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        array.PutElement(LONG(i), CVariant(values[i]));
    return CVariant(array);
}
} // namespace

// Ties the menu commands to the document. The handlers test their own conditions again, such as a
// running run or a window already open, so they do not depend on the menu entry being disabled.
void COrvanDoc::BindWindowCommands()
{
    OnCommand(ID_TRACK_SHOW_TABLE, [this] { ShowTrackTable(TRUE); });
    // Enabled by the document itself: the main frame would otherwise ask the
    // image view, which has no table of tracks to show.
    OnUpdateCommandUI(ID_TRACK_SHOW_TABLE, [](CCmdUI* ui) { ui->Enable(TRUE); });
    OnCommand(ID_TRACK_SPEED_HIST, [this] { OnSpeedHistogram(); });
    OnCommand(ID_TRACK_SPEED_CHART, [this] { OnSpeedChart(); });
    OnCommand(ID_TRACK_STOP_TABLE, [this] { OnStopTable(); });
    OnCommand(ID_TRACK_ADD_FILE, [this] { OnAddFile(); });
    OnCommand(ID_TRACK_IGOR, [this] { OnIgorExport(); });
    OnCommand(ID_TRACK_OPTIONS, [this] { OnOptions(); });
    OnCommand(ID_TRACK_OPTIONS_EX, [this] { OnOptionsEx(); });
    OnCommand(ID_TRACK_INFO, [this] { OnInfo(); });
    // Adding files and editing the file's comment change what a run writes.
    for (UINT id : {UINT(ID_TRACK_ADD_FILE), UINT(ID_TRACK_INFO)})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(!m_bRun); });
}

// ---- track table ----

void COrvanDoc::ShowTrackTable(BOOL open)
{
    // A document keeps one table. If a view of it exists, opening has nothing left to do, and
    // closing goes through its frame. The return after the first match also means that the list is
    // not walked further once a frame has been closed.
    for (CView* view : GetViews()) {
        if (!dynamic_cast<CGridView2*>(view))
            continue;
        if (!open) {
            if (CMDIChildWnd* frame = view->GetParentFrame())
                frame->close();
        }
        return;
    }
    if (!open)
        return;
    CDocTemplate* grid = TrackingHost().GetGridTemplate();
    if (!grid)
        return;
    CMDIChildWnd* frame = grid->CreateNewFrame(this);
    if (!frame)
        return;
    grid->InitialUpdateFrame(frame, this, TRUE);
    m_pChartTemplate = TrackingHost().GetChartTemplate(false);
}

void COrvanDoc::WriteTable(QByteArray& out, const QString& separator)
{
    // Collects the text in a stream first and then appends it, so whatever the caller already had
    // in out stays in front.
    std::ostringstream text;
    ExportTrackText(text, separator);
    out += QByteArray::fromStdString(text.str());
}

void COrvanDoc::ExportTrackText(std::ostream& out, const QString& separator)
{
    const int count = GetObjectCount();
    for (int i = 0; i < count; ++i) {
        // The heading is written only when there are several tracks, so a single track exports as
        // bare points. Numbers start at 1: index 0 becomes "Track Nr: 1".
        if (count > 1)
            out << "Track Nr: " << (i + 1) << std::endl;
        if (const CTrack* track = GetTrack(i))
            track->ExportPoints(out, separator);
    }
}

// ---- charts ----

CChartDoc* COrvanDoc::OpenChart(BOOL chart, const QString& title)
{
    // Form mode selects the template. The callers get a null pointer if any step fails, and must
    // then leave the chart alone.
    CDocTemplate* charts = TrackingHost().GetChartTemplate(m_bFormMode != FALSE);
    if (!charts)
        return nullptr;
    CDocument* doc = charts->CreateNewDocument();
    // A document of another type is useless here and is deleted at once, before anything refers to
    // it; deleting a null pointer does nothing.
    auto* chartDoc = dynamic_cast<CChartDoc*>(doc);
    if (!chartDoc) {
        delete doc;
        return nullptr;
    }
    // Remembered from here on, which blocks a second chart. The pointer does not own the document:
    // COrvanView resets it when the delete message names this document.
    m_pChart = chartDoc;
    chartDoc->m_bChart = chart;
    CMDIChildWnd* frame = charts->CreateNewFrame(chartDoc);
    if (!frame) {
        // By now m_pChart refers to the document, so it is closed through its own close call and
        // not simply deleted.
        chartDoc->OnCloseDocument();
        return nullptr;
    }
    // The window names the tracks it was made from and what it shows.
    const QString named = GetTitle().isEmpty() ? title : GetTitle() + QStringLiteral(" - ") + title;
    chartDoc->SetTitle(named);
    charts->InitialUpdateFrame(frame, chartDoc, TRUE);
    // Set a second time so that the name holds whatever the initial update did to the title.
    chartDoc->SetTitle(named);
    return chartDoc;
}

void COrvanDoc::OnSpeedHistogram()
{
    // The histogram and the speed chart share m_pChart, so an open chart of either kind makes both
    // commands do nothing.
    if (m_pChart)
        return;
    // The values are narrowed to float because the control is fed a float array. No data is no
    // obstacle: the histogram then opens with an empty array.
    std::vector<float> speeds;
    for (int i = 0; i < m_SpeedData.GetSize(); ++i)
        speeds.push_back(float(m_SpeedData.GetY(i)));
    CChartDoc* chart = OpenChart(FALSE, QStringLiteral("Speed Histogram"));
    if (!chart)
        return;
    if (_DZRHist* hist = chart->GetHistCtrl()) {
        hist->SetXTitle(QStringLiteral("Speed Distribution"));
        hist->SetData(FloatArray(speeds), 0);
        hist->SetBars(20);
    }
}

void COrvanDoc::OnSpeedChart()
{
    if (m_pChart)
        return;
    if (GetVisibleCount() == 0) {
        AfxMessageBox(kNoObjects, MB_OK);
        return;
    }
    // Falls back to the first track when none is current. The track is fetched before the chart is
    // opened, so a missing track leaves no empty window behind.
    const CTrack* track = GetTrack(CurrentOrFirst());
    if (!track)
        return;
    CChartDoc* chart = OpenChart(TRUE, QStringLiteral("Speed Chart"));
    if (!chart)
        return;
    _DZRChart* ctrl = chart->GetChartCtrl();
    if (!ctrl)
        return;
    const int n = track->GetPointCount();
    ctrl->Setxmin(0.0);
    // The x axis counts positions from zero: 5 points give the range 0 to 4. The y range below is
    // fixed and does not follow the values.
    ctrl->Setxmax(double(n - 1));
    ctrl->SetXType(0);
    ctrl->Setymin(0.0);
    ctrl->Setymax(10.0);
    ctrl->SetXTitle(QStringLiteral("Position"));
    ctrl->SetYTitle(QStringLiteral("Speed"));
    ctrl->AddCurve(QStringLiteral("SpeedVAP"), 0x0000FF);
    // Entry i holds the distance from point i-1 to point i. The first point has no predecessor and
    // keeps 0, so 4 points give 0, d(0,1), d(1,2), d(2,3), one value for each position on the
    // axis.
    std::vector<float> speeds(std::size_t(std::max(n, 0)), 0.0f);
    for (int i = 1; i < n; ++i)
        speeds[std::size_t(i)] = float(track->GetPointDistance(i - 1, i));
    ctrl->AddData(FloatArray(speeds), 0);
    chart->UpdateAllViews(nullptr);
}

void COrvanDoc::OnStopTable()
{
    // One stop table per document; COrvanView clears the pointer when that table's document is
    // deleted, and the command works again.
    if (m_pStopTable)
        return;
    if (GetVisibleCount() == 0) {
        AfxMessageBox(kNoObjects, MB_OK);
        return;
    }
    const CTrack* track = GetTrack(CurrentOrFirst());
    if (!track)
        return;
    // Checked before a document is created, so that no empty table appears.
    if (track->GetStopReactions().empty()) {
        AfxMessageBox(QStringLiteral("The selected track has no stop reactions"), MB_OK);
        return;
    }
    CDocTemplate* tables = TrackingHost().GetStopTableTemplate(m_bFormMode != FALSE);
    if (!tables)
        return;
    CDocument* doc = tables->CreateNewDocument();
    auto* table = dynamic_cast<CDataDoc*>(doc);
    if (!table) {
        delete doc;
        return;
    }
    m_pStopTable = table;
    // A table of this document's track: named by it, not by a count.
    if (auto* grid = dynamic_cast<CGridDoc2*>(table))
        grid->m_nTableMode = CGridDoc2::kTrackTableMode;
    // The table gets copies on the heap, so its rows do not point into the track's own list and
    // stay valid if that list changes.
    for (const CStopReaction& stop : track->GetStopReactions())
        table->AddObject(new CStopReaction(stop));
    CMDIChildWnd* frame = tables->CreateNewFrame(table);
    if (!frame) {
        table->OnCloseDocument();
        return;
    }
    const QString title = QStringLiteral("Table Stop Reactions");
    table->SetTitle(GetTitle().isEmpty() ? title : GetTitle() + QStringLiteral(" - ") + title);
    tables->InitialUpdateFrame(frame, table, TRUE);
    frame->setWindowIcon(QApplication::windowIcon());
}

// ---- adding track files ----

void COrvanDoc::OnAddFile()
{
    // Tracks must not be added while a run is writing to the same document.
    if (m_bRun)
        return;
    FileDialogRequest request;
    request.open = true;
    request.title = QStringLiteral("Add File");
    request.defaultExt = QStringLiteral("fow");
    request.filter = QStringLiteral("Track Files (*.fow) |*.fow||");
    // Several files may be picked at once, which is why the dialog fills a list of paths.
    request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT;
    QStringList paths;
    if (!ShowFileDialog(request, paths, QApplication::activeWindow()))
        return;
    // Overrides are stacked in Qt, so this one needs the matching restore at the end. The loop
    // below skips files with continue and never returns in between.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QString& path : paths) {
        // Each file is loaded into a temporary document that is gone at the end of the pass. Its
        // tracks are therefore assigned by value to new tracks of this document; keeping their
        // pointers would leave them dangling.
        COrvanDoc other;
        if (!other.OnOpenDocument(path))
            continue;
        // Size and version must equal this document's. A mismatch skips that file alone: of three
        // files with a wrong second one, the first and third are still added.
        if (other.m_nWidth != m_nWidth || other.m_nHeight != m_nHeight) {
            AfxMessageBox(QStringLiteral("Wrong File Size"), MB_OK);
            continue;
        }
        if (other.m_nVersion != m_nVersion) {
            AfxMessageBox(QStringLiteral("Wrong File Version"), MB_OK);
            continue;
        }
        for (int i = 0; i < other.GetObjectCount(); ++i)
            if (const CTrack* track = other.GetTrack(i))
                *AddNewTrack() = *track;
    }
    // Done once after all files, since the statistics cover the whole set of tracks.
    UpdateStatistics();
    UpdateAllViews(nullptr);
    SetModifiedFlag();
    QApplication::restoreOverrideCursor();
}

// ---- packed-file export ----

void COrvanDoc::OnIgorExport()
{
    if (GetObjectCount() == 0) {
        AfxMessageBox(QStringLiteral("No objects available !"), MB_OK);
        return;
    }
    // The file lands beside the track file; a document never saved has no
    // place for it.
    if (GetPathName().isEmpty()) {
        AfxMessageBox(QStringLiteral("Save the track file before exporting it."), MB_OK);
        return;
    }
    const QFileInfo file(GetPathName());
    // Only the last suffix is dropped: /data/run.1.fow gives /data/run.1. The writer receives the
    // path without an extension.
    const QString target = file.path() + QLatin1Char('/') + file.completeBaseName();
    // Only the program's own writer, by its full path.
    const QString library = TrackingHost().GetLibraryFolder() + QString::fromLatin1(kIgorLibraryName);
    // RTLD_NOW resolves the library's functions while loading, so an unresolved one fails here and
    // not in the middle of the export. RTLD_LOCAL keeps its symbols from serving libraries loaded
    // later.
    void* handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        AfxMessageBox(QStringLiteral("LoadLibrary with KalvoIGOR.dll failed"), MB_OK);
        return;
    }
    // The cast is unchecked: IgorWriteFunction has to match the signature in the library exactly,
    // and both sides must agree on the layout of CTrack.
    auto write = reinterpret_cast<IgorWriteFunction>(dlsym(handle, kIgorExportName));
    if (!write) {
        AfxMessageBox(QStringLiteral("KalvoIGOR.dll - WritePackedFile - Function not found!"), MB_OK);
        dlclose(handle);
        return;
    }
    // Only the first track is exported. The encoded path is a temporary that dies with this
    // statement, so the writer may use it during the call only.
    if (const CTrack* track = GetTrack(0))
        write(QFile::encodeName(target).constData(), track);
    // The function pointer is invalid from here on; each export loads the library anew.
    dlclose(handle);
}

// ---- options ----

void COrvanDoc::OnOptions()
{
    ITrackingHost& host = TrackingHost();
    CTrackOpt dlg(QApplication::activeWindow());
    // Kept unchanged beside the dialog's copy, so that the comparison after OK can tell whether
    // anything was edited. Cancel leaves the host and the document as they were.
    const sFolParams current = host.GetFolParams();
    dlg.m_Params = current;
    dlg.m_bProtocol = m_nProtocol;
    if (dlg.DoModal() != IDOK)
        return;
    if (dlg.m_Params != current)
        host.SetSettingsChanged();
    host.SetFolParams(dlg.m_Params);
    m_nProtocol = dlg.m_bProtocol;
    // The same run time is also handed over separately for the feature runs, so one entry in the
    // dialog serves both settings.
    host.SetFeatureRunTime(dlg.m_Params.FolParamRunTime);
}

void COrvanDoc::OnOptionsEx()
{
    // One dialog edits values from two parameter sets. Both are read in full first, so the fields
    // the dialog does not show are written back unchanged.
    ITrackingHost& host = TrackingHost();
    sFolParams params = host.GetFolParams();
    sFolLkPyrParams features = host.GetLkPyrParams();
    CTrackOptEx dlg(QApplication::activeWindow());
    dlg.m_nYShift = params.FolParamMaxYShift;
    dlg.m_fAccel = params.FolParamAccel;
    dlg.m_nPosCalc = params.FolParamPosCalc;
    dlg.m_dQuality = features.dQuality;
    dlg.m_dDistance = features.dMinDistance;
    if (dlg.DoModal() != IDOK)
        return;
    // The cast to WORD keeps 16 bits, so the dialog's values have to lie between 0 and 65535.
    params.FolParamMaxYShift = WORD(dlg.m_nYShift);
    params.FolParamAccel = dlg.m_fAccel;
    params.FolParamPosCalc = WORD(dlg.m_nPosCalc);
    features.dQuality = dlg.m_dQuality;
    features.dMinDistance = dlg.m_dDistance;
    host.SetFolParams(params);
    host.SetLkPyrParams(features);
    // Called after both sets are stored, with the calculation mode just chosen.
    host.ApplyPositionMode(dlg.m_nPosCalc);
}

void COrvanDoc::OnInfo()
{
    // The file information is not edited while a run is writing.
    if (m_bRun)
        return;
    CFileInfo dlg(QApplication::activeWindow());
    dlg.m_strComment = m_strTitle;
    dlg.m_nTracks = m_wTrackCount;
    dlg.m_strDate = m_strDate;
    dlg.m_strTime = m_strTime;
    if (dlg.DoModal() != IDOK)
        return;
    // The comment is the one value taken back; the track count, date and time are passed to the
    // dialog for display.
    m_strTitle = dlg.m_strComment;
}
