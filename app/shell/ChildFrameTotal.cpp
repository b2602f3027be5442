/*
 * Directs a close request to the right document. The active document is looked up among those of
 * the database template, and if it is not there a database view is made active before the base
 * class closes the frame.
 */
#include "app/shell/ChildFrameTotal.h"

#include "app/shell/OrvanApp.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "platform/framework/View.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CChildFrameTotal, CMDIChildWnd)

CMultiDocTemplate* CChildFrameTotal::DatabaseTemplate() const
{
    // Null when neither a template nor an application exists; OnClose then goes straight to the
    // base class.
    if (m_pDatabaseTemplate)
        return m_pDatabaseTemplate;
    COrvanApp* app = GetOrvanApp();
    return app ? app->m_pDatabaseTemplate : nullptr;
}

void CChildFrameTotal::OnClose()
{
    if (CMultiDocTemplate* dbTemplate = DatabaseTemplate()) {
        const std::vector<CDocument*>& docs = dbTemplate->GetDocuments();
        if (std::ranges::find(docs, GetActiveDocument()) == docs.end()) {
            for (CDocument* doc : docs)
                if (!doc->GetViews().empty())
                    SetActiveView(doc->GetViews().front());
        }
    }
    CMDIChildWnd::OnClose();
}
