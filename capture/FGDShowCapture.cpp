// Frames of the grabber: pixel access, snapshots, continuous grabbing, the
// image lock, the frame callback and the live capture path.
#include "capture/FGDShow.h"

#include "capture/LiveWnd.h"
#include "platform/image/DIB.h"

#include <QApplication>

#include <cstring>

// Serves the grabber's current frame and switches between still and live pictures. Snapshot and
// ContFrGr both choose their path by source, a played file, the WDM camera or a plug-in, and
// m_bSnap records which of the two states holds; the playback and profile code reads it later.
// InitPreviewGraph sizes the image under the image lock before handing it to m_PlayCap, and
// FreeGraph saves the camera format before it releases the filters.
DWORD CFGDShow::GetPixel(int x, int y) const
{
    // The range is tested as int because WORD() would wrap: -1 would become 65535, and 65536 would
    // become 0 and read a wrong pixel.
    if (!m_pFrameBuffer || x < 0 || y < 0 || x >= int(GetWidth()) || y >= int(GetHeight()))
        return 0;
    return DWORD(m_pFrameBuffer->GetPixel(WORD(x), WORD(y)));
}

void CFGDShow::SetPixel(int x, int y, DWORD value)
{
    if (!m_pFrameBuffer || x < 0 || y < 0 || x >= int(GetWidth()) || y >= int(GetHeight()))
        return;
    m_pFrameBuffer->SetPixel(WORD(x), WORD(y), value);
}

BYTE* CFGDShow::GetPixelAddr(int x, int y)
{
    if (!m_pFrameBuffer || x < 0 || y < 0 || x >= int(GetWidth()) || y >= int(GetHeight()))
        return nullptr;
    return m_pFrameBuffer->GetPixelAddr(WORD(x), WORD(y));
}

void CFGDShow::ReadLine(int x, int y, int count, BYTE* buffer) const
{
    // Without an image a pixel has no bytes: nothing is read or written.
    if (m_pDIB)
        m_pDIB->ReadLine(x, y, count, buffer);
}

void CFGDShow::WriteLine(int x, int y, int count, const BYTE* buffer)
{
    if (m_pDIB)
        m_pDIB->WriteLine(x, y, count, buffer);
}

void CFGDShow::SetCallBack(FGCallBack fn, void* user)
{
    FGBoard::SetCallBack(fn, user);
    // The camera path posts m_MsgGrabber for each callback set here; a null fn passes message 0
    // instead.
    if (m_nVideoSource == FG_SOURCE_WDM && !IsPlayback())
        m_PlayCap.SetFrameMessage(m_pWnd, fn ? m_MsgGrabber : 0);
}

BOOL CFGDShow::LockImage(unsigned long ms)
{
    return m_imageMutex.Lock(ms) ? TRUE : FALSE;
}

void CFGDShow::UnlockImage()
{
    m_imageMutex.Unlock();
}

int CFGDShow::GetDroppedFrames() const
{
    return const_cast<CPlayCap&>(m_PlayCap).GetSink().GetDroppedFrames();
}

void CFGDShow::SetClock(std::shared_ptr<CCaptureClock> clock)
{
    m_PlayCap.SetClock(std::move(clock));
}

void CFGDShow::SetSourceFactory(LiveSourceFactory factory)
{
    m_PlayCap.SetSourceFactory(std::move(factory));
}

void CFGDShow::SetSnapshotSound(std::function<void()> sound)
{
    m_snapshotSound = std::move(sound);
}

double CFGDShow::Elapsed() const
{
    return m_PlayCap.GetClock()->Now() - m_dCounterStart;
}

double CFGDShow::Snapshot(short mode)
{
    // A nested call, for instance from the frame callback or the snapshot sound, is turned away by
    // the flag before it can wait for a lock its own caller holds.
    if (!m_bInit || m_nSnapshotBusy)
        return 0.0;
    m_nSnapshotBusy = 1;
    std::unique_lock lock(m_snapshotLock);
    // Each return after this point has to go through leave. Otherwise m_nSnapshotBusy would stay 1
    // and later snapshots would return 0.0 at once.
    const auto leave = [&](double result) {
        lock.unlock();
        m_nSnapshotBusy = 0;
        return result;
    };

    const bool playback = IsPlayback();
    if (playback) {
        if (!SnapshotVideoFile())
            return leave(0.04);
    } else if (m_nVideoSource == FG_SOURCE_WDM) {
        m_PlayCap.WaitForSnapshot();
        if (!m_bInit)
            return leave(0.0); // ended while the frame notice ran
    } else {
        if (!SnapshotGrabber(mode))
            return leave(0.0);
    }
    if (mode == 0 && m_nSnapshotSound) {
        if (m_snapshotSound)
            m_snapshotSound();
        else
            QApplication::beep();
    }
    // The window is touched only on the first still after live pictures or when the mode changes.
    // Mode 0 hides it, since the picture is then in the image.
    if ((!m_bSnap || mode != m_nSnapType) && m_pWnd)
        m_pWnd->setVisible(mode != 0);
    m_nSnapType = mode;
    m_bSnap = TRUE;
    // A file reports the position of its frame in seconds: frame 50 at 25 frames per second gives
    // 2.0.
    if (playback)
        return leave(double(m_VideoFileGrabber.m_nFrameIndex) / m_VideoFileGrabber.m_dFramesPerSec);
    // Other sources return the time of the snapshot before this one; the new time is kept for the
    // next call.
    const double previous = m_dLastSnapshotTime;
    m_dLastSnapshotTime = Elapsed();
    return leave(previous);
}

void CFGDShow::ContFrGr()
{
    if (IsPlayback()) {
        // PlayVideoFile still needs the old m_bSnap to know that it must continue from the still
        // frame, so the flag is cleared afterwards.
        PlayVideoFile();
        m_bSnap = FALSE;
        return;
    }
    if (m_nVideoSource == FG_SOURCE_WDM) {
        m_PlayCap.EndSnapshot();
        m_PlayCap.SetGrabMode(m_pCallBack != nullptr, m_pWnd);
        m_PlayCap.StartPreview();
    }
    m_bSnap = FALSE;
    if (m_nVideoSource >= FG_SOURCE_MIL && m_pfnContFrGr)
        m_pfnContFrGr();
    if (m_pWnd)
        m_pWnd->show();
}

BOOL CFGDShow::InitPreviewGraph()
{
    if (m_PlayCap.BuildPreviewGraph(m_pWnd) != 0)
        return FALSE;
    if (m_pParent && m_PlayCap.InitVideoWindow(m_pWnd) != 0)
        return FALSE;
    // m_PlayCap knows its real frame size only after the build, so the image is resized here,
    // under the lock that keeps other users out.
    if (m_pDIB && LockImage(1000)) {
        InitDevice(WORD(m_PlayCap.m_nWidth), WORD(m_PlayCap.m_nHeight), m_PlayCap.m_nBitCount);
        UnlockImage();
    }
    m_PlayCap.SetTargetImage(m_pDIB);
    m_strInfo = m_PlayCap.GetCurrentDeviceName();
    return TRUE;
}

void CFGDShow::FreeGraph()
{
    m_PlayCap.StopPreview();
    m_PlayCap.TearDownGraph();
    // The format is read after the graph is down but before FreeCapFilters. The profile fields
    // change only if the read returns 0.
    if (m_PlayCap.ReadVideoFormat() == 0) {
        m_Profiles.CapWidth = DWORD(m_PlayCap.m_nWidth);
        m_Profiles.CapHeight = DWORD(m_PlayCap.m_nHeight);
        m_Profiles.CapBitcount = m_PlayCap.m_nBitCount;
        m_Profiles.CapFrameRate = m_PlayCap.m_dFrameRate;
        m_Profiles.CapCompression = m_PlayCap.m_dwCompression;
    }
    m_PlayCap.FreeCapFilters();
    m_VideoFileGrabber.Close();
    m_PlayVideo.Close();
}
