#pragma once
// A top-level frame window: menus, toolbars and status bar, one action per
// command id (shared by the menu item, toolbar button and accelerator),
// accelerator tables, the update of every command's state through the
// update handlers, control-bar state kept in the profile, and the close
// request that the application's documents may refuse.

#include "platform/framework/CmdTarget.h"

#include <QHash>
#include <QKeySequence>
#include <QMainWindow>

#include <utility>
#include <vector>

class QAction;
class QMenu;
class QTimer;

class CFrameWnd : public QMainWindow, public CCmdTarget {
    Q_OBJECT
    DECLARE_DYNAMIC(CFrameWnd)

public:
    explicit CFrameWnd(QWidget* parent = nullptr);
    ~CFrameWnd() override;

    // Creates the frame's contents through OnCreate; FALSE when it returns -1.
    virtual BOOL LoadFrame(UINT resourceId);
    UINT GetResourceId() const { return m_nIDResource; }

    // The action of a command id, made on first use (objectName = the id,
    // property "commandId"). Triggering it runs the command along the route.
    QAction* CommandAction(UINT id, const QString& text = {});
    // Null when no action of that id exists.
    QAction* FindCommandAction(UINT id) const;
    // A menu of the menu bar; its items are updated before it opens.
    QMenu* AddMenu(const QString& title);
    QMenu* AddSubMenu(QMenu* menu, const QString& title);
    // A menu item of the command: text may hold "\t" and the key text;
    // prompt is the status-bar text ("prompt\ntooltip" as in the string table).
    QAction* AddMenuItem(QMenu* menu, UINT id, const QString& text, const QString& prompt = {});

    // Keys that run commands while the frame (or a child) has the focus.
    void LoadAccelTable(const std::vector<std::pair<QKeySequence, UINT>>& table);
    // The command bound to a key sequence, 0 when none.
    UINT AcceleratorCommand(const QKeySequence& key) const;

    // Asks the update handlers of every command action and applies what they
    // set. Runs before a menu opens and periodically while idle.
    virtual void UpdateCommandUI();
    // The state one command would get now (without applying it).
    bool IsCommandEnabled(UINT id);

    // Control bars (toolbars and the status bar).
    void ShowControlBar(QWidget* bar, BOOL show, BOOL delay);
    void RecalcLayout();
    // Toolbar positions, docking and visibility in the profile section.
    void SaveBarState(const QString& section) const;
    void LoadBarState(const QString& section);

    // A text in the message pane of the status bar (empty: idle).
    virtual void SetMessageText(const QString& text);

    // Own map, then the application.
    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) override;

protected:
    // Builds menus and bars; 0 or -1.
    virtual int OnCreate() { return 0; }
    // The close request; the base asks the application's documents to save
    // and closes them, then lets the window close (CloseFrameNow).
    virtual void OnClose();
    // Lets the current close request through.
    void CloseFrameNow() { m_bCloseAccepted = true; }
    void closeEvent(QCloseEvent* event) override;

    void OnBarCheck(UINT id);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

    // The user starts a command (menu, toolbar or key): a message left in
    // the status bar by ended work or by the menu's prompt goes, so the
    // message pane is idle again unless the command writes its own.
    virtual void OnUserCommand();

private:
    void ApplyUpdate(UINT id, QAction* action);

    UINT m_nIDResource = 0;
    QHash<UINT, QAction*> m_actions;
    std::vector<std::pair<QKeySequence, UINT>> m_accelerators;
    QTimer* m_idleTimer = nullptr;
    bool m_bCloseAccepted = false;
};
