#pragma once
// The frame sink of the live capture path: the frame thread of a live source
// hands every frame here. A frame goes into the target image only when the
// sink is armed: a snapshot waits for it (frame event) or a frame message is
// set (continuous grabbing with a callback). Otherwise it goes to the live
// window's preview only.
//
// Into the image: the image lock is tried for 5 ms (a frame that does not
// get it is dropped and counted); the rows are copied in one pass and turned
// bottom-up on the way; then the waiter is woken and the frame message
// (wParam 23) posted to the notify window, at most one notice outstanding.
// A frame of another size than the image is dropped and counted too; the
// new size waits in PendingFormat and the notify window is asked (by
// FrameFormatMessage) to re-create the image on its own thread.
//
// The configuration members run on the user-interface thread, BufferCB on
// the frame thread.

#include "capture/LiveSource.h"
#include "platform/types/WinTypes.h"

#include <atomic>
#include <mutex>

class CDIB;
class CImageMutex;
class CLivePreview;
class CWaitEvent;
class QWidget;

class CSampleGrabberCB {
public:
    // Posted to the notify window: wParam 0 when a frame of another size
    // than the target image came while the sink was armed, 1 when a new
    // preview frame waits to be painted (at most one of each outstanding).
    static UINT FrameFormatMessage();

    void SetOwner(CImageMutex* imageLock, QWidget* notifyWindow);
    // The image frames are copied into and the format they should have.
    void SetTarget(CDIB* image, int width, int height, int bitCount);
    CDIB* GetTarget() const;
    // Swaps in another target image; returns the previous one.
    CDIB* SwapTarget(CDIB* image);
    void SetFrameMessage(UINT message);
    UINT GetFrameMessage() const { return m_frameMessage.load(); }
    // The event set after each frame copied; null: none waits.
    void SetFrameEvent(CWaitEvent* event);
    void SetPreview(CLivePreview* preview);
    // While a recording runs every frame goes to the tap (on the frame
    // thread) and to the preview, none into the target image. Null ends it;
    // once the call returns the tap is not called again.
    void SetRecordTap(LiveFrameSink tap);

    int GetDroppedFrames() const { return m_dropped.load(); }
    long GetFramesCopied() const { return m_copied.load(); }
    // The size of the last frame that did not fit the image; false when none
    // is waiting. Taking it clears it.
    bool TakePendingFormat(int& width, int& height, int& bitCount);
    // The notify window handled the last frame notice.
    void NoticeHandled() { m_noticePending.store(false); }
    // The notify window painted the last preview frame.
    void PreviewHandled() { m_previewPending.store(false); }

    // Frame thread: one frame of the live source.
    void BufferCB(const LiveFrame& frame);

private:
    bool CopyIntoTarget(const LiveFrame& frame);

    std::mutex m_tapMutex; // held while the tap runs
    LiveFrameSink m_tap;
    std::atomic<bool> m_bTap{false};
    mutable std::mutex m_mutex; // guards the pointers below
    CImageMutex* m_pImageLock = nullptr;
    QWidget* m_pNotifyWindow = nullptr;
    CDIB* m_pTarget = nullptr;
    CLivePreview* m_pPreview = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_bitCount = 0;
    int m_pendingWidth = 0;
    int m_pendingHeight = 0;
    int m_pendingBitCount = 0;
    bool m_formatPending = false;

    std::atomic<CWaitEvent*> m_pFrameEvent{nullptr};
    std::atomic<UINT> m_frameMessage{0};
    std::atomic<int> m_dropped{0};
    std::atomic<long> m_copied{0};
    std::atomic<bool> m_noticePending{false};
    std::atomic<bool> m_previewPending{false};
};
