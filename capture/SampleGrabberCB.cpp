/*
 * Routes each incoming frame one of three ways: to the record tap and the preview, to the preview
 * alone, or into the target image with an event or window message as notice. The setters change
 * the shared pointers under m_mutex, and BufferCB copies them out before use, so that lock is not
 * held during delivery. Pixels of the target are guarded by the separate image lock. A frame that
 * does not match the target is not copied; its format is kept for TakePendingFormat.
 */
#include "capture/SampleGrabberCB.h"

#include "capture/ImageMutex.h"
#include "capture/LivePreview.h"
#include "platform/image/DIB.h"
#include "platform/messages/WindowMessages.h"
#include "platform/util/WaitEvent.h"

#include <algorithm>
#include <cstring>

UINT CSampleGrabberCB::FrameFormatMessage()
{
    // One message serves two notices, told apart by its first parameter: 1 for a new preview
    // frame, 0 for a frame format that does not fit the target.
    static const UINT id = RegisterWindowMessage(QStringLiteral("Grabbix Frame Format"));
    return id;
}

void CSampleGrabberCB::SetOwner(CImageMutex* imageLock, QWidget* notifyWindow)
{
    std::lock_guard lock(m_mutex);
    m_pImageLock = imageLock;
    m_pNotifyWindow = notifyWindow;
}

void CSampleGrabberCB::SetTarget(CDIB* image, int width, int height, int bitCount)
{
    std::lock_guard lock(m_mutex);
    m_pTarget = image;
    m_width = width;
    m_height = height;
    m_bitCount = bitCount;
}

CDIB* CSampleGrabberCB::GetTarget() const
{
    std::lock_guard lock(m_mutex);
    return m_pTarget;
}

CDIB* CSampleGrabberCB::SwapTarget(CDIB* image)
{
    std::lock_guard lock(m_mutex);
    // The former target goes back to the caller. A copy may still be filling it unless the caller
    // holds the image lock.
    std::swap(m_pTarget, image);
    return image;
}

void CSampleGrabberCB::SetFrameMessage(UINT message)
{
    m_frameMessage.store(message);
}

void CSampleGrabberCB::SetFrameEvent(CWaitEvent* event)
{
    m_pFrameEvent.store(event);
}

void CSampleGrabberCB::SetPreview(CLivePreview* preview)
{
    std::lock_guard lock(m_mutex);
    m_pPreview = preview;
}

void CSampleGrabberCB::SetRecordTap(LiveFrameSink tap)
{
    std::lock_guard lock(m_tapMutex);
    // BufferCB runs the tap under this same mutex, so replacing it waits for a call in progress,
    // and the old tap is not called after this returns.
    m_tap = std::move(tap);
    m_bTap.store(bool(m_tap));
}

bool CSampleGrabberCB::TakePendingFormat(int& width, int& height, int& bitCount)
{
    std::lock_guard lock(m_mutex);
    if (!m_formatPending)
        return false;
    width = m_pendingWidth;
    height = m_pendingHeight;
    bitCount = m_pendingBitCount;
    // Clearing the flag lets the next mismatch post a notice again.
    m_formatPending = false;
    return true;
}

void CSampleGrabberCB::BufferCB(const LiveFrame& frame)
{
    CWaitEvent* event = m_pFrameEvent.load();
    const UINT message = m_frameMessage.load();
    QWidget* window = nullptr;
    CLivePreview* preview = nullptr;
    {
        std::lock_guard lock(m_mutex);
        window = m_pNotifyWindow;
        preview = m_pPreview;
    }
    if (m_bTap.load()) {
        {
            std::lock_guard lock(m_tapMutex);
            // Tested again because the tap may have been removed between reading the flag and
            // taking the lock.
            if (m_tap)
                m_tap(frame);
        }
        if (preview) {
            preview->Put(frame);
            // exchange returns the old value, so only the first frame posts while the flag stays
            // set; a fast source cannot flood the message queue.
            if (window && !m_previewPending.exchange(true))
                PostMessage(window, FrameFormatMessage(), 1, 0);
        }
        // While a tap is set, the target image is not filled and the frame event is not set.
        return;
    }
    if (!event && (!window || !message)) {
        // Not armed: the frame is for the live window only.
        if (preview) {
            preview->Put(frame);
            if (window && !m_previewPending.exchange(true))
                PostMessage(window, FrameFormatMessage(), 1, 0);
        }
        return;
    }
    if (!CopyIntoTarget(frame)) {
        if (event)
            event->Set(); // a waiting snapshot looks at the pending format
        return;
    }
    ++m_copied;
    if (event)
        event->Set();
    if (window && message && !m_noticePending.exchange(true))
        PostMessage(window, message, 23, 0);
}

bool CSampleGrabberCB::CopyIntoTarget(const LiveFrame& frame)
{
    CImageMutex* imageLock = nullptr;
    QWidget* window = nullptr;
    {
        std::lock_guard lock(m_mutex);
        imageLock = m_pImageLock;
        window = m_pNotifyWindow;
    }
    // A frame that cannot get the image lock is dropped and counted, and its format is not
    // recorded.
    if (!imageLock || !imageLock->Lock(5)) {
        ++m_dropped;
        return false;
    }
    // Read only now, under the image lock, so a swap made before the lock was obtained is
    // respected. GetTarget takes m_mutex inside the image lock; code holding m_mutex must
    // therefore not wait for the image lock.
    CDIB* image = GetTarget();
    const bool fits = image && !image->IsEmpty() && int(image->GetWidth()) == frame.width &&
                      int(image->GetHeight()) == frame.height && int(image->GetBitCount()) == frame.bitCount;
    if (!fits) {
        imageLock->Unlock();
        ++m_dropped;
        bool ask = false;
        {
            std::lock_guard lock(m_mutex);
            // Only the first mismatch since the last TakePendingFormat posts a message; later ones
            // just update the stored format to the newest.
            ask = !m_formatPending;
            m_formatPending = true;
            m_pendingWidth = frame.width;
            m_pendingHeight = frame.height;
            m_pendingBitCount = frame.bitCount;
        }
        if (ask && window)
            PostMessage(window, FrameFormatMessage(), 0, 0);
        return false;
    }
    const std::size_t stride = image->GetStorageWidth();
    // The smaller of the two lengths, so a row is never written past its storage in the image.
    const std::size_t rowBytes = std::min(frame.RowBytes(), stride);
    BYTE* bits = image->GetLPDIBBITS();
    const int h = frame.height;
    // The frame's first row goes to the last row of the storage: with 480 rows, row 0 lands in row
    // 479 and row 479 in row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(bits + stride * std::size_t(h - 1 - y), frame.data + frame.stride * std::size_t(y), rowBytes);
    imageLock->Unlock();
    return true;
}
