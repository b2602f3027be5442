#include "samples/reports/ReportPrinting.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <memory>

namespace {

// The document's units: pixels of the screen, as the report window shows
// them (fonts given in points are laid out at this resolution too).
double DocumentDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}
// White space around the printed content, beyond the printer's own margins.
constexpr double kMarginMm = 10.0;

// The printable area of a page in document units.
QSizeF PrintableSize(const QPagedPaintDevice& printer)
{
    const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Inch);
    return {paint.width() * DocumentDpi(), paint.height() * DocumentDpi()};
}

// A copy of the document laid out on pages of the given size, with the
// margin around its content; the width its content needs.
double LaidOutWidth(QTextDocument& copy, const QSizeF& page)
{
    copy.setPageSize(page);
    return copy.documentLayout()->documentSize().width();
}

std::unique_ptr<QTextDocument> PrintCopy(const QTextDocument& document)
{
    std::unique_ptr<QTextDocument> copy(document.clone());
    QTextFrameFormat root = copy->rootFrame()->frameFormat();
    root.setMargin(kMarginMm / 25.4 * DocumentDpi());
    copy->rootFrame()->setFrameFormat(root);
    return copy;
}

// The page size in document units whose layout holds the whole content
// and has the shape of the printer's page.
QSizeF FittingPageSize(QTextDocument& copy, const QPagedPaintDevice& printer)
{
    const QSizeF printable = PrintableSize(printer);
    const double needed = LaidOutWidth(copy, printable);
    if (needed <= printable.width() + 0.5)
        return printable;
    // A wider page may let text spread; it never needs more than it had.
    return printable * (needed / printable.width());
}

} // namespace

void PrintFittingPageWidth(const QTextDocument& document, QPagedPaintDevice* printer)
{
    if (!printer)
        return;
    std::unique_ptr<QTextDocument> copy = PrintCopy(document);
    copy->setPageSize(FittingPageSize(*copy, *printer));
    // A document with a page size is printed page by page, each page
    // scaled onto the printer's page.
    copy->print(printer);
}
