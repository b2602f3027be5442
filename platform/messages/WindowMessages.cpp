/*
 * Routes a message to a target, a parent, the main window or the children of a root. On the
 * application's thread the send functions reach CMessageMap::Dispatch directly; on another thread
 * they queue the same work as a CQueuedMessage and return at once. A target, sender or root queued
 * from another thread travels as a bare address and is looked up at delivery.
 */
#include "platform/messages/WindowMessages.h"

#include "platform/messages/QueuedMessage.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <mutex>
#include <vector>

namespace {

std::mutex g_mainMutex;
// Reads as null once the window is destroyed, so nothing has to reset it.
QPointer<QWidget> g_mainWindow;

// Also false without an application: callers then go on to Queue, which refuses, so no handler
// runs.
bool OnUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Whether a pointer handed over from another thread still names a widget;
// decided without touching the object behind it.
bool IsLiveWidget(const QWidget* widget)
{
    return widget && QApplication::allWidgets().contains(const_cast<QWidget*>(widget));
}

QWidget* ParentWindow(const QWidget* sender)
{
    return sender ? sender->parentWidget() : nullptr;
}

void Broadcast(QWidget* root, UINT message, WPARAM wParam, LPARAM lParam, bool deep)
{
    // Collected before the first handler runs: a handler may destroy any of them.
    std::vector<QPointer<QWidget>> children;
    for (QObject* object : root->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow())
            children.emplace_back(child);
    }
    // With children A (holding A1) and B, deep gives the order A, A1, B. If A's handler deletes B,
    // its QPointer is null and B is skipped.
    for (const QPointer<QWidget>& child : children) {
        if (!child)
            continue;
        CMessageMap::Dispatch(child, message, wParam, lParam);
        // Checked again because the handler just run may have destroyed this child.
        if (deep && child)
            Broadcast(child, message, wParam, lParam, deep);
    }
}

} // namespace

QWidget* AfxGetMainWnd()
{
    std::lock_guard lock(g_mainMutex);
    return g_mainWindow.data();
}

void AfxSetMainWnd(QWidget* window)
{
    std::lock_guard lock(g_mainMutex);
    g_mainWindow = window;
}

LRESULT SendMessage(QWidget* target, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!target)
        return 0;
    if (OnUiThread())
        return CMessageMap::Dispatch(target, message, wParam, lParam);
    // Dispatch looks the target up by address, so a window gone by then is
    // simply not found.
    CQueuedMessage::Queue(target, message, wParam, [=] { CMessageMap::Dispatch(target, message, wParam, lParam); });
    return 0;
}

bool PostMessage(QWidget* target, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!target)
        return false;
    if (OnUiThread()) {
        // On this thread target can be watched by a QPointer, so a window destroyed before
        // delivery gets nothing, even if a new widget takes its address.
        return CQueuedMessage::Queue(target, message, wParam,
                                     [window = QPointer<QWidget>(target), message, wParam, lParam] {
                                         if (window)
                                             CMessageMap::Dispatch(window, message, wParam, lParam);
                                     });
    }
    return CQueuedMessage::Queue(target, message, wParam,
                                 [=] { CMessageMap::Dispatch(target, message, wParam, lParam); });
}

LRESULT SendMessageToParent(QWidget* sender, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!sender)
        return 0;
    if (OnUiThread())
        return CMessageMap::Dispatch(ParentWindow(sender), message, wParam, lParam);
    // The parent is read at delivery, on the thread that owns the widgets. The live check must
    // come first because ParentWindow reads through the pointer.
    CQueuedMessage::Queue(sender, message, wParam, [=] {
        if (IsLiveWidget(sender))
            CMessageMap::Dispatch(ParentWindow(sender), message, wParam, lParam);
    });
    return 0;
}

LRESULT SendMessageToMainWindow(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (OnUiThread())
        return CMessageMap::Dispatch(AfxGetMainWnd(), message, wParam, lParam);
    // The main window is the one at delivery time.
    CQueuedMessage::Queue(nullptr, message, wParam,
                          [=] { CMessageMap::Dispatch(AfxGetMainWnd(), message, wParam, lParam); });
    return 0;
}

void SendMessageToDescendants(QWidget* root, UINT message, WPARAM wParam, LPARAM lParam, bool deep)
{
    // Id 0 never has a handler, as CMessageMap::On binds nothing to it, so the walk is spared.
    if (!root || message == WM_NULL)
        return;
    if (OnUiThread()) {
        Broadcast(root, message, wParam, lParam, deep);
        return;
    }
    // The children are collected at delivery, not now, so those added in between are reached too.
    CQueuedMessage::Queue(root, message, wParam, [=] {
        if (IsLiveWidget(root))
            Broadcast(root, message, wParam, lParam, deep);
    });
}
