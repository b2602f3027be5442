/*
 * Answers the sample database from the application it refers to, reading the state afresh on each
 * call. Where the application has no folder or grabber profiles to offer, the base class's answer
 * is used instead. The run time alone comes through the tracking host.
 */
#include "app/shell/ShellSampleApp.h"

#include "app/shell/MainFrame.h"
#include "app/shell/OrvanApp.h"
#include "platform/framework/View.h"
#include "tracking/windows/TrackingHost.h"

QString CShellSampleApp::GetCurrentProfileName() const
{
    return m_app.m_Profiles.m_Profiles.m_strCurrentProfileName;
}

bool CShellSampleApp::IsSettingsChanged() const
{
    // The engine keeps the flag and clears it when it stores its settings.
    const ISegmentationProfiles* profiles = m_app.GetSegmentation().GetProfiles();
    // Without a profiles interface the settings count as unchanged.
    return profiles && profiles->IsSettingsChanged();
}

QString CShellSampleApp::GetDataFolder() const
{
    // Named at start-up; before that the default place.
    return m_app.m_strDataFolder.isEmpty() ? ISampleApp::GetDataFolder() : m_app.GetDataFolder();
}

QString CShellSampleApp::GetImageFolder() const
{
    // The stored field decides, and the getter then supplies the value; the data and track folders
    // work the same way.
    return m_app.m_strImageFolder.isEmpty() ? ISampleApp::GetImageFolder() : m_app.GetImageFolder();
}

CCmdTarget* CShellSampleApp::GetImageView() const
{
    return m_app.GetImageView();
}

IShellSegmentation& CShellSampleApp::GetSegmentation()
{
    return m_app.GetSegmentation();
}

IGrabberProfiles& CShellSampleApp::GetGrabberProfiles()
{
    IGrabberProfiles* profiles = m_app.GetGrabber().GetProfiles();
    // The seam may give null but a reference must be returned, so the base class supplies the
    // substitute.
    return profiles ? *profiles : ISampleApp::GetGrabberProfiles();
}

void CShellSampleApp::ShowDatabaseToolbar(bool show)
{
    // Without a main frame the request is dropped, not remembered for later.
    if (CMainFrame* frame = m_app.GetMainFrameWnd())
        frame->ShowDatabaseToolbar(show ? TRUE : FALSE);
}

QString CShellSampleApp::GetTrackFolder() const
{
    return m_app.m_strTrackFolder.isEmpty() ? ISampleApp::GetTrackFolder() : m_app.GetTrackFolder();
}

sWhoThresholds& CShellSampleApp::GetWhoThresholds()
{
    // A reference to the application's own thresholds: what the caller writes takes effect there
    // directly.
    return m_app.m_WhoThresholds;
}

int CShellSampleApp::GetWhoThresholdScheme() const
{
    return m_app.m_nWhoScheme;
}

int CShellSampleApp::GetPlaybackMode() const
{
    return m_app.m_nPlaybackMode;
}

long CShellSampleApp::GetFolParamRunTime() const
{
    return long(TrackingHost().GetFolParams().FolParamRunTime);
}
