#pragma once
// The histogram control's property sheet: its own page (bars, tooltips,
// Pareto, ranges, Gauss curve, moments), then the stock font and colour
// pages, on the framework's property sheet. The own page exchanges its
// fields with its members and, on OK or Apply, sets the properties that
// changed on the control by name.

#include "controls/hist/ZRHistCtrl.h"
#include "platform/framework/PropertyPage.h"
#include "platform/framework/PropertySheet.h"

#include <memory>

class CZRHistPropPage : public CPropertyPage {
    Q_OBJECT
public:
    enum : UINT {
        IDD = 100,
        IDC_BARS = 203,
        IDC_TOOLTIPS = 204,
        IDC_YMIN = 205,
        IDC_YMAX = 206,
        IDC_XMIN = 207,
        IDC_GAUSS = 208,
        IDC_XMAX = 209,
        IDC_MOMENTS = 210,
        IDC_PARETO = 220,
    };

    explicit CZRHistPropPage(CZRHistCtrl* control);
    BOOL OnApply() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CZRHistCtrl* m_control;
    int m_nBars;
    int m_bToolTips;
    int m_bPareto;
    double m_ymin;
    double m_ymax;
    double m_xmin;
    double m_xmax;
    int m_bGauss;
    int m_bMoments;
};

class CZRHistPropSheet : public CPropertySheet {
    Q_OBJECT
public:
    explicit CZRHistPropSheet(CZRHistCtrl* control);
    ~CZRHistPropSheet() override;

private:
    std::vector<std::unique_ptr<CPropertyPage>> m_ownedPages;
};
