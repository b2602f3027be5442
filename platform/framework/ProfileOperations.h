#pragma once
// The application's named analysis profiles as the set-up dialogs of the
// subsystems see them: the names in the store, the current name, and the
// operations that select, save and delete a profile together with its
// grabber, segmentation, classes and region parts. The application installs
// its implementation at start-up; until then the store is empty and every
// operation does nothing.

#include "platform/types/WinTypes.h"

#include <QString>
#include <QStringList>

class IProfileOperations {
public:
    virtual ~IProfileOperations() = default;
    // The stored names in the order of the store's name map.
    virtual QStringList GetProfileNames() const { return {}; }
    virtual QString GetCurrentProfileName() const { return {}; }
    virtual void SetCurrentProfileName(const QString& name) { (void)name; }
    // Index of the named profile; -1 (FALSE) when there is none.
    virtual BOOL Lookup(const QString& name, int& index) const
    {
        (void)name;
        index = -1;
        return FALSE;
    }
    // Makes the profile current without asking whether to store the
    // settings in force first. FALSE when it could not.
    virtual BOOL SelectProfile(const QString& name)
    {
        (void)name;
        return FALSE;
    }
    // Stores the settings in force under the name and writes the profile file.
    virtual BOOL SaveProfile(const QString& name)
    {
        (void)name;
        return FALSE;
    }
    virtual void DeleteProfile(const QString& name) { (void)name; }
};

// The installed operations; an empty default when none is set.
IProfileOperations& GetProfileOperations();
// Installs `operations` (not owned); NULL restores the default.
void SetProfileOperations(IProfileOperations* operations);
