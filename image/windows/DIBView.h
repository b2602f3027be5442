#pragma once
// CDIBView: the scroll view that shows the current image of an image
// document, 1:1 with scroll bars or shrunk to the window (shrink to fit),
// with optional room for rulers around it. The document's work image, while
// it exists, is shown instead of the current image. The application uses
// the subclass CDIBVwEx, which draws regions and objects over the image.
//
// Margins: 35, 30, 15, 10 (left, top, right, bottom) with rulers, else 0,
// plus the centring of the image in the window.

#include "platform/framework/ScrollView.h"
#include "platform/image/BitmapInfo.h"
#include "platform/kit/PersistentFrame.h"
#include "platform/messages/MessageMap.h"
#include "platform/types/Rect.h"

#include <QFont>
#include <QTimer>

#include <vector>

class CDIB;
class CDIBDoc;
class CObjDataDoc;

// Command ids of the image view.
enum : UINT {
    ID_DIBVIEW_SHOW_OBJECTS = 33045,
    ID_DIBVIEW_COPY = 57634,
    ID_DIBVIEW_PASTE = 57637,
    ID_DIBVIEW_CALIBRATION = 45002,
    ID_DIBVIEW_ROI_RECT = 45042,
    ID_DIBVIEW_ROI_PARALLELOGRAM = 45043,
    ID_DIBVIEW_ROI_ELLIPSE = 45044,
    ID_DIBVIEW_ROI_FREEHAND = 45045,
    ID_DIBVIEW_ADD_OBJECT = 33028,
    ID_DIBVIEW_DELETE_OBJECT = 33029,
    ID_DIBVIEW_EXCLUDE_OBJECT = 33072,
    ID_DIBVIEW_INCLUDE_OBJECT = 33073,
    ID_DIBVIEW_INSERT_CUT = 33074,
    ID_DIBVIEW_REMOVE_CUT = 33075,
    ID_DIBVIEW_ESCAPE = 33114,
};

class CDIBView : public CScrollView {
    Q_OBJECT
    DECLARE_DYNCREATE(CDIBView)
public:
    explicit CDIBView(QWidget* parent = nullptr);
    ~CDIBView() override;

    CDIBDoc* GetDocument() const;

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnDraw(QPainter* painter) override;
    // Printing: the image fills the page width with the printer's pixel
    // aspect; on screen the scroll view's preparation.
    void OnPrepareDC(QPainter* painter, CPrintInfo* pInfo = nullptr) override;
    // Activation: the shared region document takes the current image's
    // size, and the palette follows the image.
    void OnActivateView(BOOL activate, CView* activateView, CView* deactivateView) override;
    // The palette: the colour table of an 8-bit current image (empty for
    // other images). Displays here have no hardware palette to realise, so
    // the view only keeps it with the image; TRUE when it changed, and then
    // all views of the document are updated.
    BOOL RealizePalette();
    const std::vector<RGBQUAD>& GetPalette() const { return m_Palette; }

    // Margins for the image in the current client area.
    void RecalcMargins();
    // Where the image lies in the client area.
    CRect GetImageRect() const;
    // Resizes the frame so the client area fits an image of that size.
    void FitFrame(int width, int height);
    void SetShrinkToFit(BOOL on);
    void SetDrawRulers(BOOL on);
    // Mouse mode 8 while a threshold preview runs, else 0.
    void SetThresholdMode(BOOL on);
    // Closes the add-object and class-learning windows; mode 64 becomes 128,
    // any other mode 0.
    virtual void CloseToolWindows();

    // The drawing loops (rectangle, parallelogram, ellipse and freehand
    // regions, cut, calibration line) as a state machine: BeginCaptureLoop
    // starts the document's points in the command's mode and sets mouse
    // mode 1; the extended view's mouse handlers add the points and leave
    // mode 1 (Escape, command 33114, too), and CheckCaptureLoop then runs
    // the command's step after the loop. FALSE when the command is no loop.
    BOOL BeginCaptureLoop(UINT command);
    // Runs the after-loop step once the mouse mode has left 1.
    void CheckCaptureLoop();
    BOOL IsCaptureLoopRunning() const { return m_nLoopCommand != 0; }

    // ---- live video (the document is the video document) ----
    // Binds the grabber to the document's image and this view; FALSE when
    // it cannot start (the caller then closes the document).
    BOOL InitGrabber();
    // A notice of the capture library ("MSG_GRABBIX_TO_APP"): 6 image
    // refreshed, 5 format changed, 20 update, others a new image size.
    virtual LRESULT OnCaptureNotify(WPARAM code, LPARAM value);
    // The frame-rate timer: "Frame Rate:..." in the status bar while the
    // grabber measures a rate and does not capture.
    void OnTimer(UINT id);
    static constexpr UINT kFrameRateTimer = 1;

    // ---- tooltip: one tip over the whole view, text on demand ----
    void SetTipText(const QString& text) { m_strTip = text; }
    void ActivateTip(bool on) { m_bTipActive = on; }
    // What the tip shows now: nothing while inactive or empty, else the
    // first 79 characters.
    QString TipText() const;

    // ---- objects of a count (the document's table) ----
    // The table of the document's last count while it is open, else NULL.
    CObjDataDoc* GetObjectTable() const;
    // Makes the object current in the table and marks its bounding
    // rectangle (segmented objects, contour segments and ellipses; other
    // kinds mark nothing); an object outside the shown part of the image is
    // scrolled into the middle of the window. -1 clears the mark.
    void HighlightObject(int index);
    // The image rectangle of table object index by its kind; empty for
    // kinds without one.
    static CRect GetObjectRect(const CObjDataDoc& table, int index);
    // "Add Object": ellipse tables open the add-object window (mouse mode
    // 64; a beep while it is open), other tables show the current object.
    void AddObject();
    // "Delete Object": an ellipse is removed and the other windows hear
    // "HIT_OBJECT"; other kinds are hidden.
    void DeleteObject();
    // Hides / shows the table's current object and repaints.
    void ExcludeObject();
    void IncludeObject();
    // Merges the cut object again; its object becomes highlighted.
    void RemoveCut();

    // Image as a bitmap onto the clipboard / from the clipboard; other
    // clipboard data gives "Clipboard data with wrong format".
    void CopyImage();
    void PasteImage();

    BOOL m_bShrinkToFit = TRUE;
    // Shrink to fit only shrinks: a picture that fits the window is shown
    // 1:1 in its middle (a pane of fixed size, where enlarging would show
    // a video's pixels as blocks).
    BOOL m_bShrinkOnly = FALSE;
    BOOL m_bDrawRulers = FALSE;
    BOOL m_bShowObjects = TRUE;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
    BOOL m_bEmbedded = FALSE;
    // The video window's default frame rectangle (screen coordinates).
    CRect m_rcWindow;
    COLORREF m_crMark = 0;
    CRect m_rcMark;
    // Font of the view's texts, kept as "DIBView"/"Font".
    QFont m_Font;

protected:
    // Stops the grabber of a video view, writes the view's settings and the
    // frame placement; once, when the frame goes (or at the latest when the
    // view does).
    virtual void OnDestroy();
    // The add-object window of ellipse tables (the extended view has one).
    virtual bool IsAddObjectWindowOpen() const { return false; }
    virtual void OpenAddObjectWindow() {}
    // The image with the scroll position, the scale of shrink to fit or the
    // printer's page mapping.
    void DrawImage(QPainter* painter, CDIB* image);
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    QString m_strTip;
    bool m_bTipActive = false;

    std::vector<RGBQUAD> m_Palette;
    CPersistentFrame m_Placement;
    QTimer m_FrameRateTimer;
    bool m_bDestroyed = false;
    bool m_bVideoView = false;
    CMessageMap m_Messages{this};

    void FinishCaptureLoop(UINT command);
    UINT m_nLoopCommand = 0;
    int m_nLoopPass = 0;
    int m_nSavedMouseMode = 0;

    void resizeEvent(QResizeEvent* event) override;
    CSize ClientSize() const;
};
