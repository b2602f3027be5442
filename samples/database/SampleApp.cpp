/*
 * Holds the default answers of ISampleApp and the pointer to the installed implementation.
 * GetSampleApp returns that implementation or, without one, the default object. The defaults draw
 * on the data folder, the settings and commands of the running CWinApp, and shared static objects.
 */
#include "samples/database/SampleApp.h"

#include "data/engine/BaseObj.h"
#include "platform/framework/WinApp.h"
#include "platform/util/FolderUtils.h"
#include "tracking/tracks/WhoThresholds.h"

namespace {

IShellSegmentation g_noSegmentation;
IGrabberProfiles g_noGrabber;
ISampleApp g_defaultApp;
ISampleApp* g_app = nullptr;

// The folder names are appended directly, so this root has to end in '/'.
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

QString ISampleApp::GetTrackFolder() const
{
    return DataRoot() + QStringLiteral("fow/");
}

sWhoThresholds& ISampleApp::GetWhoThresholds()
{
    // One block for the whole program: changes made through the returned reference are seen by
    // later callers.
    static sWhoThresholds block;
    return block;
}

int ISampleApp::GetWhoThresholdScheme() const
{
    CWinApp* app = AfxGetApp();
    const int scheme = app ? app->GetProfileInt(QStringLiteral("TrackClassification"), QStringLiteral("Type"), 0) : 0;
    // Values other than 3 pass through unchanged.
    return scheme == 3 ? 0 : scheme;
}

int ISampleApp::GetPlaybackMode() const
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(QStringLiteral("Tracking"), QStringLiteral("PlaybackMode"), 0) : 0;
}

const CCalibration& ISampleApp::GetCalibration() const
{
    return CBaseObj::m_Calibration;
}

CDocument* ISampleApp::OpenDocumentFile(const QString& path)
{
    CWinApp* app = AfxGetApp();
    return app ? app->OpenDocumentFile(path) : nullptr;
}

void ISampleApp::RouteCommand(unsigned int id)
{
    if (CWinApp* app = AfxGetApp())
        app->ExecuteCommand(id);
}

// Only the pointer is kept, so the object must outlive its use here; pass null before destroying
// it.
void SetSampleApp(ISampleApp* app)
{
    g_app = app;
}

ISampleApp& GetSampleApp()
{
    return g_app ? *g_app : g_defaultApp;
}
