/*
 * Keeps a track document in step with its file, the application's profile and a running
 * measurement. Opening parses the file into a local content block and only then swaps it in
 * through TakeContent; saving writes the head and then the body from the same object list.
 * Serialize handles the body alone, so version and track count must be in the members before it
 * loads. Between BeginRun and EndRun, CanCloseFrame refuses to close and leaves the request for
 * EndRun to carry out. The last open failure and the source of the WHO thresholds are shared by
 * all documents.
 */
#include "tracking/windows/OrvanDoc.h"

#include "platform/archive/Archive.h"
#include "platform/archive/FileException.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/WinApp.h"
#include "platform/messages/WindowMessages.h"
#include "platform/strings/StringTable.h"
#include "tracking/tracks/Track.h"
#include "tracking/tracks/TrackContext.h"
#include "tracking/tracks/TrackFile.h"
#include "tracking/tracks/WhoThresholds.h"

#include <QApplication>
#include <QFile>
#include <QPointer>

#include <cmath>
#include <cstdlib>

IMPLEMENT_SERIAL(COrvanDoc, CGridDoc2, VERSIONABLE_SCHEMA | 2)

namespace {
// The colon is part of the name: "Tracking:" and "Tracking" are two different sections, and both
// are used.
const QString kTrackingColon = QStringLiteral("Tracking:");
const QString kEvaluation = QStringLiteral("Evaluation");
const QString kNotification = QStringLiteral("Notification:");
const QString kChart = QStringLiteral("Chart");
const QString kTrackingSection = QStringLiteral("Tracking");

// The limits are kept as "%f" texts and come back through a float.
double ReadLimit(CWinApp* app, const QString& key, double def)
{
    // The default takes the same way through text and float as a stored value, so 0.1 comes back
    // as about 0.1000000015 whether or not the key exists. Text that is not a number reads as 0.
    const QString text = app->GetProfileString(kTrackingColon, key, QString::asprintf("%f", def));
    return double(text.toFloat());
}

void WriteLimit(CWinApp* app, const QString& key, double value)
{
    app->WriteProfileString(kTrackingColon, key, QString::asprintf("%f", value));
}

// A static inside the function is built on first use, so it does not depend on the order in which
// static objects of other files are set up.
QString& OpenFailure()
{
    static QString reason;
    return reason;
}

std::function<const sWhoThresholds&()>& WhoSource()
{
    static std::function<const sWhoThresholds&()> source;
    return source;
}
} // namespace

COrvanDoc::COrvanDoc()
{
    m_nTableMode = 3;
    m_CircHist.SetBinCount(360);
    // A temporary head is stamped just to take its date and time for the new document.
    sTrackFileHead head;
    CTrackFile::Stamp(head);
    m_strDate = head.strDate;
    m_strTime = head.strTime;
    ReadSettings();
    BindCommands();
}

COrvanDoc::~COrvanDoc()
{
    WriteSettings();
    m_CircHist.Clear();
    m_SpeedData.RemoveAll();
    COrvanDoc::DeleteContents();
    static const UINT deleteDocument = RegisterWindowMessage(LoadStringResource(IDS_DELETE_DOCUMENT));
    // The class has two bases, so the pointer is turned into a CDocument* before it becomes a
    // number; a receiver must cast it back to that same type. The tracks are already deleted when
    // the message goes out.
    SendMessageToMainWindow(deleteDocument, 0, reinterpret_cast<LPARAM>(static_cast<CDocument*>(this)));
}

void COrvanDoc::ReadSettings()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // Each member's present value is passed as the default, so a missing key keeps the initial
    // value from the class. The cast to WORD keeps the low 16 bits: a stored -1 reads as 65535.
    m_nProtocol = int(WORD(app->GetProfileInt(kTrackingColon, QStringLiteral("Protocol:"), m_nProtocol)));
    m_Limits.dVCLHyper = ReadLimit(app, QStringLiteral("VCLHyper:"), m_Limits.dVCLHyper);
    m_Limits.dVSLHyper = ReadLimit(app, QStringLiteral("VSLHyper:"), m_Limits.dVSLHyper);
    m_Limits.nLinearityHyper = app->GetProfileInt(kTrackingColon, QStringLiteral("LinearityHyper:"), m_Limits.nLinearityHyper);
    m_Limits.dVCLTrans = ReadLimit(app, QStringLiteral("VCLTrans:"), m_Limits.dVCLTrans);
    m_Limits.dVSLTrans = ReadLimit(app, QStringLiteral("VSLTrans:"), m_Limits.dVSLTrans);
    m_Limits.nLinearityTrans = app->GetProfileInt(kTrackingColon, QStringLiteral("LinearityTrans:"), m_Limits.nLinearityTrans);
    m_wMinDist = WORD(app->GetProfileInt(kEvaluation, QStringLiteral("MinDist"), m_wMinDist));
    m_nStopReactThres = app->GetProfileInt(kEvaluation, QStringLiteral("StopReactThres"), m_nStopReactThres);
    m_nNotifyOn = app->GetProfileInt(kNotification, QStringLiteral("On:"), m_nNotifyOn);
    m_wNotifyStart = WORD(app->GetProfileInt(kNotification, QStringLiteral("Start:"), m_wNotifyStart));
    m_wNotifyStop = WORD(app->GetProfileInt(kNotification, QStringLiteral("Stop:"), m_wNotifyStop));
    m_wNotifyLpt = WORD(app->GetProfileInt(kNotification, QStringLiteral("Lpt:"), m_wNotifyLpt));
    m_nChartSwitch = int(WORD(app->GetProfileInt(kChart, QStringLiteral("ShowTracks"), m_nChartSwitch)));
    m_nTrackingMode = app->GetProfileInt(kTrackingSection, QStringLiteral("TrackingMode"), m_nTrackingMode);
    m_bManualMode = app->GetProfileInt(kTrackingSection, QStringLiteral("ManualMode"), m_bManualMode);
}

void COrvanDoc::WriteSettings()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    app->WriteProfileInt(kTrackingColon, QStringLiteral("Protocol:"), m_nProtocol);
    app->WriteProfileInt(kEvaluation, QStringLiteral("MinDist"), m_wMinDist);
    app->WriteProfileInt(kEvaluation, QStringLiteral("StopReactThres"), m_nStopReactThres);
    WriteLimit(app, QStringLiteral("VCLHyper:"), m_Limits.dVCLHyper);
    WriteLimit(app, QStringLiteral("VSLHyper:"), m_Limits.dVSLHyper);
    app->WriteProfileInt(kTrackingColon, QStringLiteral("LinearityHyper:"), m_Limits.nLinearityHyper);
    WriteLimit(app, QStringLiteral("VCLTrans:"), m_Limits.dVCLTrans);
    WriteLimit(app, QStringLiteral("VSLTrans:"), m_Limits.dVSLTrans);
    app->WriteProfileInt(kTrackingColon, QStringLiteral("LinearityTrans:"), m_Limits.nLinearityTrans);
    app->WriteProfileInt(kNotification, QStringLiteral("On:"), m_nNotifyOn);
    app->WriteProfileInt(kNotification, QStringLiteral("Start:"), m_wNotifyStart);
    app->WriteProfileInt(kNotification, QStringLiteral("Stop:"), m_wNotifyStop);
    app->WriteProfileInt(kNotification, QStringLiteral("Lpt:"), m_wNotifyLpt);
    app->WriteProfileInt(kChart, QStringLiteral("ShowTracks"), m_nChartSwitch);
    app->WriteProfileInt(kTrackingSection, QStringLiteral("TrackingMode"), m_nTrackingMode);
    app->WriteProfileInt(kTrackingSection, QStringLiteral("ManualMode"), m_bManualMode);
}

// ---- document ----

BOOL COrvanDoc::OnNewDocument()
{
    // Set anew because the document may still hold the version and picture size of a file opened
    // before.
    m_nVersion = CTrackFile::kCurrentVersion;
    m_nWidth = kNewWidth;
    m_nHeight = kNewHeight;
    return CGridDoc2::OnNewDocument();
}

void COrvanDoc::DeleteContents()
{
    // The histogram and speeds are derived from the tracks, so they are emptied together with
    // them.
    m_CircHist.Clear();
    m_SpeedData.RemoveAll();
    CGridDoc2::DeleteContents();
}

void COrvanDoc::WriteFowHeader(CArchive& ar)
{
    std::vector<CTrack*> tracks;
    for (int i = 0; i < GetObjectCount(); ++i)
        tracks.push_back(GetTrack(i));
    sTrackFileHead head;
    head.strDate = m_strDate;
    head.strTime = m_strTime;
    head.strTitle = m_strTitle;
    head.nWidth = m_nWidth;
    head.nHeight = m_nHeight;
    head.nVersion = m_nVersion;
    // The count comes from the track file's own rule for stored tracks, not from the list's
    // length, since it has to match what WriteBody puts behind the head.
    head.nTracks = CTrackFile::CountStoredTracks(tracks);
    CTrackFile::WriteHeader(ar, head);
}

int COrvanDoc::ReadFowHeader(CArchive& ar)
{
    sTrackFileHead head;
    // The version is only returned, not put into m_nVersion. A caller that goes on to load the
    // body through Serialize has to set that member itself, as ReadBody takes its layout from
    // there.
    const int version = CTrackFile::ReadHeader(ar, head);
    m_strDate = head.strDate;
    m_strTime = head.strTime;
    m_strTitle = head.strTitle;
    m_nWidth = head.nWidth;
    m_nHeight = head.nHeight;
    m_wTrackCount = WORD(head.nTracks);
    return version;
}

void COrvanDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        std::vector<CTrack*> tracks;
        // GetTrack gives null for an object that is not a CTrack, so the list can hold null
        // entries.
        for (int i = 0; i < GetObjectCount(); ++i)
            tracks.push_back(GetTrack(i));
        CTrackFile::WriteBody(ar, WORD(m_nFrameInterval), tracks);
        return;
    }
    sTrackFileContent content;
    // The document's interval goes in as the starting value, and whatever the content holds after
    // reading is taken back below.
    content.nFrameInterval = DWORD(m_nFrameInterval);
    CTrackFile::ReadBody(ar, m_nVersion, m_wTrackCount, m_nStopReactThres, content);
    // release() hands each track over to the document's object list; the content block no longer
    // owns it.
    for (auto& track : content.tracks)
        AddObject(track.release());
    m_nFrameInterval = int(content.nFrameInterval);
    m_nFrameCounter = content.nMaxPoints;
}

void COrvanDoc::TakeContent(sTrackFileContent& content)
{
    // This drops the present tracks, so it may run only once the new content is completely parsed.
    DeleteContents();
    m_strDate = content.head.strDate;
    m_strTime = content.head.strTime;
    m_strTitle = content.head.strTitle;
    m_nWidth = content.head.nWidth;
    m_nHeight = content.head.nHeight;
    m_nVersion = content.head.nVersion;
    m_wTrackCount = WORD(content.head.nTracks);
    m_nFrameInterval = int(content.nFrameInterval);
    m_nFrameCounter = content.nMaxPoints;
    for (auto& track : content.tracks)
        AddObject(track.release());
    // Must come last, because the statistics are worked out from the tracks just added.
    UpdateStatistics();
}

BOOL COrvanDoc::OnOpenDocument(const QString& path)
{
    m_strLastError.clear();
    // Both reasons are cleared up front, so they are empty after a successful open.
    OpenFailure().clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_strLastError = OpenFailure() = file.errorString();
        return FALSE;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        CArchive ar(&file, CArchive::load, path);
        // Reading fills only the local content. If it or Close throws, TakeContent is not reached
        // and the old tracks stay.
        sTrackFileContent content = CTrackFile::Read(ar, m_nStopReactThres, DWORD(m_nFrameInterval));
        ar.Close();
        TakeContent(content);
    } catch (const std::exception& e) {
        // Override cursors are stacked, so each way out has to take back exactly the one set
        // above.
        QApplication::restoreOverrideCursor();
        m_strLastError = QString::fromUtf8(e.what());
        if (m_strLastError.isEmpty())
            m_strLastError = QStringLiteral("The file is not a track file.");
        OpenFailure() = m_strLastError;
        return FALSE;
    }
    QApplication::restoreOverrideCursor();
    // The path only once the file is the document's; the recent files are
    // the opening command's business (a run's re-reading adds nothing).
    SetPathName(path, FALSE);
    return TRUE;
}

BOOL COrvanDoc::OnSaveDocument(const QString& path)
{
    // Hidden tracks are deleted from the document itself, not just left out of the file. This
    // comes before the head is written, so that head and body see the same list.
    RemoveHiddenTracks();
    try {
        // Written whole beside the file; a failure leaves the earlier one.
        CArchive ar(path, CArchive::store);
        WriteFowHeader(ar);
        Serialize(ar);
        // Closed inside the try so that an error raised here is reported as a failed save.
        ar.Close();
    } catch (const std::exception& e) {
        ReportSaveLoadException(path, e, true);
        return FALSE;
    }
    return TRUE;
}

BOOL COrvanDoc::CanCloseFrame(CMDIChildWnd* frame)
{
    // Clearing the flag asks the run to stop, but its code is still on the stack and uses the
    // document, so this close is refused and the frame remembered.
    if (m_bRun) {
        m_bRun = FALSE;
        m_bCloseRequested = true;
        m_pCloseFrame = frame;
        return FALSE;
    }
    // The flag is already 0 here, yet a run has not returned; a second close attempt ends up in
    // this branch.
    if (m_nRunDepth > 0) {
        m_bCloseRequested = true;
        m_pCloseFrame = frame;
        return FALSE;
    }
    return CGridDoc2::CanCloseFrame(frame);
}

const QString& COrvanDoc::LastOpenFailure()
{
    return OpenFailure();
}

void COrvanDoc::ClearLastOpenFailure()
{
    OpenFailure().clear();
}

void COrvanDoc::BeginRun()
{
    ++m_nRunDepth;
}

void COrvanDoc::EndRun()
{
    if (m_nRunDepth > 0)
        --m_nRunDepth;
    // With nested runs, going from depth 2 to 1 returns here; only the step from 1 to 0 closes the
    // frame.
    if (m_nRunDepth > 0 || !m_bCloseRequested)
        return;
    // The request is cleared before close(), which asks CanCloseFrame again and can take the
    // document down with it, so nothing may touch members afterwards. The QPointer is null if the
    // frame has gone meanwhile.
    m_bCloseRequested = false;
    const QPointer<CMDIChildWnd> frame = m_pCloseFrame;
    m_pCloseFrame = nullptr;
    if (frame)
        frame->close();
}

// ---- tracks ----

CTrack* COrvanDoc::GetTrack(int i) const
{
    return dynamic_cast<CTrack*>(GetObject(i));
}

CTrack* COrvanDoc::AddNewTrack()
{
    auto* track = new CTrack;
    // Until AddObject succeeds the track belongs to this function, which must delete it on
    // failure.
    try {
        AddObject(track);
    } catch (...) {
        delete track;
        throw;
    }
    return track;
}

void COrvanDoc::RemoveHiddenTracks()
{
    int i = 0;
    // The index stays put after a deletion, because the next object has moved into that place.
    while (i < GetObjectCount()) {
        if (GetObject(i)->m_bHidden)
            DeleteObject(i);
        else
            ++i;
    }
}

int COrvanDoc::HitTrack(int x, int y) const
{
    int best = -1;
    int bestDistance = 1000;
    for (int i = 0; i < GetObjectCount(); ++i) {
        const CTrack* track = GetTrack(i);
        if (!track || track->GetPointCount() == 0)
            continue;
        const C3DTrackElement2009& first = track->GetElement(0);
        const int d = std::abs(y - int(first.m_Y)) + std::abs(x - int(first.m_X));
        // The strict comparison keeps the earlier of two equally near tracks.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    // For a first point at (100, 50), a click at (104, 55) gives 5 + 4 = 9 and hits; (105, 55)
    // gives 10 and misses.
    return bestDistance < 10 ? best : -1;
}

int COrvanDoc::ClassificationScheme()
{
    CWinApp* app = AfxGetApp();
    const int scheme = app ? app->GetProfileInt(QStringLiteral("TrackClassification"), QStringLiteral("Type"), 0) : 0;
    return scheme == 3 ? 0 : scheme;
}

void COrvanDoc::ClassifyTracks(const sWhoThresholds& thresholds)
{
    const int scheme = ClassificationScheme();
    for (int i = 0; i < GetObjectCount(); ++i)
        if (CTrack* track = GetTrack(i))
            track->Classify(scheme, thresholds);
}

void COrvanDoc::MarkHyperactivation()
{
    // Works from the speeds stored in each track, so the tracks must have been evaluated before.
    for (int i = 0; i < GetObjectCount(); ++i)
        if (CTrack* track = GetTrack(i))
            track->m_nHyper = HyperactivationMark(track->m_dVCL, track->m_dVSL, track->GetLinearity(), m_Limits);
}

void COrvanDoc::SetWhoThresholdsSource(std::function<const sWhoThresholds&()> source)
{
    WhoSource() = std::move(source);
}

const sWhoThresholds& COrvanDoc::WhoThresholds()
{
    static const sWhoThresholds defaults;
    // The source's reference is passed straight on, so its block must outlive the call. An empty
    // function brings the defaults back.
    return WhoSource() ? WhoSource()() : defaults;
}

void COrvanDoc::ShowStatusText(const QString& text)
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(text);
}
