#pragma once
// The application's named settings profiles: the profile store over
// "orvan.xml" in the data folder and the operations that select, save and
// delete a profile together with the segmentation engine's profile, the
// grabber's profile, the classes file and the region-of-interest file.
//
// File names that come from a profile name or from "orvan.xml" are used only
// as plain names inside the data folder: a name with a path separator, "..",
// a leading "." or a control character is refused with a message.

#include "platform/profiles/ProfileServices.h"
#include "app/profiles/ProfileSettings.h"
#include "platform/profiles/ProfileStore.h"

#include <QString>

class COrvanProfiles {
public:
    COrvanProfiles();
    virtual ~COrvanProfiles() = default;

    // The subsystems the operations call on; null keeps (or restores) the
    // default that does nothing. They stay the caller's.
    void SetSegmentation(ISegmentationProfiles* segmentation);
    void SetGrabber(IGrabberProfiles* grabber);
    void SetClassesFile(IClassesFile* classes);
    void SetRegionFile(IRegionFile* regions);

    // Points the store at dataRoot + "orvan.xml" (root "ORVAN_Profiles"),
    // tells the engine and the grabber the profile folder, loads the store
    // when the file exists, then lets the engine load its profiles. dataRoot
    // ends in '/'.
    void LoadProfiles(const QString& dataRoot);

    // Makes the named profile current with its grabber, segmentation,
    // classes and region profiles. When the engine's settings changed, asks
    // "Save settings ?" first (quiet: saves without asking). FALSE when the
    // profile or one of its parts cannot be selected.
    BOOL SelectProfile(const QString& name, BOOL quiet);
    // Stores the settings in force under the name with its grabber and
    // engine profiles, "<name>.classes" and "<name>.AOI", and writes
    // "orvan.xml". FALSE, with a message, when anything could not be written.
    BOOL SaveProfile(const QString& name);
    // Removes the profile from the store and the engine ("ORVAN" also drops a
    // stored "Standard"). The file is written at exit; the profile's files
    // stay on disk.
    void DeleteProfile(const QString& name);
    // Saves the settings in force under the current name ("ORVAN" when there
    // is none), lets the engine write its profiles and the grabber store its
    // settings under the current grabber profile. FALSE when any failed.
    BOOL SaveProfilesOnExit();

    // True when the name can be used as a plain file name in the data folder
    // (see above); empty names are refused.
    static bool IsPlainFileName(const QString& name);

    const QString& GetDataRoot() const { return m_strDataRoot; }

    CProfileStore<CProfileSettings> m_Profiles;

private:
    // dataRoot + name, or an empty string after the refusal message.
    QString ProfileFilePath(const QString& fileName, const QString& profileName) const;

    QString m_strDataRoot;
    ISegmentationProfiles* m_pSegmentation;
    IGrabberProfiles* m_pGrabber;
    IClassesFile* m_pClasses;
    IRegionFile* m_pRegions;
};
