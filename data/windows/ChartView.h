#pragma once
// The view of a chart window: its whole content is one hosted control, the
// chart control (document kind TRUE, window name "Chart") or the histogram
// control (FALSE, "Histogram"), control id 1000, sized to the client area.
//
// - Placement: kept in the profile section "ChartView".
// - Bar count: read from "Histogram"/"Bars" at the initial update (default
//   the current value, -1) and written back when the window closes, for
//   every kind of document.
// - Commands: Copy (the control's picture on the clipboard), 33057 (the
//   chart's property sheet; nothing for a histogram), File > Print and
//   Print Preview through the framework's printing.
// - Printing scales a screen pixel to its screen size on the page
//   (screen and printer resolution), then lets the chart control, or the
//   histogram control when there is no chart, paint itself.
// - Copy: the control drawn at the view's size into an image that keeps the
//   screen's resolution, so a paste has the window's physical size.
// - A view whose control could not be created stays empty.

#include "controls/host/DZRChart.h"
#include "controls/host/DZRHist.h"
#include "platform/framework/View.h"
#include "platform/kit/PersistentFrame.h"

class CChartDoc;
class CDC;

class CChartView : public CView {
    Q_OBJECT
    DECLARE_DYNCREATE(CChartView)

public:
    static constexpr UINT kControlId = 1000;
    static constexpr UINT ID_CHART_PROPERTIES = 33057;

    CChartView();
    ~CChartView() override;

    CChartDoc* GetDocument() const;
    void SetBars(short bars) { m_nBars = bars; }
    int GetBars() const { return m_nBars; }

    void OnInitialUpdate() override;
    void OnPrint(QPainter* painter, CPrintInfo* pInfo) override;

    void OnEditCopy();
    void OnProperties();

    _DZRChart m_ChartCtrl;
    _DZRHist m_HistCtrl;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What closing the window does: the placement and the bar count saved.
    void OnDestroy();
    // The chart control, or the histogram control, paints into dc.
    void DrawControl(CDC* dc, short histFlag);

    CPersistentFrame m_PersistentFrame;
    BOOL m_bCopying = FALSE;
    int m_nBars = -1;
    bool m_bDestroyed = false;
};
