#pragma once
// The document of a chart window: it holds no data of its own. Whoever opens
// a chart window creates the document from the chart template, chooses the
// control (m_bChart: TRUE the chart control, FALSE the histogram control)
// before the view's initial update, and then feeds the control through the
// wrapper GetChartCtrl or GetHistCtrl gives.
//
// The document has nothing to store, so it offers neither Save nor Save As.
//
// The destructor sends "DELETE_DOCUMENT" (wParam 0, lParam the document) to
// the main window while the document still exists, so holders drop their
// pointers to it.

#include "platform/framework/Document.h"

class _DZRChart;
class _DZRHist;

class CChartDoc : public CDocument {
    DECLARE_DYNCREATE(CChartDoc)

public:
    CChartDoc();
    ~CChartDoc() override;

    // The wrappers of the first view; null when the document has no view.
    _DZRChart* GetChartCtrl() const;
    _DZRHist* GetHistCtrl() const;

    BOOL OnNewDocument() override;

    // TRUE: chart control; FALSE: histogram control.
    BOOL m_bChart = TRUE;
};
