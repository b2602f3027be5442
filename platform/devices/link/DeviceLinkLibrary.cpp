/*
 * Loads a link library with dlopen, checks its version export before asking for a link object, and
 * keeps handle and object as a pair that Unload takes down in reverse order.
 */
#include "platform/devices/link/DeviceLinkLibrary.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

QString CDeviceLinkLibrary::DefaultFileName()
{
    return QStringLiteral("libtorvex_devicelink.so");
}

CDeviceLinkLibrary::Result CDeviceLinkLibrary::Load(const QString& absolutePath)
{
    Unload();
    if (absolutePath.isEmpty() || !QFileInfo(absolutePath).isAbsolute())
        return NotLoadable;
    // RTLD_NOW makes a library with unresolved functions fail here and not at a later call;
    // RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
    m_hModule = dlopen(QFile::encodeName(absolutePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_hModule)
        return NotLoadable;
    auto version = reinterpret_cast<int (*)()>(dlsym(m_hModule, kDeviceLinkVersionExport));
    if (!version || version() != kDeviceLinkVersion) {
        Unload();
        return NotLoadable;
    }
    auto create = reinterpret_cast<IDeviceLink* (*)()>(dlsym(m_hModule, kDeviceLinkCreateExport));
    m_pLink = create ? create() : nullptr;
    return m_pLink ? Loaded : NoLinkObject;
}

void CDeviceLinkLibrary::Unload()
{
    if (m_pLink) {
        IDeviceLink* link = m_pLink;
        m_pLink = nullptr;
        link->Release();
    }
    if (m_hModule) {
        dlclose(m_hModule);
        m_hModule = nullptr;
    }
}
