#pragma once
// CFGDShow: the one grabber of the capture library (GetFG() returns it).
// It owns what a video source needs: the live window that shows the frames
// and receives every notice of the library, the live capture path of the
// "Camera (WDM)" source (CPlayCap), the pixel accessor of the current source,
// the capture settings with their named profiles, and the image lock.
//
// Threads: every member runs on the user-interface thread except
// LockImage/UnlockImage and PostStatusText (any thread). Frame threads only
// post to the live window. Exit, the destruction of the live window and the
// grabber's own destruction end every frame thread before they return.
//
// Snapshot times: Snapshot returns the time of the previous snapshot
// (seconds since Init on the grabber's clock; 0.0 for the first), and keeps
// the present time for the next call.

#include "capture/FGBoard.h"
#include "capture/FGFrameBuffer.h"
#include "capture/FGSettings.h"
#include "capture/ImageMutex.h"
#include "capture/PlayCap.h"
#include "capture/PluginLibrary.h"
#include "capture/PlayVideo.h"
#include "capture/VideoFileGrabber.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/profiles/ProfileStore.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <set>

class CCapOptDlg;
class CFGDlg;
class CLiveWnd;
class CVideoFileDlg;
class QPainter;
class QRect;

class CFGDShow : public FGBoard {
public:
    // Registers the library's messages; sets the default files (in the
    // program's folder), capture time 5000 ms, file size 10 MB, sound on.
    CFGDShow();
    // Ends the frame threads; touches no widget once the application is gone.
    ~CFGDShow() override;
    CFGDShow(const CFGDShow&) = delete;
    CFGDShow& operator=(const CFGDShow&) = delete;

    // Registered message ids ("MSG_GRABBIX_TO_APP", "MSG_GRABBER",
    // "MSG_VIDEOFORMAT_CHANGED", "MSG_CAMERAEVENT_SHUT_DOWN", "MSG_SNAPSHOT").
    static UINT m_msgGrabbixToApp;
    static UINT m_MsgGrabber;
    static UINT m_MsgFGVideoFormatChanged;
    static UINT m_MsgFGCameraEventShutDown;
    static UINT m_MsgFGSnapshot;

    // ---- Device, through the frame buffer and the target image's rows
    using Device::GetPixel;
    using Device::SetPixel;
    DWORD GetPixel(int x, int y) const override;
    void SetPixel(int x, int y, DWORD value) override;
    BYTE* GetPixelAddr(int x, int y) override;
    void ReadLine(int x, int y, int count, BYTE* buffer) const override;
    void WriteLine(int x, int y, int count, const BYTE* buffer) override;

    // ---- FGBoard
    void SetCallBack(FGCallBack fn, void* user) override;
    void UpDateScreen() override;
    BOOL Init(CDIB* image, QWidget* parent, const CRect& rect, int reserved) override;
    void Exit() override;
    void SetWindowPosition(const CRect& rect) override;
    QWidget* GetWnd() const override;
    BOOL SetVideoSource(int source) override;
    void ContFrGr() override;
    double Snapshot(short mode) override;
    int CaptureSequence() override;
    long GetParameter(long id) const override;
    void SetParameter(long id, long value) override;
    BOOL LockImage(unsigned long ms) override;
    void UnlockImage() override;
    BOOL WriteDIB(int reserved) override;
    unsigned int StartDlg(QWidget* parent) override;
    double GetFramesPerSec(int id) override;
    CDC* GetDC() override;
    void ReleaseDC(CDC* dc) override;
    void ClearOverlay() override;

    // The main window of the program; else the parent window; else the
    // live window.
    QWidget* GetMainWnd() const;
    // The parent window given to Init.
    QWidget* GetParentWnd() const { return m_pParent; }

    // ---- capture settings and profiles (grabbix.xml, grabbix.ini)
    void ReadValues(const QString& iniPath);
    void WriteValues(const QString& iniPath);
    void WriteCurrentSettings();
    void ReadProfile();
    // FALSE when no profile folder is set or the file could not be written.
    BOOL WriteProfile();
    BOOL SelectProfile(const QString& name);
    // Stores the settings in force under the name and writes the file; the
    // result of WriteProfile.
    BOOL SetProfile(const QString& name);
    void UpdateCameraSettings();
    QString GetProfileFilePath() const;
    // The folder of "grabbix.ini" (the program's folder unless set).
    void SetIniFolder(const QString& folder) { m_strIniFolder = folder; }
    // TRUE when the last profile store reached the file.
    BOOL IsProfileWritten() const { return m_bProfileWritten; }
    CProfileStore<CFGSettings>& GetProfiles() { return m_Profiles; }

    // ---- live capture
    BOOL InitPreviewGraph();
    void FreeGraph();
    CPlayCap& GetPlayCap() { return m_PlayCap; }
    // Frames the frame sink dropped (image lock busy, other size).
    int GetDroppedFrames() const;
    // The clock of frame pacing and snapshot times (null: the machine's).
    void SetClock(std::shared_ptr<CCaptureClock> clock);
    // The live source of the camera source (null: the test pattern).
    void SetSourceFactory(LiveSourceFactory factory);
    // What a snapshot into the image plays with parameter 118 on (null: a
    // beep).
    void SetSnapshotSound(std::function<void()> sound);
    int GetDCUseCount() const { return m_nDCUseCount; }
    // Percent position of frame index in a file of count frames (100 = the
    // last frame); 0 for files of fewer than two frames.
    static long PercentPosition(long index, long count);

    // Any thread: the status text reaches the main window ("MSG_GRABBIX_TO_APP"
    // 1) as a copy taken now, through "MSG_GRABBER" 22 to the live window.
    void PostStatusText(const QString& text);

    // ---- camera devices of the "Camera (WDM)" source
    // Binds another camera (nothing for the current index or one beyond the
    // list), restarts continuous grabbing, tells the parent (3) and the main
    // window (4).
    void SelectWDMDevice(int index);
    // The same for the audio device (no audio devices here: nothing).
    void SelectWDMAudioDevice(int index);
    // The plug-in's settings dialog (sources 2 to 4) or "Camera settings"
    // (source 1 outside playback).
    void OpenDeviceDlg();
    // "Capture format" of the camera, then the live path is rebuilt.
    void OpenPinDlg();

    // ---- grabber plug-ins (sources 2 to 5)
    // Loads the source's plug-in from the library folder, binds it, hands it
    // the profile folder (153) and plug-in flag (152) and opens it. FALSE
    // (after a message, except when the plug-in's Init refused) when it
    // cannot be used; a plug-in still bound is ended (Exit) first.
    BOOL InitGrabber(int source);
    // Ends a bound plug-in (its Exit) and forgets its entry points; the
    // library stays loaded until the next InitGrabber or destruction.
    // During the plug-in's sequence recording Exit ends the recording; the
    // library is unloaded only once the recording call has returned.
    void FreeGrabber();
    // 0 without a bound plug-in; else its Snapshot (mode 0 into the target
    // image); source 2's frame buffer re-reads its base.
    int SnapshotGrabber(int mode);
    void ContFrGrGrabber();
    // The plug-in's sequence recording of the capture file for the capture
    // time; 0 without one. The recording pumps events: while it runs,
    // loading a plug-in and changing the source are refused, so the
    // plug-in's code stays mapped until the call has returned.
    int CaptureSequenceGrabber();
    bool IsPluginCallRunning() const { return m_nPluginCalls > 0; }
    bool IsPluginLoaded() const { return m_pPlugin && m_pPlugin->IsLoaded(); }
    // ---- video files: single frames, playback, the player dialog
    // (FGDShowPlayback.cpp)
    BOOL InitPlayVideoGraph();
    // Loads path as the played file (playback on, player dialog open, first
    // snapshot taken); "Error - Video File does not exists!" for a missing
    // file; nothing for the file already playing.
    void LoadFile(const QString& path);
    BOOL StartPlayback();
    int StopPlayback();
    // Takes the player's pending events: at the end of the file, with the
    // loop flag the player rewinds, else "MSG_GRABBIX_TO_APP" 6 goes to the
    // parent. 0.
    long HandleGraphEvent(CPlayVideo* events);
    // WM_USER+5 from a modeless dialog that closed (lParam its resource id).
    LRESULT OnGoodbye(WPARAM wParam, LPARAM dialogId);
    void OpenVideoFileDlg();
    void CloseVideoFileDlg();
    CVideoFileDlg* GetVideoFileDlg() const { return m_pVideoFileDlg; }
    CVideoFileGrabber& GetVideoFileGrabber() { return m_VideoFileGrabber; }
    CPlayVideo& GetPlayVideo() { return m_PlayVideo; }
    // Resource id of the player dialog and the close notice of modeless
    // dialogs.
    static constexpr int kVideoFileDlgId = 339;
    static constexpr UINT WM_GOODBYE = WM_USER + 5;

    // ---- recording (FGDShowRecording.cpp)
    // Records the camera into the capture file through the recorder; the
    // status timer runs while it records. 1 when it started.
    int StartCapture();
    // Ends a recording: "- Ready -" line to the main window, the capture
    // file becomes the input file (unless it failed), live video or the
    // playback of the recording follows. 1 when the file was completed.
    int StopCapture();
    void StartStatusTimer();
    void StopStatusTimer();
    bool IsStatusTimerRunning() const { return m_statusTimer.isActive(); }
    void OnTimer(UINT id);
    // The in-memory recording of wide camera formats.
    int StartCaptureMem();
    // Turns the image's pixels top-down in place and returns a header over
    // them (8 bits per channel, bytes per pixel as channels).
    static cv::Mat CreateIplHeader(CDIB* image);
    // Picks the codec of an in-memory capture: 1-based index, 0 raw, -1
    // cancelled (null: a small picker over the compressor list).
    void SetCompressorPicker(std::function<int(int preset)> picker) { m_compressorPicker = std::move(picker); }
    void OpenCapOptDlg();
    void CloseCapOptDlg();
    void CloseFGDialog();
    CCapOptDlg* GetCapOptDlg() const { return m_pCapOptDlg; }
    CFGDlg* GetFGDlg() const { return m_pFGDlg; }
    // Lives exactly as long as the grabber (for CGrabberLink).
    QObject* GetLife() { return &m_life; }
    void ForgetFGDlg() { m_pFGDlg = nullptr; }
    // The result of the last recording (1 written, 0 failed or nothing).
    int GetLastCaptureResult() const { return m_nLastCaptureResult; }
    static constexpr UINT kStatusTimerId = 56;
    static constexpr int kCapOptDlgId = 363;
    static constexpr int kFGDlgId = 301;

    // ---- live window
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void PaintLive(QPainter& painter, const QRect& client);
    void OnWindowDestroyed(CLiveWnd* window);

    // Live values.
    QString m_strInputFile;
    QString m_strOutputFile;
    QString m_strCaptureFile;
    int m_nCaptureTime = 5000;
    int m_nCaptureRunning = 0;
    int m_nPlaybackAfterCapture = 0;
    int m_nCaptureFileSize = 10;
    int m_nSavedSnap = 0;
    int m_nSnapshotSound = 1;
    int m_nPluginFlag = 0;
    int m_nLoop = 0;
    int m_nSnapshotBusy = 0;
    double m_dLastSnapshotTime = 0.0;

    // Entry points of a loaded grabber plug-in (none until plug-ins load).
    int (*m_pfnSnapshot)(CDIB*) = nullptr;
    void (*m_pfnContFrGr)() = nullptr;
    void (*m_pfnExit)() = nullptr;
    void (*m_pfnUpdateImage)() = nullptr;
    double (*m_pfnGetParameter)(unsigned int) = nullptr;
    void (*m_pfnSetParameter)(int, double) = nullptr;

private:
    BOOL SetUpSource(int source);
    BOOL SetUpPluginSource(int source);
    // Ends and unloads the plug-in.
    void UnloadPlugin();
    void RecreateTarget(int width, int height, int bitCount);
    LRESULT OnGrabber(WPARAM code, LPARAM argument);
    void OnFGVideoFormatChanged(WPARAM code);
    void OnFrameFormat(WPARAM kind);
    void ApplyCurrentSettings();
    BOOL SnapshotVideoFile();
    void PlayVideoFile();
    long GetPlaybackParameter(long id) const;
    void JumpToFrame(long index);
    void OnPlayedFrame(const cv::Mat& frame);
    void DestroyWindow();
    void EndDrawing();
    // Makes the keyed copy of the overlay that painting lays over the picture.
    void KeyOverlay();
    double Elapsed() const;
    const char* TextAddress(QByteArray& buffer, const QString& text) const;

    CLiveWnd* m_pWnd = nullptr;
    CImageMutex m_imageMutex;
    CPlayCap m_PlayCap;
    std::unique_ptr<CFGFrameBuffer> m_pFrameBuffer;
    std::recursive_mutex m_snapshotLock;
    double m_dCounterStart = 0.0;
    std::function<void()> m_snapshotSound;

    QString m_strProfileFolder;
    QString m_strIniFolder;
    CProfileStore<CFGSettings> m_Profiles;
    BOOL m_bProfileWritten = FALSE;

    // Overlay drawn over the live picture; black is transparent.
    QImage m_overlay;
    QImage m_overlayKeyed;
    // The overlay was drawn on since the keyed copy was made.
    bool m_bOverlayKeyStale = false;
    std::unique_ptr<QPainter> m_pOverlayPainter;
    std::unique_ptr<CDC> m_pDC;

    // Texts handed out by address (GetParameter 150, 212, 223): each stays
    // valid until its text changes.
    mutable QByteArray m_profileNameText;
    mutable QByteArray m_outputFileText;
    mutable QByteArray m_inputFileText;

    std::unique_ptr<CPluginLibrary> m_pPlugin;
    // Plug-in calls on the stack that pump events, and an unload that waits
    // for them.
    int m_nPluginCalls = 0;
    bool m_bUnloadPending = false;
    QByteArray m_pluginFolderText; // parameter 153 as handed to the plug-in
    CVideoFileGrabber m_VideoFileGrabber;
    CPlayVideo m_PlayVideo;
    CVideoFileDlg* m_pVideoFileDlg = nullptr;

    QTimer m_statusTimer;
    CCapOptDlg* m_pCapOptDlg = nullptr;
    CFGDlg* m_pFGDlg = nullptr;
    std::function<int(int)> m_compressorPicker;
    int m_nLastCaptureResult = 0;

    std::mutex m_statusMutex;
    std::set<QString*> m_pendingStatus;
    // Last member, so it goes first: the dialogs' links (CGrabberLink) see
    // the grabber gone before any of its parts are.
    QObject m_life;
};
