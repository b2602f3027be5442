// The device-link library: loaded by full path only, version checked,
// the link object released once and before the library goes.
#include "platform/devices/link/DeviceLinkLibrary.h"
#include "platform/devices/simulated/SimulatedDeviceLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

QString InBin(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// The simulated device's log, through the library loaded by that path.
sSimulatedLinkLog* SimulatedLog(const QString& path)
{
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    auto log = reinterpret_cast<sSimulatedLinkLog* (*)()>(dlsym(handle, kSimulatedLinkLogExport));
    dlclose(handle); // the loader still holds it
    return log ? log() : nullptr;
}

} // namespace

TEST(DeviceLinkLibrary, LoadsOnlyFitLibrariesByFullPath)
{
    struct Case {
        QString path;
        CDeviceLinkLibrary::Result result;
        bool loaded;
    };
    const Case cases[] = {
        {CDeviceLinkLibrary::DefaultFileName(), CDeviceLinkLibrary::NotLoadable, false}, // bare name
        {QString(), CDeviceLinkLibrary::NotLoadable, false},
        {QDir::tempPath() + QStringLiteral("/no-such-link.so"), CDeviceLinkLibrary::NotLoadable, false},
        // Another kind of library: no version export.
        {InBin(QStringLiteral("libtorvex_simdevice.so")), CDeviceLinkLibrary::NotLoadable, false},
        // An older link: refused before its CreateClass (which traps) runs.
        {InBin(QStringLiteral("libtest_link_oldversion.so")), CDeviceLinkLibrary::NotLoadable, false},
        // Fit, but makes no link object.
        {InBin(QStringLiteral("libtest_link_nocreate.so")), CDeviceLinkLibrary::NoLinkObject, true},
        {InBin(CDeviceLinkLibrary::DefaultFileName()), CDeviceLinkLibrary::Loaded, true},
    };
    for (const Case& c : cases) {
        CDeviceLinkLibrary library;
        EXPECT_EQ(library.Load(c.path), c.result) << qPrintable(c.path);
        EXPECT_EQ(library.IsLoaded(), c.loaded) << qPrintable(c.path);
        EXPECT_EQ(library.GetLink() != nullptr, c.result == CDeviceLinkLibrary::Loaded) << qPrintable(c.path);
    }
}

TEST(DeviceLinkLibrary, SimulatedDeviceRecordsFramesAndEachLinkIsReleasedOnce)
{
    const QString path = InBin(CDeviceLinkLibrary::DefaultFileName());
    // The test's own hold on the library keeps its log readable after the
    // loader has let it go.
    void* hold = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(hold, nullptr);
    sSimulatedLinkLog* log = SimulatedLog(path);
    ASSERT_NE(log, nullptr);
    log->Reset();

    CDeviceLinkLibrary library;
    ASSERT_EQ(library.Load(path), CDeviceLinkLibrary::Loaded);
    IDeviceLink* link = library.GetLink();
    EXPECT_EQ(link->IsReady(), 1);
    const sLinkRecord frame[2] = {{1.5, 2.5, 30.0}, {}};
    link->Send(frame, 2);
    link->Send(nullptr, 0);
    ASSERT_EQ(log->frames.size(), 2u);
    ASSERT_EQ(log->frames[0].size(), 2u);
    EXPECT_EQ(log->frames[0][0].x, 1.5);
    EXPECT_EQ(log->frames[0][0].y, 2.5);
    EXPECT_EQ(log->frames[0][0].area, 30.0);
    EXPECT_EQ(log->frames[0][1].area, 0.0);
    EXPECT_TRUE(log->frames[1].empty());

    // Loading again releases the first link; unloading the second, once.
    EXPECT_EQ(library.Load(path), CDeviceLinkLibrary::Loaded);
    EXPECT_EQ(log->created, 2);
    EXPECT_EQ(log->released, 1);
    library.Unload();
    library.Unload();
    EXPECT_EQ(log->released, 2);
    EXPECT_EQ(library.GetLink(), nullptr);
    EXPECT_FALSE(library.IsLoaded());
    dlclose(hold);
}
