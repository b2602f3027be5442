#pragma once
// "Save Profile": asks for the name to store the analysis settings under.
// OK is enabled exactly while the name is not empty.

#include "platform/framework/Dialog.h"

class CSaveProfileDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 469 };
    enum : UINT { IDC_NAME = 2959 };

    explicit CSaveProfileDlg(QWidget* parent = nullptr);

    QString m_strName;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnNameChange();
};
