/*
 * Forwards the shell's grabber calls to one capture board chosen at construction. Without a board,
 * queries give fixed defaults and commands do nothing. The profile calls are reads and writes of
 * string parameters, except that StoreProfile first tries a route that can report failure.
 */
#include "app/shell/ShellGrabber.h"

#include "capture/FGDShow.h"
#include "capture/FGParamId.h"
#include "capture/Grabbix.h"

// GetFG() is asked just once, here; the board is not owned and must outlive this object.
CShellGrabber::CShellGrabber(FGBoard* grabber) : m_pGrabber(grabber ? grabber : GetFG())
{
}

QString CShellGrabber::GetParameterString(int id) const
{
    return m_pGrabber ? m_pGrabber->GetParameterString(id) : QString();
}

void CShellGrabber::SetParameterString(int id, const QString& value)
{
    if (m_pGrabber)
        m_pGrabber->SetParameterString(id, value);
}

bool CShellGrabber::IsInit() const
{
    return m_pGrabber && m_pGrabber->IsInit();
}

bool CShellGrabber::IsSnapshotMode() const
{
    // No board counts as snapshot mode, whereas IsInit and IsPlayback answer false.
    return !m_pGrabber || m_pGrabber->IsSnap();
}

bool CShellGrabber::IsPlayback() const
{
    return m_pGrabber && m_pGrabber->IsPlayback();
}

void CShellGrabber::Snapshot(int)
{
    // The caller's wait value is ignored; the board gets 0.
    if (m_pGrabber)
        m_pGrabber->Snapshot(0);
}

void CShellGrabber::StartDlg(QWidget* parent)
{
    if (m_pGrabber)
        m_pGrabber->StartDlg(parent);
}

void CShellGrabber::CaptureSequence()
{
    if (m_pGrabber)
        m_pGrabber->CaptureSequence();
}

void CShellGrabber::SetProfileFolder(const QString& folder)
{
    SetParameterString(FGPARAM_PROFILE_FOLDER, folder);
}

void CShellGrabber::SelectProfile(const QString& name)
{
    SetParameterString(FGPARAM_PROFILE_NAME, name);
}

QString CShellGrabber::GetCurrentProfileName() const
{
    return GetParameterString(FGPARAM_PROFILE_NAME);
}

BOOL CShellGrabber::StoreProfile(const QString& name)
{
    if (name.isEmpty() || !m_pGrabber)
        return TRUE;
    // Only a CFGDShow returns a real result; for another board the parameter is set and TRUE
    // assumed.
    if (auto* grabber = dynamic_cast<CFGDShow*>(m_pGrabber))
        return grabber->SetProfile(name);
    SetParameterString(FGPARAM_STORE_PROFILE, name);
    return TRUE;
}
