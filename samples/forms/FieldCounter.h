#pragma once
// The count of one field and its tracking run, as the measurement of the
// results form calls it: count the cells of one frame into the field-count
// record, run the tracking into the tracking document's own file, and
// answer 1 when both took place, 0 otherwise (video not initialised, the
// overwrite question declined). By default the tracking document's own
// field count does it; tests install a counter of their own.

#include "samples/forms/FieldResults.h"

#include <functional>

class CDocument;
class COrvanDoc;

using FieldCounter = std::function<int(COrvanDoc& doc, sFieldCount& count, CDocument* liveVideo)>;

// An empty function restores the default.
void SetFieldCounter(FieldCounter counter);
int CountFieldObjects(COrvanDoc& doc, sFieldCount& count, CDocument* liveVideo);
