/*
 * Hosts the child frames in an MDI area and keeps the main title, the view activation and the
 * window list in step with the active child. A change of active child arrives as the area's
 * signal, which tells the old and the new view and then rebuilds the title; child frames also ask
 * for a new title when their own changes. Commands are offered to the active child before the base
 * frame. A child that is being destroyed counts as absent throughout, although the area may still
 * hold it.
 */
#include "platform/framework/MDIFrameWnd.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/Document.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/View.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>

IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)

CMDIFrameWnd::CMDIFrameWnd(QWidget* parent) : CFrameWnd(parent), m_area(new QMdiArea(this))
{
    m_area->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(m_area);
    connect(m_area, &QMdiArea::subWindowActivated, this, &CMDIFrameWnd::OnChildActivated);

    BeginCommandMap();
    OnCommand(ID_WINDOW_CASCADE, [this] { m_area->cascadeSubWindows(); });
    OnCommand(ID_WINDOW_TILE_HORZ, [this] { m_area->tileSubWindows(); });
    OnCommand(ID_WINDOW_TILE_VERT, [this] { m_area->tileSubWindows(); });
    OnCommand(ID_WINDOW_ARRANGE, [this] { m_area->tileSubWindows(); });
    // The range runs from 57649 to 57652 and so covers arrange, cascade and both tile commands;
    // they are grey while no child is active.
    OnUpdateCommandUIRange(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT,
                           [this](CCmdUI* ui) { ui->Enable(MDIGetActive() != nullptr); });
    OnCommand(ID_NEXT_PANE, [this] { m_area->activateNextSubWindow(); });
    OnCommand(ID_PREV_PANE, [this] { m_area->activatePreviousSubWindow(); });
}

CMDIFrameWnd::~CMDIFrameWnd()
{
    // The area still announces activations while the base window tears its
    // children down; this part of the frame is gone by then.
    disconnect(m_area, nullptr, this, nullptr);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    // The current sub-window, unlike the active one, remains set while the main window itself is
    // inactive, so commands and titles keep their target when another window has the focus.
    auto* frame = qobject_cast<CMDIChildWnd*>(m_area->currentSubWindow());
    return frame && !frame->IsBeingDestroyed() ? frame : nullptr;
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* frame)
{
    if (frame)
        m_area->setActiveSubWindow(frame);
}

void CMDIFrameWnd::AddChildFrame(CMDIChildWnd* frame)
{
    if (!frame)
        return;
    m_area->addSubWindow(frame);
    // The frame stays hidden until ActivateFrame shows it, and the window list passes over it
    // until then.
    frame->hide();
}

QList<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const
{
    QList<CMDIChildWnd*> frames;
    for (QMdiSubWindow* window : m_area->subWindowList()) {
        auto* frame = qobject_cast<CMDIChildWnd*>(window);
        if (frame && !frame->IsBeingDestroyed())
            frames.append(frame);
    }
    return frames;
}

CView* CMDIFrameWnd::GetActiveView() const
{
    CMDIChildWnd* frame = MDIGetActive();
    return frame ? frame->GetActiveView() : nullptr;
}

CDocument* CMDIFrameWnd::GetActiveDocument() const
{
    CMDIChildWnd* frame = MDIGetActive();
    return frame ? frame->GetActiveDocument() : nullptr;
}

void CMDIFrameWnd::SetFrameTitle(const QString& title)
{
    m_strTitle = title;
    OnUpdateFrameTitle();
}

void CMDIFrameWnd::OnUpdateFrameTitle()
{
    // The active window's title: its document and what it shows of it. A
    // maximised window whose buttons went into the menu bar has its title
    // added by the area itself (" - [title]"): it is not named twice.
    CMDIChildWnd* active = MDIGetActive();
    if (active && active->maximizedButtonsWidget()) {
        setWindowTitle(m_strTitle);
        return;
    }
    // With the frame title "Editor" and the child title "walk1.fow - Table" the result is "Editor
    // - walk1.fow - Table"; without a document the frame title stands alone.
    const QString child = active && active->GetActiveDocument() ? active->windowTitle() : QString();
    setWindowTitle(child.isEmpty() ? m_strTitle : m_strTitle + QStringLiteral(" - ") + child);
}

void CMDIFrameWnd::OnChildActivated(QMdiSubWindow* window)
{
    auto* frame = qobject_cast<CMDIChildWnd*>(window);
    CView* view = frame && !frame->IsBeingDestroyed() ? frame->GetActiveView() : nullptr;
    // Null when the former view has been deleted meanwhile; then only the new view is told.
    CView* old = m_pActiveChildView.data();
    if (view != old) {
        // Stored before the views are told, so an activation that one of them sets off is compared
        // with the new view and not with the old one.
        m_pActiveChildView = view;
        if (old)
            old->OnActivateView(FALSE, view, old);
        if (view)
            view->OnActivateView(TRUE, view, old);
    }
    OnUpdateFrameTitle();
}

void CMDIFrameWnd::SetWindowMenu(QMenu* menu)
{
    m_pWindowMenu = menu;
    if (menu)
        connect(menu, &QMenu::aboutToShow, this, &CMDIFrameWnd::FillWindowList);
}

void CMDIFrameWnd::FillWindowList()
{
    // The list is rebuilt each time the menu opens. The separator is among the stored actions, so
    // it goes with the old entries and does not pile up.
    for (QAction* action : std::as_const(m_windowListActions)) {
        m_pWindowMenu->removeAction(action);
        action->deleteLater();
    }
    m_windowListActions.clear();
    CMDIChildWnd* active = MDIGetActive();
    int number = 0;
    for (CMDIChildWnd* frame : GetChildFrames()) {
        if (!frame->isVisible())
            continue;
        // The separator comes with the first visible frame; with none the menu ends at its own
        // items.
        if (number == 0)
            m_windowListActions.append(m_pWindowMenu->addSeparator());
        ++number;
        // An ampersand of the title is shown, not taken as the entry's key.
        QString title = frame->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The title is filled in last, so a "%1" inside it stays as text.
        auto* action = m_pWindowMenu->addAction(QStringLiteral("&%1 %2").arg(number).arg(title));
        action->setCheckable(true);
        action->setChecked(frame == active);
        // The frame can be deleted while its entry still exists; the guarded pointer is then null
        // and the choice does nothing.
        const QPointer<CMDIChildWnd> target(frame);
        connect(action, &QAction::triggered, this, [target] {
            if (target && !target->IsBeingDestroyed())
                target->ActivateFrame();
        });
        m_windowListActions.append(action);
    }
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI)
{
    if (ForwardCommand(MDIGetActive(), nID, nCode, pCmdUI))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pCmdUI);
}
