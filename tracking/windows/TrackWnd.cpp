/*
 * Draws a document's tracks in a chart and lays a live overlay on top. UpdateChart takes the axis
 * ranges from the document and the calibration, paintEvent draws the chart and then the overlay,
 * and DrawLive refreshes the overlay and repaints. m_pDoc may be null: the axes are then drawn
 * without tracks.
 */
#include "tracking/windows/TrackWnd.h"

#include "data/engine/BaseObj.h"
#include "data/engine/DC.h"
#include "platform/messages/WindowMessages.h"
#include "platform/strings/StringTable.h"
#include "tracking/tracks/FolDoc.h"
#include "tracking/windows/LiveOverlay.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/tracks/Track.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

CTrackWnd::CTrackWnd(QWidget* parent) : QWidget(parent)
{
    // Without this, Qt reports mouse moves only while a button is held.
    setMouseTracking(true);
}

CTrackWnd::~CTrackWnd() = default;

// Runs on every resize as well, which sets the axes back to the full image. The ranges are cut to
// whole units: a factor of 0.5 and a width of 641 give 0 to 320.
void CTrackWnd::UpdateChart()
{
    if (!m_pDoc)
        return;
    const double f = CBaseObj::m_Calibration.Factor;
    m_Chart.m_dScale = f;
    m_Chart.GetXAxis()->SetRange(0.0, double(int(f * m_pDoc->m_nWidth)));
    m_Chart.GetLeftAxis()->SetRange(0.0, double(int(m_pDoc->m_nHeight * f)));
    m_Chart.GetXAxis()->m_strTitle = CBaseObj::m_Calibration.GetUnitText(1);
    m_Chart.GetXAxis()->SetStyle(0x100220, 0xFFFFF);
    m_Chart.GetLeftAxis()->SetStyle(0x100222, 0xFFFFF);
    m_Chart.GetXAxis()->SetAxisType(0);
    m_Chart.GetLeftAxis()->SetAxisType(0);
    m_Chart.m_bStartMarker = TRUE;
    // A small sans font of 8 pixels for every text of the chart.
    LOGFONT font;
    font.lfHeight = -8;
    font.lfWidth = 0;
    font.lfWeight = 400;
    font.lfPitchAndFamily = 0;
    font.lfFaceName = QStringLiteral("Sans Serif");
    m_Chart.SetFont(&font);
    m_Chart.m_TitleFont = font;
    m_Chart.m_LegendFont = font;
    // The overlay was drawn for the earlier widget size and plot rectangle.
    m_Live.Clear();
}

void CTrackWnd::DrawTracks(CDC* dc, const CRect& rect)
{
    dc->FillSolidRect(rect, 0xFFFFFF);
    // When the layout fails, only a message is drawn, with no axes or tracks.
    if (!m_Chart.Layout(dc, &rect, &rect, 1)) {
        m_Chart.DrawTitle(dc, IDS_RESET_ZOOM);
        return;
    }
    m_Chart.DrawAxes(dc, nullptr, nullptr);
    if (!m_pDoc)
        return;
    for (int i = 0; i < m_pDoc->GetObjectCount(); ++i) {
        const CTrack* track = m_pDoc->GetTrack(i);
        if (track && track->GetPointCount() > 0)
            m_Chart.DrawTrack(dc, track, PS_SOLID, 1, track->GetClassColor());
    }
}

void CTrackWnd::DrawLive(CFolDoc* engine, int width, int height)
{
    CRect plot;
    m_Chart.GetPlotRect(&plot);
    // The parameters hide the methods width() and height(), hence this->.
    if (plot.IsRectEmpty())
        plot = CRect(0, 0, this->width(), this->height());
    m_Live.Draw(size(), plot, engine, width, height);
    // repaint() paints before it returns, whereas update() would wait for the event loop.
    repaint();
}

void CTrackWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CDC dc(&painter);
    // The chart comes first because it fills the whole widget with white and would wipe out the
    // overlay.
    DrawTracks(&dc, CRect(0, 0, width(), height()));
    m_Live.Compose(painter);
}

void CTrackWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateChart();
}

void CTrackWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The same string gives the same message number everywhere, so registering it once is enough.
    // The message is sent synchronously, and the window must still exist for the base call below.
    static const UINT openTrackWnd = RegisterWindowMessage(LoadStringResource(IDS_OPEN_TRACK_WND));
    SendMessageToParent(this, openTrackWnd, 0, 0);
    QWidget::mouseDoubleClickEvent(event);
}

bool CTrackWnd::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), QString::fromLatin1(kTip), this);
        // Returning true marks the event as handled, so the base class does not process it again.
        return true;
    }
    return QWidget::event(e);
}
