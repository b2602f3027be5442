#pragma once
// What the application's profile operations ask of other subsystems: the
// segmentation engine's own profiles, the grabber's profiles, the classes file
// and the region-of-interest file. Each subsystem implements its interface;
// until one is given, the default does nothing and reports success.

#include "platform/types/WinTypes.h"

#include <QString>

// The segmentation engine and its profile file "bv.xml".
class ISegmentationProfiles {
public:
    virtual ~ISegmentationProfiles() = default;
    // The folder (with its trailing '/') of the engine's profile file.
    virtual void SetProfileFile(const QString& folder) {}
    // Reads the engine's profile file when it exists.
    virtual void LoadSettings() {}
    // Writes the engine's profile file; FALSE when it could not be written.
    virtual BOOL SaveSettings() { return TRUE; }
    // Makes the named engine profile current; FALSE when there is none.
    virtual BOOL SelectProfile(const QString& name) { return TRUE; }
    // Stores the engine's settings under the name; FALSE when that failed.
    virtual BOOL SaveProfile(const QString& name) { return TRUE; }
    virtual void DeleteProfile(const QString& name) {}
    // The engine's settings changed since they were stored under a name.
    virtual bool IsSettingsChanged() const { return false; }
};

// The grabber's profiles, reached through its parameters 153 (profile
// folder), 150 (select profile / current profile name) and 151 (store the
// settings in force under a name).
class IGrabberProfiles {
public:
    virtual ~IGrabberProfiles() = default;
    virtual void SetProfileFolder(const QString& folder) {}
    virtual void SelectProfile(const QString& name) {}
    // The grabber's current profile name; empty when it has none.
    virtual QString GetCurrentProfileName() const { return {}; }
    // FALSE when the grabber could not store its settings.
    virtual BOOL StoreProfile(const QString& name) { return TRUE; }
};

// The class prototypes of the segmentation engine, as one file per profile.
class IClassesFile {
public:
    virtual ~IClassesFile() = default;
    // A missing or empty file is an empty set (TRUE); FALSE when the file
    // is damaged.
    virtual BOOL LoadFile(const QString& path) { return TRUE; }
    // FALSE when the file could not be written, with the reason in *error
    // ("<path>: No space left on device").
    virtual BOOL SaveFile(const QString& path, QString* error = nullptr) { return TRUE; }
};

// The application's regions of interest, as one file per profile.
class IRegionFile {
public:
    virtual ~IRegionFile() = default;
    virtual BOOL LoadAOIFile(const QString& path) { return TRUE; }
    // FALSE when the file could not be written, with the reason in *error.
    virtual BOOL SaveAOIFile(const QString& path, QString* error = nullptr) { return TRUE; }
};
