#pragma once
// What the sample database asks of the application: the current settings
// profile and its changed flag, the folders, the calibration, the current
// image view, the segmentation engine, the grabber's profiles and the
// database toolbar. The application installs its implementation at start-up;
// until then the default answers from the data folder alone and does
// nothing else.

#include "platform/framework/ShellSeams.h"
#include "platform/profiles/ProfileServices.h"

#include <QString>

class CCalibration;
class CCmdTarget;
class CDocument;
struct sWhoThresholds;

class ISampleApp {
public:
    virtual ~ISampleApp() = default;
    // The name of the current settings profile.
    virtual QString GetCurrentProfileName() const { return {}; }
    // The current settings were changed since they were stored under the
    // name; Clear... after they have been stored.
    virtual bool IsSettingsChanged() const { return false; }
    virtual void ClearSettingsChanged() {}
    // "<data root>/Data/" (with the trailing '/'); the database file and the
    // report templates live there.
    virtual QString GetDataFolder() const;
    // The image folder with its trailing '/'.
    virtual QString GetImageFolder() const;
    // The calibration factor of the segmentation engine's current settings.
    virtual double GetCalibrationFactor() const { return 1.0; }
    // The current image view (the File Save commands go to it); null when none.
    virtual CCmdTarget* GetImageView() const { return nullptr; }
    // The segmentation engine and the grabber's profiles.
    virtual IShellSegmentation& GetSegmentation();
    virtual IGrabberProfiles& GetGrabberProfiles();
    virtual void ShowDatabaseToolbar(bool show) {}

    // What the results form's measurement asks of the application.
    // The folder of the track files (".fow") with its trailing '/'.
    virtual QString GetTrackFolder() const;
    // The current profile's WHO threshold block (the default keeps one of
    // its own) and the classification scheme (0, 1, 2; "TrackClassification"
    // / "Type", a stored 3 reading as 0).
    virtual sWhoThresholds& GetWhoThresholds();
    virtual int GetWhoThresholdScheme() const;
    // "Tracking" / "PlaybackMode": 1 records a sequence before measuring.
    virtual int GetPlaybackMode() const;
    // The recording and run time of a measurement in ms (FolParamRunTime).
    virtual long GetFolParamRunTime() const { return 8000; }
    // The program-wide calibration.
    virtual const CCalibration& GetCalibration() const;
    // Opens a document file through the application; null when none opened.
    virtual CDocument* OpenDocumentFile(const QString& path);
    // Routes a command through the application object (40003 Live Video).
    virtual void RouteCommand(unsigned int id);
};

// The application's implementation; null restores the default. It stays the
// caller's.
void SetSampleApp(ISampleApp* app);
ISampleApp& GetSampleApp();
