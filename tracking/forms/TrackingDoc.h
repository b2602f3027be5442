#pragma once
// CTrackingDoc: the document of the tracking-form template. It has no data
// of its own; its path is the form's track file, which opening hands to the
// form's tracking document. Its frame does not close while the form's
// measurement runs, and closing it waits until a run on the stack has
// returned.

#include "platform/framework/Document.h"

class CTrackingFormBase;

class CTrackingDoc : public CDocument {
    DECLARE_DYNCREATE(CTrackingDoc)
public:
    CTrackingDoc();

    // The base opening; then the form's tracking document opens the same
    // file (a file it cannot read is named to the user with the reason) and
    // its views are updated. TRUE whenever the base succeeded.
    BOOL OnOpenDocument(const QString& path) override;
    // The file of this document is the form's track file: saving writes the
    // form's tracking document there (which then takes that path). Without
    // a form's tracking document there is nothing to store: Save and Save As
    // are not offered and a save fails, leaving the file as it was.
    BOOL OnSaveDocument(const QString& path) override;
    // FALSE while the form's run flag is 1 or its run is on the stack.
    BOOL CanCloseFrame(CMDIChildWnd* frame) override;
    // Waits (stopping the run) while a run of the form is on the stack.
    void OnCloseDocument() override;

    // The first view when it is a tracking form, else null.
    CTrackingFormBase* GetForm() const;
};
