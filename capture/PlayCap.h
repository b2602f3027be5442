#pragma once
// CPlayCap: the live capture path of the "Camera (WDM)" source. It binds a
// live source (the built-in test pattern until a camera back end is given
// through the source factory), runs and stops it, and switches between
// preview (frames reach only the live window) and grab mode (frames go into
// the target image and the frame message is posted per frame). It also holds
// the capture format and the recording values the grabber reads and writes
// directly.
//
// Everything here runs on the user-interface thread; only the sink's
// BufferCB runs on the source's frame thread.

#include "capture/CaptureClock.h"
#include "capture/LivePreview.h"
#include "capture/LiveSource.h"
#include "capture/SampleGrabberCB.h"
#include "platform/types/WinTypes.h"
#include "platform/util/WaitEvent.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CDIB;
class CImageMutex;
class QWidget;

// Makes the live source for a format and a video device index.
using LiveSourceFactory =
    std::function<std::unique_ptr<LiveSource>(const LiveFormat& format, int deviceIndex,
                                              std::shared_ptr<CCaptureClock> clock)>;

class CPlayCap {
public:
    explicit CPlayCap(CImageMutex* imageLock);
    // Stops the frame thread.
    ~CPlayCap();
    CPlayCap(const CPlayCap&) = delete;
    CPlayCap& operator=(const CPlayCap&) = delete;

    void SetSourceFactory(LiveSourceFactory factory);
    void SetClock(std::shared_ptr<CCaptureClock> clock);
    std::shared_ptr<CCaptureClock> GetClock() const { return m_clock; }
    // Called (user-interface thread) when frames of another size come: the
    // target image is to be re-created with that size under the image lock.
    void SetFormatHandler(std::function<void(int width, int height, int bitCount)> handler);

    // ---- devices
    int EnumVideoDevices();
    int EnumAudioDevices() { m_audioDeviceNames.clear(); return 0; }
    // The name at the index; "Empty" at or beyond the count.
    QString GetVideoDeviceName(int index) const;
    QString GetCurrentDeviceName() const;

    // ---- the graph
    // Binds the source (when none is bound) for the notify window; 0 on
    // success, 1 when no source could be made.
    int BuildPreviewGraph(QWidget* notifyWindow);
    // Nothing to attach: the live window paints the preview itself.
    int InitVideoWindow(QWidget*) { return 0; }
    // Stops the frame thread; the source stays bound.
    int TearDownGraph();
    // Releases the source.
    void FreeCapFilters();
    BOOL StartPreview();
    BOOL StopPreview();
    bool IsRunning() const { return m_graphState == 2; }
    bool IsPreviewBuilt() const { return m_bPreviewBuilt; }
    // Reads the bound source's format into the capture format; 0, or 1
    // without a source.
    int ReadVideoFormat();

    // ---- grab mode and frame notices
    void SetTargetImage(CDIB* image);
    void SetGrabMode(BOOL grab, QWidget* window);
    BOOL IsGrabMode() const { return m_bGrabMode; }
    void SetFrameMessage(QWidget* window, UINT message);
    UINT GetFrameMessage() const { return m_frameMessage; }
    // Waits at most 500 ms for the next frame in the target image (a frame
    // of another size first re-creates the image through the format
    // handler); then sends the frame message (wParam 23) to the notify
    // window when one is set. True when a frame came.
    bool WaitForFrame();
    // A snapshot: per-frame notices stop, the source runs, WaitForFrame.
    bool WaitForSnapshot();
    void EndSnapshot();
    // Waits at most 500 ms for the next frame copied into image (in place of
    // the target); WAIT_OBJECT_0 or WAIT_TIMEOUT. No notice is sent.
    int WaitForFrameInto(CDIB* image);

    CSampleGrabberCB& GetSink() { return m_sink; }
    CLivePreview& GetPreview() { return m_preview; }
    // Frames per second the source delivers.
    double GetFramesPerSec() const { return m_dFrameRate; }

    // Capture format and recording values (read and written by the grabber).
    int m_nWidth = 320;
    int m_nHeight = 240;
    WORD m_nBitCount = 24;
    double m_dFrameRate = 15.0;
    DWORD m_dwCompression = 0;
    double m_dFrameRateToUse = 15.0;
    BOOL m_bUseFrameRate = FALSE;
    int m_nZoom = 0;
    int m_nVideoDevice = 0;
    int m_nAudioDevice = -1;
    QString m_strCaptureFile;
    int m_nCaptureFileSize = 10;
    int m_nCaptureTime = 5000;
    int m_nFrameInterval = 30;
    int m_nCompressorIndex = 0;
    int m_nCapturePhase = 0;
    QString m_strTimeStampText;

private:
    bool WaitForCopiedFrame(DWORD timeoutMs);
    void ApplySinkMessage();

    CImageMutex* m_pImageLock;
    std::shared_ptr<CCaptureClock> m_clock;
    LiveSourceFactory m_factory;
    std::function<void(int, int, int)> m_formatHandler;
    std::unique_ptr<LiveSource> m_source;
    CSampleGrabberCB m_sink;
    CLivePreview m_preview;
    CWaitEvent m_frameEvent;
    QStringList m_videoDeviceNames;
    QStringList m_audioDeviceNames;
    QWidget* m_pNotifyWindow = nullptr;
    int m_graphState = 0;
    BOOL m_bPreviewBuilt = FALSE;
    BOOL m_bGrabMode = FALSE;
    UINT m_frameMessage = 0;
    BOOL m_bSnapshotPending = FALSE;
};
