#pragma once
// The MDI main frame: document windows (MDI child frames) in a QMdiArea.
// Commands go to the active child (and so to its view and document) first,
// then to the frame's own map, then to the application.

#include "platform/framework/FrameWnd.h"

class QMdiArea;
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

    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) override;

private:
    void OnChildActivated(QMdiSubWindow* window);

    QMdiArea* m_area;
    QString m_strTitle;
};
