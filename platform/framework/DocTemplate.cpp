/*
 * Creates a document, its frame and its view from runtime classes and tracks the open documents.
 * OpenDocumentFile drives the work: CreateNewDocument lists the document, CreateNewFrame ties it
 * to a view and a window, the document then loads or starts empty, and InitialUpdateFrame fills
 * and shows the window. AddDocument and RemoveDocument change m_docs and the document's
 * m_pDocTemplate together. Documents delete themselves on closing by default, so a document must
 * leave the list before it is gone.
 */
#include "platform/framework/DocTemplate.h"

#include "platform/framework/Document.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/OpenFailure.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "platform/msgbox/MessageBox.h"

#include <QFileInfo>

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

namespace {
// Creates an object of the runtime class and hands it to the caller, who then owns it. A null
// class gives null; an object that is not a T is destroyed by the unique_ptr on return.
template <class T>
T* CreateAs(const CRuntimeClass* cls)
{
    if (!cls)
        return nullptr;
    std::unique_ptr<CObject> object = cls->CreateObject();
    T* typed = dynamic_cast<T*>(object.get());
    if (typed)
        object.release();
    return typed;
}

bool SamePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a), fb(b);
    // canonicalFilePath resolves links and "..", but is empty for a file that does not exist, so
    // the absolute paths decide unless both files are there.
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}
} // namespace

CDocTemplate::CDocTemplate(UINT resourceId, const QString& docString, const CRuntimeClass* docClass,
                           const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_docStrings(docString.split(QLatin1Char('\n'))), m_pDocClass(docClass),
      m_pFrameClass(frameClass), m_pViewClass(viewClass)
{
}

CDocTemplate::~CDocTemplate()
{
    // Documents still open when the template goes are closed with it.
    CloseAllDocuments(TRUE);
}

BOOL CDocTemplate::GetDocString(QString& text, DocStringIndex index) const
{
    text = index < m_docStrings.size() ? m_docStrings.at(index) : QString();
    return !text.isEmpty();
}

void CDocTemplate::AddDocument(CDocument* doc)
{
    if (!doc || std::ranges::find(m_docs, doc) != m_docs.end())
        return;
    m_docs.push_back(doc);
    doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc)
{
    const auto it = std::ranges::find(m_docs, doc);
    if (it == m_docs.end())
        return;
    m_docs.erase(it);
    doc->m_pDocTemplate = nullptr;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const QString& path, CDocument*& match)
{
    match = nullptr;
    for (CDocument* doc : m_docs) {
        if (SamePath(doc->GetPathName(), path)) {
            match = doc;
            return yesAlreadyOpen;
        }
    }
    return HasFilterExtension(path) ? yesAttemptNative : yesAttemptForeign;
}

BOOL CDocTemplate::HasFilterExtension(const QString& path) const
{
    QString filter;
    const QString suffix = QFileInfo(path).suffix();
    if (!GetDocString(filter, filterExt) || suffix.isEmpty())
        return FALSE;
    const QStringList exts = filter.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& ext : exts) {
        // For "photo.JPG" the suffix is "JPG", so ".JPG" is compared with the items of, say,
        // ".png;.jpg" and matches the second. An item written without its dot never matches.
        if (ext.trimmed().compare(QLatin1Char('.') + suffix, Qt::CaseInsensitive) == 0)
            return TRUE;
    }
    return FALSE;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CDocument* doc = CreateAs<CDocument>(m_pDocClass);
    if (doc)
        AddDocument(doc);
    return doc;
}

CMDIChildWnd* CDocTemplate::CreateNewFrame(CDocument* doc)
{
    CMDIFrameWnd* main = AfxGetApp() ? AfxGetApp()->GetMainFrame() : nullptr;
    if (!main || !doc)
        return nullptr;
    CMDIChildWnd* frame =
        m_pFrameClass ? CreateAs<CMDIChildWnd>(m_pFrameClass) : new CMDIChildWnd;
    if (!frame)
        return nullptr;
    // The view is made before anything is linked, so on failure it is enough to delete the frame:
    // neither the document nor the main frame has been given it yet.
    CView* view = CreateAs<CView>(m_pViewClass);
    if (!view) {
        delete frame;
        return nullptr;
    }
    frame->SetView(view);
    doc->AddView(view);
    main->AddChildFrame(frame);
    frame->OnUpdateFrameTitle();
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument* doc, BOOL makeVisible)
{
    if (!frame)
        return;
    if (CView* view = frame->GetActiveView())
        view->OnInitialUpdate();
    frame->OnUpdateFrameTitle();
    if (makeVisible)
        frame->ActivateFrame();
}

void CDocTemplate::SetDefaultTitle(CDocument* doc)
{
    QString name;
    // The count is not lowered when a document closes, so titles do not repeat: "Text" gives
    // "Text1", then "Text2".
    if (!GetDocString(name, fileNewName) && !GetDocString(name, docName))
        name = QStringLiteral("Untitled");
    doc->SetTitle(name + QString::number(++m_nUntitledCount));
}

BOOL CDocTemplate::SaveAllModified()
{
    const std::vector<CDocument*> docs = m_docs;
    for (CDocument* doc : docs) {
        if (!doc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

BOOL CDocTemplate::CloseAllDocuments(BOOL endSession)
{
    while (!m_docs.empty()) {
        CDocument* doc = m_docs.back();
        if (!endSession && !doc->SaveModified())
            return FALSE;
        // This call may delete doc. By then the document has left m_docs, so the RemoveDocument
        // below compares the address, finds nothing and returns without touching the object.
        doc->OnCloseDocument();
        // A document that does not delete itself still leaves the list.
        RemoveDocument(doc);
    }
    return TRUE;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const QString& path, BOOL makeVisible)
{
    CDocument* doc = CreateNewDocument();
    if (!doc)
        return nullptr;
    // Whatever the document or its first update throws (a damaged file, a
    // file asking for more memory than there is) ends here: the half-made
    // document and its window close and the reason is reported.
    QString failure;
    try {
        CMDIChildWnd* frame = CreateNewFrame(doc);
        const BOOL ok = frame && (path.isEmpty() ? doc->OnNewDocument() : doc->OnOpenDocument(path));
        if (ok) {
            // Title and path are set only after success, so a failed attempt uses up no number and
            // adds no recent-file entry. They come before the first update so that the views can
            // already read them.
            if (path.isEmpty())
                SetDefaultTitle(doc);
            else
                doc->SetPathName(path);
            InitialUpdateFrame(frame, doc, makeVisible);
            return doc;
        }
    } catch (const std::exception& e) {
        failure = OpenFailureReason(e);
    } catch (...) {
        failure = QStringLiteral("The file could not be read.");
    }
    // Closes the frame and deletes the document (when it deletes itself).
    doc->OnCloseDocument();
    // An empty reason means that a step returned null or FALSE instead of throwing. The base
    // OnOpenDocument has then shown its own message, and a second one is avoided.
    if (!failure.isEmpty()) {
        ReportOpenFailure(failure, QStringLiteral("Failed to open document.\n%1").arg(failure), MB_ICONEXCLAMATION);
    }
    return nullptr;
}
