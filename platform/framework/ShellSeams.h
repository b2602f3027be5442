#pragma once
// What the shell asks of subsystems that come with later work: the
// segmentation engine, the grabber of the capture library, the database
// document, the tracking and image views and the tracking form, the macro
// host, the splash screen and the measurement-sequence window. Each is a
// narrow interface; until its subsystem provides it, the shell's default
// does nothing (and the finders find nothing).

#include "platform/types/WinTypes.h"

#include <QString>

class CCmdTarget;
class CDocument;
class CView;
class QWidget;
class ISegmentationProfiles;
class IClassesFile;
class IRegionFile;
class IGrabberProfiles;

// The segmentation engine that the application owns for the whole run.
class IShellSegmentation {
public:
    virtual ~IShellSegmentation() = default;
    // Flag words "Type" and "Type2" of the current form parameters.
    virtual DWORD GetFormType() const { return 0; }
    virtual void SetFormType(DWORD type) {}
    virtual DWORD GetFormType2() const { return 0; }
    virtual void SetFormType2(DWORD type2) {}
    // Sets the form parameters' "Parameter" and "Model" values.
    virtual void SetFormParameterAndModel(double parameter, double model) {}
    // Drops every region of interest and empties the class list.
    virtual void RemoveAllRegionsAndClasses() {}
    // The engine's profile set, classes file and region file for the
    // profile operations; null: those steps do nothing.
    virtual ISegmentationProfiles* GetProfiles() { return nullptr; }
    virtual IClassesFile* GetClassesFile() { return nullptr; }
    virtual IRegionFile* GetRegionFile() { return nullptr; }
};

// The grabber object of the capture library.
class IShellGrabber {
public:
    virtual ~IShellGrabber() = default;
    // A text parameter by id (212 capture file, 223 video file path).
    virtual QString GetParameterString(int id) const { return {}; }
    virtual void SetParameterString(int id, const QString& value) {}
    virtual bool IsInit() const { return false; }
    // True while frozen (no live video runs).
    virtual bool IsSnapshotMode() const { return true; }
    virtual bool IsPlayback() const { return false; }
    // Freezes live video after one more frame (wait 0: at once).
    virtual void Snapshot(int wait) {}
    // The grabber's own settings dialog, owned by parent.
    virtual void StartDlg(QWidget* parent) {}
    // Records a video sequence into the capture file.
    virtual void CaptureSequence() {}
    // The grabber's profiles for the profile operations; null: nothing.
    virtual IGrabberProfiles* GetProfiles() { return nullptr; }
};

// The database document (the document of the database template).
class IDatabaseDocument {
public:
    virtual ~IDatabaseDocument() = default;
    // The container view; null when it has none.
    virtual CView* GetTotalView() = 0;
    // The image document of the container view's live video; null when
    // there is none.
    virtual CDocument* GetTotalVideoDoc() = 0;
    virtual CCmdTarget* GetActiveForm() = 0;
    virtual CView* GetVideoView() = 0;
    virtual CCmdTarget* GetResultsForm() = 0;
    // The tracking document held by the results form, or null.
    virtual CCmdTarget* GetResultsFormTrackingDocument() = 0;
    // The object-data document of the live-video image document, or null.
    virtual CCmdTarget* GetLiveVideoObjectData() = 0;
    // 0 patient data, 1 spermiogram data, 2 morphology images.
    virtual int GetFormMode() const = 0;
    virtual bool IsTrackingRunActive() const = 0;
};

// Views and forms the shell's finders look for; the view classes of
// tracking, images and tables implement the matching interface.
class ITrackingView {
public:
    virtual ~ITrackingView() = default;
};
class IImageView {
public:
    virtual ~IImageView() = default;
};
class IDataView {
public:
    virtual ~IDataView() = default;
};
class ITrackingForm {
public:
    virtual ~ITrackingForm() = default;
    virtual CView* GetTrackingView() = 0;
    virtual CView* GetImageView() = 0;
    // The running count of the device-link run ("Count:%d"); forms without
    // such a field ignore it.
    virtual void SetCountText(const QString& text) {}
};

// The measurement-sequence window.
class ISequenceControl {
public:
    virtual ~ISequenceControl() = default;
    virtual void OnFilterChanged(LPARAM document) {}
};
