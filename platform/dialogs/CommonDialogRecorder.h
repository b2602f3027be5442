#pragma once
// The tests' answer to the common dialogs: it keeps every request and answers
// from scripted queues, one per kind of dialog; with a queue empty the dialog
// is cancelled. Install() makes it the handler of the process (the shared
// test main does).
//
//   CommonDialogRecorder::Instance().QueueFile(path);   // File > Open answers path
//   CommonDialogRecorder::Instance().QueueCancel(CommonDialogRecorder::Kind::File);
//   CommonDialogRecorder::Instance().QueuePrintToFile(pdf);  // print into a PDF

#include "platform/dialogs/CommonDialogs.h"

#include <deque>
#include <optional>
#include <vector>

class CommonDialogRecorder : public CommonDialogHandler {
public:
    enum class Kind { File, Font, Color, Print };

    static CommonDialogRecorder& Instance();
    void Install();
    // Forgets requests and queued answers.
    void Clear();

    // The next file dialog answers OK with these paths.
    void QueueFile(const QString& path) { QueueFiles({path}); }
    void QueueFiles(const QStringList& paths) { m_files.emplace_back(paths); }
    // The next font dialog answers OK with this font and colour.
    void QueueFont(const QFont& font, COLORREF colour = 0) { m_fonts.emplace_back(FontDialogRequest{font, colour}); }
    // The next colour dialog answers OK with this colour.
    void QueueColor(COLORREF colour) { m_colors.emplace_back(colour); }
    // The next print dialog answers OK and sends the job to a PDF file; a
    // fromPage of 0 prints all pages.
    void QueuePrintToFile(const QString& pdfPath, int fromPage = 0, int toPage = 0);
    // The next dialog of the kind is cancelled.
    void QueueCancel(Kind kind);

    const std::vector<FileDialogRequest>& FileRequests() const { return m_fileRequests; }
    const std::vector<FontDialogRequest>& FontRequests() const { return m_fontRequests; }
    const std::vector<ColorDialogRequest>& ColorRequests() const { return m_colorRequests; }
    const std::vector<PrintDialogRequest>& PrintRequests() const { return m_printRequests; }

    bool File(const FileDialogRequest& request, QStringList& chosen) override;
    bool Font(FontDialogRequest& request) override;
    bool Color(ColorDialogRequest& request) override;
    bool Print(QPrinter* printer, PrintDialogRequest& request) override;

private:
    struct PrintAnswer {
        QString pdfPath;
        int fromPage = 0;
        int toPage = 0;
    };
    template <class T>
    static std::optional<T> Next(std::deque<std::optional<T>>& queue);

    std::deque<std::optional<QStringList>> m_files;
    std::deque<std::optional<FontDialogRequest>> m_fonts;
    std::deque<std::optional<COLORREF>> m_colors;
    std::deque<std::optional<PrintAnswer>> m_prints;
    std::vector<FileDialogRequest> m_fileRequests;
    std::vector<FontDialogRequest> m_fontRequests;
    std::vector<ColorDialogRequest> m_colorRequests;
    std::vector<PrintDialogRequest> m_printRequests;
};
