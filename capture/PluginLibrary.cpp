/*
 * Turns a source number into a library path and keeps one dlopen handle at a time. PluginPathFor
 * builds the path on top of PluginFolder, Load opens a path, and Symbol looks exports up until
 * Unload closes the handle. The folder override is shared by all instances.
 */
#include "capture/PluginLibrary.h"

#include "capture/FGBoard.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <dlfcn.h>

namespace {

QString g_pluginFolder;

// Base names of the plug-ins by source.
struct PluginFile {
    int source;
    const char* baseName;
};
constexpr PluginFile kPluginFiles[] = {
    {FG_SOURCE_MIL, "KalvoMIL"},
    {FG_SOURCE_CANON_POWERSHOT, "KalvoVideoCaPo"},
    {FG_SOURCE_CANON_EOS, "KalvoCanonEOS"},
    {FG_SOURCE_PROSILICA, "KalvoPvGigE"},
};

// dladdr finds the module that contains this very function, so the folder follows the binary the
// code is linked into; the current directory is the fallback.
QString OwnFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QDir::currentPath();
}

} // namespace

QString CPluginLibrary::PluginFolder()
{
    QString folder = g_pluginFolder.isEmpty() ? OwnFolder() : g_pluginFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void CPluginLibrary::SetPluginFolder(const QString& folder)
{
    g_pluginFolder = folder;
}

QString CPluginLibrary::PluginPathFor(int source)
{
    for (const PluginFile& file : kPluginFiles) {
        // With the folder "/opt/x", FG_SOURCE_MIL gives "/opt/x/libkalvomil.so".
        if (file.source == source)
            return PluginFolder() + QStringLiteral("lib") + QString::fromLatin1(file.baseName).toLower() +
                   QStringLiteral(".so");
    }
    return {};
}

bool CPluginLibrary::Load(const QString& absolutePath)
{
    // The old library goes first, even when the new path is then refused, so addresses taken from
    // it must no longer be used.
    Unload();
    m_path = absolutePath;
    m_errorNumber = 0;
    m_errorText.clear();
    if (!QFileInfo(absolutePath).isAbsolute()) {
        m_errorNumber = EINVAL;
        m_errorText = QStringLiteral("not an absolute path");
        return false;
    }
    // Cleared so that a stale code is not reported when dlopen fails without setting errno.
    errno = 0;
    m_handle = dlopen(QFile::encodeName(absolutePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_errorNumber = errno;
        const char* error = dlerror();
        m_errorText = error ? QString::fromLocal8Bit(error) : QString();
        return false;
    }
    return true;
}

void CPluginLibrary::Unload()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
}

void* CPluginLibrary::Symbol(const char* name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}
