#pragma once
// The two program-wide values every track reads beside the program-wide
// calibration (CBaseObj::m_Calibration): the frame interval that turns times
// into frame numbers, and the switch that makes the series interface of
// every track answer by frame number instead of by point. The tracking
// document sets them from its file and its runs; tests put them back with
// ResetTrackContext.

#include "platform/types/WinTypes.h"

struct sTrackContext {
    // Milliseconds per frame (40 for 25 frames per second).
    DWORD nFrameInterval = 40;
    // Off: series index = point index. On: series index = frame number,
    // values between stored points interpolated.
    BOOL bByFrame = FALSE;
};

// The one context of the process.
sTrackContext& TrackContext();
// Back to 40 ms and reading by point.
void ResetTrackContext();
