#include "capture/PlayCap.h"

#include "capture/TestPatternSource.h"
#include "platform/messages/WindowMessages.h"
#include "platform/util/WaitUtils.h"

#include <chrono>

namespace {

std::unique_ptr<LiveSource> MakeTestPattern(const LiveFormat& format, int, std::shared_ptr<CCaptureClock> clock)
{
    return std::make_unique<CTestPatternSource>(format, std::move(clock));
}

} // namespace

CPlayCap::CPlayCap(CImageMutex* imageLock)
    : m_pImageLock(imageLock), m_clock(GetSteadyCaptureClock()), m_factory(MakeTestPattern)
{
    m_sink.SetOwner(imageLock, nullptr);
}

CPlayCap::~CPlayCap()
{
    if (m_source)
        m_source->Stop();
}

void CPlayCap::SetSourceFactory(LiveSourceFactory factory)
{
    m_factory = factory ? std::move(factory) : LiveSourceFactory(MakeTestPattern);
}

void CPlayCap::SetClock(std::shared_ptr<CCaptureClock> clock)
{
    m_clock = clock ? std::move(clock) : GetSteadyCaptureClock();
}

void CPlayCap::SetFormatHandler(std::function<void(int, int, int)> handler)
{
    m_formatHandler = std::move(handler);
}

int CPlayCap::EnumVideoDevices()
{
    // The built-in test pattern is the one device until a camera back end
    // lists its own.
    m_videoDeviceNames = {QStringLiteral("Test pattern")};
    return 0;
}

QString CPlayCap::GetVideoDeviceName(int index) const
{
    if (index < 0 || index >= m_videoDeviceNames.size())
        return QStringLiteral("Empty");
    return m_videoDeviceNames.at(index);
}

QString CPlayCap::GetCurrentDeviceName() const
{
    return m_source ? m_source->GetName() : QString();
}

int CPlayCap::BuildPreviewGraph(QWidget* notifyWindow)
{
    if (!m_source) {
        LiveFormat format;
        format.width = m_nWidth;
        format.height = m_nHeight;
        format.bitCount = m_nBitCount;
        format.frameRate = m_dFrameRate;
        m_source = m_factory(format, m_nVideoDevice, m_clock);
        if (!m_source)
            return 1;
    }
    m_sink.SetOwner(m_pImageLock, notifyWindow);
    m_sink.SetPreview(m_bGrabMode ? nullptr : &m_preview);
    ApplySinkMessage();
    ReadVideoFormat();
    m_pNotifyWindow = notifyWindow;
    m_graphState = 0;
    m_bPreviewBuilt = TRUE;
    return 0;
}

int CPlayCap::TearDownGraph()
{
    m_sink.SetFrameMessage(0);
    StopPreview();
    m_graphState = 0;
    m_bPreviewBuilt = FALSE;
    return 0;
}

void CPlayCap::FreeCapFilters()
{
    if (m_source)
        m_source->Stop();
    m_source.reset();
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
    if (!m_source->Start([this](const LiveFrame& frame) { m_sink.BufferCB(frame); }))
        return FALSE;
    m_graphState = 2;
    ReadVideoFormat();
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

int CPlayCap::ReadVideoFormat()
{
    if (!m_source)
        return 1;
    const LiveFormat format = m_source->GetFormat();
    m_nWidth = format.width;
    m_nHeight = format.height;
    m_nBitCount = WORD(format.bitCount);
    m_dFrameRate = format.frameRate;
    return 0;
}

void CPlayCap::SetTargetImage(CDIB* image)
{
    m_sink.SetTarget(image, m_nWidth, m_nHeight, m_nBitCount);
}

void CPlayCap::SetGrabMode(BOOL grab, QWidget* window)
{
    if (bool(grab) == bool(m_bGrabMode))
        return;
    m_bGrabMode = grab;
    StopPreview();
    BuildPreviewGraph(window);
    StartPreview();
}

void CPlayCap::SetFrameMessage(QWidget* window, UINT message)
{
    if (m_graphState == 2)
        SetGrabMode(message != 0, window);
    m_frameMessage = message;
    ApplySinkMessage();
}

void CPlayCap::ApplySinkMessage()
{
    m_sink.SetFrameMessage(m_bGrabMode && !m_bSnapshotPending ? m_frameMessage : 0);
}

bool CPlayCap::WaitForCopiedFrame(DWORD timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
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
    CDIB* previous = m_sink.SwapTarget(image);
    const bool got = WaitForCopiedFrame(500);
    m_sink.SwapTarget(previous);
    return got ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}
