/*
 * Base behaviour of a view: it leaves its document when destroyed, repaints on updates, and tries
 * its own command map before the document. Painting and printing both end in OnDraw.
 */
#include "platform/framework/View.h"

#include "platform/framework/Document.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/PrintInfo.h"

#include <QPainter>

IMPLEMENT_DYNAMIC(CView, CCmdTarget)

CView::CView(QWidget* parent) : QWidget(parent)
{
}

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CMDIChildWnd* CView::GetParentFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<CMDIChildWnd*>(w))
            return frame;
    }
    return nullptr;
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    update();
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI)
{
    if (DispatchCommandMap(nID, nCode, pCmdUI))
        return TRUE;
    return ForwardCommand(m_pDocument, nID, nCode, pCmdUI);
}

void CView::OnPrepareDC(QPainter*, CPrintInfo* pInfo)
{
    // A screen paint passes null and changes nothing. With an unknown last page, page 1 sets the
    // flag and page 2 clears it, which ends the loop in PrintPages.
    if (pInfo)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != CPrintInfo::kUnknownPage || pInfo->m_nCurPage == 1;
}

void CView::OnPrint(QPainter* painter, CPrintInfo*)
{
    OnDraw(painter);
}

void CView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    OnPrepareDC(&painter, nullptr);
    OnDraw(&painter);
}
