/*
 * Answers the common dialogs from scripts: each override stores a copy of the request, takes the
 * front entry of its own queue, and either fills in that answer or reports a cancel. The queues
 * are independent, so the order of queued answers matters only within one kind of dialog. Install
 * has to come before the first dialog that should be answered here.
 */
#include "platform/dialogs/CommonDialogRecorder.h"

#include <QPrinter>

CommonDialogRecorder& CommonDialogRecorder::Instance()
{
    static CommonDialogRecorder recorder;
    return recorder;
}

void CommonDialogRecorder::Install()
{
    SetCommonDialogHandler(this);
}

// The recorder stays installed, so after Clear a dialog is cancelled until an answer is queued
// again.
void CommonDialogRecorder::Clear()
{
    m_files.clear();
    m_fonts.clear();
    m_colors.clear();
    m_prints.clear();
    m_fileRequests.clear();
    m_fontRequests.clear();
    m_colorRequests.clear();
    m_printRequests.clear();
}

void CommonDialogRecorder::QueuePrintToFile(const QString& pdfPath, int fromPage, int toPage)
{
    m_prints.emplace_back(PrintAnswer{pdfPath, fromPage, toPage});
}

void CommonDialogRecorder::QueueCancel(Kind kind)
{
    switch (kind) {
    case Kind::File: m_files.emplace_back(std::nullopt); break;
    case Kind::Font: m_fonts.emplace_back(std::nullopt); break;
    case Kind::Color: m_colors.emplace_back(std::nullopt); break;
    case Kind::Print: m_prints.emplace_back(std::nullopt); break;
    }
}

template <class T>
std::optional<T> CommonDialogRecorder::Next(std::deque<std::optional<T>>& queue)
{
    // An empty queue and a queued cancel both come back as nullopt; only the cancel uses up an
    // entry.
    if (queue.empty())
        return std::nullopt;
    std::optional<T> answer = std::move(queue.front());
    queue.pop_front();
    return answer;
}

bool CommonDialogRecorder::File(const FileDialogRequest& request, QStringList& chosen)
{
    m_fileRequests.push_back(request);
    const std::optional<QStringList> answer = Next(m_files);
    if (!answer)
        return false;
    chosen = *answer;
    return true;
}

bool CommonDialogRecorder::Font(FontDialogRequest& request)
{
    m_fontRequests.push_back(request);
    const std::optional<FontDialogRequest> answer = Next(m_fonts);
    if (!answer)
        return false;
    request.font = answer->font;
    request.colour = answer->colour;
    return true;
}

bool CommonDialogRecorder::Color(ColorDialogRequest& request)
{
    m_colorRequests.push_back(request);
    const std::optional<COLORREF> answer = Next(m_colors);
    if (!answer)
        return false;
    request.colour = *answer;
    return true;
}

bool CommonDialogRecorder::Print(QPrinter* printer, PrintDialogRequest& request)
{
    m_printRequests.push_back(request);
    const std::optional<PrintAnswer> answer = Next(m_prints);
    if (!answer)
        return false;
    // The caller's own printer is switched to PDF, so what it prints next lands in the file.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(answer->pdfPath);
    request.fromPage = answer->fromPage;
    request.toPage = answer->toPage;
    return true;
}
