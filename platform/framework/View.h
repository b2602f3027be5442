#pragma once
// A view: a child window that shows its document. It lives in an MDI child
// frame (or embedded in another window), receives the document's updates
// and is first on the command route; what it does not handle goes on to its
// document.

#include "platform/framework/CmdTarget.h"

#include <QWidget>

class CDocument;
class CMDIChildWnd;
class QPainter;

class CView : public QWidget, public CCmdTarget {
    Q_OBJECT
    DECLARE_DYNAMIC(CView)

public:
    explicit CView(QWidget* parent = nullptr);
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // The MDI child frame that holds the view, or null.
    CMDIChildWnd* GetParentFrame() const;

    // Called once after the frame is made, before it is shown; the base
    // calls OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    // The document changed; the base repaints the view.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    // Painting; the base draws nothing.
    virtual void OnDraw(QPainter* painter) {}
    // The frame made this view active or inactive.
    virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactivateView) {}

    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};
