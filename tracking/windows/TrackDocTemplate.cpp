/*
 * Opens a document through the base template and, when that fails, tells the user why, using the
 * reason COrvanDoc keeps between calls.
 */
#include "tracking/windows/TrackDocTemplate.h"

#include "platform/framework/OpenFailure.h"
#include "platform/msgbox/MessageBox.h"
#include "tracking/windows/OrvanDoc.h"

CDocument* CTrackDocTemplate::OpenDocumentFile(const QString& path, BOOL makeVisible)
{
    // A reason left by an earlier open would otherwise be reported for this one.
    COrvanDoc::ClearLastOpenFailure();
    CDocument* doc = CMultiDocTemplate::OpenDocumentFile(path, makeVisible);
    // A failure with an empty path or without a stored reason gets no message here.
    if (!doc && !path.isEmpty() && !COrvanDoc::LastOpenFailure().isEmpty())
        ReportOpenFailure(COrvanDoc::LastOpenFailure(),
                          QStringLiteral("%1\n%2").arg(path, COrvanDoc::LastOpenFailure()), MB_ICONEXCLAMATION);
    return doc;
}
