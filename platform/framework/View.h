#pragma once
// A view: a child window that shows its document. It lives in an MDI child
// frame (or embedded in another window), receives the document's updates
// and is first on the command route; what it does not handle goes on to its
// document.
//
// Painting and printing go through one QPainter: the framework prepares its
// device transform (OnPrepareDC: a scroll view's offset and scale, the
// printer page) and calls OnDraw on screen or OnPrint for each printed page,
// so whatever a view paints on screen it prints. Views that draw through the
// chart library's drawing layer wrap the painter in a CDC there and set
// their logical mapping on top of what the framework prepared.
//
// Printing: a view binds ID_FILE_PRINT to OnFilePrint and
// ID_FILE_PRINT_PREVIEW to OnFilePrintPreview in its command map. A job runs
// OnPreparePrinting (which calls DoPreparePrinting: the print dialog),
// OnBeginPrinting, then for each page OnPrepareDC and OnPrint, and
// OnEndPrinting, on the application's printer (AfxGetApp()->GetPrinter()).

#include "platform/framework/CmdTarget.h"

#include <QWidget>

class CDocument;
class CMDIChildWnd;
class CPrintInfo;
class QPainter;
class QPrinter;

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
    // What the view shows of its document ("Table", "Tracks"), added to the
    // document's name in the window title so that two windows of one
    // document can be told apart; empty: the title is the document's.
    virtual QString GetViewKind() const { return {}; }

    // Prepares the painter before OnDraw (pInfo null) or before each printed
    // page. The base: when printing with an unknown page count, only page 1
    // is printed (m_bContinuePrinting).
    virtual void OnPrepareDC(QPainter* painter, CPrintInfo* pInfo = nullptr);
    // Sets the page range; FALSE cancels the job. The base: DoPreparePrinting.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    // Before the first and after the last page; the base does nothing.
    virtual void OnBeginPrinting(QPainter* painter, CPrintInfo* pInfo) {}
    virtual void OnEndPrinting(QPainter* painter, CPrintInfo* pInfo) {}
    // One page; the base calls OnDraw.
    virtual void OnPrint(QPainter* painter, CPrintInfo* pInfo);
    // The standard preparation: the print dialog with the page range (none
    // for a preview); FALSE when the user cancelled.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);

    // The commands of the framework's printing.
    void OnFilePrint();
    void OnFilePrintPreview();
    // Prints every page of a prepared job on the printer; FALSE when the job
    // could not start (the user was told).
    BOOL PrintPages(QPrinter* printer, CPrintInfo& info);

    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};
