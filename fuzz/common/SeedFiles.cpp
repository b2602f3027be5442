/*
 * Writes seed files into one folder per harness, creating it when needed, and reads files back. A
 * failed write is only reported, so a run carries on, and a failed read gives an empty array.
 */
#include "fuzz/common/SeedFiles.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace fuzzsupport {

void WriteSeedFile(const QString& root, const QString& harness, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(root + QLatin1Char('/') + harness);
    QFile file(root + QLatin1Char('/') + harness + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
}

QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace fuzzsupport
