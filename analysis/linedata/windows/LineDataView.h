#pragma once
// CLineDataView: shows a line-data document as a chart (control id 1000)
// and drives its timed measurement.
//
// Start chooses by the document's total time T and smallest repeating
// interval m: T = 0 runs the frame count of a played-back video, m <= 40 ms
// a counted run (RunCount(T / 40, field mode) for 20 ms, RunCount(T / m, 0)
// otherwise) that ends on Escape or Stop, else a timer of min(m, 500) ms
// processes the time marks, with one tick at once. Closing the document's
// last view stops its measurement.

#include "controls/host/DZRChart.h"
#include "data/windows/DataView.h"

#include <QTimer>

class CLineDataDoc;
class CTimeMark;

class CLineDataView : public CDataView {
    Q_OBJECT
    DECLARE_DYNCREATE(CLineDataView)

public:
    enum : UINT { kChartId = 1000, kTimerId = 2, ID_MEASURE_START = 32833, ID_MEASURE_STOP = 32834,
                  ID_FORMAT_GRAPH = 32778 };

    CLineDataView();
    ~CLineDataView() override;

    CLineDataDoc* GetDocument() const;
    void OnInitialUpdate() override;

    void PlotNewSegment(long count);
    // Kills the document's timer when this view holds it.
    void StopTimer();
    void OnMeasureStart();
    void OnTimer();
    void OnTimeMark(CTimeMark& mark);
    void OnEditCopy();
    void OnFormatGraph();
    // "DELETE_INTERFACE": stops the measurement and closes the document.
    void OnDeleteInterface();
    // The chart's filter changed: "FILTER_CHANGED" to the main window.
    Q_SLOT void OnChartFilterChanged();
    bool IsTimerActive() const { return m_Timer.isActive(); }

    _DZRChart m_ChartCtrl;

    // Printing: one page with the chart.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(QPainter* painter, CPrintInfo* pInfo) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void OnDestroy() override;

private:
    QTimer m_Timer;
    bool m_bViewDestroyed = false;
};
