#pragma once
// "Sensitivity": one slider from 0 to the caller's maximum (no tick marks)
// with the current number beside it and the caller's caption. The caller
// sets value, maximum and caption before DoModal and reads value after OK.

#include "platform/framework/Dialog.h"

class QSlider;

class CSensitivityDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 465 };
    enum : UINT { IDC_SLIDER = 2923, IDC_NUMBER = 2926 };

    explicit CSensitivityDlg(QWidget* parent = nullptr);

    int m_nValue = 0;
    int m_nMax = 10;
    QString m_strCaption;
    QSlider* m_pSlider = nullptr;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnSliderMoved(int position);
};
