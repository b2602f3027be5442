#pragma once
// The image template: recognises image files by their extension and takes
// every file that no other template claims.

#include "platform/framework/DocTemplate.h"

class CDIBMultiDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(CDIBMultiDocTemplate)

public:
    using CMultiDocTemplate::CMultiDocTemplate;

    BOOL GetDocString(QString& text, DocStringIndex index) const override;
    // An open document of the path: yesAlreadyOpen. A file extension (from
    // the last '.' of the name on, lower-cased) found within the filter
    // extension text: yesAttemptNative. Anything else: yesAttemptForeign.
    Confidence MatchDocType(const QString& path, CDocument*& match) override;
};
