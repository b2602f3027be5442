/*
 * Saves and restores a window's rectangle, its minimised or maximised state and the visibility of
 * its tool and status bars. Init names the window and the profile section; LoadFrameState then
 * acts once and also shows the window, while SaveFrameState writes the same keys back. Both work
 * on PlacedWindow, which may be a frame or parent around the given window, but they look for the
 * bars from the given window itself.
 */
#include "platform/kit/PersistentFrame.h"

#include "platform/kit/WindowPlacement.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/WinApp.h"
#include "platform/messages/WindowMessages.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

// The prefix test also covers platform names such as "wayland-egl". Wayland does not let a client
// position its own top-level windows.
bool WindowPositionIsFixedBySystem()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

CPersistentFrame::CPersistentFrame() = default;

void CPersistentFrame::Init(QWidget* window, const QString& section)
{
    m_pWnd = window;
    m_strSection = section;
}

// Walks up the whole parent chain for an MDI child frame; failing that, it takes the direct
// parent, and without a parent the window itself.
QWidget* CPersistentFrame::PlacedWindow() const
{
    if (!m_pWnd)
        return nullptr;
    // A view is placed through the child frame around it.
    for (QWidget* w = m_pWnd->parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w))
            return frame;
    }
    return m_pWnd->parentWidget() ? m_pWnd->parentWidget() : m_pWnd.data();
}

BOOL CPersistentFrame::LoadFrameState(BOOL maximizeByDefault)
{
    if (!m_bFirstTime)
        return FALSE;
    // Cleared before the checks below, so even a call without an application or window makes later
    // calls return FALSE.
    m_bFirstTime = FALSE;
    CWinApp* app = AfxGetApp();
    QWidget* placed = PlacedWindow();
    if (!app || !placed)
        return TRUE;

    // True when a frame or parent is placed instead of the window itself; the position is then
    // relative to that widget's surroundings.
    const bool hasParent = placed != m_pWnd.data();
    const QWidget* main = AfxGetMainWnd();
    const QRect client = main ? main->rect() : QRect();
    const CRect rect = placement::ChooseRestoreRect(
        placement::ParseRect(app->GetProfileString(m_strSection, m_strRectKey, QString())), hasParent,
        client.x() + client.width(), client.y() + client.height());
    const bool icon = app->GetProfileInt(m_strSection, m_strIconKey, 0) != 0;
    // maximizeByDefault counts only while the profile holds no value; a stored 0 overrides it.
    const bool max = app->GetProfileInt(m_strSection, m_strMaxKey, maximizeByDefault ? 1 : 0) != 0;
    const placement::ShowState state = placement::ChooseShowState(icon, max);

    const struct {
        const QString& key;
        UINT id;
    } bars[] = {{m_strToolKey, AFX_IDW_TOOLBAR}, {m_strStatusKey, AFX_IDW_STATUS_BAR}};
    // A bar with no stored value is shown, and a bar the window does not have is skipped.
    for (const auto& bar : bars) {
        const bool visible = app->GetProfileInt(m_strSection, bar.key, 1) != 0;
        if (QWidget* control = FindControl(m_pWnd, bar.id))
            control->setVisible(visible);
    }

    // Only a window without a parent is affected; a child's position is set by the application, so
    // it can be restored on Wayland too.
    const bool fixed = !hasParent && WindowPositionIsFixedBySystem();
    if (fixed)
        placed->resize(rect.Width(), rect.Height());
    else
        placed->setGeometry(rect.ToQRect());

    switch (state.showCommand) {
    case SW_SHOWMINNOACTIVE:
        // Set just around show(), so that the window opens minimised without taking the focus but
        // later shows activate it as usual.
        placed->setAttribute(Qt::WA_ShowWithoutActivating, true);
        // Carrying both states lets a window that was minimised from maximised return to
        // maximised.
        placed->setWindowState((state.flags & WPF_RESTORETOMAXIMIZED) ? Qt::WindowMinimized | Qt::WindowMaximized
                                                                      : Qt::WindowMinimized);
        placed->show();
        placed->setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    case SW_SHOWMAXIMIZED: placed->showMaximized(); break;
    default:
        placed->showNormal();
        // A top-level window keeps its size and comes up in the middle of the screen.
        if (!hasParent && !fixed) {
            if (const QScreen* screen = placed->screen()) {
                // Only the size of the stored rectangle survives here. The frame's geometry is
                // centred because move places the frame's corner.
                QRect g = placed->frameGeometry();
                g.moveCenter(screen->availableGeometry().center());
                placed->move(g.topLeft());
            }
        }
        break;
    }
    return TRUE;
}

void CPersistentFrame::SaveFrameState()
{
    CWinApp* app = AfxGetApp();
    QWidget* placed = PlacedWindow();
    if (!app || !placed)
        return;

    const Qt::WindowStates states = placed->windowState();
    int showCommand = SW_SHOWNORMAL;
    UINT flags = 0;
    // Minimised is tested first because both states can be set at once; the flag then records that
    // the window was maximised before.
    if (states & Qt::WindowMinimized) {
        showCommand = SW_SHOWMINIMIZED;
        flags = (states & Qt::WindowMaximized) ? WPF_RESTORETOMAXIMIZED : 0;
    } else if (states & Qt::WindowMaximized) {
        showCommand = SW_SHOWMAXIMIZED;
        flags = WPF_RESTORETOMAXIMIZED;
    }
    const placement::StoredState stored = placement::StateFromPlacement(showCommand, flags);

    // The normal (restored) rectangle, also while maximised or minimised;
    // a view's child frame keeps its own.
    QRect normal = placed->geometry();
    if (const auto* child = qobject_cast<const CMDIChildWnd*>(placed))
        normal = child->GetNormalGeometry();
    else if (showCommand != SW_SHOWNORMAL && placed->isWindow() && placed->normalGeometry().isValid())
        normal = placed->normalGeometry();
    const CRect r = CRect::FromQRect(normal);
    // Written as four edges, not as a position and size, in the form LoadFrameState reads back
    // through ParseRect.
    app->WriteProfileString(m_strSection, m_strRectKey, placement::FormatFields({r.left, r.top, r.right, r.bottom}));
    app->WriteProfileInt(m_strSection, m_strIconKey, stored.icon ? 1 : 0);
    app->WriteProfileInt(m_strSection, m_strMaxKey, stored.max ? 1 : 0);

    // isHidden reports only an explicit hide, so a bar inside a window that is itself not showing
    // is still saved as visible. Without the bar, the stored value stays as it was.
    if (const QWidget* tool = FindControl(m_pWnd, AFX_IDW_TOOLBAR))
        app->WriteProfileInt(m_strSection, m_strToolKey, tool->isHidden() ? 0 : 1);
    if (const QWidget* status = FindControl(m_pWnd, AFX_IDW_STATUS_BAR))
        app->WriteProfileInt(m_strSection, m_strStatusKey, status->isHidden() ? 0 : 1);
}
