/*
 * Gives sample code one application object to ask for folders, segmentation and grabber profiles;
 * until one is set, a default instance answers with the base class's own values.
 */
#include "samples/SampleApp.h"

#include "platform/util/FolderUtils.h"

namespace {

IShellSegmentation g_noSegmentation;
IGrabberProfiles g_noGrabber;
ISampleApp g_defaultApp;
ISampleApp* g_app = nullptr;

QString DataRoot()
{
    return GetTorvexDataFolder();
}

} // namespace

QString ISampleApp::GetDataFolder() const
{
    return DataRoot() + QStringLiteral("Data/");
}

QString ISampleApp::GetImageFolder() const
{
    return DataRoot() + QStringLiteral("images/");
}

IShellSegmentation& ISampleApp::GetSegmentation()
{
    return g_noSegmentation;
}

IGrabberProfiles& ISampleApp::GetGrabberProfiles()
{
    return g_noGrabber;
}

void SetSampleApp(ISampleApp* app)
{
    // Only the pointer is kept; null brings the default back.
    g_app = app;
}

ISampleApp& GetSampleApp()
{
    return g_app ? *g_app : g_defaultApp;
}
