/*
 * Shows a track document as a plane plot, a 3D scene or a rose of directions, and turns mouse and
 * menu input into selection and zoom. Changes go through the document's UpdateAllViews to
 * OnUpdate, which derives the axis ranges from zoom and calibration; DrawChart then paints the
 * same picture for screen, image and PDF. On screen the 3D scene can move to an OpenGL child,
 * which is managed outside painting. During a run, DrawLive lays the engine's state over the
 * finished paint.
 */
#include "tracking/windows/OrvanView.h"

#include "data/engine/BaseObj.h"
#include "data/engine/DC.h"
#include "data/engine/NormStat.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/PropertySheet.h"
#include "platform/framework/WinApp.h"
#include "platform/kit/CircDlg.h"
#include "platform/kit/ColorDlg.h"
#include "platform/messages/MessageMap.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "tracking/tracks/FolDoc.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/tracks/Track.h"
#include "tracking/windows/TrackGLView.h"
#include "tracking/windows/TipDelays.h"
#include "tracking/windows/TrackScene3D.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QRubberBand>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Lets the framework create the view from its class information, which needs a constructor without
// arguments.
IMPLEMENT_DYNCREATE(COrvanView, CDataView)

namespace {
const QString kViewSection = QStringLiteral("TrackView");
const QString kRoseSection = QStringLiteral("CircChart");
constexpr double kPi = 3.14159265358979323846;
constexpr UINT kGrabberNewFrame = 23;

// The number is stored as decimal text. A missing application, or text that does not parse as a
// number, gives the default.
int ProfileDecimal(const QString& section, const QString& key, int def)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return def;
    bool ok = false;
    const int value = app->GetProfileString(section, key, QString::number(def)).toInt(&ok);
    return ok ? value : def;
}
} // namespace

COrvanView::COrvanView()
{
    // The destructor writes this colour back under the same key, so a change made in OnStyle lasts
    // beyond the window.
    m_TrackChart.m_BkColor = COLORREF(ProfileDecimal(kViewSection, QStringLiteral("BackColor"), 0xFFFFFF));
    // The view is the timer's parent, so Qt deletes the timer along with it.
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kBlinkMs);
    connect(m_pTimer, &QTimer::timeout, this, &COrvanView::OnBlink);
    m_pTimer->start();
    // Without tracking, Qt reports mouse moves only while a button is held.
    setMouseTracking(true);
    // The tip shows 200 ms after the mouse rests (again after each tip) and
    // stays up to 32767 ms.
    SetTipDelays(this, kTipDelayMs, kTipShowMs);
    BindCommands();
    BindMessages();
}

COrvanView::~COrvanView()
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kViewSection, QStringLiteral("BackColor"), QString::number(m_TrackChart.m_BkColor));
}

// Gives null when no document is attached or it is of another type, so callers have to test the
// result.
COrvanDoc* COrvanView::GetDocument() const
{
    return dynamic_cast<COrvanDoc*>(CView::GetDocument());
}

void COrvanView::BindCommands()
{
    BeginCommandMap();
    OnCommand(ID_VIEW_ZOOM, [this] { OnZoom(); });
    OnCommand(ID_VIEW_ONE_TO_ONE, [this] { OnOneToOne(); });
    OnUpdateCommandUI(ID_VIEW_ONE_TO_ONE, [this](CCmdUI* ui) { ui->SetCheck(m_bZoomed ? 0 : 1); });
    OnCommand(ID_VIEW_FIXED_RATIO, [this] { OnFixedRatio(); });
    OnCommand(ID_VIEW_3D, [this] { On3D(); });
    OnUpdateCommandUI(ID_VIEW_3D, [this](CCmdUI* ui) { ui->SetCheck(m_b3D ? 1 : 0); });
    OnCommand(ID_VIEW_ROSE, [this] { OnRose(); });
    // The rose settings can be opened only while the rose is the chart on display.
    OnUpdateCommandUI(ID_VIEW_ROSE, [this](CCmdUI* ui) {
        const COrvanDoc* doc = GetDocument();
        ui->Enable(doc && doc->m_nChartSwitch == 0);
    });
    OnCommand(ID_VIEW_STYLE, [this] { OnStyle(); });
    OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

void COrvanView::BindMessages()
{
    m_pMessages = std::make_unique<CMessageMap>(this);
    CMessageMap* map = m_pMessages.get();
    map->On(s_nMsgDeleteDocument, [this](WPARAM, LPARAM l) {
        if (COrvanDoc* doc = GetDocument()) {
            // The closing document is only compared by address and never used, as it may already
            // be on its way out. Without the reset the pointers would dangle, and the chart and
            // table commands would stay blocked.
            auto* closing = reinterpret_cast<CDocument*>(l);
            if (closing == doc->m_pChart)
                doc->m_pChart = nullptr;
            if (closing == doc->m_pStopTable)
                doc->m_pStopTable = nullptr;
        }
        return 0;
    });
    map->On(RegisterWindowMessage(LoadStringResource(IDS_GRIDSELECTED)), [this](WPARAM w, LPARAM l) {
        COrvanDoc* doc = GetDocument();
        // The message reaches views of other documents too; only a selection made for this
        // document counts.
        if (!doc || reinterpret_cast<CDocument*>(l) != static_cast<CDocument*>(doc))
            return LRESULT(0);
        const int index = int(w);
        // The row means different things by mode: in mode 1 it is a point of the shown track,
        // otherwise the track itself. An index of -1 is ignored for points but is passed on as the
        // current track.
        if (doc->GetMode() != 1) {
            if (index == doc->GetCurrentIndex())
                return LRESULT(0);
            doc->SetCurrentIndex(index);
            // Starts the newly chosen track in its own colour; phase 0 would draw it black first.
            m_nBlinkPhase = 1;
        } else {
            if (index == -1)
                return LRESULT(0);
            m_nSelectedPoint = index;
        }
        update();
        return LRESULT(0);
    });
    map->On(RegisterWindowMessage(QStringLiteral("MSG_GRABBER")), [this](WPARAM w, LPARAM) {
        if (w == kGrabberNewFrame)
            if (COrvanDoc* doc = GetDocument())
                doc->OnGrabberFrame();
        return LRESULT(0);
    });
}

void COrvanView::OnInitialUpdate()
{
    // The fill is set before the base class runs its initial update, so the first drawing already
    // has it.
    m_RoseChart.SetFillStyle(ProfileDecimal(kRoseSection, QStringLiteral("FillStyleActive"), 0),
                             COLORREF(ProfileDecimal(kRoseSection, QStringLiteral("FillColorActive"), 16711680)),
                             ProfileDecimal(kRoseSection, QStringLiteral("FillHatchActive"), 3), 1);
    CDataView::OnInitialUpdate();
    ActivateTip(true);
    // Only a view that is its frame's own window restores the frame's
    // placement: a view inside a form or another window leaves it alone.
    CMDIChildWnd* frame = GetParentFrame();
    if (!m_bSkipPlacement && frame && frame->widget() == this) {
        m_PersistentFrame.Init(this, kViewSection);
        m_PersistentFrame.LoadFrameState(FALSE);
    }
}

void COrvanView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    // Any update goes back to the first point, because the old index may not exist in the track
    // shown next.
    m_nSelectedPoint = 0;
    COrvanDoc* doc = GetDocument();
    if (doc) {
        const double f = CBaseObj::m_Calibration.Factor;
        const int w = doc->m_nWidth;
        const int h = doc->m_nHeight;
        // The visible part in calibrated units. With width 640, offset 0.25, scale 0.5 and factor
        // 0.5 the axis runs from 80 to 240. Both ends are cut to whole numbers.
        const int a = int(w * m_dX0 * f);
        const int b = int(a + w * m_dSX * f);
        const int c = int(h * m_dY0 * f);
        const int d = int(c + h * m_dSY * f);
        m_TrackChart.m_dScale = f;
        m_TrackChart.GetXAxis()->SetRange(a, b);
        m_TrackChart.GetLeftAxis()->SetRange(c, d);
        m_TrackChart.GetXAxis()->m_strTitle = CBaseObj::m_Calibration.GetUnitText(1);
        m_TrackChart.GetXAxis()->SetStyle(0x100220, 0xFFFFF);
        m_TrackChart.GetLeftAxis()->SetStyle(0x100222, 0xFFFFF);
        m_TrackChart.GetXAxis()->SetAxisType(0);
        m_TrackChart.GetLeftAxis()->SetAxisType(0);

        // The class count comes first, because the largest class, and with it the scale of both
        // rose axes, depends on how the angles are divided.
        doc->m_CircHist.SetClassCount(m_nRoseClasses);
        const double m = RoundUpScale(doc->m_CircHist.GetMaxClassCount());
        m_RoseChart.GetXAxis()->SetRange(0, m);
        m_RoseChart.GetLeftAxis()->SetRange(0, m);
        m_RoseChart.GetXAxis()->SetStyle(0x100020, 0xFFFFF);
        m_RoseChart.GetLeftAxis()->SetStyle(0x100221, 0xFFFFF);
        m_RoseChart.GetXAxis()->SetAxisType(0);
        m_RoseChart.GetLeftAxis()->SetAxisType(0);
    }
    // The overlay belongs to the state before the update and would cover the new plot.
    m_Live.Clear();
    CDataView::OnUpdate(sender, hint, hintObject);
}

void COrvanView::OnDraw(QPainter* painter)
{
    // Printing, the image and the PDF draw on other devices. Only a paint on the view itself may
    // touch the OpenGL child.
    const bool screen = painter && painter->device() == this;
    // Cleared before each screen paint; ShowGLScene sets it again if the scene is still wanted.
    if (screen)
        m_bGLWanted = false;
    CDC dc(painter);
    DrawChart(&dc);
    if (!screen)
        return;
    const bool shown = GetGLView() != nullptr && m_pGLView->geometry() == m_GLRect;
    const bool hidden = !m_pGLView || !m_pGLView->isVisible();
    // Asks for a change only when the child's state differs from the wanted one. SyncGLView ends
    // with a repaint, so asking every time would keep the view painting without end.
    if (m_bGLWanted ? !shown : !hidden)
        RequestGLSync();
}

// Returns the child only when it is both on screen and usable; null tells the caller to paint the
// scene itself.
CTrackGLView* COrvanView::GetGLView() const
{
    return m_pGLView && m_pGLView->isVisible() && m_pGLView->IsUsable() ? m_pGLView.data() : nullptr;
}

bool COrvanView::ShowGLScene(const CRect& rect)
{
    // Returning before m_bGLWanted is set means that OnDraw will have an unusable child hidden.
    if (!CTrackGLView::Available() || (m_pGLView && !m_pGLView->IsUsable()))
        return false;
    m_bGLWanted = true;
    m_GLRect = QRect(rect.left, rect.top, rect.Width(), rect.Height());
    // Only a child already showing the scene there draws it now; the
    // painter draws it until the child is up.
    return GetGLView() != nullptr && m_pGLView->geometry() == m_GLRect;
}

void COrvanView::RequestGLSync()
{
    // No child window is made, moved, shown or hidden while the view paints:
    // the first OpenGL child turns the window into an OpenGL surface and so
    // replaces the backing store the paint is drawing into.
    if (m_bGLSyncPending)
        return;
    m_bGLSyncPending = true;
    // The queued call runs from the event loop after the paint has returned, and Qt drops it if
    // the view is destroyed first. The flag keeps several paints from queuing more than one.
    QMetaObject::invokeMethod(this, [this] { SyncGLView(); }, Qt::QueuedConnection);
}

void COrvanView::SyncGLView()
{
    // Cleared first, so that a paint from here on can request another sync.
    m_bGLSyncPending = false;
    if (!m_bGLWanted) {
        if (m_pGLView)
            m_pGLView->hide();
        return;
    }
    if (!m_pGLView)
        m_pGLView = new CTrackGLView(this);
    m_pGLView->setGeometry(m_GLRect);
    m_pGLView->SetScene(BuildScene().Primitives());
    m_pGLView->show();
    // The next paint leaves the scene to the child (or paints it itself
    // when the child's context turned out unusable).
    update();
}

void COrvanView::DrawChart(CDC* dc)
{
    COrvanDoc* doc = GetDocument();
    if (!doc)
        return;
    CRect r;
    GetChartRect(&r, dc);
    if (doc->m_nChartSwitch == 1) {
        // Without a usable layout, a text takes the place of the chart and nothing else is drawn.
        if (!m_TrackChart.Layout(dc, &r, &r, 1)) {
            m_TrackChart.DrawTitle(dc, IDS_RESET_ZOOM);
            return;
        }
        // The gate of the scene: -40 or newer (versions count downwards), which
        // every loaded file is.
        if (doc->GetObjectCount() > 0 && doc->m_nVersion <= -40 && m_b3D) {
            QPainter* painter = dc->GetPainter();
            // The OpenGL child can take over only on screen. Image, PDF and print output, and the
            // paints before the child is up, go on to Draw3D.
            if (painter && painter->device() == this && ShowGLScene(r)) {
                m_pGLView->SetScene(BuildScene().Primitives());
                return;
            }
            Draw3D(painter, r);
            return;
        }
        m_TrackChart.DrawAxes(dc, nullptr, nullptr);
        if (doc->GetMode() == 1) {
            // Mode 1 shows a single track. With nothing selected the index is negative and the
            // first track is taken; a document without tracks draws just the axes.
            int i = doc->GetCurrentIndex();
            if (i < 0)
                i = 0;
            const CTrack* track = i < doc->GetObjectCount() ? doc->GetTrack(i) : nullptr;
            if (track && track->GetPointCount() > 0) {
                m_TrackChart.DrawTrack(dc, track, PS_SOLID, 1, track->GetClassColor());
                m_TrackChart.DrawTrackPoint(dc, track, m_nSelectedPoint, FALSE);
                if (m_bStatistics)
                    m_TrackChart.DrawInfoBox(dc, {QString::asprintf("Linearity:%0.2lf", track->GetLinearity())},
                                             nullptr);
            }
        } else {
            CNormStat stat;
            for (int i = 0; i < doc->GetObjectCount(); ++i) {
                const CTrack* track = doc->GetTrack(i);
                // Hidden and empty tracks are neither drawn nor counted in the linearity figures
                // below.
                if (!track || track->m_bHidden || track->GetPointCount() == 0)
                    continue;
                COLORREF colour = track->GetClassColor();
                // The blink: the current track in black every other beat.
                if (i == doc->GetCurrentIndex() && m_nBlinkPhase == 0)
                    colour = 0;
                m_TrackChart.DrawTrack(dc, track, PS_SOLID, 1, colour);
                stat.Add(track->GetLinearity());
            }
            // Has to follow the last Add and precede the reading of mean and variance.
            stat.Finish();
            if (m_bStatistics) {
                const double variance = stat.GetVariance();
                m_TrackChart.DrawInfoBox(dc,
                                         {QString::asprintf("Dev Linearity:%0.2lf", variance > 0 ? std::sqrt(variance) : 0.0),
                                          QString::asprintf("Avg Linearity:%0.2lf", stat.GetMean())},
                                         nullptr);
            }
        }
    } else if (doc->m_nChartSwitch == 0) {
        if (!m_RoseChart.LayoutRose(dc, r.Width(), r.Height())) {
            m_RoseChart.DrawTitle(dc, IDS_RESET_ZOOM);
            return;
        }
        // With no angles counted the rose stays empty: no petals, grid or figures.
        if (doc->m_CircHist.GetTotal() > 0) {
            m_RoseChart.DrawRose(dc, &doc->m_CircHist);
            m_RoseChart.DrawRoseGrid(dc, m_nRoseGrid);
            if (m_bStatistics) {
                double length = 0.0;
                // The call also fills in length, shown as R. The angle comes in radians and loses
                // its fraction in the display: 1.6 becomes 91 degrees.
                const double theta = doc->m_CircHist.GetMeanDirection(&length);
                m_RoseChart.DrawInfoBox(dc,
                                        {QString::asprintf("Total:%d", int(doc->m_CircHist.GetTotal())),
                                         QString::asprintf("R:%0.2lf", length),
                                         QString::asprintf("Theta:%d", int(theta * 180.0 / kPi))},
                                        nullptr);
            }
        }
    }
}

CTrackScene3D COrvanView::BuildScene() const
{
    COrvanDoc* doc = GetDocument();
    CTrackScene3D scene(m_dSX, doc->m_nWidth, doc->m_nHeight);
    // Follows the same rule as the plane plot: one track in mode 1, with a negative index taken as
    // the first, and otherwise the document's whole list.
    if (doc->GetMode() == 1) {
        int i = doc->GetCurrentIndex();
        if (i < 0)
            i = 0;
        if (const CTrack* track = i < doc->GetObjectCount() ? doc->GetTrack(i) : nullptr)
            scene.AddTrack(*track, m_bProjectionLines);
    } else {
        for (int i = 0; i < doc->GetObjectCount(); ++i)
            if (const CTrack* track = doc->GetTrack(i))
                scene.AddTrack(*track, m_bProjectionLines);
    }
    return scene;
}

void COrvanView::Draw3D(QPainter* painter, const CRect& rect)
{
    if (!painter || !GetDocument())
        return;
    BuildScene().Paint(*painter, QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

QString COrvanView::GetTrackTip(int index) const
{
    const COrvanDoc* doc = GetDocument();
    // An index out of range, including the -1 that HitAt returns for no hit, gives an empty text.
    // The number shown starts at 1.
    const CTrack* track = doc && index >= 0 && index < doc->GetObjectCount() ? doc->GetTrack(index) : nullptr;
    if (!track)
        return {};
    return QString::asprintf("Track:%d\nSpeed(VCL): %.2f\nSpeed(VSL): %.2f\nSpeed(VAP): %.2f\nSTR: %.2f", index + 1,
                             track->m_dVCL, track->m_dVSL, track->m_dVAP, track->GetStraightness());
}

int COrvanView::HitAt(const QPoint& pos) const
{
    const COrvanDoc* doc = GetDocument();
    if (!doc)
        return -1;
    CRect plot;
    m_TrackChart.GetPlotRect(&plot);
    // The left and top edges belong to the plot, the right and bottom edges do not. The empty test
    // also keeps the divisions below from dividing by zero.
    if (plot.IsRectEmpty() || pos.x() < plot.left || pos.x() >= plot.right || pos.y() < plot.top ||
        pos.y() >= plot.bottom)
        return -1;
    // Scales from plot pixels to image pixels: with an image width of 640 and a plot 320 wide
    // starting at 10, position 110 becomes 200.
    const int x = int(double(doc->m_nWidth) / plot.Width() * (pos.x() - plot.left));
    const int y = int(double(doc->m_nHeight) / plot.Height() * (pos.y() - plot.top));
    return doc->HitTrack(x, y);
}

void COrvanView::DrawLive(CFolDoc* engine, int width, int height)
{
    CRect plot;
    m_TrackChart.GetPlotRect(&plot);
    // Before a plot has been laid out, the whole view serves as the drawing area.
    if (plot.IsRectEmpty())
        plot = CRect(0, 0, this->width(), this->height());
    m_Live.Draw(size(), plot, engine, width, height);
    // Paints at once instead of waiting for the event loop, so a run shows each frame from within
    // its own loop.
    repaint();
}

void COrvanView::paintEvent(QPaintEvent* event)
{
    // The base class has to finish first: the overlay must lie on top, and Qt allows only one
    // active painter on a widget.
    CDataView::paintEvent(event);
    QPainter painter(this);
    m_Live.Compose(painter);
}

void COrvanView::OnBlink()
{
    COrvanDoc* doc = GetDocument();
    if (!doc || doc->m_nChartSwitch == 0)
        return;
    // Repaints only when a current track can blink in the plane plot. The repaint is merely
    // scheduled here, so it sees the phase switched below.
    if (doc->GetMode() == 0 && doc->GetObjectCount() > 0 && !m_b3D && doc->GetCurrentIndex() >= 0)
        update();
    m_nBlinkPhase = m_nBlinkPhase ? 0 : 1;
}

void COrvanView::OnOneToOne()
{
    // Offset 0 and scale 1 stand for the whole image. The update that follows recalculates the
    // axes.
    m_dX0 = m_dY0 = 0.0;
    m_dSX = m_dSY = 1.0;
    m_bZoomed = FALSE;
    if (CDocument* doc = CView::GetDocument())
        doc->UpdateAllViews(nullptr);
}

void COrvanView::On3D()
{
    m_b3D = !m_b3D;
    // Back to the plane plot: the OpenGL child goes at once.
    if (!m_b3D && m_pGLView) {
        m_bGLWanted = false;
        m_pGLView->hide();
    }
    if (CDocument* doc = CView::GetDocument())
        doc->UpdateAllViews(nullptr);
}

void COrvanView::OnRose()
{
    COrvanDoc* doc = GetDocument();
    if (!doc)
        return;
    CCircDlg dlg(this);
    // The document keeps its angles in radians, the dialog in whole degrees: 1.5708 is shown as
    // 90. Accepting the dialog therefore stores rounded values.
    dlg.m_nAngleShift = UINT(std::lround(doc->m_dAngleRange[0] * 180.0 / kPi));
    dlg.m_nRangeFrom = UINT(std::lround(doc->m_dAngleRange[1] * 180.0 / kPi));
    dlg.m_nRangeTo = UINT(std::lround(doc->m_dAngleRange[2] * 180.0 / kPi));
    if (dlg.DoModal() != IDOK)
        return;
    doc->m_dAngleRange[0] = dlg.m_nAngleShift * kPi / 180.0;
    doc->m_dAngleRange[1] = dlg.m_nRangeFrom * kPi / 180.0;
    doc->m_dAngleRange[2] = dlg.m_nRangeTo * kPi / 180.0;
    // The angle settings enter the statistics, so these are recalculated before the views redraw.
    doc->UpdateStatistics();
    doc->UpdateAllViews(nullptr);
}

void COrvanView::OnStyle()
{
    // Declared before the sheet, so it is destroyed after it and the sheet never holds a dead
    // page.
    CColorDlg page; // the sheet's page, not its own
    CPropertySheet sheet(QStringLiteral("Chart Properties"), this);
    page.m_arrItemNames = {QStringLiteral("Background")};
    page.m_arrColors = {0xFFFFFF};
    sheet.AddPage(&page);
    if (sheet.DoModal() != IDOK)
        return;
    m_TrackChart.m_BkColor = page.GetColor(0);
    update();
}

void COrvanView::OnFixedRatio()
{
    COrvanDoc* doc = GetDocument();
    CMDIChildWnd* frame = GetParentFrame();
    if (!doc || !frame || doc->m_nHeight <= 0)
        return;
    const double ratio = double(doc->m_nWidth) / doc->m_nHeight;
    const int h = height();
    // The height stays and the width follows the image: 640 by 480 at a view height of 600 gives
    // 800. A frame 20 wider than its view becomes 820.
    const int w = int(h * ratio);
    // The frame grows by what its decoration takes around the view.
    frame->resize(frame->width() - width() + w, frame->height());
    frame->show();
    doc->UpdateAllViews(nullptr);
}

QImage COrvanView::RenderImage() const
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc(&painter);
    // DrawChart is not const, hence the cast. As the painter's device is the image, the 3D scene
    // is painted and not left to the OpenGL child.
    const_cast<COrvanView*>(this)->DrawChart(&dc);
    return image;
}

QByteArray COrvanView::RenderPdf() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(96);
    // The page measures as many points as the view has pixels, so it keeps the view's proportions.
    writer.setPageSize(QPageSize(QSizeF(width(), height()), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    CDC dc(&painter);
    const_cast<COrvanView*>(this)->DrawChart(&dc);
    // Ends the drawing so that the writer completes the PDF in the buffer before the bytes are
    // returned.
    painter.end();
    return bytes;
}

void COrvanView::OnEditCopy()
{
    // The vector copy (PDF) stands beside the image.
    auto* data = new QMimeData;
    data->setImageData(RenderImage());
    data->setData(QStringLiteral("application/pdf"), RenderPdf());
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

void COrvanView::ZoomTo(const QRect& band)
{
    const QRect r = band.intersected(rect());
    // A plain click or a band outside the view changes nothing, and picking stays on for another
    // try.
    if (r.isEmpty())
        return;
    QApplication::beep();
    const double cw = width();
    const double ch = height();
    m_bZoomPick = FALSE;
    m_bZoomed = TRUE;
    // The offsets use the old scale and must be set before it shrinks. In a view 800 wide, a band
    // from 200 with width 400 gives offset 0.25 and scale 0.5; the same band again gives 0.375 and
    // 0.25.
    m_dX0 += r.left() / cw * m_dSX;
    m_dY0 += r.top() / ch * m_dSY;
    m_dSX *= r.width() / cw;
    m_dSY *= r.height() / ch;
    if (CDocument* doc = CView::GetDocument())
        doc->UpdateAllViews(nullptr);
}

void COrvanView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (!m_bZoomPick) {
            const int hit = HitAt(event->position().toPoint());
            if (hit >= 0) {
                static const UINT hitObject = RegisterWindowMessage(LoadStringResource(IDS_HIT_OBJECT));
                // The hit is sent to all windows below the main window, with the document's
                // address so that receivers can tell whose track is meant.
                SendMessageToDescendants(AfxGetMainWnd(), hitObject, WPARAM(hit),
                                         reinterpret_cast<LPARAM>(static_cast<CDocument*>(GetDocument())));
            }
        } else {
            m_BandOrigin = event->position().toPoint();
            // Created at the first pick and reused; the view is its parent and deletes it.
            if (!m_pBand)
                m_pBand = new QRubberBand(QRubberBand::Rectangle, this);
            m_pBand->setGeometry(QRect(m_BandOrigin, QSize()));
            m_pBand->show();
        }
    }
    CDataView::mousePressEvent(event);
}

void COrvanView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pBand && m_pBand->isVisible())
        m_pBand->setGeometry(QRect(m_BandOrigin, event->position().toPoint()).normalized());
    CDataView::mouseMoveEvent(event);
}

void COrvanView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pBand && m_pBand->isVisible() && event->button() == Qt::LeftButton) {
        m_pBand->hide();
        // The band ends at the release position, the last pixel included.
        const QPoint end = event->position().toPoint();
        // The corners are sorted so that the drag may go in any direction: from (50,30) to (10,10)
        // gives the origin (10,10) and the size 40 by 20.
        ZoomTo(QRect(QPoint(std::min(m_BandOrigin.x(), end.x()), std::min(m_BandOrigin.y(), end.y())),
                     QSize(std::abs(end.x() - m_BandOrigin.x()), std::abs(end.y() - m_BandOrigin.y()))));
    }
    CDataView::mouseReleaseEvent(event);
}

bool COrvanView::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const int hit = HitAt(static_cast<QHelpEvent*>(e)->pos());
        // The text is set before the base class handles the event, and only when the track under
        // the mouse has changed. Off any track the tip is switched off.
        if (hit != m_nLastTip)
            SetTipText(GetTrackTip(hit));
        ActivateTip(hit >= 0);
        m_nLastTip = hit;
    }
    return CDataView::event(e);
}
