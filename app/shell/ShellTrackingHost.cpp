/*
 * Gives the tracking windows their templates, settings and grabber access by forwarding to the
 * application. Settings are handed out as copies, so a change takes effect only through the
 * matching setter. Template getters return null while their slot is empty.
 */
#include "app/shell/ShellTrackingHost.h"

#include "app/shell/OrvanApp.h"
#include "capture/FGBoard.h"
#include "capture/Grabbix.h"
#include "platform/framework/DocTemplate.h"

CDocTemplate* CShellTrackingHost::GetGridTemplate()
{
    return m_app.m_SRC.GetTemplate(0);
}

CDocTemplate* CShellTrackingHost::GetChartTemplate(bool forms)
{
    return m_app.m_SRC.GetTemplate(forms ? 5 : 4);
}

CDocTemplate* CShellTrackingHost::GetStopTableTemplate(bool forms)
{
    // Slot 2 puts the table in a grid frame for the forms; otherwise it shares slot 0 with
    // GetGridTemplate.
    return m_app.m_SRC.GetTemplate(forms ? 2 : 0);
}

sFolParams CShellTrackingHost::GetFolParams() const
{
    return m_app.m_Profiles.m_Profiles.m_FolParams;
}

void CShellTrackingHost::SetFolParams(const sFolParams& params)
{
    m_app.m_Profiles.m_Profiles.m_FolParams = params;
}

sFolLkPyrParams CShellTrackingHost::GetLkPyrParams() const
{
    return m_app.m_Profiles.m_Profiles.m_FolLkPyrParams;
}

void CShellTrackingHost::SetLkPyrParams(const sFolLkPyrParams& params)
{
    m_app.m_Profiles.m_Profiles.m_FolLkPyrParams = params;
}

void CShellTrackingHost::SetSettingsChanged()
{
    m_app.m_bSettingsChanged = TRUE;
}

void CShellTrackingHost::SetFeatureRunTime(DWORD ms)
{
    m_app.m_Profiles.m_Profiles.m_nRunTime = int(ms);
}

void CShellTrackingHost::ApplyPositionMode(int posCalc)
{
    IShellSegmentation& engine = m_app.GetSegmentation();
    DWORD type = engine.GetFormType();
    DWORD type2 = engine.GetFormType2();
    // The engine gives its two form words by value, so they are adjusted in locals and then
    // written back.
    COrvanApp::ApplyPositionMode(posCalc, type, type2);
    engine.SetFormType(type);
    engine.SetFormType2(type2);
}

bool CShellTrackingHost::IsGrabberInit() const
{
    return m_app.GetGrabber().IsInit();
}

CDC* CShellTrackingHost::GetGrabberDC()
{
    // Null unless the grabber is initialised and a board exists; a context obtained here goes back
    // through ReleaseGrabberDC.
    return IsGrabberInit() && GetFG() ? GetFG()->GetDC() : nullptr;
}

void CShellTrackingHost::ReleaseGrabberDC(CDC* dc)
{
    // Null is accepted, so a failed GetGrabberDC needs no check by the caller. Initialisation is
    // not tested again, so a context can still be returned after that state has changed.
    if (dc && GetFG())
        GetFG()->ReleaseDC(dc);
}

QString CShellTrackingHost::GetTrackFolder() const
{
    return m_app.GetTrackFolder();
}
