// The framework's printing of a view: the print dialog, the page loop on the
// application's printer, and the preview window.
#include "platform/framework/View.h"

#include "platform/dialogs/CommonDialogs.h"
#include "platform/framework/PrintInfo.h"
#include "platform/framework/WinApp.h"
#include "platform/msgbox/MessageBox.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

QPrinter* AppPrinter()
{
    return AfxGetApp() ? AfxGetApp()->GetPrinter() : nullptr;
}

// A file chosen in the print dialog holds for that job only.
class PrinterOutputScope {
public:
    explicit PrinterOutputScope(QPrinter* printer)
        : m_printer(printer), m_format(printer->outputFormat()), m_file(printer->outputFileName())
    {
    }
    ~PrinterOutputScope()
    {
        // The name goes first because setting it can switch the format, as a .pdf suffix does; the
        // saved format then has the last word.
        m_printer->setOutputFileName(m_file);
        m_printer->setOutputFormat(m_format);
    }
    PrinterOutputScope(const PrinterOutputScope&) = delete;
    PrinterOutputScope& operator=(const PrinterOutputScope&) = delete;

private:
    QPrinter* m_printer;
    QPrinter::OutputFormat m_format;
    QString m_file;
};

} // namespace

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    // A printer already set is kept, which is how the preview prints to its own target.
    if (!pInfo->m_pPrinter)
        pInfo->m_pPrinter = AppPrinter();
    if (!pInfo->m_pPrinter)
        return FALSE;
    // No dialog here, so the page range stays as the caller left it.
    if (pInfo->m_bPreview || pInfo->m_bDirect)
        return TRUE;
    PrintDialogRequest request{int(pInfo->GetMinPage()), int(pInfo->GetMaxPage()), 0, 0};
    if (!ShowPrintDialog(pInfo->m_pPrinter, request, window()))
        return FALSE;
    // Negative numbers are cut to 0 before the cast, which would turn -1 into a huge page number.
    pInfo->SetFromTo(UINT(std::max(request.fromPage, 0)), UINT(std::max(request.toPage, 0)));
    return TRUE;
}

BOOL CView::PrintPages(QPrinter* printer, CPrintInfo& info)
{
    QPainter painter;
    if (!printer || !painter.begin(printer)) {
        AfxMessageBox(QStringLiteral("Failed to start the print job."), MB_ICONEXCLAMATION);
        return FALSE;
    }
    info.m_pPrinter = printer;
    info.m_rectDraw = CRect(0, 0, printer->width(), printer->height());
    OnBeginPrinting(&painter, &info);
    bool first = true;
    for (UINT page = info.GetFromPage(); page <= info.GetToPage(); ++page) {
        info.m_nCurPage = page;
        // Set again for each page, as the handlers receive info by pointer and may have changed
        // the rectangle.
        info.m_rectDraw = CRect(0, 0, printer->width(), printer->height());
        // Keeps the transform that OnPrepareDC sets for one page from adding up on the next.
        painter.save();
        OnPrepareDC(&painter, &info);
        // Tested before newPage, so a job that ends here leaves no blank sheet behind.
        if (!info.m_bContinuePrinting) {
            painter.restore();
            break;
        }
        // The painter already stands on the first sheet after begin: pages 2 to 4 need two calls.
        if (!first)
            printer->newPage();
        first = false;
        OnPrint(&painter, &info);
        painter.restore();
    }
    OnEndPrinting(&painter, &info);
    painter.end();
    return TRUE;
}

void CView::OnFilePrint()
{
    QPrinter* printer = AppPrinter();
    if (!printer)
        return;
    // Must outlive PrintPages, so that the chosen file holds for the whole job and is undone on
    // each way out.
    PrinterOutputScope scope(printer);
    CPrintInfo info;
    info.m_pPrinter = printer;
    if (OnPreparePrinting(&info))
        PrintPages(info.m_pPrinter, info);
}

void CView::OnFilePrintPreview()
{
    QPrinter* printer = AppPrinter();
    if (!printer)
        return;
    auto* preview = new QPrintPreviewDialog(printer, window());
    preview->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog asks for the pages again whenever it needs them, so each request starts with a
    // fresh info. With the view as context, the connection ends when the view is destroyed.
    connect(preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        CPrintInfo info;
        info.m_bPreview = true;
        info.m_pPrinter = target;
        if (OnPreparePrinting(&info))
            PrintPages(target, info);
    });
    preview->open();
}
