#pragma once
// CPlayCap: the live capture path of the "Camera (WDM)" source. It lists the
// camera devices of its device layer (the machine's V4L2 cameras unless a
// test hands it another layer), binds the chosen one, sets its format and
// camera controls, opens its settings dialogs, runs and stops its live
// source, and switches between
// preview (frames reach only the live window) and grab mode (frames go into
// the target image and the frame message is posted per frame). It also holds
// the capture format and the recording values the grabber reads and writes
// directly.
//
// Everything here runs on the user-interface thread; only the sink's
// BufferCB runs on the source's frame thread.

#include "capture/CaptureClock.h"
#include "capture/CaptureRecorder.h"
#include "capture/LivePreview.h"
#include "capture/LiveSource.h"
#include "capture/SampleGrabberCB.h"
#include "capture/VideoDeviceLayer.h"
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

// Camera controls of the bound device (the V4L2 absolute controls).
enum CameraControlProperty : std::uint32_t {
    CameraControl_Pan = 0x009a0908,
    CameraControl_Tilt = 0x009a0909,
    CameraControl_Zoom = 0x009a090d,
};

class CPlayCap {
public:
    explicit CPlayCap(CImageMutex* imageLock);
    // Stops the frame thread.
    ~CPlayCap();
    CPlayCap(const CPlayCap&) = delete;
    CPlayCap& operator=(const CPlayCap&) = delete;

    // The cameras this path lists and binds (null: the machine's).
    void SetDeviceLayer(std::shared_ptr<CVideoDeviceLayer> layer);
    std::shared_ptr<CVideoDeviceLayer> GetDeviceLayer() const { return m_layer; }
    // One camera, "Test pattern", whose frames the factory makes; it lists
    // the one format the factory delivers (null: the machine's cameras).
    void SetSourceFactory(LiveSourceFactory factory);
    void SetClock(std::shared_ptr<CCaptureClock> clock);
    std::shared_ptr<CCaptureClock> GetClock() const { return m_clock; }
    // Called (user-interface thread) when frames of another size come: the
    // target image is to be re-created with that size under the image lock.
    void SetFormatHandler(std::function<void(int width, int height, int bitCount)> handler);

    // ---- devices
    // Refills the device names; with no camera the information box "No video
    // capture device was detected..." and an empty list. 0.
    int EnumVideoDevices();
    // No audio capture here: the list stays empty.
    int EnumAudioDevices() { m_audioDeviceNames.clear(); return 0; }
    int GetVideoDeviceCount() const { return int(m_videoDeviceNames.size()); }
    int GetAudioDeviceCount() const { return int(m_audioDeviceNames.size()); }
    // The name at the index; "Empty" at or beyond the count.
    QString GetVideoDeviceName(int index) const;
    QString GetAudioDeviceName(int index) const;
    // The bound device's name (empty when none is bound).
    QString GetCurrentDeviceName() const;
    // Binds the selected video device (an index beyond the list binds the
    // last device and becomes its index); 0, or 1 when none can be bound
    // (no device: the information box again). Bound already: 0 at once.
    int InitCapFilters();
    bool IsBound() const { return m_nBoundDevice >= 0; }
    int GetVideoInputs() const { return m_nVideoInputs; }

    // ---- format and camera control of the bound device
    // Sets a format the device lists (bit count and FourCC as the capture
    // format reports them; compression 0 stands for uncompressed RGB); 672 x
    // 512 always at 30 fps. 0 on success, 1 when the device does not list it
    // or none is bound, 2 when the device refused it.
    int SetVideoFormat(int width, int height, int bitCount, double frameRate, DWORD compression);
    // Sets a camera control within the device's range; a value outside it
    // is ignored (0). 1 without a bound device or when it has no such
    // control.
    int SetCameraControl(std::uint32_t property, long value);
    int GetCameraControl(std::uint32_t property, long* value);
    // Parameter 224 sets the pan, 225 the tilt.
    void SetPanTilt(long id, long value);
    // "Camera settings" over parent; then the zoom is read back. 1 without
    // a bound device.
    int OpenDevicePropertyPage(QWidget* parent);
    // "Capture format" over parent (the graph is torn down first; the
    // caller rebuilds it); 1 when no graph is built.
    int OpenPinPropertyPage(QWidget* parent);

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
    // Reads the bound device's format into the capture format (bit count
    // and compression from its FourCC); 0, or 1 without a bound device.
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

    // ---- recording to a file (PlayCapRecording.cpp)
    // An existing capture file needs no size; size 0 warns "Wrong capture
    // file space ..."; otherwise the folder's free space must hold the size,
    // else "Failed to pre-allocate capture file space". Nothing is
    // pre-allocated: the recording replaces the file as a whole.
    BOOL AllocCaptureFile();
    // Binds the source when needed and opens the recorder on the capture
    // file (compressor index 1-based; 0 or beyond the list: raw frames).
    // Success shows as IsCaptureGraphBuilt.
    void BuildCaptureGraph(QWidget* notifyWindow);
    BOOL IsCaptureGraphBuilt() const { return m_bCaptureGraphBuilt; }
    // Runs the source into the recorder (the live window keeps its preview,
    // the target image gets no frame).
    BOOL StartCapture();
    // Stops it and finishes the file; FALSE (after a message, with no file
    // left under the capture name) when the file could not be completed.
    BOOL StopCapture();
    bool IsCapturing() const { return m_bCapturing; }
    void MarkCaptureStart();
    // Milliseconds since MarkCaptureStart on the clock.
    long GetRunTime() const;
    QString GetStatusText() const;
    // The frame rate scaled by the share of frames not dropped.
    double GetCaptureFramesPerSec() const;
    void SetTimeStampText(const QString& text);
    CCaptureRecorder& GetRecorder() { return m_recorder; }
    // The stamp's wall clock for recordings that follow (null: local time).
    void SetWallClock(CDropIPFilter::WallClock clock) { m_wallClock = std::move(clock); }
    // Status line of a run time with counts (or without: counts < 0).
    static QString FormatStatusText(long runTimeMs, long written, long dropped);
    static double EffectiveFrameRate(double frameRate, long written, long dropped);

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
    std::function<void(int, int, int)> m_formatHandler;
    std::shared_ptr<CVideoDeviceLayer> m_layer;
    int m_nBoundDevice = -1;
    QString m_strDeviceName;
    int m_nVideoInputs = 0;
    BOOL m_bFiltersReady = FALSE;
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
    CCaptureRecorder m_recorder;
    CDropIPFilter::WallClock m_wallClock;
    BOOL m_bCaptureGraphBuilt = FALSE;
    bool m_bCapturing = false;
    bool m_bCounted = false;
    double m_dCaptureStart = 0.0;
};
