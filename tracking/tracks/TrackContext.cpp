/*
 * Holds the shared track settings in one function-local static, built on first use.
 */
#include "tracking/tracks/TrackContext.h"

sTrackContext& TrackContext()
{
    static sTrackContext context;
    return context;
}

void ResetTrackContext()
{
    TrackContext() = sTrackContext{};
}
