#include "platform/util/WaitUtils.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>

int WaitForObjectWithMessages(CWaitEvent* handle, DWORD timeoutMs)
{
    if (!handle)
        return WAIT_FAILED;
    if (handle->IsSet())
        return WAIT_OBJECT_0;

    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
    if (!dispatcher) // a thread without an event loop has nothing to dispatch
        return handle->Wait(timeoutMs) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;

    // Setting the event from any thread makes the blocked processEvents()
    // below return; a timer does the same when the time is up.
    const int wakeUpId = handle->AddWakeUp([dispatcher] { dispatcher->wakeUp(); });
    QElapsedTimer clock;
    clock.start();
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    if (timeoutMs != INFINITE)
        deadline.start(int(std::min<DWORD>(timeoutMs, INT_MAX)));

    int result = WAIT_TIMEOUT;
    for (;;) {
        if (handle->IsSet()) {
            result = WAIT_OBJECT_0;
            break;
        }
        if (timeoutMs != INFINITE) {
            const qint64 elapsed = clock.elapsed();
            if (elapsed >= qint64(timeoutMs)) {
                result = WAIT_TIMEOUT;
                break;
            }
            if (!deadline.isActive()) // fired a little early: wait for the rest
                deadline.start(int(qint64(timeoutMs) - elapsed));
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    handle->RemoveWakeUp(wakeUpId);
    return result;
}
