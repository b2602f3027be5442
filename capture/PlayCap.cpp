/*
 * Runs the camera preview: it binds a device, opens its source and passes each frame from the
 * source's thread to m_sink, which serves either the target image or m_preview depending on the
 * grab mode. The usual order is BuildPreviewGraph, StartPreview, StopPreview; m_graphState is 2
 * while frames run and 0 otherwise. The wait methods block the calling thread until the sink has
 * copied a frame, and rely on the sink's counter and an event to notice it.
 */
#include "capture/PlayCap.h"

#include "capture/CaptureErrorBox.h"
#include "platform/messages/WindowMessages.h"
#include "platform/util/WaitUtils.h"

#include <chrono>


CPlayCap::CPlayCap(CImageMutex* imageLock)
    : m_pImageLock(imageLock), m_clock(GetSteadyCaptureClock()), m_layer(MakeSystemDeviceLayer())
{
    m_sink.SetOwner(imageLock, nullptr);
}

CPlayCap::~CPlayCap()
{
    // The frame thread calls into m_sink through this object, so it has to end before the members
    // are destroyed.
    if (m_source)
        m_source->Stop();
}

void CPlayCap::SetClock(std::shared_ptr<CCaptureClock> clock)
{
    m_clock = clock ? std::move(clock) : GetSteadyCaptureClock();
}

void CPlayCap::SetFormatHandler(std::function<void(int, int, int)> handler)
{
    m_formatHandler = std::move(handler);
}

// Returns 0 when the graph is built and 1 on failure, and also 1 while the preview is running, so
// callers stop it first.
int CPlayCap::BuildPreviewGraph(QWidget* notifyWindow)
{
    if (m_graphState == 2)
        return 1;
    const UINT frameMessage = m_frameMessage;
    // Frame notices are switched off while the graph changes. The message is kept in a local, and
    // fail puts it back so a later attempt still has it.
    m_frameMessage = 0;
    m_sink.SetFrameMessage(0);
    const auto fail = [&] {
        m_frameMessage = frameMessage;
        return 1;
    };
    if (m_bPreviewBuilt)
        TearDownGraph();
    if (!IsBound()) {
        FreeCapFilters();
        if (InitCapFilters() != 0) {
            FreeCapFilters();
            return fail();
        }
        // Wide formats start unzoomed; the 672-pixel format needs zoom 1.
        if (m_nWidth >= 1024)
            m_nZoom = 0;
        else if (m_nWidth == 672)
            m_nZoom = 1;
        SetCameraControl(CameraControl_Zoom, m_nZoom);
        // The last format is asked for only when width, height and bit count are all known. A
        // refusal is reported but does not end the build, which goes on with the device's standard
        // format.
        if (m_nWidth && m_nHeight && m_nBitCount) {
            if (SetVideoFormat(m_nWidth, m_nHeight, m_nBitCount, m_dFrameRate, m_dwCompression) != 0)
                CaptureErrorBox(QStringLiteral("Could not set last video format - standard video format is selected"));
            else
                m_dFrameRateToUse = m_dFrameRate;
        }
    }
    // A source left from an earlier build is used again, since TearDownGraph stops it without
    // releasing it.
    if (!m_source) {
        m_source = m_layer->OpenSource(m_nBoundDevice, m_clock);
        if (!m_source) {
            CaptureErrorBox(QStringLiteral("This graph cannot preview!"));
            m_bPreviewBuilt = FALSE;
            return fail();
        }
    }
    // The frames as they reach the target image (24-bit BGR from a camera),
    // the rate as the device's fraction.
    const LiveFormat delivered = m_source->GetFormat();
    m_nWidth = delivered.width;
    m_nHeight = delivered.height;
    m_nBitCount = WORD(delivered.bitCount);
    m_dFrameRate = delivered.frameRate;
    m_frameMessage = frameMessage;
    m_sink.SetOwner(m_pImageLock, notifyWindow);
    m_sink.SetPreview(m_bGrabMode ? nullptr : &m_preview);
    ApplySinkMessage();
    m_pNotifyWindow = notifyWindow;
    m_graphState = 0;
    m_bPreviewBuilt = TRUE;
    return 0;
}

int CPlayCap::TearDownGraph()
{
    // The message is cleared before the stop, so frames that still arrive while the thread ends
    // announce nothing.
    m_sink.SetFrameMessage(0);
    StopPreview();
    m_graphState = 0;
    m_bPreviewBuilt = FALSE;
    return 0;
}

// Goes further than TearDownGraph: the source is released and the device unbound, so the next
// build has to bind again.
void CPlayCap::FreeCapFilters()
{
    if (m_source)
        m_source->Stop();
    m_source.reset();
    m_nBoundDevice = -1;
    m_strDeviceName.clear();
    m_bFiltersReady = FALSE;
    m_pNotifyWindow = nullptr;
    m_sink.SetOwner(m_pImageLock, nullptr);
    m_sink.SetPreview(nullptr);
    m_preview.Clear();
}

BOOL CPlayCap::StartPreview()
{
    if (m_graphState == 2)
        return TRUE;
    if (!m_bPreviewBuilt || !m_source)
        return FALSE;
    if (!m_source->Start([this](const LiveFrame& frame) { m_sink.BufferCB(frame); })) {
        m_source->Stop();
        CaptureErrorBox(QStringLiteral("Error %1: Cannot run preview graph").arg(0x80004005u, 0, 16));
        return FALSE;
    }
    m_graphState = 2;
    ReadVideoFormat();
    // Width 1280 gives zoom 0 and 672 gives zoom 1, while 640 keeps the zoom already held.
    if (m_nWidth >= 1024)
        m_nZoom = 0;
    else if (m_nWidth == 672)
        m_nZoom = 1;
    SetCameraControl(CameraControl_Zoom, m_nZoom);
    return TRUE;
}

BOOL CPlayCap::StopPreview()
{
    if (m_graphState == 0)
        return TRUE;
    if (m_source)
        m_source->Stop();
    m_graphState = 0;
    return TRUE;
}

void CPlayCap::SetTargetImage(CDIB* image)
{
    // The size passed along is the one last stored here, so a build, which takes it from the
    // source, should come before.
    m_sink.SetTarget(image, m_nWidth, m_nHeight, m_nBitCount);
}

void CPlayCap::SetGrabMode(BOOL grab, QWidget* window)
{
    if (bool(grab) == bool(m_bGrabMode))
        return;
    m_bGrabMode = grab;
    // The stop has to come first, because BuildPreviewGraph turns down a running graph. The
    // rebuild then points the sink at the image or the preview to suit the new mode.
    StopPreview();
    BuildPreviewGraph(window);
    StartPreview();
}

void CPlayCap::SetFrameMessage(QWidget* window, UINT message)
{
    // While running, a message of 0 means preview and any other means grabbing. The switch comes
    // before the new message is stored, since the rebuild saves and restores the old one.
    if (m_graphState == 2)
        SetGrabMode(message != 0, window);
    m_frameMessage = message;
    ApplySinkMessage();
}

void CPlayCap::ApplySinkMessage()
{
    // During a snapshot the sink stays silent, as WaitForFrame sends the notice itself and the
    // frame would otherwise be announced twice.
    m_sink.SetFrameMessage(m_bGrabMode && !m_bSnapshotPending ? m_frameMessage : 0);
}

bool CPlayCap::WaitForCopiedFrame(DWORD timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so wake-ups do not extend the wait: if a format change arrives
    // after 120 of 500 ms, 380 ms remain for the frame.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The count is read before the event is attached, so a frame copied in between still shows as
    // a difference. The event only wakes the loop; the counter decides.
    const long before = m_sink.GetFramesCopied();
    m_frameEvent.Reset();
    m_sink.SetFrameEvent(&m_frameEvent);
    bool got = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        m_frameEvent.Wait(DWORD(left));
        m_frameEvent.Reset();
        int width = 0, height = 0, bitCount = 0;
        if (m_sink.TakePendingFormat(width, height, bitCount)) {
            // The waiting thread re-creates the image itself; the next frame
            // then fits.
            m_nWidth = width;
            m_nHeight = height;
            m_nBitCount = WORD(bitCount);
            if (m_formatHandler)
                m_formatHandler(width, height, bitCount);
            continue;
        }
        if (m_sink.GetFramesCopied() != before) {
            got = true;
            break;
        }
    }
    m_sink.SetFrameEvent(nullptr);
    return got;
}

bool CPlayCap::WaitForFrame()
{
    const bool got = WaitForCopiedFrame(500);
    // A frame notice only for a frame that came: a time-out leaves the image
    // as it was and announces nothing.
    if (got && m_frameMessage && m_pNotifyWindow)
        SendMessage(m_pNotifyWindow, m_frameMessage, 23, 0);
    return got;
}

bool CPlayCap::WaitForSnapshot()
{
    // Set before the camera starts, so that its first frame already counts as part of the
    // snapshot. It stays set, on a time-out too, until EndSnapshot is called.
    m_bSnapshotPending = TRUE;
    ApplySinkMessage();
    // The camera has to run to deliver the frame.
    if (m_graphState != 2)
        StartPreview();
    return WaitForFrame();
}

void CPlayCap::EndSnapshot()
{
    m_bSnapshotPending = FALSE;
    ApplySinkMessage();
}

int CPlayCap::WaitForFrameInto(CDIB* image)
{
    // The image must stay alive until the old target is swapped back, which happens on success and
    // time-out alike. No frame notice is sent on this path.
    CDIB* previous = m_sink.SwapTarget(image);
    const bool got = WaitForCopiedFrame(500);
    m_sink.SwapTarget(previous);
    return got ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}
