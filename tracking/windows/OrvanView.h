#pragma once
// COrvanView: the view of a tracking document. It shows the tracks as a
// plane plot (all, or the current one, with an information box of their
// linearity), as a rose of the movement directions, or as a 3-D scene; it
// zooms into a part of the image, copies and prints what it shows, tells
// the motion measures of the track under the mouse, blinks the current
// track, and tells the other views which track was clicked ("HIT_OBJECT").
// Runs draw into it live (DrawLive) through a layer the paint event lays
// over the picture.
//
// Zoom window: x0, y0, sx, sy as fractions of the image; the plot's axes
// show that part in calibrated units. Clicks and tooltips map the mouse
// onto the whole image over the plot rectangle, whatever the zoom.
//
// On screen the 3-D scene is drawn by OpenGL (CTrackGLView, a child over
// the plot) when a compatibility-profile context can be made; otherwise, and
// always in print and in copies, the QPainter renderer of CTrackScene3D
// draws the same primitives.

#include "data/engine/BarChart.h"
#include "data/windows/DataView.h"
#include "data/engine/TrackChart.h"
#include "platform/framework/ShellSeams.h"
#include "tracking/windows/LiveOverlay.h"

#include <QPointer>
#include <QRect>

#include <memory>

class CDC;
class CFolDoc;
class CMessageMap;
class COrvanDoc;
class QRubberBand;
class CTrackGLView;
class CTrackScene3D;
class QTimer;

class COrvanView : public CDataView, public ITrackingView {
    Q_OBJECT
    DECLARE_DYNCREATE(COrvanView)
public:
    enum : UINT {
        ID_VIEW_ROSE = 45060,
        ID_VIEW_ZOOM = 45066,
        ID_VIEW_ONE_TO_ONE = 45067,
        ID_VIEW_3D = 45068,
        ID_VIEW_STYLE = 45028,
        ID_VIEW_FIXED_RATIO = 33023,
    };
    static constexpr int kBlinkMs = 500;
    static constexpr int kTipDelayMs = 200;
    static constexpr int kTipShowMs = 32767;

    COrvanView();
    ~COrvanView() override;

    COrvanDoc* GetDocument() const;

    void OnInitialUpdate() override;
    // The track plot: "Tracks", beside the document's "Table".
    QString GetViewKind() const override { return QStringLiteral("Tracks"); }
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnDraw(QPainter* painter) override;

    // The picture in a device context (screen, printer, image).
    void DrawChart(CDC* dc);
    void Draw3D(QPainter* painter, const CRect& rect);
    QString GetTrackTip(int index) const;
    // The track under a view position, -1 when none.
    int HitAt(const QPoint& pos) const;
    void DrawLive(CFolDoc* engine, int width, int height);

    // Commands.
    void OnZoom() { m_bZoomPick = TRUE; }
    void OnOneToOne();
    void On3D();
    void OnRose();
    void OnStyle();
    void OnFixedRatio();
    void OnEditCopy();
    // The picture as the clipboard gets it.
    QImage RenderImage() const;
    // The OpenGL child while it shows the scene, else null.
    CTrackGLView* GetGLView() const;
    QByteArray RenderPdf() const;

    CTrackChart m_TrackChart;
    CBarChart m_RoseChart;
    double m_dX0 = 0.0, m_dY0 = 0.0, m_dSX = 1.0, m_dSY = 1.0;
    BOOL m_bZoomed = FALSE;
    BOOL m_bZoomPick = FALSE;
    BOOL m_b3D = FALSE;
    BOOL m_bStatistics = TRUE;
    int m_nRoseGrid = 1;
    int m_nRoseClasses = -1;
    int m_nBlinkPhase = 1;
    int m_nLastTip = -1;
    int m_nSelectedPoint = 0;
    BOOL m_bProjectionLines = TRUE;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CTrackScene3D BuildScene() const;
    // Asks for the scene through OpenGL over rect; TRUE when the OpenGL
    // child already shows it there, FALSE when the caller paints it (until
    // the child is up, or always without a usable context).
    bool ShowGLScene(const CRect& rect);
    // Brings the OpenGL child in line with the last paint, after the paint.
    void RequestGLSync();
    void SyncGLView();
    void OnBlink();
    void BindCommands();
    void BindMessages();
    void ZoomTo(const QRect& band);

    QTimer* m_pTimer = nullptr;
    QRubberBand* m_pBand = nullptr;
    QPoint m_BandOrigin;
    CLiveOverlay m_Live;
    std::unique_ptr<CMessageMap> m_pMessages;
    QPointer<CTrackGLView> m_pGLView;
    bool m_bGLWanted = false;
    bool m_bGLSyncPending = false;
    QRect m_GLRect;
};
