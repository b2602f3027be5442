/*
 * Sends each field count through one process-wide replaceable function, falling back to the
 * document itself.
 */
#include "samples/forms/FieldCounter.h"

#include "image/windows/DIBDoc.h"
#include "tracking/windows/OrvanDoc.h"

namespace {

FieldCounter& Installed()
{
    static FieldCounter counter;
    return counter;
}

} // namespace

void SetFieldCounter(FieldCounter counter)
{
    Installed() = std::move(counter);
}

int CountFieldObjects(COrvanDoc& doc, sFieldCount& count, CDocument* liveVideo)
{
    const FieldCounter& counter = Installed();
    if (counter)
        return counter(doc, count, liveVideo);
    // A null or differently typed liveVideo reaches the document as a null pointer.
    return doc.CountFieldObjects(&count, dynamic_cast<CDIBDoc*>(liveVideo)) ? 1 : 0;
}
