/*
 * Exchanges images with the system clipboard as QImage values; both directions get the clipboard
 * from OpenClipboard, which has already shown its message when it returns null, so they just
 * return false.
 */
#include "platform/image/Clipboard.h"

#include "platform/image/DIB.h"
#include "platform/msgbox/MessageBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace {

QClipboard* OpenClipboard()
{
    // QGuiApplication::clipboard() needs a GUI application object; with a plain QCoreApplication,
    // or none, the cast yields null.
    QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::clipboard()
                                : nullptr;
    if (!clipboard)
        ShowMessageBox(QStringLiteral("Cannot open Clipboard"));
    return clipboard;
}

} // namespace

bool CopyImageToClipboard(const CDIB& image)
{
    QClipboard* clipboard = OpenClipboard();
    if (!clipboard)
        return false;
    clipboard->setImage(image.CopyHDIB());
    return true;
}

bool PasteImageFromClipboard(CDIB& image)
{
    QClipboard* clipboard = OpenClipboard();
    if (!clipboard)
        return false;
    if (image.ReplaceHDIB(clipboard->image()))
        return true;
    ShowMessageBox(QStringLiteral("Clipboard data with wrong format"));
    return false;
}
