#pragma once
// The message with which the image view's modeless tool windows report that
// they closed: wParam 1 for closed with OK (the focus and integration
// dialogs always send 1), lParam the dialog's template id.

#include "platform/messages/RegisteredMessages.h"

constexpr UINT WM_TOOLWINDOW_CLOSED = WM_USER + 5;
