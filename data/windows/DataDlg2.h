#pragma once
// The image page of the line-data "Configuration" sheet: frame files, the
// AVI built from them at the stop, and the filter applied to the live image
// before each step (0 blur, 1 median, 2 difference image; -1 none chosen).

#include "platform/framework/PropertyPage.h"

class CDataDlg2 : public CPropertyPage {
    Q_OBJECT
public:
    enum : int { IDD = 442, IDC_CREATE_AVI = 2763, IDC_SAVE_BMP = 2781, IDC_FILTER = 2785, IDC_FILTER_TYPE = 2786 };

    explicit CDataDlg2(QWidget* parent = nullptr);

    int m_bCreateAVI = 0;
    int m_bSaveBMP = 0;
    int m_bFilter = 0;
    int m_nFilterType = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
