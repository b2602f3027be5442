/*
 * Sets up a form with a track view, a table view and video buttons, and turns its commands into
 * actions on the tracking document and the video grabber. The constructor creates the controls and
 * binds the commands; the initial update lays them out and attaches both views to the tracking
 * document. A start first goes through PrepareStart, which checks the video and sets the track
 * path. The frame buttons share one routine that sets a grabber parameter and then grabs a
 * picture.
 */
#include "tracking/forms/TrackingForm.h"

#include "capture/FGBoard.h"
#include "capture/FGParamId.h"
#include "data/windows/GridView2.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/framework/WinApp.h"
#include "platform/messages/MessageMap.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/windows/OrvanView.h"
#include "tracking/windows/RunServices.h"
#include "tracking/windows/TipDelays.h"
#include "tracking/windows/TrackingHost.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

IMPLEMENT_DYNCREATE(CTrackingForm, CTrackingFormBase)

namespace {

// The form's own controls as designed; they follow its size in proportion.
const QRect kTrackFrame(8, 56, 372, 260);
const QRect kTableFrame(8, 324, 372, 228);
const QRect kFirstButton(388, 364, 40, 32);
const QRect kLastButton(436, 364, 40, 32);
const QRect kLoadVideoButton(484, 364, 100, 32);
const QRect kCountField(600, 366, 172, 28);

constexpr UINT kStartCommand = COrvanDoc::ID_TRACK_START;
const QString kTrackFilter = QStringLiteral("Track File(*.fow) |*.fow||");

} // namespace

CTrackingForm::CTrackingForm() : CTrackingFormBase(IDD)
{
    AddCommonControls(kTrackFrame, kTableFrame, kCountField);
    m_pFirst = AddControl(new QPushButton, IDC_FIRST_FRAME, kFirstButton);
    m_pLast = AddControl(new QPushButton, IDC_LAST_FRAME, kLastButton);
    m_pLoadVideo = AddControl(new QPushButton(QStringLiteral("Load Video")), IDC_LOAD_VIDEO, kLoadVideoButton);
    // The table view stays hidden and without a document until PlaceTrackingView attaches and
    // shows it.
    m_pTableView = new CGridView2;
    m_pTableView->setParent(this);
    m_pTableView->hide();
    m_pTableView->m_bEmbedded = TRUE;

    connect(m_pFirst, &QPushButton::clicked, this, [this] { OnFirstFrame(); });
    connect(m_pLast, &QPushButton::clicked, this, [this] { OnLastFrame(); });
    connect(m_pLoadVideo, &QPushButton::clicked, this, [this] { OnLoadVideo(); });
    OnCommand(ID_START_MEASUREMENT, [this] { OnStart(); });
    OnCommand(ID_NEW_TRACK_FILE, [this] { OnNewFile(); });
    OnCommand(ID_LOAD_TRACK_FILE, [this] { OnLoadFile(); });
    OnCommand(ID_SHOW_STOP_TABLE, [this] {
        // The tracking document is null once OnDestroy has run, so commands arriving later do
        // nothing.
        if (m_pTrackDoc)
            m_pTrackDoc->ExecuteCommand(COrvanDoc::ID_TRACK_STOP_TABLE);
    });
    // The buttons are bound a second time by id, so a command message reaches the same handlers as
    // a click.
    OnCommand(IDC_FIRST_FRAME, [this] { OnFirstFrame(); });
    OnCommand(IDC_LAST_FRAME, [this] { OnLastFrame(); });
    OnCommand(IDC_LOAD_VIDEO, [this] { OnLoadVideo(); });
    // A window message registered by text has the same number for everyone who registers that
    // text, so a sender needs only the same string.
    BindMessage(this, RegisterWindowMessage(LoadStringResource(IDS_OPEN_TRACK_WND)), [this](WPARAM, LPARAM) {
        OnOpenTrackWnd();
        return LRESULT(0);
    });
}

void CTrackingForm::OnInitialUpdate()
{
    // The frame buttons' tips, while the tooltip switch is on.
    if (m_bTipActive) {
        m_pFirst->setToolTip(QStringLiteral("MoveTo First Frame"));
        m_pLast->setToolTip(QStringLiteral("MoveTo Last Frame"));
        for (QPushButton* button : {m_pFirst, m_pLast})
            SetTipDelays(button, kTipDelayMs, kTipShowMs);
    }
    m_pTitle->setText(QStringLiteral("- Torvex Tracking System -"));
    CTrackingFormBase::OnInitialUpdate();
    // The layout must come before StyleTitle, which takes the font size from the title's current
    // height.
    LayOutControls();
    PlaceTrackingView(m_pTrackView, IDC_TRACK_FRAME, QStringLiteral("Tracks"));
    PlaceTrackingView(m_pTableView, IDC_TABLE_FRAME, QStringLiteral("Table"));
    StyleTitle(QStringLiteral("- Torvex Tracking System -"));
    m_pFirst->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    m_pLast->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
}

QString CTrackingForm::DefaultTrackFileName()
{
    // The number is fixed at 0 and no separator is added, so the folder has to end with its own:
    // "tracks/" gives "tracks/0.fow".
    return QString::asprintf("%s%d.fow", qPrintable(TrackingHost().GetTrackFolder()), 0);
}

void CTrackingForm::OnStart()
{
    // The guard lives until the handler returns, so it spans both the preparation and the command.
    const sBusy busy(*this);
    if (PrepareStart())
        m_pTrackDoc->ExecuteCommand(kStartCommand);
}

void CTrackingForm::OnNewFile()
{
    CFileDialog dlg(false, QStringLiteral("fow"), DefaultTrackFileName(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    kTrackFilter, this);
    dlg.m_ofn.lpstrTitle = QStringLiteral("Create New File");
    // The document is tested after the dialog, because the dialog runs an event loop in which the
    // form may be taken down.
    if (dlg.DoModal() != IDOK || !m_pTrackDoc)
        return;
    // Cancel in the save question keeps the tracks the user did not save.
    if (!m_pTrackDoc->SaveModified())
        return;
    const QString path = dlg.GetPathName();
    // Both documents need the new path: PrepareStart copies the form document's path to the
    // tracking document, so a path set only there would be replaced at the next start.
    if (CDocument* formDoc = GetDocument())
        formDoc->SetPathName(path, FALSE);
    m_pTrackDoc->SetPathName(path, FALSE);
    m_pTrackDoc->DeleteContents();
    m_pTrackDoc->UpdateAllViews(nullptr);
}

void CTrackingForm::OnLoadFile()
{
    CFileDialog dlg(true, QStringLiteral("fow"), DefaultTrackFileName(), OFN_HIDEREADONLY, kTrackFilter, this);
    dlg.m_ofn.lpstrTitle = QStringLiteral("Open File");
    if (dlg.DoModal() != IDOK || !m_pTrackDoc)
        return;
    const QString path = dlg.GetPathName();
    if (!m_pTrackDoc->OnOpenDocument(path))
        AfxMessageBox(QStringLiteral("%1\n%2").arg(path, m_pTrackDoc->GetLastError()), MB_ICONEXCLAMATION);
    // The views are updated after a failed read too, as the contents may have changed by then.
    m_pTrackDoc->UpdateAllViews(nullptr);
}

void CTrackingForm::ShowFrameOfFile(long parameter, long value)
{
    // The grabber is used without a test here; callers must have checked that it exists and is
    // initialised.
    FGBoard* grabber = COrvanDoc::RunServices().GetGrabber();
    // The parameter has to be set before the snapshot, or the picture grabbed would still be the
    // previous one.
    grabber->SetParameter(parameter, value);
    grabber->Snapshot(1);
    grabber->UpDateScreen();
    if (QWidget* live = grabber->GetWnd())
        live->update();
}

void CTrackingForm::OnFirstFrame()
{
    FGBoard* grabber = COrvanDoc::RunServices().GetGrabber();
    if (!grabber || !grabber->IsInit() || grabber->m_bPlayback)
        return;
    ShowFrameOfFile(FGPARAM_JUMP_TO_FRAME, 0);
}

void CTrackingForm::OnLastFrame()
{
    FGBoard* grabber = COrvanDoc::RunServices().GetGrabber();
    if (!grabber || !grabber->IsInit())
        return;
    // Frames count from 0, so a file of 250 frames ends at frame 249.
    const long frames = grabber->GetParameter(FGPARAM_FRAME_COUNT);
    if (grabber->m_bPlayback)
        return;
    // A file without frames has no last frame to jump to: the first.
    ShowFrameOfFile(FGPARAM_JUMP_TO_FRAME, std::max(0L, frames - 1));
}

void CTrackingForm::OnLoadVideo()
{
    FGBoard* grabber = COrvanDoc::RunServices().GetGrabber();
    if (!grabber || !grabber->IsInit() || grabber->m_bPlayback)
        return;
    // Loading uses the same steps as a jump, so a picture is grabbed and the live window repainted
    // right after it.
    ShowFrameOfFile(FGPARAM_LOAD_VIDEO_FILE, 0);
}

void CTrackingForm::OnOpenTrackWnd()
{
    if (!m_pTrackDoc || m_pTrackDoc->GetPathName().isEmpty())
        return;
    if (CWinApp* app = AfxGetApp())
        app->OpenDocumentFile(m_pTrackDoc->GetPathName());
}

void CTrackingForm::OnDestroy()
{
    // Only the pointer is cleared here; the base class detaches and deletes the view through its
    // list of framed views.
    m_pTableView = nullptr;
    CTrackingFormBase::OnDestroy();
}
