/*
 * Works out why a file could not be opened, words file errors, and shows a failed load or save to
 * the user. CauseOfOpenError() inspects the file system after the fact and picks a cause for a
 * CFileException. ReportSaveLoadException() takes any standard exception, gets its text through
 * FileErrorText() and puts it in a message box.
 */
#include "platform/archive/FileException.h"

#include "platform/archive/ArchiveException.h"
#include "platform/msgbox/MessageBox.h"

#include <QFileInfo>

#include <new>

// The fields are public and may change later, but what() keeps the text composed here.
CFileException::CFileException(Cause cause, const QString& fileName, const QString& detail)
    : m_cause(cause), m_strFileName(fileName), m_strDetail(detail), m_what(GetErrorMessage().toStdString())
{
}

CFileException::Cause CFileException::CauseOfOpenError(const QString& path, bool writing)
{
    // Told from the state of the file system, the way the framework's causes
    // are defined; this system knows no sharing locks, so 11 does not arise.
    if (path.isEmpty())
        return badPath;
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    // The folder is tested before the file: for /a/b/x.xml with /a/b missing, the file is missing
    // too, and would otherwise be reported as fileNotFound.
    if (!folder.exists() || !folder.isDir())
        return badPath;
    if (info.isDir())
        return accessDenied;
    // A missing file is no error in itself when writing, so the folder's permission decides.
    if (!info.exists())
        return writing ? (folder.isWritable() ? genericException : accessDenied) : fileNotFound;
    // A file marked read-only is not written over by anyone, the
    // administrator included, who could otherwise write it (WholeFile.h).
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // Both write tests are needed: for an ordinary user, another's file of mode 0644 has a write
    // bit, yet isWritable() is false.
    if (writing ? (!info.isWritable() || !(info.permissions() & anyWrite)) : !info.isReadable())
        return accessDenied;
    return genericException;
}

QString CFileException::GetErrorMessage() const
{
    QString text;
    switch (m_cause) {
    case none:
        text = QStringLiteral("No file error");
        break;
    case fileNotFound:
        text = QStringLiteral("File not found");
        break;
    case badPath:
        text = QStringLiteral("Bad path");
        break;
    case accessDenied:
        text = QStringLiteral("Access denied");
        break;
    case sharingViolation:
        text = QStringLiteral("Sharing violation");
        break;
    // Takes genericException and any value without a text of its own.
    default:
        text = QStringLiteral("File error");
        break;
    }
    if (!m_strFileName.isEmpty())
        text += QStringLiteral(": ") + m_strFileName;
    if (!m_strDetail.isEmpty())
        text += QStringLiteral(" (") + m_strDetail + QLatin1Char(')');
    return text;
}

QString FileErrorText(const std::exception& error)
{
    if (const auto* fe = dynamic_cast<const CFileException*>(&error))
        return fe->GetErrorMessage();
    if (const auto* ae = dynamic_cast<const CArchiveException*>(&error))
        return ae->GetErrorMessage();
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QStringLiteral("The file asks for more memory than there is.");
    // what() may be null or empty; both give an empty string, which makes
    // ReportSaveLoadException() leave out the second line.
    return error.what() && *error.what() ? QString::fromUtf8(error.what()) : QString();
}

void ReportSaveLoadException(const QString& path, const std::exception& error, bool saving)
{
    QString text = saving ? QStringLiteral("Failed to save document: %1").arg(path)
                          : QStringLiteral("Failed to open document: %1").arg(path);
    const QString detail = FileErrorText(error);
    if (!detail.isEmpty())
        text += QStringLiteral("\n") + detail;
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}
