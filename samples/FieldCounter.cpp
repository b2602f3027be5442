/*
 * Keeps one counting function for the whole program, replaced through SetFieldCounter; counting
 * calls it, or gives 0 when none is set.
 */
#include "samples/FieldCounter.h"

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
    return counter ? counter(doc, count, liveVideo) : 0;
}
