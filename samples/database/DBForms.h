#pragma once
// What the database document asks of its container view and the three forms
// that work on it. The container and the forms implement these when they
// come; until then the document's lookups find nothing.

#include "samples/database/DBFields.h"

class CView;
class CDocument;
class CCmdTarget;
class CMDIChildWnd;

// The patient form.
class IDBPatientForm {
public:
    virtual ~IDBPatientForm() = default;
    // The container loaded the alternative form layouts.
    virtual bool IsAlternativeLayout() const = 0;
};

// The results form.
class IDBResultsForm {
public:
    virtual ~IDBResultsForm() = default;
    // The rows of the current sample; null when not open.
    virtual RecordsetPtr GetSampleRecordset() const = 0;
    // The form's own tracking document and its run flag.
    virtual CCmdTarget* GetTrackingDocument() const = 0;
    virtual bool IsTrackingRunning() const = 0;
    // Asked when the database window closes: while a measurement runs the
    // form stops it, closes the frame itself once the run has returned and
    // answers true; false lets the close go on now.
    virtual bool DeferClose(CMDIChildWnd* frame) { return false; }
};

// The morphology form.
class IDBMorphologyForm {
public:
    virtual ~IDBMorphologyForm() = default;
    // The current image's file name and its sample folder.
    virtual QString GetCurrentImageFile() const = 0;
    virtual QString GetSampleFolder() const = 0;
    // Deletes all rows and image files of the sample.
    virtual BOOL DeleteAllImages() = 0;
};

// The container view: the forms and the live-video pane it holds.
class IDBContainer {
public:
    virtual ~IDBContainer() = default;
    virtual CView* GetPatientForm() const = 0;
    virtual CView* GetResultsForm() const = 0;
    virtual CView* GetMorphologyForm() const = 0;
    virtual CView* GetVideoView() const = 0;
    virtual CDocument* GetVideoDocument() const = 0;
    // The object table of the video pane's last count; null when none.
    virtual CCmdTarget* GetVideoObjectData() const = 0;
};
