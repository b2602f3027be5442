#include "platform/msgbox/MessageBox.h"
#include "platform/msgbox/MessageBoxBeside.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <optional>

namespace {

std::mutex g_handlerMutex;
MessageBoxHandler g_handler;

MessageBoxHandler CurrentHandler()
{
    std::lock_guard lock(g_handlerMutex);
    return g_handler;
}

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

// True when a shown window of the program stays on top of the others.
bool AWindowStaysOnTop()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && (window->windowFlags() & Qt::WindowStaysOnTopHint))
            return true;
    return false;
}

// The first place for a box of that size beside the anchor window (right,
// left), else beside the rectangle (below, above), that lies on the screen
// and leaves the rectangle uncovered; nothing when none does.
std::optional<QPoint> PlaceBeside(const QSize& size, const QWidget& anchor, const QRect& keepVisible)
{
    const QScreen* screen = anchor.screen() ? anchor.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    const QRect area = screen->availableGeometry();
    const QRect frame = anchor.frameGeometry();
    const int gap = 8;
    const QPoint candidates[] = {
        {frame.right() + 1 + gap, frame.top()},
        {frame.left() - gap - size.width(), frame.top()},
        {keepVisible.left(), keepVisible.bottom() + 1 + gap},
        {keepVisible.left(), keepVisible.top() - gap - size.height()},
    };
    for (QPoint at : candidates) {
        // Pushed inside the screen along the side it stands on.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
        const QRect box(at, size);
        if (area.contains(box) && !box.intersects(keepVisible))
            return at;
    }
    return std::nullopt;
}

// A box is at least as wide as its title with the title bar's icon and
// buttons beside it (a window manager cuts a title wider than its window;
// title bars draw in a bold face), and never wider than the screen it opens
// on.
void FitTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    int width = metrics.horizontalAdvance(box.windowTitle()) + 6 * metrics.height();
    if (const QScreen* screen = box.screen())
        width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    // The layout sizes the box; a spacer across all columns widens it.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

int ShowWindow(const MessageBoxRequest& request, QWidget* parent, const QRect* keepVisible = nullptr)
{
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    // A window that stays on top would hide a box that does not.
    if (AWindowStaysOnTop())
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (keepVisible && parent) {
        // Placed once the box has its size, inside its own event loop.
        QTimer::singleShot(0, &box, [&box, anchor = QPointer<QWidget>(parent->window()), rect = *keepVisible] {
            if (!anchor)
                return;
            if (const auto at = PlaceBeside(box.frameGeometry().size(), *anchor, rect))
                box.move(*at + (box.pos() - box.frameGeometry().topLeft()));
        });
    }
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
    FitTitle(box);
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
    if (const MessageBoxHandler handler = CurrentHandler())
        return handler(request);
    if (!qobject_cast<QApplication*>(app))
        return MessageBoxDefaultAnswer(type); // no window possible here
    return ShowWindow(request, parent);
}

int ShowMessageBoxBeside(const QString& text, unsigned type, QWidget* owner, const QRect& keepVisible)
{
    const MessageBoxRequest request{text, QApplication::applicationName(), type};
    if (const MessageBoxHandler handler = CurrentHandler())
        return handler(request);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return MessageBoxDefaultAnswer(type);
    return ShowWindow(request, owner, &keepVisible);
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
