/*
 * Runs a top-level window's commands and keeps their visible state current. Menu items and toolbar
 * buttons share one action per command id, held in m_actions, while accelerators are separate
 * shortcuts that check the command's state themselves. UpdateCommandUI asks the command route for
 * the state of the actions and applies it; a timer, opening menus and finished commands trigger
 * it. A close request passes through closeEvent to OnClose, and the window closes only if
 * CloseFrameNow was called on the way.
 */
#include "platform/framework/FrameWnd.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/WinApp.h"

#include <QAction>
#include <QCloseEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

IMPLEMENT_DYNAMIC(CFrameWnd, CCmdTarget)

namespace {
const char* const kCommandProperty = "commandId";
constexpr int kIdleUpdateMs = 250;
// Version stamp of the saved toolbar layout.
constexpr int kBarStateVersion = 1;
} // namespace

CFrameWnd::CFrameWnd(QWidget* parent) : QMainWindow(parent)
{
    // The command ids of the two bars serve as their control ids too: OnBarCheck and
    // OnUpdateControlBarMenu look the bar up by the id of the command.
    BeginCommandMap();
    OnCommand(ID_VIEW_TOOLBAR, [this] { OnBarCheck(ID_VIEW_TOOLBAR); });
    OnUpdateCommandUI(ID_VIEW_TOOLBAR, [this](CCmdUI* ui) { OnUpdateControlBarMenu(ui); });
    OnCommand(ID_VIEW_STATUS_BAR, [this] { OnBarCheck(ID_VIEW_STATUS_BAR); });
    OnUpdateCommandUI(ID_VIEW_STATUS_BAR, [this](CCmdUI* ui) { OnUpdateControlBarMenu(ui); });

    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(kIdleUpdateMs);
    connect(m_idleTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            UpdateCommandUI();
    });
    m_idleTimer->start();
}

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::LoadFrame(UINT resourceId)
{
    // Stored before OnCreate runs, so that an override can already read it through GetResourceId.
    m_nIDResource = resourceId;
    return OnCreate() == -1 ? FALSE : TRUE;
}

QAction* CFrameWnd::CommandAction(UINT id, const QString& text)
{
    // An existing action is reused, and a non-empty text renames it everywhere it is shown. An
    // empty text leaves the old one alone.
    if (QAction* action = m_actions.value(id)) {
        if (!text.isEmpty())
            action->setText(text);
        return action;
    }
    auto* action = new QAction(text.isEmpty() ? QString::number(id) : text, this);
    action->setObjectName(QString::number(id));
    action->setProperty(kCommandProperty, QVariant::fromValue(id));
    connect(action, &QAction::triggered, this, [this, id] {
        OnUserCommand();
        ExecuteCommand(id);
        // Shows the command's effect on the other items at once instead of at the next timer tick.
        UpdateCommandUI();
    });
    m_actions.insert(id, action);
    return action;
}

QAction* CFrameWnd::FindCommandAction(UINT id) const
{
    return m_actions.value(id);
}

QMenu* CFrameWnd::AddMenu(const QString& title)
{
    QMenu* menu = menuBar()->addMenu(title);
    connect(menu, &QMenu::aboutToShow, this, &CFrameWnd::UpdateCommandUI);
    return menu;
}

QMenu* CFrameWnd::AddSubMenu(QMenu* menu, const QString& title)
{
    QMenu* sub = menu->addMenu(title);
    connect(sub, &QMenu::aboutToShow, this, &CFrameWnd::UpdateCommandUI);
    return sub;
}

QAction* CFrameWnd::AddMenuItem(QMenu* menu, UINT id, const QString& text, const QString& prompt)
{
    QAction* action = CommandAction(id, text);
    if (!prompt.isEmpty()) {
        // "Open a file\nOpen" gives the status tip "Open a file" and the tooltip "Open"; without a
        // line break the whole prompt is the status tip and the tooltip is left as it was.
        const qsizetype nl = prompt.indexOf(QLatin1Char('\n'));
        action->setStatusTip(nl < 0 ? prompt : prompt.left(nl));
        if (nl >= 0)
            action->setToolTip(prompt.mid(nl + 1).trimmed());
    }
    menu->addAction(action);
    return action;
}

void CFrameWnd::LoadAccelTable(const std::vector<std::pair<QKeySequence, UINT>>& table)
{
    for (const auto& [key, id] : table) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        const UINT command = id;
        connect(shortcut, &QShortcut::activated, this, [this, command] {
            // A disabled command does not run from its key either.
            if (IsCommandEnabled(command)) {
                OnUserCommand();
                ExecuteCommand(command);
            }
        });
        // Kept for AcceleratorCommand, which returns the first match. Repeated calls add to the
        // table and do not replace earlier keys.
        m_accelerators.emplace_back(key, id);
    }
}

UINT CFrameWnd::AcceleratorCommand(const QKeySequence& key) const
{
    for (const auto& [k, id] : m_accelerators) {
        if (k == key)
            return id;
    }
    return 0;
}

void CFrameWnd::ApplyUpdate(UINT id, QAction* action)
{
    // The handlers' answers are optional values: whatever no handler set leaves that part of the
    // action as it was.
    CCmdUI ui(id);
    ui.DoUpdate(this, true);
    if (ui.Enabled())
        action->setEnabled(*ui.Enabled());
    // Only a checkable action can be checked, so that comes first. Any nonzero state shows as
    // checked.
    if (ui.Check()) {
        action->setCheckable(true);
        action->setChecked(*ui.Check() != 0);
    }
    if (ui.Text()) {
        // An empty text hides the item (unused recent-file entries).
        action->setText(*ui.Text());
        action->setVisible(!ui.Text()->isEmpty());
    }
}

void CFrameWnd::UpdateCommandUI()
{
    // Update handlers must not create new command actions during this loop, since an insertion
    // into m_actions would invalidate its iterators.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        ApplyUpdate(it.key(), it.value());
}

bool CFrameWnd::IsCommandEnabled(UINT id)
{
    // Set by a handler, else by whether the route has a command handler.
    CCmdUI ui(id);
    ui.DoUpdate(this, true);
    return ui.Enabled().value_or(false);
}

void CFrameWnd::ShowControlBar(QWidget* bar, BOOL show, BOOL delay)
{
    if (!bar)
        return;
    bar->setVisible(show != FALSE);
    if (!delay)
        RecalcLayout();
}

void CFrameWnd::RecalcLayout()
{
    if (QLayout* l = layout())
        l->activate();
}

void CFrameWnd::SaveBarState(const QString& section) const
{
    // The layout is binary, so it is stored as Base64 text. Qt matches bars by object name, so a
    // bar needs a stable, unique one to be restored.
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(section, QStringLiteral("BarState"),
                                QString::fromLatin1(saveState(kBarStateVersion).toBase64()));
}

void CFrameWnd::LoadBarState(const QString& section)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // With nothing stored, the bars keep the layout they were built with; restoreState also
    // refuses a layout saved under a different version number.
    const QString text = app->GetProfileString(section, QStringLiteral("BarState"), QString());
    if (!text.isEmpty())
        restoreState(QByteArray::fromBase64(text.toLatin1()), kBarStateVersion);
}

void CFrameWnd::SetMessageText(const QString& text)
{
    statusBar()->showMessage(text);
}

void CFrameWnd::OnUserCommand()
{
    // Only a bar the frame has; asking statusBar() would make one.
    if (auto* bar = findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar->clearMessage();
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI)
{
    if (DispatchCommandMap(nID, nCode, pCmdUI))
        return TRUE;
    return ForwardCommand(AfxGetApp(), nID, nCode, pCmdUI);
}

void CFrameWnd::OnBarCheck(UINT id)
{
    // isHidden tells whether the bar itself was hidden. isVisible would also be false for a shown
    // bar in a frame that is not on screen yet, and the toggle would go the wrong way.
    if (QWidget* bar = FindControl(this, id))
        ShowControlBar(bar, bar->isHidden(), FALSE);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    QWidget* bar = FindControl(this, pCmdUI->m_nID);
    if (!bar) {
        // Without such a bar here, the update goes on along the route so that another handler can
        // answer it.
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(bar->isHidden() ? 0 : 1);
}

void CFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    // Returning here leaves m_bCloseAccepted false, so closeEvent ignores the request and the
    // window stays open.
    if (app && !app->SaveAllModified())
        return;
    if (app)
        app->CloseAllDocuments(FALSE);
    CloseFrameNow();
}

void CFrameWnd::closeEvent(QCloseEvent* event)
{
    // Cleared for each request, so that an earlier accepted close cannot let this one through.
    m_bCloseAccepted = false;
    OnClose();
    if (m_bCloseAccepted)
        event->accept();
    else
        event->ignore();
}
