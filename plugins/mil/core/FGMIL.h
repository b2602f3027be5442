#pragma once
// CFGMIL: drives one board of the board library (platform/matrox) as a frame
// grabber for the capture library: opens application, system and digitizer
// with a camera format, grabs single frames into a CDIB or shows live video
// in the grabber window, counts frames for a rate, and reports new frames
// (MSG_GRABBER 23), channel (21), zoom (20) and status texts (22) to the
// grabber window. Keeps "Mil.ini" (board options) and camera profiles in
// "KalvoMIL.xml", one per profile name, board type and channel.
//
// Threads: every member runs on the user-interface thread. The library's
// hooks run on its thread; they only count (atomics), note the completed
// buffer and queue the rest to the user-interface thread, where filling the
// pending image and notice 23 run as one task under the lock. No hook waits
// for the lock or the user-interface thread. Tasks go to a receiver that
// Exit destroys, so none runs after it.

#include "plugins/mil/core/MilSettings.h"
#include "platform/matrox/MilCodes.h"
#include "platform/profiles/ProfileStore.h"
#include "platform/types/WinTypes.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CBoardDlg;
class CDC;
class CDIB;
class CSafeVideoWriter;
class QPainter;
class QObject;
class QWidget;

class CFGMIL {
public:
    // The one board object of the process, made on first use.
    static CFGMIL& Board();

    CFGMIL();
    virtual ~CFGMIL();
    CFGMIL(const CFGMIL&) = delete;
    CFGMIL& operator=(const CFGMIL&) = delete;

    virtual QString GetCameraFormat() const { return m_strCameraFormat; }
    virtual int SetCameraFormat(const char* format);
    virtual int GetMode() const { return m_nMode; }
    virtual void SetMode(int mode);
    virtual BOOL Init(QWidget* grabberWindow);
    virtual void Exit();
    virtual unsigned GetPalEntry(int i) const { return unsigned(i & 0xFF) * 0x010101u; }
    virtual void ExternalOut(int port, BOOL on);
    virtual void SetInpChannel(BYTE channel);
    virtual BYTE GetInpChannel() const { return m_nChannel; }
    virtual void SetLut(BYTE lut) { m_Profiles.Lut = lut; }
    virtual int GetZoom() const { return m_nZoom; }
    virtual void SetZoom(int zoom);
    virtual long GetParameter(long id);
    virtual void SetParameter(long id, int value);
    // The modeless settings dialog of the board type over parent (the library
    // is opened for it when needed); CloseDialog destroys it at once (Helios:
    // taking Flush first) and frees the library again when the board is not
    // initialised.
    virtual void OpenDialog(QWidget* parent);
    virtual void CloseDialog();
    virtual double GetFramesPerSec(int = 0);
    // Drawing into the overlay over the live display: the first user enables
    // the overlay and gets a CDC on a painter over the overlay buffer, later
    // users the same one; the last ReleaseDC ends it. Null while the display
    // is not shown. The key colour (black) lets the video show through.
    virtual CDC* GetDC();
    virtual void ReleaseDC(CDC* dc);
    virtual void ClearOverlay();

    int Snapshot(CDIB* image);
    // Records frames frames into an AVI file (MJPG at the digitizer's rate):
    // live video halts, each frame is stamped with its number, appended and
    // shown, with a progress text per frame and a result text at the end.
    // Pumps events while it waits, so parameter 209 ends it early and Exit
    // ends it and closes the file. 1 when the file is complete (0 frames: 1
    // and no file); 0 with a message otherwise, leaving any earlier file of
    // that name as it was. A second recording is refused while one runs.
    int CaptureSequence(const char* file, int frames);
    bool IsCapturing() const { return m_bSequenceOpen; }
    void StartGrab();
    void UpdateImage();

    // Profiles by name (the key gets the board's suffix and the channel).
    BOOL SelectProfile(const QString& name);
    void StoreProfile(const QString& name);
    QString GetProfileName() const { return m_strProfileName; }
    // The profile directory: the file becomes that text + "KalvoMIL.xml".
    void SetProfileDirectory(const QString& directory);
    void SetVCR(int value);
    void SetHue(int value);
    // A new digitizer scale (1.0, 0.75, 0.5) re-opens the board; the same
    // scale does nothing.
    void SetScale(double scale);
    CBoardDlg* GetDialog() const;
    QWidget* GetGrabberWindow() const;

    // Where status texts go (MSG_GRABBER 22): the capture library's copying
    // call by default. The text is only valid during the call.
    using StatusPoster = std::function<void(QWidget* window, const char* text)>;
    void SetStatusPoster(StatusPoster poster);

    // State for the capture library, the dialogs and tests.
    bool IsInitialised() const { return m_bInitialised; }
    bool IsHalted() const { return m_bHalted; }
    bool IsDisplayed() const { return m_bDisplayed; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetBands() const { return m_nBands; }
    int GetBits() const { return m_nBits; }
    int GetFamily() const { return m_nFamily; }
    int GetBoardType() const { return m_nBoardType; }
    int GetGrabEndMode() const { return m_nGrabEndMode; }
    long GetGrabAttributes() const { return m_nGrabAttributes; }
    const QStringList& GetFormatList() const { return m_FormatList; }
    QString GetInfoText() const { return m_strInfo; }
    QString GetIniPath() const { return m_strIniPath; }
    QString GetProfileFilePath() const { return m_Profiles.m_strFilePath; }
    CProfileStore<CMilSettings>& Profiles() { return m_Profiles; }
    mil::MilId GetDisplay() const { return m_Display; }
    const BYTE* GetHostAddress() const { return m_pHost[m_nCurrentBuffer]; }
    int GetPitch() const { return m_nPitch; }

    // Board options ("Mil.ini").
    int m_nVCR = 1;
    int m_nDelay = 500;
    int m_nFlush = 0;
    double m_dScale = 1.0;
    int m_nDoubleBuffer = 1;
    int m_nShowInfo = 0;
    int m_nShowError = 1;
    QString m_strCaptureFile;

private:
    BOOL OpenLibrary();
    void FreeLibrary();
    BOOL OpenBoard();
    void FreeBoard();
    BOOL ReopenBoard();
    BOOL LoadDemoImage();
    void Grab(bool forImage);
    BOOL BuildImage(CDIB* image);
    void ShowDisplay(bool show);
    void HaltContinuous();
    void InstallHook(long type);
    void RemoveHook(long type);
    void BuildFormatList();
    int FormatIndex() const;
    void ApplyOffsetGain(long id, BYTE value);
    void SwitchChannel();
    QString ProfileKey(const QString& name) const;
    void SaveProfiles();
    void LoadProfiles();
    void ReadIni();
    void WriteIni();
    QString ProgramFolder() const;
    void SendVideoFormatChanged(int code);
    void FreeSequenceBuffers();
    void AllocateSequenceBuffers();
    // Steps 9 to 12 of a recording: stop, result text, close; 1 or 0.
    int FinishSequence();
    void OnSequenceFrame(mil::MilId event);
    void EnableOverlay();
    void FreeOverlayDC();
    // Before the display is freed: ends a DC still out and forgets the overlay.
    void DropOverlay();

    // Hook and error-handler bodies (library threads).
    void OnFrame();
    void OnGrabEnd();
    void OnError();
    // Runs task on the user-interface thread: at once when called there,
    // else queued for the receiver, a timer on the user-interface thread
    // that runs the queue (dropped once Exit destroyed it). The queue is the
    // plug-in's own, so a hook hands nothing to the toolkit.
    void Post(std::function<void()> task);
    void RunQueuedTasks();
    // Under the receiver mutex.
    void DropReceiver();
    void PostStatus(const QString& text);

    int m_nMode = 0;
    bool m_bModeChanged = true;
    bool m_bHalted = true;
    bool m_bInitialised = false;
    QPointer<QWidget> m_pGrabberWindow;
    QPointer<QWidget> m_pDialog;
    BYTE m_nChannel = 0;
    QString m_strCameraFormat = QStringLiteral("M_DEFAULT");
    QString m_strIniPath;
    QString m_strProfileName;
    CDIB* m_pPendingImage = nullptr;
    int m_nHueMin = 0;
    int m_nHueMax = 128;
    int m_nZoom = 1;
    std::recursive_mutex m_lock;

    mil::MilId m_App = 0, m_System = 0, m_Display = 0, m_Digitizer = 0;
    mil::MilId m_GrabBuffer = 0, m_GrabBuffer2 = 0, m_DisplayBuffer = 0;
    std::atomic<bool> m_bCapturing{false};
    // Recording: the file is open from opening until FinishSequence.
    bool m_bSequenceOpen = false;
    int m_nSequenceResult = 0;
    bool m_bWriteToFile = true;
    bool m_bNoFrameNumber = false;
    int m_nExtraBuffers = 0;
    std::atomic<long> m_nFrameCount{0};
    std::atomic<long> m_nArchived{0};
    long m_nFileFormat = mil::ExportFormatAvi;
    long m_nPrevFrames = 0;
    double m_dPrevRate = 0.0;
    long m_nPrevMissed = 0;
    double m_dSequenceRate = 0.0;
    QString m_strStatus;
    std::vector<mil::MilId> m_SequenceBuffers;
    std::unique_ptr<CSafeVideoWriter> m_pSequenceWriter;
    int m_nBoardType = 0;
    long m_nVersion = 0;
    int m_nDigitizers = 0;
    QStringList m_FormatList;
    bool m_bDisplayed = false;
    int m_nWidth = 0, m_nHeight = 0, m_nBands = 0, m_nBits = 0;
    int m_nFamily = 0;
    long m_nGrabAttributes = 0x2000C;
    long m_nDisplayAttribute = 60;
    int m_nPitch = 0;
    QString m_strBoardName;
    QString m_strInfo;
    std::atomic<int> m_nPendingGrabs{0};
    std::atomic<int> m_nCurrentBuffer{0};
    BYTE* m_pHost[2] = {nullptr, nullptr};
    std::atomic<double> m_dElapsed{0.0};
    std::atomic<int> m_nFrames{0};
    double m_dFrameRate = 25.0;
    bool m_bHookInstalled[14] = {};
    int m_nGrabEndMode = mil::Disable;
    bool m_bLeftHalf = true;
    bool m_bLibraryOpen = false;
    bool m_bOverlayEnabled = false;
    bool m_bOverlayShown = false;
    mil::MilId m_Overlay = 0;
    long m_nKeyColor = 0;
    int m_nDCUse = 0;
    std::unique_ptr<QPainter> m_pOverlayPainter;
    std::unique_ptr<CDC> m_pOverlayDC;
    UINT m_nMsgGrabber = 0;
    CProfileStore<CMilSettings> m_Profiles;
    StatusPoster m_StatusPoster;
    std::mutex m_receiverMutex;
    QObject* m_pReceiver = nullptr;
    std::vector<std::function<void()>> m_Tasks;
};
