#include "platform/framework/MDIChildWnd.h"

#include "platform/framework/Document.h"
#include "platform/framework/View.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QPointer>
#include <QWindowStateChangeEvent>

IMPLEMENT_DYNCREATE(CMDIChildWnd, CCmdTarget)

CMDIChildWnd::CMDIChildWnd()
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

CMDIChildWnd::~CMDIChildWnd() = default;

void CMDIChildWnd::SetView(CView* view)
{
    setWidget(view);
    m_pActiveView = view;
}

void CMDIChildWnd::SetActiveView(CView* view)
{
    if (view == m_pActiveView)
        return;
    CView* old = m_pActiveView;
    m_pActiveView = view;
    if (old)
        old->OnActivateView(FALSE, view, old);
    if (view)
        view->OnActivateView(TRUE, view, old);
}

CDocument* CMDIChildWnd::GetActiveDocument() const
{
    return m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
}

void CMDIChildWnd::ActivateFrame()
{
    show();
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
}

void CMDIChildWnd::OnUpdateFrameTitle()
{
    if (CDocument* doc = GetActiveDocument())
        setWindowTitle(doc->GetTitle());
}

void CMDIChildWnd::DestroyFrame()
{
    if (m_bDestroying)
        return;
    m_bDestroying = true;
    const QList<CView*> views = findChildren<CView*>();
    for (CView* view : views) {
        if (CDocument* doc = view->GetDocument())
            doc->RemoveView(view);
    }
    m_pActiveView = nullptr;
    hide();
    if (QMdiArea* area = mdiArea())
        area->removeSubWindow(this);
    deleteLater();
}

void CMDIChildWnd::OnClose()
{
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this))
        return;
    bool lastFrame = doc != nullptr;
    if (doc) {
        for (CView* view : doc->GetViews()) {
            if (view->GetParentFrame() != this)
                lastFrame = false;
        }
    }
    if (lastFrame)
        doc->OnCloseDocument(); // destroys this frame too
    else
        DestroyFrame();
}

QRect CMDIChildWnd::GetNormalGeometry() const
{
    const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    return normal || !m_normalGeometry.isValid() ? geometry() : m_normalGeometry;
}

void CMDIChildWnd::changeEvent(QEvent* event)
{
    // The sub-window gives no access to the rectangle it restores to: keep
    // it when a state change leaves normal, before the base resizes the
    // frame. Override notices are the sub-window's own bookkeeping while it
    // already has the new size.
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const Qt::WindowStates special = Qt::WindowMinimized | Qt::WindowMaximized;
        if (!change->isOverride() && !(change->oldState() & special) && (windowState() & special))
            m_normalGeometry = geometry();
    }
    QMdiSubWindow::changeEvent(event);
}

void CMDIChildWnd::closeEvent(QCloseEvent* event)
{
    // The frame goes through DestroyFrame (or stays), never through Qt's own close.
    event->ignore();
    if (!m_bDestroying)
        OnClose();
}

BOOL CMDIChildWnd::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI)
{
    if (ForwardCommand(m_pActiveView, nID, nCode, pCmdUI))
        return TRUE;
    return DispatchCommandMap(nID, nCode, pCmdUI);
}
