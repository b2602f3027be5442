#include "platform/framework/GuardedApplication.h"

#include "platform/framework/FrameworkExceptions.h"
#include "platform/messages/QueuedMessage.h"
#include "platform/msgbox/MessageBox.h"

#include <QWidget>

#include <algorithm>
#include <exception>
#include <new>

namespace {

// Events the user causes one by one: each failure of them is news.
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Close:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

CGuardedApplication::CGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        const bool result = QApplication::notify(receiver, event);
        if (!m_repeating.empty())
            Handled(SourceOf(receiver, event));
        return result;
    } catch (const CUserException&) {
        event->ignore();
        ++m_nCaught; // the user has been told already
    } catch (const std::bad_alloc&) {
        Failed(receiver, event, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        Failed(receiver, event, QString::fromUtf8(e.what()));
    } catch (...) {
        Failed(receiver, event, QStringLiteral("Unknown error"));
    }
    return false;
}

CGuardedApplication::FailureSource CGuardedApplication::SourceOf(QObject* receiver, const QEvent* event)
{
    if (event->type() == CQueuedMessage::EventType()) {
        const auto* message = static_cast<const CQueuedMessage*>(event);
        return {message->Window(), event->type(), message->Message(), message->WParam()};
    }
    return {receiver, event->type()};
}

void CGuardedApplication::Failed(QObject* receiver, QEvent* event, const QString& reason)
{
    // What the handler was to do was not done.
    event->ignore();
    if (IsUserInput(event->type())) {
        Report(reason);
        return;
    }
    std::erase_if(m_repeating, [](const ShownFailure& shown) { return shown.object.isNull(); });
    const FailureSource source = SourceOf(receiver, event);
    for (const ShownFailure& shown : m_repeating) {
        if (shown.source == source && shown.reason == reason) {
            ++m_nCaught; // shown when it first failed
            return;
        }
    }
    // A message's window may be gone by now (its handler closed it): then
    // nothing of it can come again.
    QObject* object = receiver;
    if (event->type() == CQueuedMessage::EventType()) {
        auto* window = const_cast<QWidget*>(static_cast<const QWidget*>(source.object));
        object = QApplication::allWidgets().contains(window) ? window : nullptr;
    }
    if (object)
        m_repeating.push_back({object, source, reason});
    Report(reason);
}

void CGuardedApplication::Handled(const FailureSource& source)
{
    std::erase_if(m_repeating,
                  [&](const ShownFailure& shown) { return shown.object.isNull() || shown.source == source; });
}

void CGuardedApplication::Report(const QString& reason)
{
    ++m_nCaught;
    // The box runs its own loop; a handler failing again meanwhile (a paint
    // of the same damaged data) is not shown a second time.
    if (m_bReporting)
        return;
    m_bReporting = true;
    AfxMessageBox(QStringLiteral("This action could not be completed:\n%1").arg(reason), MB_OK | MB_ICONSTOP);
    m_bReporting = false;
}
