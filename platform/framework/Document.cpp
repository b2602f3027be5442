/*
 * Manages a document from loading to closing and links it to its views. Opening clears the old
 * contents and reads through Serialize; saving runs from DoFileSave to DoSave, which settles the
 * file name, and on to OnSaveDocument, which writes. Closing detaches the views, destroys their
 * frames, leaves the template and by default deletes the object. OnCloseDocument does not ask
 * about unsaved changes, so a caller that wants the question must call SaveModified first.
 */
#include "platform/framework/Document.h"

#include "platform/archive/Archive.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/OpenFailure.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "platform/msgbox/MessageBox.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::CDocument()
{
    BeginCommandMap();
    OnCommand(ID_FILE_CLOSE, [this] { OnFileClose(); });
    OnCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    OnCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
}

CDocument::~CDocument()
{
    // Views that still point here are left without a document.
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
    // Needed for a document deleted without OnCloseDocument; after a normal close RemoveDocument
    // has already set the pointer to null.
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const QString& title)
{
    m_strTitle = title;
    for (CView* view : m_views) {
        if (CMDIChildWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle();
    }
}

void CDocument::SetPathName(const QString& path, BOOL addToMRU)
{
    const QFileInfo info(path);
    m_strPathName = info.absoluteFilePath();
    SetTitle(info.fileName());
    if (addToMRU && AfxGetApp())
        AfxGetApp()->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* view)
{
    if (!view || std::ranges::find(m_views, view) != m_views.end())
        return;
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    const auto it = std::ranges::find(m_views, view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    // The loop runs over a copy, so an OnUpdate that adds or removes a view does not invalidate
    // it.
    const std::vector<CView*> views = m_views;
    for (CView* view : views) {
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
    }
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const QString& path)
{
    // The flag is cleared before reading, not after, so a Serialize that marks the document as
    // changed while loading keeps that mark. The path is left to the caller, which sets it once
    // opening has succeeded.
    DeleteContents();
    SetModifiedFlag(FALSE);
    try {
        CArchive ar(path, CArchive::load);
        Serialize(ar);
        ar.Close();
    } catch (const std::exception& e) {
        DeleteContents();
        const QString reason = OpenFailureReason(e);
        ReportOpenFailure(reason, QStringLiteral("Failed to open document.\n%1").arg(reason), MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const QString& path)
{
    // The archive writes a new file beside the old one and puts it in place
    // only when closing succeeds; a failure before leaves the old file.
    try {
        CArchive ar(path, CArchive::store);
        Serialize(ar);
        // This must be checked before Close, which would put the empty file in place of the old
        // one.
        if (ar.GetPosition() == 0)
            throw CArchiveException(CArchiveException::genericException, path,
                                    QStringLiteral("the document has nothing to store in this file; "
                                                   "the file was left as it was"));
        ar.Close();
    } catch (const std::exception& e) {
        AfxMessageBox(QStringLiteral("Failed to save document.\n%1").arg(QString::fromUtf8(e.what())),
                      MB_ICONEXCLAMATION);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Destroying frames or clearing the contents may lead back here; the flag makes such a nested
    // call return, so the document is not torn down or deleted twice.
    if (m_bClosing)
        return;
    m_bClosing = true;
    // Each frame is detached now and deleted once the event loop runs, so a
    // close that started inside a frame's own handler stays safe.
    const std::vector<CView*> views = m_views;
    // The frame is looked up while the view is still attached, and the view is detached before the
    // frame goes, so the closing view no longer points to this document.
    for (CView* view : views) {
        CMDIChildWnd* frame = view->GetParentFrame();
        RemoveView(view);
        if (frame)
            frame->DestroyFrame();
    }
    DeleteContents();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
    // Reset before the delete, since no member may be touched after it. A document with
    // m_bAutoDelete off lives on and can be closed again later. Callers must not use an
    // auto-deleted document once this method returns.
    m_bClosing = false;
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    QString name = m_strTitle;
    if (name.isEmpty())
        name = QStringLiteral("Untitled");
    switch (AfxMessageBox(QStringLiteral("Save changes to %1?").arg(name), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CMDIChildWnd* frame)
{
    // With views in frames A and B, closing A finds the view in B and agrees without asking;
    // closing B afterwards finds no other frame and asks. A document without views also goes on to
    // the question.
    for (CView* view : m_views) {
        if (view->GetParentFrame() != frame)
            return TRUE; // another frame keeps the document
    }
    return SaveModified();
}

BOOL CDocument::DoFileSave()
{
    // A document without a path, or whose file exists but cannot be written, goes to the name
    // prompt instead of failing. A path whose file has since vanished is simply written again.
    if (m_strPathName.isEmpty() || (QFileInfo::exists(m_strPathName) && !QFileInfo(m_strPathName).isWritable()))
        return DoSave(QString());
    return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(const QString& path, BOOL replace)
{
    QString newName = path;
    if (newName.isEmpty()) {
        newName = m_strPathName.isEmpty() ? m_strTitle : m_strPathName;
        if (!AfxGetApp() || !AfxGetApp()->DoPromptFileName(newName, QStringLiteral("Save As"), false, m_pDocTemplate))
            return FALSE;
    }
    // Must be read before the attempt, because afterwards a file made by the failed save could not
    // be told from one that was there before.
    const bool existed = QFileInfo::exists(newName);
    if (!OnSaveDocument(newName)) {
        // A file that this attempt created is not left half-written.
        if (!existed)
            QFile::remove(newName);
        return FALSE;
    }
    if (replace)
        SetPathName(newName);
    return TRUE;
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    OnCloseDocument();
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI)
{
    if (DispatchCommandMap(nID, nCode, pCmdUI))
        return TRUE;
    return ForwardCommand(m_pDocTemplate, nID, nCode, pCmdUI);
}
