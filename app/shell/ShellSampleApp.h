#pragma once
// The application as the sample database sees it: the current profile, the
// folders, the image view, the segmentation engine, the grabber's profiles
// and the database toolbar of the main frame.

#include "samples/database/SampleApp.h"

class COrvanApp;

class CShellSampleApp : public ISampleApp {
public:
    explicit CShellSampleApp(COrvanApp& app) : m_app(app) {}

    QString GetCurrentProfileName() const override;
    bool IsSettingsChanged() const override;
    QString GetDataFolder() const override;
    QString GetImageFolder() const override;
    CCmdTarget* GetImageView() const override;
    IShellSegmentation& GetSegmentation() override;
    IGrabberProfiles& GetGrabberProfiles() override;
    void ShowDatabaseToolbar(bool show) override;
    // The results form's measurement.
    QString GetTrackFolder() const override;
    sWhoThresholds& GetWhoThresholds() override;
    int GetWhoThresholdScheme() const override;
    int GetPlaybackMode() const override;
    long GetFolParamRunTime() const override;

private:
    COrvanApp& m_app;
};
