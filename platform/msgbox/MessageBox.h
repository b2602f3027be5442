#pragma once
// Every message box, question and error text of the system goes through
// ShowMessageBox. In the program it shows a QMessageBox; a test installs a
// handler (MessageBoxRecorder) that keeps the texts and answers as scripted,
// so no engine ever blocks a test or a batch run on a window.

#include <QString>
#include <functional>
#include <vector>

class QWidget;

// Button sets, icons and default-button flags, with the values the stored
// settings and callers know.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONHAND = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFMASK = 0xF00,
};

// Answers.
enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

struct MessageBoxRequest {
    QString text;
    QString caption;
    unsigned type = MB_OK;
};

// The answers a button set offers, in the order its buttons stand.
std::vector<int> MessageBoxButtons(unsigned type);
// The answer of the default button of a request (MB_DEFBUTTONn, else the first).
int MessageBoxDefaultAnswer(unsigned type);

// Shows the message box (or hands it to the installed handler) and returns
// the answer (IDOK, IDYES, ...). An empty caption means the application name.
// Callable from any thread: off the user-interface thread the box is shown
// (and the handler called) on that thread while the caller waits, so a thread
// that the user-interface thread waits for must be waited for with event
// dispatch (WaitForObjectWithMessages), never with a bare join.
int ShowMessageBox(const QString& text, const QString& caption = {}, unsigned type = MB_OK,
                   QWidget* parent = nullptr);

// The framework's short form: caption is the application name.
int AfxMessageBox(const QString& text, unsigned type = MB_OK);

// A handler replaces the window; pass an empty function to restore the window.
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// Keeps every request and answers from a queue of scripted answers; with the
// queue empty it answers with the default button. Install() makes it the
// handler of the process.
class MessageBoxRecorder {
public:
    static MessageBoxRecorder& Instance();
    void Install();

    const std::vector<MessageBoxRequest>& Requests() const { return m_requests; }
    QString LastText() const { return m_requests.empty() ? QString() : m_requests.back().text; }
    int Count() const { return static_cast<int>(m_requests.size()); }
    void Clear();
    // The next requests get these answers, in order.
    void QueueAnswer(int answer) { m_answers.push_back(answer); }

private:
    int Answer(const MessageBoxRequest& request);
    std::vector<MessageBoxRequest> m_requests;
    std::vector<int> m_answers;
};
