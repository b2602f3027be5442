#pragma once
// The image template: recognises image files by their extension and takes
// every file that no other template claims.

#include "platform/framework/DocTemplate.h"

class CDIBMultiDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(CDIBMultiDocTemplate)

public:
    using CMultiDocTemplate::CMultiDocTemplate;

    BOOL GetDocString(QString& text, DocStringIndex index) const override;
    // An open document of the path: yesAlreadyOpen. A file extension that is
    // one of the filter extensions (whole, case ignored): yesAttemptNative.
    // Anything else: yesAttemptForeign.
    Confidence MatchDocType(const QString& path, CDocument*& match) override;
};
