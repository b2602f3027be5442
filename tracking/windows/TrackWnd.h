#pragma once
// CTrackWnd: the compact track plot of the database results form. It shows
// every track of the tracking document it is pointed at (hidden ones too)
// in its class colour over axes that always start at 0 (no zoom), paints
// the same picture into any device context (a QImage for the reports), lets
// a run draw into it live, and asks its parent for the full track view on a
// double click ("Open Track Wnd", wParam 0, lParam 0).

#include "data/engine/DataItemAttrib.h"
#include "data/engine/TrackChart.h"
#include "tracking/windows/LiveOverlay.h"

#include <QWidget>

class CDC;
class CFolDoc;
class COrvanDoc;

class CTrackWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTip = "Open the Track Window\nby double-clicking into\nthis area";

    explicit CTrackWnd(QWidget* parent = nullptr);
    ~CTrackWnd() override;

    // Axes for the document's image size and the program-wide calibration;
    // nothing without a document.
    void UpdateChart();
    // The window's picture in rect of dc.
    void DrawTracks(CDC* dc, const CRect& rect);
    // During a run: the engine's current tracks over the plot, image
    // coordinates mapped onto the plot rectangle.
    void DrawLive(CFolDoc* engine, int width, int height);

    void SetDocument(COrvanDoc* doc) { m_pDoc = doc; }
    COrvanDoc* GetDocument() const { return m_pDoc; }
    CTrackChart& GetChart() { return m_Chart; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* e) override;

private:
    CTrackChart m_Chart;
    CDataItemAttrib m_Attrib1;
    CDataItemAttrib m_Attrib2;
    COrvanDoc* m_pDoc = nullptr;
    CLiveOverlay m_Live;
};
