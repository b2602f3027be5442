#pragma once
// The signal page of the line-data "Configuration" sheet: the thresholds
// whose crossings send "HighOn"/"HighOff"/"LowOn"/"LowOff", the external
// device control with its two delays (On1 to the measurement, measurement
// to Off), and the scanner switches that are only stored.

#include "platform/framework/PropertyPage.h"

class CDataDlg3 : public CPropertyPage {
    Q_OBJECT
public:
    enum : int {
        IDD = 439,
        IDC_DELAY1 = 2501,
        IDC_DELAY2 = 2502,
        IDC_MIN = 2532,
        IDC_MAX = 2533,
        IDC_LPT_EXTERN = 2807,
        IDC_JX_SCANNER = 2917,
        IDC_JX_INFO = 2919,
    };

    explicit CDataDlg3(QWidget* parent = nullptr);

    double m_dHigh = 0.0;
    double m_dLow = 0.0;
    int m_bLPTExtern = 0;
    int m_nDelay1 = 0;
    int m_nDelay2 = 0;
    int m_bJxScanner = 0;
    int m_bShowInfo = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
