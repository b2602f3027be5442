#pragma once
// An MDI child frame: the window around one view of a document inside the
// main frame's MDI area. It routes commands to its active view first, and
// closing it asks the document (the last frame of a modified document asks
// to save; closing that frame closes the document).

#include "platform/framework/CmdTarget.h"

#include <QMdiSubWindow>

class CDocument;
class CView;

class CMDIChildWnd : public QMdiSubWindow, public CCmdTarget {
    Q_OBJECT
    DECLARE_DYNCREATE(CMDIChildWnd)

public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    // The frame shows this view (it takes ownership of the window).
    void SetView(CView* view);
    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* view);
    CDocument* GetActiveDocument() const;

    // Shows the frame and makes it the active child.
    virtual void ActivateFrame();
    // Window title from the document's title and the active view's kind
    // ("walk1.fow - Table"); the main frame's title follows the active child.
    virtual void OnUpdateFrameTitle();
    // Takes the frame out of the MDI area at once and deletes it when the
    // event loop next runs; its views leave their document now.
    void DestroyFrame();
    bool IsBeingDestroyed() const { return m_bDestroying; }
    // The rectangle the frame has when neither minimised nor maximised (its
    // normal placement), also while it is minimised or maximised.
    QRect GetNormalGeometry() const;

    // Active view, then the own map.
    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) override;

protected:
    // The close request: the document may refuse (save question cancelled).
    virtual void OnClose();
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The first show steps the frame off a framed sibling whose top-left
    // corner it would cover, so a new window never hides the last one.
    void showEvent(QShowEvent* event) override;

private:
    CView* m_pActiveView = nullptr;
    bool m_bDestroying = false;
    bool m_bShownOnce = false;
    // The geometry when the frame last left its normal state.
    QRect m_normalGeometry;
};
