#pragma once
// Helpers of the kit's tests: waiting on the event loop, driving modal
// dialogs, reading pixels.

#include "platform/types/WinTypes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kittest {

// Runs the event loop (with deferred deletes) until done() or the timeout.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

// Lets the event loop run for a while.
inline void Pump(int ms)
{
    WaitFor([] { return false; }, ms);
}

// Queues script to run on the modal dialog the next call opens; a dialog
// the script leaves open is rejected so a failing test cannot hang.
inline void OnModal(std::function<void(QWidget*)> script)
{
    QTimer::singleShot(0, [script = std::move(script)] {
        QWidget* modal = QApplication::activeModalWidget();
        script(modal);
        if (QWidget* still = QApplication::activeModalWidget())
            still->close();
    });
}

inline COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

// Pixels of exactly that colour inside rect.
inline int CountColor(const QImage& image, const QRect& rect, COLORREF color)
{
    int count = 0;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += PixelAt(image, x, y) == color ? 1 : 0;
    return count;
}

// The bounding box of the pixels of that colour (inside area, when given),
// null when there are none.
inline QRect BoundsOfColor(const QImage& image, COLORREF color, QRect area = {})
{
    QRect bounds;
    area = area.isNull() ? image.rect() : area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (PixelAt(image, x, y) == color)
                bounds = bounds.united(QRect(x, y, 1, 1));
    return bounds;
}

} // namespace kittest
