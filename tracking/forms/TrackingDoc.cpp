/*
 * Passes opening and saving on to the tracking document of the form, which is found through the
 * first view. The save commands are enabled only while such a document exists. Closing is put off
 * while the form reports a run, by asking the run to stop and trying again on a timer.
 */
#include "tracking/forms/TrackingDoc.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/msgbox/MessageBox.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/forms/TrackingFormBase.h"

#include <QTimer>

IMPLEMENT_DYNCREATE(CTrackingDoc, CDocument)

namespace {

constexpr int kClosePollMs = 50;

} // namespace

CTrackingDoc::CTrackingDoc()
{
    BeginCommandMap();
    OnUpdateCommandUIRange(ID_FILE_SAVE, ID_FILE_SAVE_AS, [this](CCmdUI* cmdUI) {
        const CTrackingFormBase* form = GetForm();
        cmdUI->Enable(form && form->GetTrackingDocument());
    });
}

CTrackingFormBase* CTrackingDoc::GetForm() const
{
    return dynamic_cast<CTrackingFormBase*>(GetFirstView());
}

BOOL CTrackingDoc::OnOpenDocument(const QString& path)
{
    if (!CDocument::OnOpenDocument(path))
        return FALSE;
    CTrackingFormBase* form = GetForm();
    COrvanDoc* tracks = form ? form->GetTrackingDocument() : nullptr;
    if (!tracks)
        return TRUE;
    // A failed read is reported but does not fail the opening, so the form stays usable with its
    // frame.
    if (!tracks->OnOpenDocument(path))
        AfxMessageBox(QStringLiteral("%1\n%2").arg(path, tracks->GetLastError()), MB_ICONEXCLAMATION);
    // The track view and the table show what the document holds now.
    tracks->UpdateAllViews(nullptr);
    return TRUE;
}

BOOL CTrackingDoc::OnSaveDocument(const QString& path)
{
    CTrackingFormBase* form = GetForm();
    COrvanDoc* tracks = form ? form->GetTrackingDocument() : nullptr;
    if (!tracks)
        return CDocument::OnSaveDocument(path); // stores nothing: refused
    // The path is taken over only after a successful save; a failed one leaves the tracking
    // document with its old path.
    if (!tracks->OnSaveDocument(path))
        return FALSE;
    // A run of the form writes to its tracking document's path.
    tracks->SetPathName(path, FALSE);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CTrackingDoc::CanCloseFrame(CMDIChildWnd* frame)
{
    if (const CTrackingFormBase* form = GetForm(); form && form->IsRunBusy())
        return FALSE;
    return CDocument::CanCloseFrame(frame);
}

void CTrackingDoc::OnCloseDocument()
{
    // The form and its tracking document must outlive a run on the stack.
    if (CTrackingFormBase* form = GetForm(); form && form->IsRunBusy()) {
        // Clearing the flag only requests the stop. The close still waits until IsRunBusy is
        // false, which includes the form's own busy count.
        if (COrvanDoc* tracks = form->GetTrackingDocument())
            tracks->m_bRun = FALSE;
        // The retry comes from the event loop, so the run's calls can return in between.
        QTimer::singleShot(kClosePollMs, [this] { OnCloseDocument(); });
        return;
    }
    CDocument::OnCloseDocument();
}
