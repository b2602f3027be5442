#pragma once
// "Torvex Recdate Export": the settings of the RecDate export for the current
// patient (shown as "surname, first name, number", not edited): the export
// file, the program or document opened after it (empty: none) and its
// working directory. "Export" takes the three and ends with OK.

#include "platform/framework/Dialog.h"

class CRecdateExportDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 285 };
    explicit CRecdateExportDlg(QWidget* parent = nullptr);

    void OnBrowseExportFile();
    void OnBrowseRecdate();
    void OnBrowseWorkingDir();

    int m_nSpermiogramIndex = 0;
    QString m_strSurname;
    QString m_strFirstName;
    QString m_strPatientNumber;
    QString m_strExportFile;  // 2341
    QString m_strRecdateCall; // 2240
    QString m_strWorkingDir;  // 2242

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
