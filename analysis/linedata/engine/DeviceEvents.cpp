/*
 * Loads a shared library at run time, resolves its one entry and forwards event names to it as
 * UTF-8 text. Load has to succeed before ProcessEvent reaches a device; until then the answer is
 * 0. The handle stays open for the life of the object, because the entry pointer is valid just as
 * long as the library is loaded.
 */
#include "analysis/linedata/engine/DeviceEvents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

QString DeviceLibraryFolder()
{
    Dl_info info{};
    // dladdr names the module that contains this very function, so the folder follows the
    // installed binary and not the directory the program was started from.
    if (dladdr(reinterpret_cast<void*>(&DeviceLibraryFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QDir::currentPath();
}

} // namespace

QString CDeviceEventLibrary::DefaultFileName()
{
    return QStringLiteral("libtorvex_simdevice.so");
}

QString CDeviceEventLibrary::LibraryFolder()
{
    return DeviceLibraryFolder() + QLatin1Char('/');
}

CDeviceEventLibrary::~CDeviceEventLibrary()
{
    if (m_hModule)
        dlclose(m_hModule);
}

bool CDeviceEventLibrary::Load(const QString& absolutePath)
{
    // A library that opened but lacks the entry keeps its handle too, so a second call answers
    // false again without another dlopen, whatever path it names.
    if (m_hModule)
        return IsBound();
    const QString path = absolutePath.isEmpty() ? LibraryFolder() + DefaultFileName() : absolutePath;
    if (!QFileInfo(path).isAbsolute())
        return false;
    m_hModule = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_hModule)
        return false;
    m_pEntry = reinterpret_cast<long (*)(const char*)>(dlsym(m_hModule, "ProcessEvent"));
    return IsBound();
}

long CDeviceEventLibrary::ProcessEvent(const QString& name)
{
    if (!m_pEntry)
        return 0;
    return m_pEntry(name.toUtf8().constData());
}
