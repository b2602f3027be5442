/*
 * Builds and takes apart path strings as plain text, without looking at the disk. GetModulePath()
 * sends the running program's path through GetPathParts(), so both split names by the same rule.
 * The shorter MakeSequenceFileName() only reads the local clock and passes it to the longer one,
 * whose result depends on its arguments alone.
 */
#include "platform/util/PathUtils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QVersionNumber>

QString AddTrailingBackslash(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString RemoveTrailingBackslash(const QString& path)
{
    // One character goes at most: "a//" becomes "a/", and the root "/" becomes empty.
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path.chopped(1);
    return path;
}

QString GetPathParts(const QString& path, BOOL drive, BOOL folder, BOOL name, BOOL extension)
{
    Q_UNUSED(drive); // no drive letters on this system
    // Split as the C runtime's splitter does: the folder runs up to the last
    // separator, the extension from the last '.' of what follows.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Without a '/' the index is -1, so the folder is left(0), empty, and the file is mid(0), the
    // whole path.
    const QString folderPart = path.left(slash + 1);
    const QString file = path.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    // "b.tar.gz" gives "b.tar" and ".gz"; ".profile" has its dot at 0, so the name is empty and
    // all of it is extension.
    const QString namePart = dot < 0 ? file : file.left(dot);
    const QString extPart = dot < 0 ? QString() : file.mid(dot);

    QString result;
    if (folder)
        result += folderPart;
    if (name)
        result += namePart;
    if (extension)
        result += extPart;
    return result;
}

QString GetModulePath(int mode)
{
    const QString path = QCoreApplication::applicationFilePath();
    switch (mode) {
    case 1: return GetPathParts(path, TRUE, TRUE, FALSE, FALSE);
    case 2: return GetPathParts(path, FALSE, FALSE, TRUE, FALSE);
    case 3: return GetPathParts(path, FALSE, FALSE, TRUE, TRUE);
    default: return path;
    }
}

QString GetModuleVersion()
{
    // Leading numeric fields count ("1.2-beta" is 1.2); beyond four are dropped.
    const QVersionNumber version = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    // Null when the version text has no number at its start, an unset version included.
    if (version.isNull())
        return QString();
    return QString::asprintf("%d.%d.%d.%d", version.segmentAt(0), version.segmentAt(1),
                             version.segmentAt(2), version.segmentAt(3));
}

QString MakeSequenceFileName(const QString& name, const QString& suffix, int number, int mode)
{
    return MakeSequenceFileName(name, suffix, number, mode, QDateTime::currentDateTime());
}

QString MakeSequenceFileName(const QString& name, const QString& suffix, int number, int mode,
                             const QDateTime& now)
{
    const bool valid = now.isValid();
    const int day = valid ? now.date().day() : 0;
    const int hour = valid ? now.time().hour() : -1;
    const int minute = valid ? now.time().minute() : -1;
    const int second = valid ? now.time().second() : -1;
    switch (mode) {
    // "%02d" is a minimum width, so an invalid time gives "00_-1_-1".
    case 0: return QString::asprintf("%02d_%02d_%02d", day, hour, minute) + suffix;
    case 1: return QString::asprintf("%02d_%02d_%02d_%02d", day, hour, minute, second) + suffix;
    // "a.b.c" with number 7 and suffix ".txt" gives "a0007.txt"; numbers above 9999 take more
    // digits.
    case 2: return name.section(QLatin1Char('.'), 0, 0) + QString::asprintf("%04d", number) + suffix;
    default: return QString();
    }
}
