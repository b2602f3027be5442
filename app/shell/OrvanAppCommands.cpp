// The application's own commands: the Video menu on the one video document,
// Measure > New, File > Open Database, System > Options and Help > About.
#include "app/shell/OrvanApp.h"

#include "analysis/linedata/windows/LineDataDoc.h"
#include "app/shell/AboutDlg.h"
#include "app/shell/CommandIds.h"
#include "app/shell/DIBMultiDocTemplate.h"
#include "app/shell/MainFrame.h"
#include "image/windows/DIBDoc.h"
#include "image/windows/DIBView.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/SampleDialogs.h"
#include "platform/framework/View.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "platform/util/CaptureCursor.h"
#include "platform/util/PathUtils.h"

#include <QFileInfo>

namespace {

// Answers of the method selection.
constexpr int kMethodMeasurement = 1;
constexpr int kMethodTracking = 5;
// This answer leads to the main frame's sequence control and asks for no file name; the other two
// go on to StartNewFile.
constexpr int kMethodSequence = 6;

const QString kTrackFilter = QStringLiteral("Track File(*.fow) |*.fow||");
const QString kMeasurementFilter = QStringLiteral("Video Measurement File(*.cht) |*.cht||");

// Null when the document is null, of another class or not flagged, so callers can pass the result
// of a lookup without checking it first.
CDIBDoc* FlaggedImageDocument(CDocument* doc)
{
    auto* image = dynamic_cast<CDIBDoc*>(doc);
    return image && image->IsVideoDocument() ? image : nullptr;
}

} // namespace

// The handlers capture this, so the map must not be used after the application object is gone.
// Video options, Measure > New, System > Options and About get no update handler here, so nothing
// in this map disables them.
void COrvanApp::BuildCommandMap()
{
    BeginCommandMap();
    OnCommand(ID_INIT_VIDEO, [this] { OnInitVideo(); });
    OnUpdateCommandUI(ID_INIT_VIDEO, [this](CCmdUI* ui) { OnUpdateInitVideo(ui); });
    OnCommand(ID_VIDEO_OPTIONS, [this] { OnVideoOptions(); });
    OnCommand(ID_SNAPSHOT, [this] { OnSnapshot(); });
    OnUpdateCommandUI(ID_SNAPSHOT, [this](CCmdUI* ui) { OnUpdateSnapshot(ui); });
    OnCommand(ID_LIVE_VIDEO, [this] { OnLiveVideo(); });
    OnUpdateCommandUI(ID_LIVE_VIDEO, [this](CCmdUI* ui) { OnUpdateLiveVideo(ui); });
    OnCommand(ID_RECORD_VIDEO, [this] { OnRecordVideo(); });
    OnUpdateCommandUI(ID_RECORD_VIDEO, [this](CCmdUI* ui) { OnUpdateRecordVideo(ui); });
    OnCommand(ID_OPEN_DATABASE, [this] { OnOpenDatabase(); });
    OnUpdateCommandUI(ID_OPEN_DATABASE, [this](CCmdUI* ui) { OnUpdateOpenDatabase(ui); });
    OnCommand(ID_START_MEASUREMENT, [this] { OnStartMeasurement(); });
    OnCommand(ID_SYSTEM_OPTIONS, [this] { OnSystemOptions(); });
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
}

CDIBDoc* COrvanApp::FirstVideoDocument(const CDocTemplate* imageTemplate)
{
    if (!imageTemplate)
        return nullptr;
    for (CDocument* doc : imageTemplate->GetDocuments()) {
        if (CDIBDoc* video = FlaggedImageDocument(doc))
            return video;
    }
    return nullptr;
}

CDIBDoc* COrvanApp::GetVideoDocument() const
{
    if (CDIBDoc* video = FirstVideoDocument(m_pImageTemplate))
        return video;
    // An open database ends the search: when its document is missing or not flagged the result is
    // null, and the image view is not asked.
    if (IDatabaseDocument* db = GetDatabaseDocument())
        return FlaggedImageDocument(db->GetTotalVideoDoc());
    CView* view = GetImageView();
    return view ? FlaggedImageDocument(view->GetDocument()) : nullptr;
}

// ---- video ----

void COrvanApp::OnUpdateInitVideo(CCmdUI* pCmdUI)
{
    // In window mode 0 the command also needs an open tracking form document, because there the
    // form is what runs the video; in other modes an idle grabber is enough.
    const bool free = !m_pGrabber->IsInit();
    if (m_nWindowMode == 0)
        pCmdUI->Enable(free && m_pTrackingFormTemplate && m_pTrackingFormTemplate->GetFirstDocument());
    else
        pCmdUI->Enable(free);
}

// The first taker wins: the database's container view, then the tracking form, and only without
// both a new image document made here. A database without a container view falls through to the
// form.
void COrvanApp::OnInitVideo()
{
    // The database's container view and the tracking form run their own
    // video.
    if (IDatabaseDocument* db = GetDatabaseDocument()) {
        if (CView* total = db->GetTotalView()) {
            total->OnCmdMsg(ID_INIT_VIDEO, CN_COMMAND, nullptr);
            return;
        }
    }
    if (CView* form = GetTrackingForm()) {
        form->OnCmdMsg(ID_INIT_VIDEO, CN_COMMAND, nullptr);
        return;
    }
    // Keeps the rule of one video document: while a flagged one is open, a second call does
    // nothing.
    if (!m_pImageTemplate || FirstVideoDocument(m_pImageTemplate))
        return;
    CDocument* created = m_pImageTemplate->CreateNewDocument();
    auto* doc = dynamic_cast<CDIBDoc*>(created);
    if (!doc) {
        // The failed cast covers both a null result and a document of another class; only the
        // latter exists and has to be closed.
        if (created)
            created->OnCloseDocument();
        return;
    }
    // The view is created along with the frame, so GetFirstView has to come after CreateNewFrame.
    CMDIChildWnd* frame = m_pImageTemplate->CreateNewFrame(doc);
    auto* view = dynamic_cast<CDIBView*>(doc->GetFirstView());
    // The order matters: the tests stop at the first failure, so the grabber is started only when
    // frame, view and video image are all there.
    if (!frame || !view || !doc->InitVideoImage() || !view->InitGrabber()) {
        // The grabber told the user why; no window is left.
        doc->OnCloseDocument();
        return;
    }
    // Runs only after every step above has succeeded, so a failed start never gets this far with
    // its window.
    m_pImageTemplate->InitialUpdateFrame(frame, doc, TRUE);
    // The profile goes to the grabber after InitGrabber has succeeded. An empty name sends nothing
    // and leaves the grabber's own setting.
    const QString profile = m_Profiles.m_Profiles.Current().m_strFGProfile;
    if (!profile.isEmpty())
        m_pGrabber->SetParameterString(FG_PARAM_PROFILE_NAME, profile);
}

void COrvanApp::OnVideoOptions()
{
    // The pointer is used without a null check, as in the other video handlers: SetGrabber
    // replaces null with a default that does nothing.
    m_pGrabber->StartDlg(GetMainFrame());
}

void COrvanApp::OnUpdateSnapshot(CCmdUI* pCmdUI)
{
    const bool init = m_pGrabber->IsInit();
    pCmdUI->Enable(init);
    // Once the grabber is initialised, exactly one of Snapshot and Live Video carries the check
    // mark, since both handlers read the same mode. Before that neither does, and the mode is not
    // asked for.
    pCmdUI->SetCheck(init && m_pGrabber->IsSnapshotMode() ? 1 : 0);
}

void COrvanApp::OnSnapshot()
{
    // The extended image views redraw their tracks on this notice, with or
    // without a video document.
    if (CMDIFrameWnd* frame = GetMainFrame())
        SendMessageToDescendants(frame, RegisterWindowMessage(LoadStringResource(IDS_ORVANDOC_CHANGED)), 0, 0);
    if (CDIBDoc* doc = GetVideoDocument())
        doc->Snapshot(1);
}

void COrvanApp::OnUpdateLiveVideo(CCmdUI* pCmdUI)
{
    const bool init = m_pGrabber->IsInit();
    pCmdUI->Enable(init);
    pCmdUI->SetCheck(init && !m_pGrabber->IsSnapshotMode() ? 1 : 0);
}

void COrvanApp::OnLiveVideo()
{
    // The menu item depends on the grabber alone, so the command can arrive while no video
    // document exists; it then has no effect.
    if (CDIBDoc* doc = GetVideoDocument())
        doc->ContinuousGrab();
}

void COrvanApp::OnUpdateRecordVideo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pGrabber->IsInit());
}

void COrvanApp::OnRecordVideo()
{
    m_pGrabber->CaptureSequence();
}

// ---- database ----

void COrvanApp::OnUpdateOpenDatabase(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pDatabaseTemplate && !m_pDatabaseTemplate->GetFirstDocument());
}

void COrvanApp::OnOpenDatabase()
{
    // Repeats the condition of the update handler, so a call that does not come through the menu
    // cannot open a second database.
    if (!m_pDatabaseTemplate || m_pDatabaseTemplate->GetFirstDocument())
        return;
    const CCaptureCursor wait;
    CDocument* doc = m_pDatabaseTemplate->OpenDocumentFile(QString());
    if (!doc) {
        AfxMessageBox(LoadStringResource(IDS_CANNOT_OPEN_FILE));
        return;
    }
    // Replaces the document's title with the template's document name; when the template has none,
    // the title stays as it is.
    QString title;
    if (m_pDatabaseTemplate->GetDocString(title, CDocTemplate::docName))
        doc->SetTitle(title);
    if (CMainFrame* frame = GetMainFrameWnd())
        frame->ShowDatabaseView();
}

// ---- Measure > New ----

void COrvanApp::OnStartMeasurement()
{
    // The track file of the active window starts its run; one open behind
    // other windows is never touched, New then makes a new one.
    if (CDocument* tracking = GetActiveTrackingDocument()) {
        tracking->OnCmdMsg(ID_TRACKING_START, CN_COMMAND, nullptr);
        return;
    }
    // Window mode 0 works through the tracking form and never asks for a method; the other modes
    // let the user choose.
    if (m_nWindowMode == 0) {
        StartTrackingForm();
        return;
    }
    const int method = GetSampleDialogs().SelectMethod(GetMainFrame());
    if (method == kMethodSequence) {
        if (CMainFrame* frame = GetMainFrameWnd())
            frame->OpenSequenceControl();
        return;
    }
    // Any answer other than 1, 5 or 6 starts nothing.
    if (method == kMethodTracking || method == kMethodMeasurement)
        StartNewFile(method);
}

void COrvanApp::StartTrackingForm()
{
    if (!m_pTrackingFormTemplate)
        return;
    // A form that is already open handles the command itself, so no second form is made and no
    // file is asked for here.
    if (CDocument* formDoc = m_pTrackingFormTemplate->GetFirstDocument()) {
        if (CView* form = formDoc->GetFirstView())
            form->OnCmdMsg(ID_START_MEASUREMENT, CN_COMMAND, nullptr);
        return;
    }
    // This is an open dialog with a create prompt, so the user may pick an existing track file or
    // name a new one.
    CFileDialog dialog(true, QStringLiteral("fow"), QStringLiteral("Track1.fow"), OFN_HIDEREADONLY | OFN_CREATEPROMPT,
                       kTrackFilter, GetMainFrame());
    dialog.m_ofn.lpstrInitialDir = GetTrackFolder();
    if (dialog.DoModal() != IDOK)
        return;
    const QString path = dialog.GetPathName();
    // The chosen folder becomes the track folder, where the next dialog starts: "D:/runs/a.fow"
    // gives "D:/runs/". It is kept even if creating the document or frame fails below.
    m_strTrackFolder = AddTrailingBackslash(QFileInfo(path).absolutePath());
    CDocument* doc = m_pTrackingFormTemplate->CreateNewDocument();
    if (!doc)
        return;
    doc->SetPathName(path, FALSE);
    CMDIChildWnd* frame = m_pTrackingFormTemplate->CreateNewFrame(doc);
    if (!frame) {
        // Without a frame there is no window through which the document could be closed later, so
        // it is closed here.
        doc->OnCloseDocument();
        return;
    }
    m_pTrackingFormTemplate->InitialUpdateFrame(frame, doc, TRUE);
    // The file is read only after the views have had their initial update. A new name skips this
    // step and leaves an empty document that already carries its path.
    if (QFileInfo::exists(path))
        doc->OnOpenDocument(path);
}

// Expects 5 or 1, which the caller has checked; anything but 5 would be treated as a measurement.
void COrvanApp::StartNewFile(int method)
{
    const bool tracking = method == kMethodTracking;
    // A measurement typed without an extension is a chart file: with "fow"
    // File > Open would hand it to the tracking template.
    CFileDialog dialog(false, tracking ? QStringLiteral("fow") : QStringLiteral("cht"), QString(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, tracking ? kTrackFilter : kMeasurementFilter,
                       GetMainFrame());
    dialog.m_ofn.lpstrTitle = QStringLiteral("Open New File");
    if (dialog.DoModal() != IDOK)
        return;
    const QString path = dialog.GetPathName();
    const CCaptureCursor wait;
    if (tracking) {
        if (!m_pTrackingTemplate)
            return;
        // The document is created without a path and named afterwards, so an existing file the
        // user agreed to overwrite is not loaded.
        if (CDocument* doc = m_pTrackingTemplate->OpenDocumentFile(QString()))
            doc->SetPathName(path, FALSE);
        return;
    }
    CDocTemplate* lineData = m_SRC.GetTemplate(3);
    if (!lineData)
        return;
    CDocument* created = lineData->CreateNewDocument();
    // Template 3 is expected to make line-data documents; one of another class is closed again and
    // nothing starts.
    auto* doc = dynamic_cast<CLineDataDoc*>(created);
    if (!doc) {
        if (created)
            created->OnCloseDocument();
        return;
    }
    doc->SetPathName(path, FALSE);
    // The source must be set before ConfigureMeasurement runs, so that the document has its engine
    // and templates by then.
    doc->SetSource(1, m_pLineDataEngine, m_SRC.GetTemplate(0), m_pImageTemplate);
    // Not configured: neither the document nor a window of it stays.
    int configured = 0;
    // An exception must not leave a half-configured document open: it is closed, then the same
    // exception goes on to the caller.
    try {
        configured = doc->ConfigureMeasurement();
    } catch (...) {
        doc->OnCloseDocument();
        throw;
    }
    // Only 1 keeps the document; 0 and every other value close it.
    if (configured != 1)
        doc->OnCloseDocument();
}

// ---- System > Options, Help > About ----

void COrvanApp::OnSystemOptions()
{
    // The dialog edits this copy, so leaving it without acceptance changes no member.
    SystemOptionsValues values;
    values.trackFolder = GetTrackFolder();
    values.imageFolder = GetImageFolder();
    values.windowMode = m_nWindowMode != 0;
    values.automaticThreshold = m_bAutoThreshold != 0;
    if (!GetSampleDialogs().EditSystemOptions(GetMainFrame(), values))
        return;
    // A mode the dialog left on keeps its value.
    if (values.windowMode != (m_nWindowMode != 0))
        m_nWindowMode = values.windowMode ? 1 : 0;
    // The dialog knows only on and off. A stored 2 left on stays 2, switched off it becomes 0, and
    // a 0 switched on becomes 1.
    if (values.automaticThreshold != (m_bAutoThreshold != 0))
        m_bAutoThreshold = values.automaticThreshold ? 1 : 0;
    m_strTrackFolder = values.trackFolder;
    m_strImageFolder = values.imageFolder;
    // Restores the rule that a folder ends in '/' unless it is empty. An empty one is skipped, so
    // no folder is created for it and it stays empty.
    for (QString* folder : {&m_strTrackFolder, &m_strImageFolder}) {
        if (folder->isEmpty())
            continue;
        MakeFolder(*folder);
        *folder = AddTrailingBackslash(*folder);
    }
}

void COrvanApp::OnAppAbout()
{
    CAboutDlg about(GetMainFrame());
    about.DoModal();
}
