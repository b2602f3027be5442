/*
 * Writes each message to standard error first and then passes it to the one sink the process
 * holds.
 */
#include "platform/tools/MessageOutput.h"

#include <QByteArray>

#include <cstdio>
#include <mutex>

namespace {
std::mutex g_sinkMutex;
OutMessageSink g_sink;
} // namespace

void OutMessage(const QString& text, const char* sourceFile, int sourceLine)
{
    const QByteArray line = QStringLiteral("%1(%2): %3\n").arg(QString::fromUtf8(sourceFile)).arg(sourceLine).arg(text).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    OutMessageSink sink;
    {
        // The sink is copied under the lock and called after its release, so it may itself call
        // OutMessage or SetOutMessageSink without a deadlock.
        std::lock_guard lock(g_sinkMutex);
        sink = g_sink;
    }
    if (sink)
        sink(OutMessageLine{text, QString::fromUtf8(sourceFile), sourceLine});
}

OutMessageSink SetOutMessageSink(OutMessageSink sink)
{
    std::lock_guard lock(g_sinkMutex);
    std::swap(g_sink, sink);
    return sink;
}
