#pragma once
// "Report": shows a generated report page and lets the user print it (on
// the application's printer, to paper or a PDF file), save it (as PDF, the
// page printed into the file, or as the HTML page alone, whose pictures stay
// beside the template; an earlier file is replaced only by a whole new one,
// and a failed save is reported) or copy the whole page to the clipboard as rich and
// plain text. The page is opened by its file URL, so bare picture names
// resolve in its folder. The dialog owns the template filler whose output
// is the page.

#include "platform/kit/ScaleDlg.h"
#include "samples/reports/TemplateReport.h"

class QPushButton;
class QTextBrowser;

class CReportDlg : public CScaleDlg {
    Q_OBJECT
public:
    enum { IDD = 455 };
    enum : UINT { kBrowser = 2513, kPrint = 2514, kSave = 2515, kCopy = 2516 };

    explicit CReportDlg(QWidget* parent = nullptr);

    // The page to show, also the filler's output file.
    void SetReportFile(const QString& path);
    const QString& GetReportFile() const { return m_strReportFile; }

    void OnPrint();
    void OnSave();
    void OnCopyToClipboard();

    QTextBrowser* Browser() const { return m_pBrowser; }

    CTemplateReport m_report{0};

protected:
    bool OnInitDialog() override;

private:
    // Prints the page into the printer; false when there is nothing to print.
    bool PrintInto(class QPrinter* printer);
    // Tells the user that saving failed and why.
    void ReportSaveFailure(const QString& reason);

    QPushButton* m_pPrint = nullptr;
    QPushButton* m_pSave = nullptr;
    QPushButton* m_pClose = nullptr;
    QTextBrowser* m_pBrowser = nullptr;
    QString m_strReportFile;
};
