#pragma once
// FGBoard: the frame-grabber interface through which the program drives
// video. It names a video source, initialises it into a target image shown in
// a window, grabs single frames or runs continuously, answers parameters and
// hands out a drawing context for overlays. It is also a Device: a pixel
// surface over the grabbed image.
//
// The library keeps one grabber (CFGDShow); GetFG() in capture/Grabbix.h
// returns it. Every member runs on the user-interface thread unless its
// comment says otherwise. The target image and the parent window stay the
// caller's; the caller frees the image only after Exit().
//
// Pixel values read and written through the grabber are those of CDIB:
// 0x00BBGGRR (red in the low byte) for colour images, grey * 0x010101 for
// 8-bit images.

#include "platform/image/Device.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <QString>

#include <array>

class CDC;
class CDIB;
class QWidget;

// The frame callback: called on the user-interface thread with code 100 and
// two zero longs when a new frame is in the target image; user is the value
// given to SetCallBack. The result is not used.
using FGCallBack = int (*)(unsigned int code, long, long, long user);

// Video sources (FGBoard::SetVideoSource).
enum FGVideoSource : int {
    FG_SOURCE_VIDEO_FILE = 0,
    FG_SOURCE_WDM = 1,
    FG_SOURCE_MIL = 2,
    FG_SOURCE_CANON_POWERSHOT = 3,
    FG_SOURCE_CANON_EOS = 4,
    FG_SOURCE_PROSILICA = 5,
};

class FGBoard : public Device {
public:
    // Source 1, snap flag TRUE, not initialised, info "Video", lookup tables
    // zero, no target image, window, callback or drawing context.
    FGBoard();
    // Copies every field, the lookup tables and the info text included; the
    // drawing context is not shared (the copy holds none).
    FGBoard(const FGBoard& other);
    FGBoard& operator=(const FGBoard& other);
    virtual ~FGBoard();

    // ---- Device: the target image. Without a target image the sizes are 0.
    DWORD GetWidth() const override;
    DWORD GetHeight() const override;
    DWORD GetBitCount() const override;
    DWORD GetBytes() const override;
    DWORD GetSize() const override;
    CDIB* GetDIB() override { return m_pDIB; }

    // Stores the callback and its user value (the grabber also arms the
    // source so that frames reach the target image).
    virtual void SetCallBack(FGCallBack fn, void* user);
    // Selects one of two video inputs: nothing here (one input).
    virtual void SelectVideo(unsigned short input) {}
    // Redraws the live window.
    virtual void UpDateScreen() {}
    virtual BOOL IsInit() const { return m_bInit; }
    // 1 when the grabber has two video inputs: 0.
    virtual int DoubleVideo() const { return 0; }
    // Binds the grabber to the target image and the parent window (null: a
    // tool window of its own) and sets up the current source. TRUE on
    // success.
    virtual BOOL Init(CDIB* image, QWidget* parent, const CRect& rect, int reserved) = 0;
    // Stops grabbing, frees the source, destroys the live window and writes
    // the profile file. Frame threads have ended when it returns.
    virtual void Exit() = 0;
    // Moves the live window.
    virtual void SetWindowPosition(const CRect& rect) = 0;
    // The live window; null before Init and after Exit.
    virtual QWidget* GetWnd() const = 0;
    // Stores the source index; TRUE.
    virtual BOOL SetVideoSource(int source);
    virtual int GetMode() const { return 0; }
    virtual void SetMode(int mode) {}
    // Starts continuous grabbing.
    virtual void ContFrGr() = 0;
    // Grabs one frame (mode 0 into the image); returns the previous
    // snapshot's time in seconds (see CFGDShow).
    virtual double Snapshot(short mode) = 0;
    // Records a video file; 1 on success.
    virtual int CaptureSequence() = 0;
    // Sets the input channel (parameter 207) and tells the main window
    // ("MSG_GRABBIX_TO_APP" 21 with the channel).
    void SetInpChannel(unsigned char channel);
    unsigned char GetInpChannel() const;
    // Numeric parameters (FGParamId); texts as addresses of UTF-8 strings.
    virtual long GetParameter(long id) const { return 0; }
    virtual void SetParameter(long id, long value) {}
    // Typed access to the text parameters: 150 (profile name), 212 (output
    // video file), 223 (input video file) are read; 150, 151, 153, 204, 212,
    // 215 and 223 are set (the grabber copies the text). Other ids read as
    // an empty text and are not set.
    QString GetParameterString(long id) const;
    void SetParameterString(long id, const QString& text);
    virtual void SetLut(unsigned char lut) {}
    virtual unsigned char GetLut() const { return 0; }
    // The image lock "GrabberImageMutex": TRUE when owned within ms
    // milliseconds. Recursive for its owner; any thread.
    virtual BOOL LockImage(unsigned long ms) = 0;
    virtual void UnlockImage() = 0;
    // Copies the current frame of a video file into the target image.
    virtual BOOL WriteDIB(int reserved) = 0;
    // Re-creates dest with the rectangle's size and the grabber's bit count
    // and copies the rectangle's pixels into it. FALSE without a target
    // image or when dest cannot be made.
    virtual BOOL CopyDIB(const CRect& rect, CDIB* dest);
    virtual void ExternalOut(int, int) {}
    virtual double GetScale() const { return 1.0; }
    virtual void SetZoom(int zoom) {}
    virtual int GetZoom() const { return 1; }
    // Stores the stretch mode: 0 shows the image 1:1, any other value fits
    // it into the live window.
    virtual void Stretch(int mode) { m_nStretchMode = mode; }
    // Opens the video options dialog; the dialog's id or 0.
    virtual unsigned int StartDlg(QWidget* parent) = 0;
    // Frames per second of the source; the argument is not used.
    virtual double GetFramesPerSec(int id) = 0;
    virtual int SetFramesPerSec(double fps) { return 0; }
    // A drawing context over the live window's overlay, mapped so that the
    // window's client extent spans the grab size (parameters 115, 116).
    // Nested calls return the same context and raise the use count.
    virtual CDC* GetDC() = 0;
    // Lowers the use count; at 0 the context goes and the window repaints.
    virtual void ReleaseDC(CDC* dc) = 0;
    virtual void ClearOverlay() {}

    FGCallBack GetCallBack() const { return m_pCallBack; }
    QString GetInfo() const { return m_strInfo; }
    BOOL IsSnap() const { return m_bSnap; }
    int GetSnapType() const { return m_nSnapType; }
    void Lock(int value) { m_nLock = value; }
    int IsLocked() const { return m_nLock; }
    static int GetVideoSourceSize() { return 6; }
    int GetVideoSource() const { return m_nVideoSource; }
    // The source's name; the same constant string for every call, "Unknown"
    // outside 0..5.
    static const char* GetVideoSourceNameAt(int index);
    // TRUE while a video file plays or is the source.
    BOOL IsPlayback() const;
    // TRUE when the program should measure the frame rate itself:
    // initialised, grabbing continuously and no callback set.
    BOOL IsFrameRateAvailable() const;
    // Re-creates the target image (8 bits get the palette buffer first).
    void InitDevice(unsigned short width, unsigned short height, unsigned short bpp);
    void SetUpLuts();
    int LoadLut() { return 1; }
    int SaveLut() { return 1; }
    const std::array<std::array<BYTE, 256>, 4>& GetLuts() const { return m_luts; }
    // Copies the grabbed image row by row into dest; FALSE without a target
    // image.
    BOOL WriteMem(Device* dest, int reserved);

    // Fields the program reads directly.
    BOOL m_bSnap = TRUE;
    int m_nSnapType = 0;
    BOOL m_bInit = FALSE;
    int m_nLock = 0;
    QString m_strInfo = QStringLiteral("Video");
    int m_nVideoSource = FG_SOURCE_WDM;
    BOOL m_bPlayback = FALSE;
    std::array<std::array<BYTE, 256>, 4> m_luts{};
    int m_nStretchMode = 0;
    CDIB* m_pDIB = nullptr;
    QWidget* m_pParent = nullptr;
    int m_nDCUseCount = 0;
    FGCallBack m_pCallBack = nullptr;
    void* m_pCallBackUser = nullptr;
};
