#pragma once
// What the tracking windows ask of the application: its document templates
// for the track table, the charts and the stop table (each also in the
// forms' variant), its following settings and feature-following settings,
// the settings-changed flag, the feature run time of the feature and bee
// runs, the object filter's position-mode bits, the grabber's overlay
// drawing context for the search-net preview and the program's folders.
// The application installs its own host; until then the default answers
// nothing (no templates, default settings, no grabber) and keeps what it is
// given, so the tracking windows work on their own in tests.

#include "tracking/tracks/FolParams.h"

#include <QString>

#include <functional>

class CDC;
class CDocTemplate;

class ITrackingHost {
public:
    virtual ~ITrackingHost() = default;

    // Null: the window is not opened.
    virtual CDocTemplate* GetGridTemplate() { return nullptr; }
    virtual CDocTemplate* GetChartTemplate(bool forms) { return nullptr; }
    virtual CDocTemplate* GetStopTableTemplate(bool forms) { return nullptr; }

    // The current profile's following settings and feature-following
    // settings.
    virtual sFolParams GetFolParams() const { return m_FolParams; }
    virtual void SetFolParams(const sFolParams& params) { m_FolParams = params; }
    virtual sFolLkPyrParams GetLkPyrParams() const { return m_LkPyr; }
    virtual void SetLkPyrParams(const sFolLkPyrParams& params) { m_LkPyr = params; }
    // Raised when the following options changed the settings.
    virtual void SetSettingsChanged() { m_bSettingsChanged = true; }
    // Milliseconds the feature and bee runs last.
    virtual void SetFeatureRunTime(DWORD ms) { m_dwFeatureRunTime = ms; }
    // The object filter's bits for an object position mode (0 centre of
    // gravity, 1 head, 2 worm single, 3 worm double).
    virtual void ApplyPositionMode(int posCalc) { m_nPositionMode = posCalc; }

    // The grabber: initialised, its field mode, and the drawing context
    // over its live picture (null: none; hand it back with Release).
    virtual bool IsGrabberInit() const { return false; }
    virtual bool IsFieldMode() const { return false; }
    virtual CDC* GetGrabberDC() { return nullptr; }
    virtual void ReleaseGrabberDC(CDC* dc) {}

    // Folders ending in '/': the program's folder and the folder its
    // libraries are installed in.
    virtual QString GetProgramFolder() const;
    virtual QString GetLibraryFolder() const;
    // The folder of the track files (ends in '/' when set).
    virtual QString GetTrackFolder() const { return m_strTrackFolder; }

    // What the default host was given.
    sFolParams m_FolParams;
    sFolLkPyrParams m_LkPyr;
    bool m_bSettingsChanged = false;
    DWORD m_dwFeatureRunTime = 0;
    int m_nPositionMode = -1;
    QString m_strTrackFolder;
};

// The host of the process; never null (the default until one is set).
ITrackingHost& TrackingHost();
// Null restores the default. The host stays the caller's.
void SetTrackingHost(ITrackingHost* host);

// Draws the search net of all eight directions, built from radius, step
// and field mode as the contour following builds its own, in colour with
// no radius limit, shifted by (dx, dy). The following engine installs it;
// until then the preview draws nothing.
using SearchNetPreview = std::function<void(CDC& dc, unsigned radius, unsigned step, bool fieldMode,
                                            COLORREF colour, int dx, int dy)>;
void SetSearchNetPreview(SearchNetPreview preview);
const SearchNetPreview& GetSearchNetPreview();
