#include "platform/archive/WholeFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool Fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

QString Reason(const QFileDevice& file)
{
    return QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
}

} // namespace

std::unique_ptr<QFileDevice> OpenWholeFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    std::unique_ptr<QFileDevice> file;
    if (info.exists() && !info.isFile() && !info.isDir())
        file = std::make_unique<QFile>(path);
    else
        file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        Fail(error, Reason(*file));
        return nullptr;
    }
    return file;
}

bool CommitWholeFile(QFileDevice& file, QString* error)
{
    if (!file.isOpen())
        return Fail(error, QStringLiteral("%1: the file is not open for writing").arg(file.fileName()));
    auto* save = qobject_cast<QSaveFile*>(&file);
    if (!file.flush()) {
        const QString reason = Reason(file);
        DiscardWholeFile(file);
        return Fail(error, reason);
    }
    if (!save) {
        file.close();
        return true;
    }
    if (!save->commit())
        return Fail(error, Reason(file));
    return true;
}

void DiscardWholeFile(QFileDevice& file)
{
    if (!file.isOpen())
        return;
    if (auto* save = qobject_cast<QSaveFile*>(&file)) {
        save->cancelWriting();
        save->commit(); // removes the new file
    } else {
        file.close();
    }
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const std::unique_ptr<QFileDevice> file = OpenWholeFile(path, error);
    return file && WriteWholeFile(*file, bytes, error);
}

bool WriteWholeFile(QFileDevice& file, const QByteArray& bytes, QString* error)
{
    if (file.write(bytes) != bytes.size()) {
        const QString reason = Reason(file);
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
        return Fail(error, Reason(in));
    const std::unique_ptr<QFileDevice> out = OpenWholeFile(target, error);
    if (!out)
        return false;
    constexpr qint64 kChunk = 256 * 1024;
    for (;;) {
        const QByteArray chunk = in.read(kChunk);
        QString reason;
        if (in.error() != QFileDevice::NoError)
            reason = Reason(in);
        else if (out->write(chunk) != chunk.size())
            reason = Reason(*out);
        if (!reason.isEmpty()) {
            DiscardWholeFile(*out);
            return Fail(error, reason);
        }
        if (chunk.size() < kChunk)
            break;
    }
    return CommitWholeFile(*out, error);
}
