#pragma once
// The MDI main frame: document windows (MDI child frames) in a QMdiArea.
// Commands go to the active child (and so to its view and document) first,
// then to the frame's own map, then to the application.

#include "platform/framework/FrameWnd.h"

#include <QPointer>

class QAction;
class QMdiArea;
class QMenu;
class QMdiSubWindow;
class CMDIChildWnd;
class CDocument;
class CView;

class CMDIFrameWnd : public CFrameWnd {
    Q_OBJECT
    DECLARE_DYNAMIC(CMDIFrameWnd)

public:
    explicit CMDIFrameWnd(QWidget* parent = nullptr);
    ~CMDIFrameWnd() override;

    QMdiArea* GetMDIArea() const { return m_area; }
    // The active child frame (the last one activated), or null.
    CMDIChildWnd* MDIGetActive() const;
    void MDIActivate(CMDIChildWnd* frame);
    void AddChildFrame(CMDIChildWnd* frame);
    // The child frames, in the area's creation order.
    QList<CMDIChildWnd*> GetChildFrames() const;

    CView* GetActiveView() const;
    CDocument* GetActiveDocument() const;

    // The window title with the active document's title added.
    virtual void OnUpdateFrameTitle();
    void SetFrameTitle(const QString& title);
    const QString& GetFrameTitle() const { return m_strTitle; }

    // The menu that lists the open windows below its own items ("&1 title",
    // ...; the active one checked; choosing one activates it).
    void SetWindowMenu(QMenu* menu);

    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) override;

protected:
    // A child frame became the active one (null: none is). The view of the
    // child that was active hears that it is no longer, then the new one's
    // that it is (CView::OnActivateView): an image view takes up its
    // image's frame when the user comes back to its window.
    virtual void OnChildActivated(QMdiSubWindow* window);

private:
    void FillWindowList();

    QMdiArea* m_area;
    QString m_strTitle;
    QMenu* m_pWindowMenu = nullptr;
    // The view of the last active child, for its deactivation.
    QPointer<CView> m_pActiveChildView;
    QList<QAction*> m_windowListActions;
};
