#pragma once
// sFieldCount: what the field count of the tracking document measured in
// one frame before it ran tracking on it. The sample database fills one per
// field of a measurement.

#include "platform/types/WinTypes.h"

struct sFieldCount {
    DWORD dwCount = 0;      // objects measured in the frame
    DWORD dwFieldValue = 0; // the second count: objects the segmentation found in the frame
    float fConcentration = 0.0f; // count / (field volume in ml x 1,000,000); 0 without a volume
    float fMeanArea = 0.0f; // calibrated
    float fMeanForm = 0.0f;
    BYTE byMeanGreen = 0;   // of the objects' mean colours, truncated
};
