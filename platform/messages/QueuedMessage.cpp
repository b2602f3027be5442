#include "platform/messages/QueuedMessage.h"

#include "platform/messages/WindowMessages.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <mutex>

namespace {

// Delivers the queued messages on the user-interface thread.
class CMessageCarrier : public QObject {
protected:
    bool event(QEvent* event) override
    {
        if (event->type() != CQueuedMessage::EventType())
            return QObject::event(event);
        static_cast<CQueuedMessage*>(event)->Deliver();
        return true;
    }
};

std::mutex g_carrierMutex;
CMessageCarrier* g_carrier = nullptr;

// The carrier of the running application, made on first use by whichever
// thread queues first; it lives on the application's thread and goes with
// the application (and with it the messages still queued). Called with
// g_carrierMutex held, which the carrier's end waits for.
CMessageCarrier* Carrier(QCoreApplication* app)
{
    if (g_carrier)
        return g_carrier;
    auto* carrier = new CMessageCarrier;
    if (carrier->thread() != app->thread())
        carrier->moveToThread(app->thread());
    QObject::connect(app, &QObject::destroyed, carrier, [carrier] {
        {
            std::lock_guard lock(g_carrierMutex);
            if (g_carrier == carrier)
                g_carrier = nullptr;
        }
        delete carrier;
    });
    g_carrier = carrier;
    return carrier;
}

} // namespace

QEvent::Type CQueuedMessage::EventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

CQueuedMessage::CQueuedMessage(const QWidget* window, UINT message, WPARAM wParam, std::function<void()> deliver)
    : QEvent(EventType()), m_window(window), m_message(message), m_wParam(wParam), m_deliver(std::move(deliver))
{
}

const QWidget* CQueuedMessage::Window() const
{
    return m_window ? m_window : AfxGetMainWnd();
}

void CQueuedMessage::Deliver() const
{
    if (m_deliver)
        m_deliver();
}

bool CQueuedMessage::Queue(const QWidget* window, UINT message, WPARAM wParam, std::function<void()> deliver)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    auto* event = new CQueuedMessage(window, message, wParam, std::move(deliver));
    std::lock_guard lock(g_carrierMutex);
    QCoreApplication::postEvent(Carrier(app), event);
    return true;
}
