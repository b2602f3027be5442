#include "platform/msgbox/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include <mutex>

namespace {

std::mutex g_handlerMutex;
MessageBoxHandler g_handler;

QMessageBox::ButtonRole RoleOf(int answer)
{
    switch (answer) {
    case IDCANCEL:
    case IDNO:
    case IDABORT:
        return QMessageBox::RejectRole;
    default:
        return QMessageBox::AcceptRole;
    }
}

QString ButtonText(int answer)
{
    switch (answer) {
    case IDOK: return QStringLiteral("OK");
    case IDCANCEL: return QStringLiteral("Cancel");
    case IDABORT: return QStringLiteral("&Abort");
    case IDRETRY: return QStringLiteral("&Retry");
    case IDIGNORE: return QStringLiteral("&Ignore");
    case IDYES: return QStringLiteral("&Yes");
    case IDNO: return QStringLiteral("&No");
    }
    return QString();
}

QMessageBox::Icon IconOf(unsigned type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

int ShowWindow(const MessageBoxRequest& request, QWidget* parent)
{
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    box.setIcon(IconOf(request.type));
    const std::vector<int> answers = MessageBoxButtons(request.type);
    const int defaultAnswer = MessageBoxDefaultAnswer(request.type);
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (int answer : answers) {
        QPushButton* button = box.addButton(ButtonText(answer), RoleOf(answer));
        buttons.emplace_back(button, answer);
        if (answer == defaultAnswer)
            box.setDefaultButton(button);
        if (answer == IDCANCEL || (answers.size() == 1))
            box.setEscapeButton(button);
    }
    box.exec();
    for (const auto& [button, answer] : buttons)
        if (box.clickedButton() == button)
            return answer;
    // Closed without a button: the escape answer (Cancel where there is one).
    for (int answer : answers)
        if (answer == IDCANCEL)
            return IDCANCEL;
    return answers.size() == 1 ? answers.front() : IDCANCEL;
}

} // namespace

std::vector<int> MessageBoxButtons(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

int MessageBoxDefaultAnswer(unsigned type)
{
    const std::vector<int> answers = MessageBoxButtons(type);
    const size_t index = (type & MB_DEFMASK) >> 8;
    return index < answers.size() ? answers[index] : answers.front();
}

int ShowMessageBox(const QString& text, const QString& caption, unsigned type, QWidget* parent)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // An error on a capture or plug-in thread must still reach the user:
        // the box is shown (or recorded) on the user-interface thread while
        // this thread waits for the answer. A user-interface thread that
        // waits for this worker dispatches events while it waits, so the two
        // cannot block each other. Once the application is shutting down no
        // box can be shown any more: the default button answers.
        if (QCoreApplication::closingDown())
            return MessageBoxDefaultAnswer(type);
        int answer = MessageBoxDefaultAnswer(type);
        QPointer<QWidget> owner(parent);
        QMetaObject::invokeMethod(
            app, [&] { answer = ShowMessageBox(text, caption, type, owner.data()); },
            Qt::BlockingQueuedConnection);
        return answer;
    }
    MessageBoxRequest request{text, caption.isEmpty() ? QApplication::applicationName() : caption, type};
    MessageBoxHandler handler;
    {
        std::lock_guard lock(g_handlerMutex);
        handler = g_handler;
    }
    if (handler)
        return handler(request);
    if (!qobject_cast<QApplication*>(app))
        return MessageBoxDefaultAnswer(type); // no window possible here
    return ShowWindow(request, parent);
}

int AfxMessageBox(const QString& text, unsigned type)
{
    return ShowMessageBox(text, QString(), type);
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(g_handlerMutex);
    g_handler = std::move(handler);
}

MessageBoxRecorder& MessageBoxRecorder::Instance()
{
    static MessageBoxRecorder recorder;
    return recorder;
}

void MessageBoxRecorder::Install()
{
    SetMessageBoxHandler([this](const MessageBoxRequest& request) { return Answer(request); });
}

void MessageBoxRecorder::Clear()
{
    m_requests.clear();
    m_answers.clear();
}

int MessageBoxRecorder::Answer(const MessageBoxRequest& request)
{
    m_requests.push_back(request);
    if (m_answers.empty())
        return MessageBoxDefaultAnswer(request.type);
    const int answer = m_answers.front();
    m_answers.erase(m_answers.begin());
    return answer;
}
