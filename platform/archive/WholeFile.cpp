#include "platform/archive/WholeFile.h"

#include "platform/archive/FileAccess.h"
#include "platform/archive/PendingName.h"
#include "platform/archive/WriterTag.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool Fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

QString SystemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString Named(const QString& path, const QString& reason)
{
    return QStringLiteral("%1: %2").arg(path, reason);
}

// Whether the existing file target may be written over, as its mode tells:
// 0 when it may (or does not exist yet), else the system's error. A file
// marked read-only (no write permission for anyone) is refused to every
// user, the administrator included, who could otherwise write anything; an
// ordinary user is asked as the system asks for an open for writing.
int RefusalToReplace(const QByteArray& target)
{
    struct stat st {};
    if (::stat(target.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        return EACCES;
    return 0;
}

// The new contents of a regular file, in a temporary file beside it. Its
// file name is the target's, so messages name the file the user knows.
class PendingFile : public QFile {
public:
    explicit PendingFile(const QString& target) : m_target(target) {}
    ~PendingFile() override { Discard(); }

    QString fileName() const override { return m_target; }
    const QString& Temporary() const { return m_temporary; }

    // Creates the temporary file, with its writer's tag in its name, and
    // with the access the file it will replace gives (FileAccess.h).
    bool Create(QString* error)
    {
        const QString tag = WriterTag();
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_temporary = PendingPath(m_target, tag, PendingLetters());
            setFileName(m_temporary);
            errno = 0;
            if (open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                QString reason;
                if (!KeepAccess(handle(), m_target, &reason)) {
                    Discard();
                    return Fail(error, reason);
                }
                return true;
            }
            const int code = errno;
            if (code != EEXIST) {
                m_temporary.clear();
                return Fail(error, Named(m_target, code ? SystemError(code) : errorString()));
            }
        }
        m_temporary.clear();
        return Fail(error, Named(m_target, SystemError(EEXIST)));
    }

    // Flushes the new contents to the disk and renames them over the target.
    bool Commit(QString* error)
    {
        errno = 0;
        if (!flush()) {
            const QString reason = WriteFailureReason(*this);
            Discard();
            return Fail(error, Named(m_target, reason));
        }
        // Renaming is safe only for bytes the disk holds: a file system that
        // cannot sync (EINVAL) has nothing more to hold.
        if (::fsync(handle()) != 0 && errno != EINVAL && errno != ENOTSUP) {
            const QString reason = SystemError(errno);
            Discard();
            return Fail(error, Named(m_target, reason));
        }
        const QByteArray from = QFile::encodeName(m_temporary);
        const QByteArray to = QFile::encodeName(m_target);
        // The rename would replace a file the user may not write; it may
        // have been marked read-only since the save began.
        if (const int refusal = RefusalToReplace(to)) {
            Discard();
            return Fail(error, Named(m_target, SystemError(refusal)));
        }
        if (::rename(from.constData(), to.constData()) != 0) {
            const QString reason = SystemError(errno);
            Discard();
            return Fail(error, Named(m_target, reason));
        }
        m_temporary.clear();
        close();
        return true;
    }

    void Discard()
    {
        if (isOpen())
            close();
        if (!m_temporary.isEmpty())
            ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
    }

private:
    QString m_target;
    QString m_temporary;
};

} // namespace

QString WriteFailureReason(const QFileDevice& file)
{
    const int code = errno;
    const QString own = file.errorString();
    const bool known = file.error() != QFileDevice::NoError && !own.isEmpty() &&
                       own != QLatin1String("Unknown error") &&
                       own != QCoreApplication::translate("QIODevice", "Unknown error");
    if (known || code == 0)
        return own;
    return SystemError(code);
}

std::unique_ptr<QFileDevice> OpenWholeFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::WriteOnly)) {
            Fail(error, Named(path, file->errorString()));
            return nullptr;
        }
        return file;
    }
    if (info.isDir()) {
        Fail(error, Named(path, SystemError(EISDIR)));
        return nullptr;
    }
    // A link stays a link: the file it names gets the new contents.
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    if (const int refusal = RefusalToReplace(QFile::encodeName(target))) {
        Fail(error, Named(target, SystemError(refusal)));
        return nullptr;
    }
    RemoveLeftovers(target);
    auto file = std::make_unique<PendingFile>(target);
    if (!file->Create(error))
        return nullptr;
    return file;
}

QString WholeFileTemporary(const QFileDevice& file)
{
    if (const auto* pending = dynamic_cast<const PendingFile*>(&file))
        return pending->Temporary();
    return file.fileName();
}

bool CommitWholeFile(QFileDevice& file, QString* error)
{
    if (!file.isOpen())
        return Fail(error, QStringLiteral("%1: the file is not open for writing").arg(file.fileName()));
    if (auto* pending = dynamic_cast<PendingFile*>(&file))
        return pending->Commit(error);
    errno = 0;
    if (!file.flush()) {
        const QString reason = WriteFailureReason(file);
        file.close();
        return Fail(error, Named(file.fileName(), reason));
    }
    file.close();
    return true;
}

void DiscardWholeFile(QFileDevice& file)
{
    if (auto* pending = dynamic_cast<PendingFile*>(&file))
        pending->Discard();
    else if (file.isOpen())
        file.close();
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const std::unique_ptr<QFileDevice> file = OpenWholeFile(path, error);
    return file && WriteWholeFile(*file, bytes, error);
}

bool WriteWholeFile(QFileDevice& file, const QByteArray& bytes, QString* error)
{
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        const QString reason = Named(file.fileName(), WriteFailureReason(file));
        DiscardWholeFile(file);
        return Fail(error, reason);
    }
    return CommitWholeFile(file, error);
}

bool CopyWholeFile(const QString& source, const QString& target, QString* error)
{
    if (QFileInfo::exists(source) && QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(error, Named(in.fileName(), in.errorString()));
    const std::unique_ptr<QFileDevice> out = OpenWholeFile(target, error);
    if (!out)
        return false;
    constexpr qint64 kChunk = 256 * 1024;
    for (;;) {
        const QByteArray chunk = in.read(kChunk);
        QString reason;
        if (in.error() != QFileDevice::NoError) {
            reason = Named(in.fileName(), in.errorString());
        } else {
            errno = 0;
            if (out->write(chunk) != chunk.size())
                reason = Named(out->fileName(), WriteFailureReason(*out));
        }
        if (!reason.isEmpty()) {
            DiscardWholeFile(*out);
            return Fail(error, reason);
        }
        if (chunk.size() < kChunk)
            break;
    }
    return CommitWholeFile(*out, error);
}

QString RefusalToWriteOver(const QString& path)
{
    const int refusal = RefusalToReplace(QFile::encodeName(path));
    return refusal ? SystemError(refusal) : QString();
}
