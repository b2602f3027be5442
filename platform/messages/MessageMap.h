#pragma once
// Handlers of a window's messages, bound by message id.
//
// A window class keeps a CMessageMap as a member and binds its handlers in its
// constructor:
//
//     class CGridView : public QWidget {
//         CMessageMap m_messages{this};
//     public:
//         CGridView() { m_messages.On(wm_HitObject, [this](WPARAM w, LPARAM l) { ...; return 0; }); }
//     };
//
// The member goes before the window's base part is torn down, so a handler
// that uses the class's members is never called on a half-destroyed window.
// Handlers that use nothing of a derived class may be bound with BindMessage,
// which keeps them until the widget itself is destroyed.
//
// A window may carry several maps (a base class and a derived class each with
// their own); the map made last answers first, so a derived class overrides
// its base. Maps are made, used and destroyed on the user-interface thread.

#include "platform/types/WinTypes.h"

#include <QHash>

#include <functional>

class QWidget;

using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;

class CMessageMap {
public:
    explicit CMessageMap(QWidget* window);
    ~CMessageMap();
    CMessageMap(const CMessageMap&) = delete;
    CMessageMap& operator=(const CMessageMap&) = delete;

    // Binds (or replaces) the handler of a message. Id 0, what a refused
    // registration gives, binds nothing: two refused names must not meet.
    void On(UINT message, MessageHandler handler);

    // Runs the handler of the window for the message, newest map first;
    // 0 when the window has none. The window is looked up by address only,
    // so a pointer to a widget that is gone finds nothing.
    static LRESULT Dispatch(const QWidget* window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    const MessageHandler* Find(UINT message) const;

    QWidget* m_window;
    QHash<UINT, MessageHandler> m_handlers;
};

// Binds a handler to the window in a map that lives as long as the widget.
void BindMessage(QWidget* window, UINT message, MessageHandler handler);
