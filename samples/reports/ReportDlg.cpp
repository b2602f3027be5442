/*
 * Shows a finished report page in a text browser and offers it for printing, saving and copying.
 * SetReportFile gives one path to both the filler and the browser, and the page is loaded once,
 * when the dialog initialises, so the path must be set and the page generated before that.
 * Printing, PDF output and the clipboard work from the document loaded in the browser, while
 * saving as HTML copies the file from disk. That file therefore has to exist for as long as the
 * dialog is open.
 */
#include "samples/reports/ReportDlg.h"

#include "platform/archive/WholeFile.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/WinApp.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/reports/ReportPrinting.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

CReportDlg::CReportDlg(QWidget* parent) : CScaleDlg(IDD, parent)
{
    setWindowTitle(QStringLiteral("Report"));
    resize(kit::DluSize(420, 300));
    m_pBrowser = new QTextBrowser(this);
    SetControlId(m_pBrowser, kBrowser);
    m_pBrowser->setGeometry(kit::DluRect(7, 7, 406, 262));
    // A click on a link must not replace the report, as the other commands use whatever document
    // the browser holds.
    m_pBrowser->setOpenLinks(false);
    const struct {
        UINT id;
        const char* text;
        int x;
    } buttons[] = {{kPrint, "&Print", 7}, {kSave, "&Save", 64}, {kCopy, "&Copy to clipboard", 121}, {IDOK, "Close", 363}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        SetControlId(button, b.id);
        // Keeps Enter with Close: an auto-default button would become the default one as soon as
        // it has the focus.
        button->setAutoDefault(false);
        button->setGeometry(kit::DluRect(b.x, 276, b.id == kCopy ? 70 : 50, 14));
        switch (b.id) {
        case kPrint: m_pPrint = button; connect(button, &QPushButton::clicked, this, [this] { OnPrint(); }); break;
        case kSave: m_pSave = button; connect(button, &QPushButton::clicked, this, [this] { OnSave(); }); break;
        case kCopy: connect(button, &QPushButton::clicked, this, [this] { OnCopyToClipboard(); }); break;
        default:
            m_pClose = button;
            button->setDefault(true);
            connect(button, &QPushButton::clicked, this, [this] { OnOK(); });
        }
    }
}

void CReportDlg::SetReportFile(const QString& path)
{
    m_report.SetOutputFile(path);
    m_strReportFile = path;
}

bool CReportDlg::OnInitDialog()
{
    EnableScaling(false);
    CScaleDlg::OnInitDialog();
    // Without a path the browser stays empty. Naming the resource type has the file read as HTML
    // without guessing from its extension.
    if (!m_strReportFile.isEmpty())
        m_pBrowser->setSource(QUrl::fromLocalFile(m_strReportFile), QTextDocument::HtmlResource);
    return true;
}

bool CReportDlg::PrintInto(QPrinter* printer)
{
    if (!printer)
        return false;
    PrintFittingPageWidth(*m_pBrowser->document(), printer);
    return true;
}

void CReportDlg::OnPrint()
{
    CWinApp* app = AfxGetApp();
    // Stands in when there is no application object to supply a printer.
    QPrinter fallback;
    QPrinter* printer = app ? app->GetPrinter() : &fallback;
    PrintDialogRequest request;
    if (!ShowPrintDialog(printer, request, this))
        return;
    PrintInto(printer);
}

void CReportDlg::OnSave()
{
    FileDialogRequest request;
    request.open = false;
    request.defaultExt = QStringLiteral("pdf");
    request.filter = QStringLiteral("PDF (*.pdf)|*.pdf|HTML (*.html;*.htm)|*.html;*.htm||");
    QStringList chosen;
    if (!ShowFileDialog(request, chosen, this) || chosen.isEmpty())
        return;
    // Either way an earlier file of that name is replaced only by a whole
    // new one.
    const QString path = chosen.front();
    QString error;
    // The extension of the chosen name decides the format, not the filter: "a.HTM" is copied as
    // HTML, while any other ending, such as "a.txt", gets PDF content.
    if (path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
        path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)) {
        if (!CopyWholeFile(m_strReportFile, path, &error))
            ReportSaveFailure(error);
        return;
    }
    // The page is printed into memory, fitted to the width of a PDF
    // printer's page, and then written as a whole.
    QByteArray pdf;
    {
        // The inner block ends the writer first and the buffer after it, so pdf is complete when
        // it is tested below.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        // Nothing is printed on this printer; it only lends its page layout and resolution to the
        // PDF writer.
        const QPrinter printer(QPrinter::HighResolution);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(printer.pageLayout());
        writer.setResolution(printer.resolution());
        PrintFittingPageWidth(*m_pBrowser->document(), &writer);
    }
    // Tested separately, because an empty result would otherwise replace an earlier file with an
    // empty one.
    if (pdf.isEmpty())
        ReportSaveFailure(QStringLiteral("%1: the page could not be printed into a PDF file").arg(path));
    else if (!WriteWholeFile(path, pdf, &error))
        ReportSaveFailure(error);
}

// The message promises an untouched file, so call this only for failures that happen before the
// target is replaced.
void CReportDlg::ReportSaveFailure(const QString& reason)
{
    AfxMessageBox(QStringLiteral("The report could not be saved; the file was left as it was.\n%1").arg(reason),
                  MB_ICONEXCLAMATION);
}

void CReportDlg::OnCopyToClipboard()
{
    auto* data = new QMimeData;
    data->setHtml(m_pBrowser->document()->toHtml());
    data->setText(m_pBrowser->document()->toPlainText());
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}
