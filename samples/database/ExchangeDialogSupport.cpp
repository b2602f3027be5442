/*
 * Helpers through which an exchange dialog fills its edits, reads its input file and keeps its
 * paths. The two browse helpers look the edit up by control id, offer its present text as the
 * starting value and change the widget alone, so a caller's own member follows once it runs its
 * data exchange. The settings pair reads and writes one shared section, so a value stored under a
 * key is found again under the same key.
 */
#include "samples/database/ExchangeDialogSupport.h"

#include "platform/archive/FileException.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/framework/Dialog.h"
#include "platform/framework/WinApp.h"
#include "platform/kit/DialogUnits.h"
#include "platform/kit/PathDialog.h"
#include "platform/msgbox/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString kPathSection = QStringLiteral("PathName");
}

bool BrowseFileInto(CDialog* dialog, UINT editId, const QString& defaultExt, const QString& filter)
{
    // The cast gives null both for a missing control and for one that is not a line edit.
    auto* edit = qobject_cast<QLineEdit*>(dialog->GetDlgItem(editId));
    if (!edit)
        return false;
    FileDialogRequest request;
    request.open = true;
    request.fileName = edit->text();
    request.defaultExt = defaultExt;
    request.filter = filter;
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    QStringList chosen;
    // Cancel leaves the edit as it was, and the test for an empty list guards first() below.
    if (!ShowFileDialog(request, chosen, dialog) || chosen.isEmpty())
        return false;
    edit->setText(chosen.first());
    return true;
}

bool BrowseFolderInto(CDialog* dialog, UINT editId)
{
    auto* edit = qobject_cast<QLineEdit*>(dialog->GetDlgItem(editId));
    if (!edit)
        return false;
    CPathDialog picker(QStringLiteral("Select Directory"), QStringLiteral("Please select directory:"), edit->text(),
                       dialog);
    if (picker.DoModal() != IDOK)
        return false;
    edit->setText(picker.GetPathName());
    return true;
}

bool ReadExchangeFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        AfxMessageBox(QStringLiteral("File could not be opened - Error:%1\n%2: %3")
                          .arg(int(CFileException::CauseOfOpenError(path, false)))
                          .arg(path, file.errorString()));
        return false;
    }
    bytes = file.readAll();
    // readAll() returns whatever it got before a failure, so error() has to tell a cut-off file
    // from a whole one. Unlike a failed open, this is thrown and not shown here.
    if (file.error() != QFileDevice::NoError)
        throw CFileException(CFileException::genericException, path, file.errorString());
    return true;
}

QWidget* AddExchangeLogo(QWidget* dialog, const QString& text, int cx, int cy)
{
    auto* logo = new QLabel(text, dialog);
    logo->setAlignment(Qt::AlignCenter);
    logo->setFrameShape(QFrame::Box);
    logo->setStyleSheet(QStringLiteral("background: #fff8c8; font-weight: bold;"));
    logo->setGeometry(kit::DluRect(7, 7, cx, cy));
    return logo;
}

QString ExchangeSetting(const char* key, const QString& fallbackUnderHome)
{
    // An empty fallback must stay empty, as filePath() would turn it into the home folder itself.
    const QString fallback = fallbackUnderHome.isEmpty() ? QString() : QDir::home().filePath(fallbackUnderHome);
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(kPathSection, QLatin1String(key), fallback) : fallback;
}

void StoreExchangeSetting(const char* key, const QString& value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kPathSection, QLatin1String(key), value);
}
