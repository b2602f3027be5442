/*
 * Shows a length-limited capture error through the shared message box.
 */
#include "capture/ErrorBox.h"

#include "platform/msgbox/MessageBox.h"

void CaptureErrorBox(const QString& text)
{
    ShowMessageBox(text.left(1023), QStringLiteral("Torvex"), MB_OK, nullptr);
}
