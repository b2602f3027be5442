/*
 * Plays a video file on a worker thread that reads frames, passes them to a handler and asks the
 * owner window to repaint. Open creates the reader and starts the thread, which idles until Run or
 * Pause. The control methods only set flags under m_mutex and signal m_wake; ThreadMain acts on
 * them between frames. The reader is used without the lock, so it may be replaced only while no
 * thread runs. At the end of the file an event is queued for GetEvent and the owner gets
 * WM_GRAPHNOTIFY.
 */
#include "capture/PlayVideo.h"

#include "capture/CaptureErrorBox.h"
#include "capture/FrameReader.h"
#include "platform/messages/WindowMessages.h"

#include <QMetaObject>

#include <opencv2/core.hpp>

#include <algorithm>
#include <chrono>

using Clock = std::chrono::steady_clock;

CPlayVideo::CPlayVideo() = default;

CPlayVideo::~CPlayVideo()
{
    // A std::thread destroyed while still joinable ends the program, so it is joined here even if
    // Close was not called.
    StopThread();
}

int CPlayVideo::Open(const QString& file, QWidget* owner)
{
    // An open file stays open: the new name is ignored until Close.
    if (m_bOpen)
        return 0;
    if (file.isEmpty())
        return 1;
    auto reader = std::make_unique<CFrameReader>();
    if (!reader->Open(file)) {
        CaptureErrorBox(m_strRenderFailure.contains(QLatin1String("%1")) ? m_strRenderFailure.arg(file)
                                                                         : m_strRenderFailure);
        return -1;
    }
    m_nFrameCount = reader->GetFrameCount();
    // At 25 fps the period is 0.04 s; a file that reports no rate uses m_dFrameDuration.
    m_dPeriod = reader->GetFramesPerSec() > 0 ? 1.0 / reader->GetFramesPerSec() : m_dFrameDuration;
    m_pReader = std::move(reader);
    m_pOwner = owner;
    {
        std::lock_guard lock(m_mutex);
        // StopThread leaves this set, and a new thread would end at once without the reset.
        m_bQuit = false;
        m_bPlaying = false;
        m_bStepOne = false;
        m_bAtEnd = false;
        m_nSeek = -1;
        m_nPosition = 0;
        m_events.clear();
    }
    m_bOpen = TRUE;
    m_nState = 1;
    m_thread = std::thread([this] { ThreadMain(); });
    return 0;
}

// Joining waits for a running handler, so the handler must not wait for the thread that calls
// this. Repeated calls do no harm.
void CPlayVideo::StopThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_bQuit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CPlayVideo::Close()
{
    // The worker reads from m_pReader without the lock, so it must have ended before the reader
    // goes.
    StopThread();
    m_pReader.reset();
    m_bOpen = FALSE;
    m_nFrameCount = 0;
    std::lock_guard lock(m_mutex);
    m_events.clear();
    m_bPlaying = false;
}

// After the end of the file Run alone shows nothing more; SetPosition has to clear m_bAtEnd first.
int CPlayVideo::Run(const CRect*)
{
    if (!m_bOpen)
        return -1;
    if (m_pOwner)
        m_pOwner->show();
    {
        std::lock_guard lock(m_mutex);
        m_bPlaying = true;
    }
    m_wake.notify_all();
    m_nState = 3;
    return 0;
}

int CPlayVideo::Stop()
{
    {
        std::unique_lock lock(m_mutex);
        m_bPlaying = false;
        m_bStepOne = false;
        // m_wake serves both directions, the worker's waits and this one. A handler must not call
        // Stop, as it would wait for its own return.
        m_wake.notify_all();
        // The frame being handed over is finished before Stop returns.
        m_wake.wait(lock, [&] { return !m_bHanding; });
    }
    if (m_bOpen)
        m_nState = 1;
    return 0;
}

int CPlayVideo::Pause()
{
    if (!m_bOpen)
        return -1;
    {
        std::lock_guard lock(m_mutex);
        m_bPlaying = false;
        // Lets the worker deliver one more frame, so that a paused window has a picture.
        m_bStepOne = true;
    }
    m_wake.notify_all();
    m_nState = 2;
    return 0;
}

int CPlayVideo::GetPositionPercent() const
{
    if (!m_bOpen)
        return 0;
    if (m_nFrameCount <= 0)
        return -1;
    std::lock_guard lock(m_mutex);
    if (m_bAtEnd || m_nFrameCount < 2)
        return m_bAtEnd ? 100 : 0;
    // The last index counts as 100: frame 2 of 5 gives 200 / 4 = 50. The cap covers a position set
    // beyond the end.
    return int(std::min<long long>(100, (long long)m_nPosition * 100 / (m_nFrameCount - 1)));
}

int CPlayVideo::GetFramePosition() const
{
    if (!m_bOpen)
        return 0;
    std::lock_guard lock(m_mutex);
    return int(m_nPosition);
}

void CPlayVideo::SetPosition(long position)
{
    if (!m_bOpen)
        return;
    {
        std::lock_guard lock(m_mutex);
        // Negative values mean that no seek is wanted, hence the clamp to 0. The position shows
        // the target at once, but a paused player delivers no frame for it.
        m_nSeek = std::max(0L, position);
        m_nPosition = m_nSeek;
        m_bAtEnd = false;
    }
    m_wake.notify_all();
}

bool CPlayVideo::GetEvent(long& code)
{
    std::lock_guard lock(m_mutex);
    if (m_events.empty())
        return false;
    code = m_events.front();
    m_events.pop_front();
    return true;
}

void CPlayVideo::RequestRepaint()
{
    QWidget* owner = m_pOwner;
    // While one repaint is queued, further frames add none, so a slow window is not flooded.
    if (!owner || m_pRepaintPending->exchange(true))
        return;
    auto pending = m_pRepaintPending;
    QMetaObject::invokeMethod(
        owner,
        [owner, pending] {
            // Cleared before update, so that a frame arriving from now on can queue its own
            // repaint.
            pending->store(false);
            owner->update();
        },
        Qt::QueuedConnection);
}

void CPlayVideo::ThreadMain()
{
    cv::Mat frame;
    Clock::time_point due = Clock::now();
    bool wasPlaying = false;
    std::unique_lock lock(m_mutex);
    while (!m_bQuit) {
        if (m_nSeek >= 0) {
            const long target = m_nSeek;
            // Taken before unlocking, so that a SetPosition during the seek is kept and served in
            // the next round.
            m_nSeek = -1;
            lock.unlock();
            m_pReader->Seek(target);
            lock.lock();
            wasPlaying = false;
            continue;
        }
        if ((!m_bPlaying && !m_bStepOne) || m_bAtEnd) {
            wasPlaying = false;
            m_wake.wait(lock,
                        [&] { return m_bQuit || m_nSeek >= 0 || ((m_bPlaying || m_bStepOne) && !m_bAtEnd); });
            continue;
        }
        if (!wasPlaying) {
            // The schedule restarts after a pause or seek; otherwise the time spent waiting would
            // be caught up in a burst.
            due = Clock::now();
            wasPlaying = true;
        }
        if (m_bPaced && !m_bStepOne) {
            // True means that a quit, seek or stop came before the frame was due; the loop then
            // looks at the flags again.
            if (m_wake.wait_until(lock, due, [&] { return m_bQuit || m_nSeek >= 0 || !m_bPlaying; }))
                continue;
        }
        m_bStepOne = false;
        const long index = m_pReader->GetNextIndex();
        // Set before the lock is released, so that Stop can see the handover and wait for it.
        m_bHanding = true;
        lock.unlock();
        const bool got = m_pReader->Read(frame);
        if (got && m_handler)
            m_handler(frame, index);
        lock.lock();
        m_bHanding = false;
        m_wake.notify_all();
        if (!got) {
            m_bAtEnd = true;
            m_events.push_back(EC_COMPLETE);
            if (m_pOwner)
                PostMessage(m_pOwner, WM_GRAPHNOTIFY, 0, 0);
            continue;
        }
        // If SetPosition was called during the handover, its target stays the reported position.
        if (m_nSeek < 0)
            m_nPosition = index;
        RequestRepaint();
        // Counted from the previous due time, not from now: with 40 ms periods, a frame due at 40
        // but finished at 55 is still followed by one at 80.
        due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_dPeriod));
    }
}
