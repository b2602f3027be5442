#pragma once
// CQueuedMessage: a window message on its way to the user-interface thread:
// a posted message, or one sent, sent to the parent, to the main window or
// to all descendants from another thread. Every queued message is delivered
// through one carrier object of the messages layer, so the event that brings
// it names the message itself: its id, its wParam and the window it is for.
// The event loop's boundary tells one message's failure from another's by
// them, not by the object that carries them all.

#include "platform/types/WinTypes.h"

#include <QEvent>

#include <functional>

class QWidget;

class CQueuedMessage : public QEvent {
public:
    // The event type of every queued message.
    static QEvent::Type EventType();

    // A message for window (by address: it is looked up again when it is
    // delivered); nullptr stands for the application's main window at the
    // time of delivery.
    CQueuedMessage(const QWidget* window, UINT message, WPARAM wParam, std::function<void()> deliver);

    // The window the message is for: the target, the sender of a message to
    // its parent, the root of a broadcast, or the main window. By address
    // only: it may be gone; use it only once it is found among the live
    // widgets.
    const QWidget* Window() const;
    UINT Message() const { return m_message; }
    WPARAM WParam() const { return m_wParam; }

    // Runs the message's handlers (on the user-interface thread).
    void Deliver() const;

    // Queues the message to the user-interface thread, where it is
    // delivered once the event loop runs. False without an application.
    static bool Queue(const QWidget* window, UINT message, WPARAM wParam, std::function<void()> deliver);

private:
    const QWidget* m_window;
    UINT m_message;
    WPARAM m_wParam;
    std::function<void()> m_deliver;
};
