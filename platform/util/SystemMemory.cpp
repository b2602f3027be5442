#include "platform/util/SystemMemory.h"

#include <QByteArray>
#include <QFile>

long long GetAvailableMemoryBytes()
{
    // /proc files report size 0, so they are read whole rather than tested
    // for their end.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = meminfo.readAll();
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith("MemAvailable:"))
            return line.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}
