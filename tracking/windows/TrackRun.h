#pragma once
// CTrackRun: the skeleton every tracking run shares, whatever engine it
// drives: the track file (opened for a new file or for appending, the head
// written once), the limits (run time, frame limit, the video's length),
// the frame clock (snapshot, frame counter, measured interval, pacing of a
// played file to its nominal interval, the status text), the stop tests
// and the end of the run (protocol, freeze, flags, re-read, views,
// messages).
//
// The run lives on the stack of the Start command and brackets itself with
// the document's BeginRun/EndRun, so closing the window during a run only
// clears the run flag: the document is not destroyed under the loop, and
// the close happens once the run returned.

#include "platform/types/WinTypes.h"

#include <QFile>
#include <QString>

#include <exception>
#include <memory>

class CArchive;
class CFolDoc;
class COrvanDoc;
class CRunServices;
class FGBoard;

class CTrackRun {
public:
    // The grabber must be initialised.
    CTrackRun(COrvanDoc& doc, CRunServices& services);
    ~CTrackRun();
    CTrackRun(const CTrackRun&) = delete;
    CTrackRun& operator=(const CTrackRun&) = delete;

    // Head data of the document, frame rate and interval (a rate that is
    // not finite or not positive counts as 25; the interval is kept within
    // 1..65535 ms); opens the document's file and writes the head of a new
    // one; the chart switch shows tracks and pending events are dispatched.
    // FALSE (after "File: %s not found") when the file cannot be opened.
    BOOL OpenFile();
    // Run seconds and frame limit; in playback the video's length.
    void SetLimits(DWORD runTimeMs);
    // The scan run's limits: the frame limit from the run time, the whole
    // video when that is more than half of it; the start position.
    void SetScanLimits(DWORD runTimeMs);
    // The first frame takes the picture shown (time 0) instead of a grab.
    void UseShownFirstFrame() { m_bGrabFirst = false; }
    // Lock flag and main frame's run flag up, clock started.
    void Begin();
    // One frame: snapshot, counter, interval, pacing, status text; the
    // frame's time in ms since the run's first frame.
    DWORD NextFrame();
    // Run flag cleared at the frame or time limit or on Escape.
    void StopTests();
    // The scan run's: in playback the end of the video or the frame limit
    // counted from the start position; live the time; Escape.
    void ScanStopTests();
    // Writes the engine's finished pieces; a file that reached 65535
    // tracks ends the run with "Track file full", a write that failed with
    // the system's reason (kept in the document's m_strRunFileError).
    void WriteBatch(CFolDoc& engine);
    // The run ended before any frame: flags down, file closed, no re-read.
    void Abandon();
    // Protocol (unless takeProtocol is false), file closed, freeze, flags
    // down, re-read, views, the trace error message.
    void Finish(CFolDoc& engine, int traceOverflows, bool takeProtocol = true);
    // Takes the run's status text and live-picture crosses away.
    void ClearRunTraces();

    bool IsRunning() const;
    bool IsPlayback() const { return m_bPlayback; }
    FGBoard* Grabber() const { return m_pGrabber; }
    CArchive& Archive() { return *m_pArchive; }
    int FrameLimit() const { return m_nFrameLimit; }
    int RunSeconds() const { return m_nRunSeconds; }
    double Fps() const { return m_dFps; }

    // The frame interval of a frame rate (ms, 1..65535; 25 fps when the
    // rate is not usable).
    static int FrameIntervalOf(double fps, double* usedFps = nullptr);

private:
    // Ends the run on a failed write of the track file, told once.
    void StopFailed(const std::exception& error);
    // Ends the run on a track file that holds all the tracks it can.
    void StopFull();

    COrvanDoc& m_Doc;
    CRunServices& m_Services;
    FGBoard* m_pGrabber = nullptr;
    QFile m_File;
    std::unique_ptr<CArchive> m_pArchive;
    bool m_bClosed = false;
    bool m_bPlayback = false;
    double m_dFps = 25.0;
    int m_nRunSeconds = 0;
    int m_nFrameLimit = 0;
    double m_dStart = 0.0;
    double m_dPrevious = 0.0;
    double m_dPaced = 0.0;
    bool m_bFirstFrame = true;
    bool m_bGrabFirst = true;
    long m_nStartPosition = 0;
    long m_nVideoFrames = 0;
    void CloseFile();
};
