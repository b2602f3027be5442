#include "platform/framework/GuardedApplication.h"

#include "platform/framework/FrameworkExceptions.h"
#include "platform/msgbox/MessageBox.h"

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
    const QEvent::Type type = event->type();
    try {
        const bool result = QApplication::notify(receiver, event);
        if (!m_repeating.empty())
            Handled(receiver, type);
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

void CGuardedApplication::Failed(QObject* receiver, QEvent* event, const QString& reason)
{
    // What the handler was to do was not done.
    event->ignore();
    const QEvent::Type type = event->type();
    if (IsUserInput(type)) {
        Report(reason);
        return;
    }
    std::erase_if(m_repeating, [](const ShownFailure& shown) { return shown.receiver.isNull(); });
    for (const ShownFailure& shown : m_repeating) {
        if (shown.receiver == receiver && shown.type == type && shown.reason == reason) {
            ++m_nCaught; // shown when it first failed
            return;
        }
    }
    m_repeating.push_back({receiver, type, reason});
    Report(reason);
}

void CGuardedApplication::Handled(QObject* receiver, QEvent::Type type)
{
    std::erase_if(m_repeating, [&](const ShownFailure& shown) {
        return shown.receiver.isNull() || (shown.receiver == receiver && shown.type == type);
    });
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
