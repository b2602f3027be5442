#pragma once
// What the tracking windows ask of the application, answered by it: the
// secondary templates of the template set (grid, chart and, for the forms,
// the chart and table in a grid frame), the current profile's following
// settings, the settings-changed flag, the feature run time, the position
// mode's form-parameter bits and the grabber's state.

#include "tracking/windows/TrackingHost.h"

class COrvanApp;

class CShellTrackingHost : public ITrackingHost {
public:
    explicit CShellTrackingHost(COrvanApp& app) : m_app(app) {}

    CDocTemplate* GetGridTemplate() override;
    CDocTemplate* GetChartTemplate(bool forms) override;
    CDocTemplate* GetStopTableTemplate(bool forms) override;
    sFolParams GetFolParams() const override;
    void SetFolParams(const sFolParams& params) override;
    sFolLkPyrParams GetLkPyrParams() const override;
    void SetLkPyrParams(const sFolLkPyrParams& params) override;
    void SetSettingsChanged() override;
    void SetFeatureRunTime(DWORD ms) override;
    void ApplyPositionMode(int posCalc) override;
    bool IsGrabberInit() const override;
    // The live window's overlay context of the capture library's grabber.
    CDC* GetGrabberDC() override;
    void ReleaseGrabberDC(CDC* dc) override;
    QString GetTrackFolder() const override;

private:
    COrvanApp& m_app;
};
