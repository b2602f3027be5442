/*
 * Rates how well the image template fits a path, searching its open documents before the file
 * extension counts.
 */
#include "app/shell/DIBMultiDocTemplate.h"

#include "platform/framework/Document.h"

#include <QFileInfo>

IMPLEMENT_DYNAMIC(CDIBMultiDocTemplate, CMultiDocTemplate)

BOOL CDIBMultiDocTemplate::GetDocString(QString& text, DocStringIndex index) const
{
    return CMultiDocTemplate::GetDocString(text, index);
}

CDocTemplate::Confidence CDIBMultiDocTemplate::MatchDocType(const QString& path, CDocument*& match)
{
    match = nullptr;
    const QFileInfo info(path);
    for (CDocument* doc : GetDocuments()) {
        const QFileInfo open(doc->GetPathName());
        if (doc->GetPathName().isEmpty())
            continue;
        const QString a = open.canonicalFilePath(), b = info.canonicalFilePath();
        // Canonical paths see through symbolic links but are empty for a missing file, so without
        // the isEmpty test two different missing files would match; the absolute paths cover that
        // case.
        if ((!a.isEmpty() && a == b) || open.absoluteFilePath() == info.absoluteFilePath()) {
            match = doc;
            return yesAlreadyOpen;
        }
    }
    return HasFilterExtension(path) ? yesAttemptNative : yesAttemptForeign;
}
