/*
 * Holds the process-wide tracking host and search-net preview in function-local statics, built on
 * first use, so static initialisation order across files does not matter.
 */
#include "tracking/windows/TrackingHost.h"

#include <QCoreApplication>

namespace {
ITrackingHost*& CurrentHost()
{
    static ITrackingHost* host = nullptr;
    return host;
}

SearchNetPreview& Preview()
{
    static SearchNetPreview preview;
    return preview;
}
} // namespace

QString ITrackingHost::GetProgramFolder() const
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QString ITrackingHost::GetLibraryFolder() const
{
    // The project's libraries are installed beside the program.
    return GetProgramFolder();
}

ITrackingHost& TrackingHost()
{
    static ITrackingHost defaultHost;
    // The pointer is not owned: a host must be uninstalled with SetTrackingHost(nullptr) before it
    // is destroyed.
    return CurrentHost() ? *CurrentHost() : defaultHost;
}

void SetTrackingHost(ITrackingHost* host)
{
    CurrentHost() = host;
}

void SetSearchNetPreview(SearchNetPreview preview)
{
    Preview() = std::move(preview);
}

const SearchNetPreview& GetSearchNetPreview()
{
    // Empty until one is set, and calling an empty std::function throws, so test it first.
    return Preview();
}
