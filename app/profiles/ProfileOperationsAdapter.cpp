/*
 * Forwards the dialogs' profile operations to the COrvanProfiles it refers to, which must outlive
 * it. It holds no state of its own, so names and selection are read from the store at each call.
 */
#include "app/profiles/ProfileOperationsAdapter.h"

#include "app/profiles/OrvanProfiles.h"

QStringList CProfileOperationsAdapter::GetProfileNames() const
{
    return m_profiles.m_Profiles.m_ProfileNames.keys();
}

QString CProfileOperationsAdapter::GetCurrentProfileName() const
{
    return m_profiles.m_Profiles.m_strCurrentProfileName;
}

void CProfileOperationsAdapter::SetCurrentProfileName(const QString& name)
{
    // Changes the name alone; no profile is selected or loaded by this.
    m_profiles.m_Profiles.m_strCurrentProfileName = name;
}

BOOL CProfileOperationsAdapter::Lookup(const QString& name, int& index) const
{
    return m_profiles.m_Profiles.Lookup(name, index);
}

BOOL CProfileOperationsAdapter::SelectProfile(const QString& name)
{
    return m_profiles.SelectProfile(name, TRUE);
}

BOOL CProfileOperationsAdapter::SaveProfile(const QString& name)
{
    return m_profiles.SaveProfile(name);
}

void CProfileOperationsAdapter::DeleteProfile(const QString& name)
{
    m_profiles.DeleteProfile(name);
}
