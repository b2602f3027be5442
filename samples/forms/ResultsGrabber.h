#pragma once
// What the results form asks of the grabber: whether video is initialised
// or a file plays back, its info text and video source, the parameters of
// the measurement (200 frame count and 201 frame index of a played file, 202
// playback position, 206 capture time, 210 overwrite
// without asking, 211 playback after capture, 221 playback on/off, 224 and
// 225 camera pan and tilt) and the recording of a sequence. The default
// forwards every call to the capture library's grabber (GetFG); without one
// video counts as not initialised. Tests install their own.

#include <QString>

class IResultsGrabber {
public:
    virtual ~IResultsGrabber() = default;
    virtual bool IsInit() const;
    virtual bool IsPlayback() const;
    virtual QString GetInfo() const;
    // 0 video file, 1 camera, 2 board, 3 and 4 still cameras, 5 network camera.
    virtual int GetVideoSource() const;
    virtual long GetParameter(long id) const;
    virtual void SetParameter(long id, long value);
    // Non-zero when a sequence was recorded.
    virtual int CaptureSequence();
};

// Null restores the default; the grabber stays the caller's.
void SetResultsGrabber(IResultsGrabber* grabber);
IResultsGrabber& GetResultsGrabber();
