/*
 * Runs the folder browser as a modal window and checks the path the user accepts. DoModal creates
 * a CPathDialogSub, which writes m_path and m_bSuccess back into this object and calls
 * ValidatePath on OK. ValidatePath tests the syntax first and creates folders only after the user
 * agrees.
 */
#include "platform/kit/PathDialog.h"

#include "platform/kit/PathDialogSub.h"
#include "platform/msgbox/MessageBox.h"

#include <QDir>
#include <QFileInfo>

CPathDialog::CPathDialog(const QString& caption, const QString& title, const QString& initialPath,
                         QWidget* parent)
    : m_caption(caption), m_title(title), m_initialPath(initialPath), m_pParent(parent)
{
}

CPathDialog::~CPathDialog() = default;

int CPathDialog::DoModal()
{
    // Cleared so that a success from an earlier run can't count for this one; the browser's OnOK
    // sets it again.
    m_bSuccess = false;
    CPathDialogSub browser(this, m_pParent);
    // Makes the browser the parent of ValidatePath's messages. The browser lives on the stack, so
    // the pointer must be cleared before it goes away.
    m_pBrowser = &browser;
    browser.exec();
    m_pBrowser = nullptr;
    return m_bSuccess ? IDOK : -1;
}

int CPathDialog::CreatePath(const QString& path, bool syntaxOnly)
{
    // Only absolute paths name a folder: a relative one would land wherever
    // the program happens to run.
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/')))
        return 1;
    if (path.size() == 1)
        return (syntaxOnly || QFileInfo(path).isDir()) ? 0 : 2;
    // Runs one past the last character so that the final folder counts as a level too: "/a/b"
    // gives "/a" at i = 2 and "/a/b" at i = 4.
    for (qsizetype i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path.at(i) != QLatin1Char('/'))
            continue;
        if (!syntaxOnly) {
            const QString level = path.left(i);
            // The result of mkdir is ignored because it also fails for a folder that already
            // exists. The isDir test decides instead, and it also catches a plain file standing in
            // the way.
            QDir().mkdir(level);
            if (!QFileInfo(level).isDir())
                return 2;
        }
    }
    return path.endsWith(QLatin1Char('/')) ? 1 : 0;
}

int CPathDialog::ValidatePath(const QString& path)
{
    QWidget* parent = m_pBrowser ? static_cast<QWidget*>(m_pBrowser) : m_pParent;
    int result = CreatePath(path, true);
    // When the user declines, result stays 0 and the missing folder's path is accepted.
    if (result == 0 && !QFileInfo(path).isDir()) {
        const QString question =
            QStringLiteral("The folder:\n\n%1\n\ndoes not exist. Do you want the folder to be created?").arg(path);
        if (ShowMessageBox(question, {}, MB_YESNO | MB_ICONQUESTION, parent) == IDYES)
            result = CreatePath(path, false);
    }
    if (result == 0)
        return 0;
    const QString text =
        result == 1 ? QStringLiteral("The folder:\n\n%1\n\nis invalid. Please reenter.").arg(path)
                    : QStringLiteral("The folder:\n\n%1\n\ncan not be created. Please double check.").arg(path);
    ShowMessageBox(text, {}, MB_OK | MB_ICONEXCLAMATION, parent);
    return result;
}
