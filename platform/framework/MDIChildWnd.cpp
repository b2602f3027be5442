#include "platform/framework/MDIChildWnd.h"

#include "platform/framework/Document.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/View.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QPointer>
#include <QStyle>

#include <algorithm>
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
    CDocument* doc = GetActiveDocument();
    if (!doc)
        return;
    // A document already named by its kind ("Count Result: 3", "walk1.fow -
    // Table Stop Reactions") is not named twice.
    const QString title = doc->GetTitle();
    const QString kind = m_pActiveView->GetViewKind();
    const QString joined = QStringLiteral(" - ") + kind;
    setWindowTitle(kind.isEmpty() || title == kind || title.contains(joined) ? title : title + joined);
    if (QMdiArea* area = mdiArea(); area && area->activeSubWindow() == this)
        if (auto* main = qobject_cast<CMDIFrameWnd*>(area->window()))
            main->OnUpdateFrameTitle();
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
    // Maximised or back to normal: the main title names this window in
    // another way.
    if (event->type() == QEvent::WindowStateChange && !static_cast<QWindowStateChangeEvent*>(event)->isOverride())
        if (QMdiArea* area = mdiArea(); area && area->activeSubWindow() == this)
            if (auto* main = qobject_cast<CMDIFrameWnd*>(area->window()))
                main->OnUpdateFrameTitle();
}

namespace {
// Frames without a caption (the database window) are laid out by their
// views and are no place a new window steps away from.
bool HasCaption(const QWidget* frame)
{
    return !(frame->windowFlags() & Qt::FramelessWindowHint);
}
} // namespace

void CMDIChildWnd::showEvent(QShowEvent* event)
{
    QMdiSubWindow::showEvent(event);
    if (m_bShownOnce)
        return;
    m_bShownOnce = true;
    QMdiArea* area = mdiArea();
    if (!area || !HasCaption(this) || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        return;
    // One caption's height down and to the right, as a cascade steps, until
    // no other framed window starts at that corner; back to the area's
    // corner when the step would leave too little of the window inside.
    const int step = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this), 16);
    const auto taken = [&](const QPoint& corner) {
        for (QMdiSubWindow* other : area->subWindowList()) {
            if (other == this || !other->isVisible() || !HasCaption(other))
                continue;
            if ((other->pos() - corner).manhattanLength() < step / 2)
                return true;
        }
        return false;
    };
    QPoint corner = pos();
    const QSize room = area->viewport()->size();
    for (int tries = int(area->subWindowList().size()); tries > 0 && taken(corner); --tries) {
        corner += QPoint(step, step);
        if (corner.x() + 2 * step > room.width() || corner.y() + 2 * step > room.height())
            corner = QPoint(0, 0);
    }
    if (corner != pos())
        move(corner);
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
