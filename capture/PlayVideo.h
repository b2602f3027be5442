#pragma once
// CPlayVideo: plays a video file for display. A thread of its own decodes
// the file with its own reader (separate from the grabber's single-frame
// CVideoFileGrabber) at the pace of the file's frame period and hands every
// frame to the frame handler; the owner window is shown and repainted. At the
// end of the file the thread stops delivering, queues EC_COMPLETE and posts
// WM_GRAPHNOTIFY to the owner, whose handler takes the events with GetEvent.
//
// Positions are frame numbers. State: 0 no file yet, 1 stopped, 2 paused,
// 3 playing.
// Every member runs on the user-interface thread; the frame handler runs on
// the decoding thread, and Stop, Close and the destructor return only when
// it is no longer running.

#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <QString>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace cv {
class Mat;
}
class CFrameReader;

class CPlayVideo {
public:
    // The graph-event notice posted to the owner (WM_APP + 1, wParam 0).
    static constexpr UINT WM_GRAPHNOTIFY = 0x8000 + 1;
    // The one event: playback reached the end of the file.
    static constexpr long EC_COMPLETE = 0x01;

    // frame: BGR, top-down; index: its number in the file.
    using FrameHandler = std::function<void(const cv::Mat& frame, long index)>;

    CPlayVideo();
    virtual ~CPlayVideo();
    CPlayVideo(const CPlayVideo&) = delete;
    CPlayVideo& operator=(const CPlayVideo&) = delete;

    // 0 when the file is open (also at once while a file is open: it stays
    // the old one until Close); 1 for an empty name; -1 after the message
    // "Could not render the file: %s" when the file cannot be decoded, with
    // nothing left open.
    int Open(const QString& file, QWidget* owner);
    // Stops the thread and releases the file.
    void Close();
    // Shows the owner and plays from the current position; 0, or -1 without
    // a file.
    int Run(const CRect* client = nullptr);
    // Stops delivering frames; the position stays. 0.
    int Stop();
    // Stopped, shows the frame at the current position once (state 2).
    int Pause();
    // Percent of the file: 0 without a file, -1 when its length is unknown,
    // 100 at its end.
    int GetPositionPercent() const;
    // Number of the frame shown last (after a seek: the frame shown next); 0
    // without a file.
    int GetFramePosition() const;
    // Seeks to frame position: playback goes on from there.
    void SetPosition(long position);
    // Takes the next queued event; false when none is queued.
    bool GetEvent(long& code);

    BOOL HasGraph() const { return m_bOpen; }
    int GetState() const { return m_nState; }
    long GetFrameCount() const { return m_nFrameCount; }

    void SetFrameHandler(FrameHandler handler) { m_handler = std::move(handler); }
    // The message when Open cannot decode the file (%1: the file).
    void SetRenderFailureText(const QString& text) { m_strRenderFailure = text; }
    // Off: frames come as fast as they decode (for measurements).
    void SetPaced(bool paced) { m_bPaced = paced; }

    // Seconds per frame when the file gives no rate.
    double m_dFrameDuration = 0.04;

private:
    void ThreadMain();
    void StopThread();
    void RequestRepaint();

    std::unique_ptr<CFrameReader> m_pReader;
    // Not owned; the owner closes the player before it goes.
    QWidget* m_pOwner = nullptr;
    FrameHandler m_handler;
    QString m_strRenderFailure = QStringLiteral("Could not render the file: %1");
    BOOL m_bOpen = FALSE;
    int m_nState = 0;
    long m_nFrameCount = 0;
    double m_dPeriod = 0.04;
    std::atomic<bool> m_bPaced{true};

    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bQuit = false;
    bool m_bPlaying = false;
    bool m_bStepOne = false; // paused: one frame is shown, then none
    bool m_bAtEnd = false;
    bool m_bHanding = false; // a frame is being decoded and handed over
    long m_nSeek = -1;
    long m_nPosition = 0;
    std::deque<long> m_events;
    std::shared_ptr<std::atomic<bool>> m_pRepaintPending = std::make_shared<std::atomic<bool>>(false);
};
