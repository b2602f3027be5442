#pragma once
// The application's profiles behind the set-up dialogs' profile operations:
// the store's names and current name, and COrvanProfiles' select (quiet),
// save and delete.

#include "platform/framework/ProfileOperations.h"

class COrvanProfiles;

class CProfileOperationsAdapter : public IProfileOperations {
public:
    explicit CProfileOperationsAdapter(COrvanProfiles& profiles) : m_profiles(profiles) {}

    QStringList GetProfileNames() const override;
    QString GetCurrentProfileName() const override;
    void SetCurrentProfileName(const QString& name) override;
    BOOL Lookup(const QString& name, int& index) const override;
    BOOL SelectProfile(const QString& name) override;
    BOOL SaveProfile(const QString& name) override;
    void DeleteProfile(const QString& name) override;

private:
    COrvanProfiles& m_profiles;
};
