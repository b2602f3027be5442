#pragma once
// What the seed writers share: a seed is written as
// <corpus folder>/<harness>/<name>, and the writers' files are read back
// whole.

#include <QByteArray>
#include <QString>

namespace fuzzsupport {

// Writes the seed, making its harness folder; a failure is said on stderr.
void WriteSeedFile(const QString& root, const QString& harness, const QString& name, const QByteArray& bytes);
// The whole file; empty when it cannot be read.
QByteArray ReadWholeFile(const QString& path);

} // namespace fuzzsupport
