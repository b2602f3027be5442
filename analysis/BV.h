#pragma once
// CBV: the segmentation engine. This side of it holds the settings: the
// current CBVSettings with named profiles in "bv.xml" (root "BV_Profiles"),
// the class prototypes, the field mode of the image ("Image"/"FieldMode" of
// the application's INI file) and the modified flag that says the settings
// changed since they were stored under a profile name.

#include "analysis/BVSettings.h"
#include "analysis/Classes.h"
#include "platform/profiles/ProfileStore.h"
#include "platform/types/WinTypes.h"

#include <QString>

// The calibration dialog, supplied by the application. Edit shows the
// calibration with the image size and reference length in pixels and
// answers true when the user confirmed; the calibration then holds the
// user's values.
class ICalibrationEditor {
public:
    virtual ~ICalibrationEditor() = default;
    virtual bool Edit(CCalibration& calibration, int width, int height, int referenceLength) = 0;
};

class CBV {
public:
    CBV();

    // File := folder + "bv.xml", root "BV_Profiles".
    void SetProfileFile(const QString& folder);
    // Reads the file when it is one, then the field mode; the field mode.
    int LoadSettings();
    // Writes the file, then the field mode; FALSE when the file was not written.
    BOOL SaveSettings();
    // FALSE, nothing changed, when no profile has that name.
    BOOL SelectProfile(const QString& name);
    void SaveProfile(const QString& name);
    void DeleteProfile(const QString& name);
    // Opens the calibration dialog on a copy of the current calibration;
    // without an editor nothing happens.
    void EditCalibration(int width, int height, int referenceLength);
    void SetCalibrationEditor(ICalibrationEditor* editor) { m_pCalibrationEditor = editor; }

    CBVSettings& Settings() { return m_Profiles.Current(); }
    const CBVSettings& Settings() const { return m_Profiles.Current(); }

    CProfileStore<CBVSettings> m_Profiles;
    CClasses m_Classes;
    int m_nFieldMode = 0;
    BOOL m_bModified = FALSE;

private:
    ICalibrationEditor* m_pCalibrationEditor = nullptr;
};
