#pragma once
// Sending and posting window messages between the windows of the program.
//
// On the user-interface thread a sent message runs the receiver's handler
// before the sender continues and returns the handler's result; a posted one
// runs when the event loop next runs, and not at all if the target is
// destroyed first. From any other thread every send and post is queued to the
// user-interface thread (a send then returns 0 at once): handlers always run
// on the thread of their windows. A window without a handler for the message
// answers 0.

#include "platform/messages/MessageMap.h"
#include "platform/messages/RegisteredMessages.h"

class QWidget;

// The application's main window; the framework sets it when it creates the
// main frame. Any thread may ask; the window is used on the UI thread only.
QWidget* AfxGetMainWnd();
void AfxSetMainWnd(QWidget* window);

LRESULT SendMessage(QWidget* target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// False when there is no target or no application to deliver it.
bool PostMessage(QWidget* target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// To the sender's parent window (0 when it has none).
LRESULT SendMessageToParent(QWidget* sender, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// To the application's main window (0 when there is none).
LRESULT SendMessageToMainWindow(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Broadcast to the child windows of root (not to root itself): each child
// first, then, with deep, its own children, in creation order. A widget that
// is a window of its own (a dialog or tool window owned by root) is no child
// window, and neither are its children. Handlers may destroy windows on the
// way; those not yet reached are skipped.
void SendMessageToDescendants(QWidget* root, UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                              bool deep = true);
