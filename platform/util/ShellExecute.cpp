#include "platform/util/ShellExecute.h"

#include "platform/msgbox/MessageBox.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstring>

namespace {

// The program to start for file, or empty when file is not an executable.
QString ExecutableOf(const QString& file)
{
    const QFileInfo info(file);
    if (info.isFile() && info.isExecutable())
        return info.absoluteFilePath();
    if (!file.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(file);
    return QString();
}

// Starts the program; on failure returns false with the reason.
bool StartProgram(const QString& program, const QString& parameters, const QString& folder,
                  QString& reason)
{
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        reason = QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(ENOENT)));
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(QProcess::splitCommand(parameters));
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    // Detached: the program lives on when the caller or this program ends.
    if (process.startDetached())
        return true;
    reason = process.errorString();
    return false;
}

// Opens a document, folder or URL in the desktop's application for it.
bool OpenDocument(const QString& file, QString& reason)
{
    QUrl url;
    if (QFileInfo::exists(file)) {
        url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    } else {
        const QUrl candidate(file, QUrl::StrictMode);
        // A scheme of one letter would be a drive, not a URL.
        if (!candidate.isValid() || candidate.scheme().size() < 2) {
            reason = QString::fromLocal8Bit(std::strerror(ENOENT));
            return false;
        }
        url = candidate;
    }
    if (QDesktopServices::openUrl(url))
        return true;
    reason = QStringLiteral("No application is associated with \"%1\".").arg(url.toDisplayString());
    return false;
}

} // namespace

BOOL ShellExecuteWithMessage(const QString& file, const QString& parameters, const QString& folder,
                             int show)
{
    Q_UNUSED(show);
    QString reason;
    const QString program = ExecutableOf(file);
    const bool ok = program.isEmpty() ? OpenDocument(file, reason)
                                      : StartProgram(program, parameters, folder, reason);
    if (ok)
        return TRUE;
    AfxMessageBox(QStringLiteral("Beim Start von '%1' ist ein Fehler aufgetreten:\n").arg(file) + reason,
                  MB_ICONEXCLAMATION);
    return FALSE;
}
