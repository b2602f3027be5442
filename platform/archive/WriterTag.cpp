#include "platform/archive/WriterTag.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSysInfo>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The machine in 13 base-36 digits: a digest of its host name and
// installation id, so two machines that share a host name but not an
// installation are told apart.
const QString& MachineTag()
{
    static const QString tag =
        NameDigest(QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId());
    return tag;
}

// The PID namespace this process counts its process ids in, by the number
// the system gives it; 0 when the system does not say. Read each time: a
// child started after an unshare counts in another one than its parent.
quint64 ProcessSpace()
{
    struct stat space {};
    return ::stat("/proc/self/ns/pid", &space) == 0 ? quint64(space.st_ino) : 0;
}

// Whether the process list under /proc is the one of this process's own
// space: a process started into a new PID namespace without its own /proc
// sees the processes of the space above it there, under other ids.
bool ProcessListIsOwn()
{
    char link[32] = {};
    const ssize_t size = ::readlink("/proc/self", link, sizeof link - 1);
    return size > 0 && QByteArray(link, size) == QByteArray::number(qint64(::getpid()));
}

// When the process started, in clock ticks after the machine's start; 0
// when the system does not say. "self" is the process itself, whatever
// process list /proc shows.
quint64 StartTicks(const QString& process)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The command name in brackets may hold blanks and brackets: the fields
    // are counted after its last closing bracket, from the third on.
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0)
        return 0;
    const QList<QByteArray> fields = line.mid(end + 1).simplified().split(' ');
    constexpr int kStartTime = 22 - 3;
    return fields.size() > kStartTime ? fields[kStartTime].toULongLong() : 0;
}

bool IsDigits(const QString& text, bool base36)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !(base36 && c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            return false;
    return true;
}

} // namespace

QString NameDigest(const QByteArray& bytes)
{
    // FNV-1a.
    quint64 hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= quint8(c);
        hash *= 1099511628211ull;
    }
    return QString::number(hash, 36).rightJustified(13, QLatin1Char('0'));
}

QString WriterTag()
{
    return QStringLiteral("%1-%2-%3-%4")
        .arg(MachineTag())
        .arg(ProcessSpace())
        .arg(qint64(::getpid()))
        .arg(StartTicks(QStringLiteral("self")));
}

bool IsWriterTag(const QString& tag)
{
    const QStringList parts = tag.split(QLatin1Char('-'));
    return parts.size() == 4 && parts[0].size() == 13 && IsDigits(parts[0], true) && IsDigits(parts[1], false) &&
           parts[1].size() <= 20 && IsDigits(parts[2], false) && parts[2].size() <= 10 && IsDigits(parts[3], false) &&
           parts[3].size() <= 20;
}

bool IsWriterGone(const QString& tag)
{
    if (!IsWriterTag(tag))
        return false;
    const QStringList parts = tag.split(QLatin1Char('-'));
    if (parts[0] != MachineTag())
        return false;
    // Only a writer of this process space can be looked up here, and only
    // through the process list of this space.
    const quint64 space = ProcessSpace();
    if (space == 0 || parts[1] != QString::number(space) || !ProcessListIsOwn())
        return false;
    bool ok = false;
    const qint64 pid = parts[2].toLongLong(&ok);
    if (!ok || pid <= 0 || pid > 0x7fffffff)
        return false;
    if (::kill(pid_t(pid), 0) != 0)
        return errno == ESRCH;
    // A process of that id runs: the writer only when it started when the
    // writer did (where the system tells).
    const quint64 started = parts[3].toULongLong();
    const quint64 now = StartTicks(QString::number(pid));
    return started != 0 && now != 0 && started != now;
}
