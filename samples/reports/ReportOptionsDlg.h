#pragma once
// "Report Options": the report templates of the results form, one for
// native samples and one for processed samples; "..." picks an HTML file.
// The owner sets both paths before DoModal and takes them back on OK.

#include "platform/framework/Dialog.h"

class CReportOptionsDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 226 };
    enum : UINT { kNativeEdit = 2227, kProcessedEdit = 2231, kNativeBrowse = 2030, kProcessedBrowse = 2031 };

    explicit CReportOptionsDlg(QWidget* parent = nullptr);

    // "..." of the edit: a file-open dialog for an HTML template; OK puts the
    // chosen path into the edit, Cancel changes nothing.
    void OnBrowse(UINT editId);

    QString m_strNativeReport;
    QString m_strProcessedReport;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
