#pragma once
// "Histogram" (dialog 438): several data series as curves of the chart
// control (2737), by default the red, green and blue level distributions
// of an image, with the buttons Close (IDOK) and Properties (2749, the
// chart's property sheet). The chart stretches with the dialog, the buttons
// move with its bottom-right corner.
//
// The caller adds its series (not owned) in the order of the curve items
// "Red", "Green", "Blue", then runs the dialog modally, or shows it with
// m_bModeless set: a modeless dialog deletes itself once closed. Series are
// passed on whole, however long; the x range is always 0..255 and the y
// range the largest values of all curves.

#include "controls/host/DZRChart.h"
#include "data/engine/DataGroupAttrib.h"
#include "platform/kit/ResizingDialog.h"

#include <vector>

class CData;

class CHistDlg : public CResizingDialog {
    Q_OBJECT
public:
    enum : int { IDD = 438, IDC_CHART = 2737, IDC_PROPERTIES = 2749 };

    explicit CHistDlg(QWidget* parent = nullptr);
    ~CHistDlg() override;

    // Sets the curve attributes and gives the chart one curve per item with
    // its series. A curve item without a series throws
    // CInvalidArgException after the curves before it were added.
    void FillChart();

    void OnOK() override;

    BOOL m_bModeless = FALSE;
    std::vector<CData*> m_Series;
    CDataGroupAttrib m_Attrib;
    _DZRChart m_ChartCtrl;

protected:
    bool OnInitDialog() override;
    // After the window is gone: a modeless dialog deletes itself.
    virtual void PostNcDestroy();
};
