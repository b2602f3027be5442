/*
 * Holds one unowned engine pointer, null until set; setting another deletes nothing.
 */
#include "image/engine/SegmentationEngine.h"

namespace {
ISegmentationEngine* g_pSegmentationEngine = nullptr;
}

ISegmentationEngine* GetSegmentationEngine() { return g_pSegmentationEngine; }

void SetSegmentationEngine(ISegmentationEngine* engine) { g_pSegmentationEngine = engine; }
