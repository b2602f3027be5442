#pragma once
// "Morphology Data": the morphology counts of a sample. Normal forms and the
// head, midpiece and tail defects are typed; aberrant forms is their sum,
// kept up to date while typing and read-only. OK accepts only values from 0
// to 100, the sum included (head 40, midpiece 40, tail 30 is refused);
// "Reset" sets all five to 0.

#include "platform/framework/Dialog.h"

class CMorphologyDataDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 260 };
    enum : UINT { IDC_NORMAL = 2278, IDC_HEAD = 2279, IDC_MIDPIECE = 2280, IDC_TAIL = 2281, IDC_ABERRANT = 2282,
                  IDC_RESET = 2384 };
    explicit CMorphologyDataDlg(QWidget* parent = nullptr);

    void OnChangeDefect();
    void OnReset();

    int m_nNormal = 0;
    int m_nHead = 0;
    int m_nMidpiece = 0;
    int m_nTail = 0;
    int m_nAberrant = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
