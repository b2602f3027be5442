#include "platform/archive/WriterTag.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSysInfo>

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The machine in 13 base-36 digits: 64 bits of its host name and
// installation id (FNV-1a), so two machines that share a host name but not
// an installation are told apart.
const QString& MachineTag()
{
    static const QString tag = [] {
        const QByteArray id = QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId();
        quint64 hash = 14695981039346656037ull;
        for (const char c : id) {
            hash ^= quint8(c);
            hash *= 1099511628211ull;
        }
        return QString::number(hash, 36).rightJustified(13, QLatin1Char('0'));
    }();
    return tag;
}

// When the process started, in clock ticks after the machine's start; 0
// when the system does not say.
quint64 StartTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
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

QString WriterTag()
{
    const qint64 pid = ::getpid();
    return QStringLiteral("%1-%2-%3").arg(MachineTag()).arg(pid).arg(StartTicks(pid));
}

bool IsWriterTag(const QString& tag)
{
    const QStringList parts = tag.split(QLatin1Char('-'));
    return parts.size() == 3 && parts[0].size() == 13 && IsDigits(parts[0], true) && IsDigits(parts[1], false) &&
           parts[1].size() <= 10 && IsDigits(parts[2], false) && parts[2].size() <= 20;
}

bool IsWriterGone(const QString& tag)
{
    if (!IsWriterTag(tag))
        return false;
    const QStringList parts = tag.split(QLatin1Char('-'));
    if (parts[0] != MachineTag())
        return false;
    bool ok = false;
    const qint64 pid = parts[1].toLongLong(&ok);
    if (!ok || pid <= 0 || pid > 0x7fffffff)
        return false;
    if (::kill(pid_t(pid), 0) != 0)
        return errno == ESRCH;
    // A process of that id runs: the writer only when it started when the
    // writer did (where the system tells).
    const quint64 started = parts[2].toULongLong();
    const quint64 now = StartTicks(pid);
    return started != 0 && now != 0 && started != now;
}
