/*
 * Keeps two things for the life of the process, both made on first use: the installed message-box
 * recorder and one temporary folder that input files are written to.
 */
#include "fuzz/common/FuzzSupport.h"

#include "platform/msgbox/MessageBox.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace fuzzsupport {

void BeginInput()
{
    static const bool installed = [] {
        MessageBoxRecorder::Instance().Install();
        return true;
    }();
    (void)installed;
}

void EndInput()
{
    MessageBoxRecorder::Instance().Clear();
}

QString ScratchFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/torvex-fuzz-XXXXXX"));
    if (!folder.isValid())
        std::abort();
    return folder.path();
}

QString WriteScratchFile(const QString& name, const std::uint8_t* data, std::size_t size)
{
    const QString path = ScratchFolder() + QLatin1Char('/') + name;
    QFile file(path);
    // Truncate lets a name be used again for each input: the old content is gone before the new
    // bytes arrive.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort(); // the harness itself cannot work
    return path;
}

} // namespace fuzzsupport
