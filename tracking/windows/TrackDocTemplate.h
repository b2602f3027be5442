#pragma once
// The template of tracking documents. Opening a track file is silent in the
// document; when the template's open fails, the user is told the file name
// and the reason here, whichever command opened (File > Open, the recent
// files, the results form's "Open Track Wnd").

#include "platform/framework/DocTemplate.h"

class CTrackDocTemplate : public CMultiDocTemplate {
public:
    using CMultiDocTemplate::CMultiDocTemplate;
    CDocument* OpenDocumentFile(const QString& path, BOOL makeVisible = TRUE) override;
};
