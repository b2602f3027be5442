#pragma once
// CDIBVwEx: the image view the application creates, in the image windows and
// embedded in the database and tracking forms. Over the image it draws the
// regions of interest (the active one inside a rectangle tracker), the image
// axis, the tracks of the linked tracking document, the objects of the last
// count and the mark rectangle. The mouse feeds the drawing loops of
// CDIBView (mouse mode 1), edits the active region with the tracker (mode
// 0), and picks objects or colours for the tool windows (modes 4, 8, 64,
// 128). The status bar shows the pixel under the mouse.
//
// Tool windows are modeless, one per kind, and report their closing with
// WM_TOOLWINDOW_CLOSED; the focus and integration dialogs belong to this
// subsystem, the others come from the installed IImageToolWindows.
//
// Zoom (shrink-to-fit mode only) fills the view with the active region.
//
// The view is the host of the threshold dialog (its document's work image,
// the grabber's snapshots and channel) and of the class-learning dialogs
// (their commands run through its command routing).

#include "analysis/dialogs/ClassLearningHost.h"
#include "analysis/dialogs/ThresholdHost.h"
#include "image/windows/DIBView.h"
#include "image/windows/ImageToolWindows.h"
#include "image/windows/RectTracker.h"
#include "data/engine/TrackChart.h"

#include "platform/messages/MessageMap.h"

#include <QMenu>
#include <QPointer>

#include <vector>

class CDocument;
class CDC;
class CFocusDlg;
class CIntegrationDlg;
class QMenu;

enum : UINT {
    ID_DIBVWEX_THRESHOLDS = 45000,
    ID_DIBVWEX_OBJECT_FEATURES = 45001,
    ID_DIBVWEX_ILLUMINATION = 45003,
    ID_DIBVWEX_CLASSES = 45004,
    ID_DIBVWEX_AUTO_THRESHOLDS = 45005,
    ID_DIBVWEX_DELETE_AOI = 45046,
    ID_DIBVWEX_FOCUS = 45047,
    ID_DIBVWEX_INTEGRATION = 40005,
    ID_DIBVWEX_DIRECT_VIEW = 45062,
    ID_DIBVWEX_RULERS = 45063,
    ID_DIBVWEX_ZOOM = 45066,
    ID_DIBVWEX_UNDO = 57643,
    ID_DIBVWEX_FONT = 57696,
    ID_DIBVWEX_CLASSES_CHANGED = 33115,
    ID_DIBVWEX_LEARNING_ON = 33122,
};

class CDIBVwEx : public CDIBView, public IThresholdHost, public IClassLearningHost {
    Q_OBJECT
    DECLARE_DYNCREATE(CDIBVwEx)
public:
    explicit CDIBVwEx(QWidget* parent = nullptr);
    ~CDIBVwEx() override;

    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnDraw(QPainter* painter) override;
    // Printing: the page mapping of the base view, moved by the left and
    // top margins; shrunk to fit, the image less the margins fills it.
    void OnPrepareDC(QPainter* painter, CPrintInfo* pInfo = nullptr) override;
    void CloseToolWindows() override;

    // The add-object dialog finished picking: it closes as with Escape.
    void OnPickingFinished() override;

    // ---- the threshold dialog's host ----
    QWidget* GetOwnerView() override { return this; }
    Device* GetCurrentImage() override;
    CImageAOI GetThresholdRegion() override;
    bool HasLiveLink() override;
    BOOL Snapshot(int pump) override;
    void CreateWorkImage() override;
    void DeleteWorkImage() override;
    void ThresholdPreview(const CSegThres& threshold) override;
    bool SnapshotPreview(const CSegThres& threshold, QImage& mask) override;
    void ShowPreviewMask(const QImage& mask) override;
    void InvalidateView() override { update(); }
    void SetThresholdMode(BOOL on) override;
    int GetInputChannel() override;
    void SetSnapshotSound(bool on) override;

    // ---- the class-learning dialogs' host ----
    void OnLearnCommand(UINT id) override;
    void ShowHelp(UINT context) override;

    // Image coordinates of a client point and back, through the mapping the
    // view paints with (shrink to fit, zoom, 1:1 with scrolling).
    CPoint ClientToImage(CPoint client) const;
    CPoint ImageToClient(CPoint image) const;
    // The part of the image shown (the zoom region or the whole image).
    CRect GetShownImageRect() const;

    const CRectTracker& GetTracker() const { return m_Tracker; }
    // The object-editing popup while it is open.
    QMenu* GetObjectMenu() const { return m_pObjectMenu; }
    QWidget* GetToolWindow(ImageToolKind kind) const;
    CFocusDlg* GetFocusDialog() const;
    CIntegrationDlg* GetIntegrationDialog() const;
    IImageTrackSource* GetTrackSource() const;
    // The rulers: a track chart whose axes show the shown part of the image
    // in calibrated units.
    CTrackChart& GetRuler() { return m_Ruler; }
    // Sets the ruler axes from the shown part and the calibration; cut to
    // whole units as drawn (cut) or exact (not cut).
    void ConfigureRulers(bool cut);

    BOOL m_bZoom = FALSE;
    // Set by the last move-resize of the tracker; the previous value.
    // The base's handling; an input channel change (21) also names the
    // channel in the video window's title.
    LRESULT OnCaptureNotify(WPARAM code, LPARAM value) override;

    BOOL m_bChanged = FALSE;
    BOOL m_bChangedBefore = FALSE;
    COLORREF m_crFont = 0;

protected:
    // Also closes the tool windows (the threshold dialog and the features
    // sheet as cancelled) and the table of the document's count.
    void OnDestroy() override;
    bool IsAddObjectWindowOpen() const override { return GetToolWindow(IMAGE_TOOL_ADD_OBJECT) != nullptr; }
    void OpenAddObjectWindow() override { OpenToolWindow(IMAGE_TOOL_ADD_OBJECT); }
    // Object picking by mouse mode (4 learning, 64 adding, 128 editing).
    void PickObject(int mode, CPoint image);
    // "HIT_OBJECT" (index, table) to the table's first view.
    void SendHitObject(int index);
    // The class dialog learns the colour of the image pixel.
    void LearnColorAt(CPoint image);
    // The threshold dialog learns the pixel, which is marked red.
    void LearnThresholdPixel(CPoint image);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    void OnToolWindowClosed(int code, int dialogId);
    void OpenToolWindow(ImageToolKind kind);
    void DestroyToolWindow(ImageToolKind kind);
    void OpenFocusDialog();
    void OpenIntegrationDialog();
    void OnFont();
    // Broadcasts "PARAMETER_CHANGED" (which, 0) to every window of the program.
    void BroadcastParameterChanged(WPARAM which);

    void ShowPixelInfo(CPoint image);
    // Popup menu 51 of object editing at the screen point.
    void ShowObjectMenu(const QPoint& global);
    void PlaceTrackerOnActive();
    void ApplyTrackerDrag();
    void AddFreehandPoint(CPoint image);
    // Leaves the loop's mouse mode and lets the base finish it.
    void EndLoopStep();
    void DrawOverlays(QPainter* painter);
    void DrawObjects(CDC* dc);
    void DrawTracks(CDC* dc);
    void DrawRulers(QPainter* painter);
    bool IsVideoNotSnapped() const;
    // The grabber's live window lies over the image (video documents).
    void GrabberWindowFollows();

private:
    CRectTracker m_Tracker;
    QPointer<QMenu> m_pObjectMenu;
    CTrackChart m_Ruler;
    bool m_bTrackerDrag = false;
    QPointer<QWidget> m_ToolWindows[5];
    QPointer<CFocusDlg> m_pFocusDlg;
    QPointer<CIntegrationDlg> m_pIntegrationDlg;
    // Cleared by "DELETE_DOCUMENT" when it goes.
    CDocument* m_pTrackingDoc = nullptr;
    // The count's table at the last update; only compared with the open
    // tables, never used once it closed.
    CObjDataDoc* m_pShownTable = nullptr;
    // Pixels learned in threshold mode, marked red while the mode lasts.
    std::vector<CPoint> m_LearnedPixels;
    CMessageMap m_messages{this};
};
