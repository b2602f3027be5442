#pragma once
// Printing a report page (to paper or into a PDF file) so that its content
// fits the width of the printed page: a page whose pictures and tables are
// wider than the printable width is printed smaller, as a whole, instead of
// being cut at the page's edge. A page that fits is printed at its own size.
// Page breaks fall between lines and table rows, as on screen.

class QPagedPaintDevice;
class QTextDocument;

// Prints the document onto the pages of a printer or a PDF writer; the
// document itself is not changed.
void PrintFittingPageWidth(const QTextDocument& document, QPagedPaintDevice* printer);
