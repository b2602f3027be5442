#pragma once
// CRunServices: what a tracking run takes from its surroundings, so that the
// run needs no window of its own: the grabber and the application's records
// (following settings, threshold, object filter, calibration, regions of
// interest), the status text, the input state (Escape pressed since the run
// began, the mouse buttons, the cursor), one dispatch of pending events per
// frame, the run's clock, the live drawing and the main frame's run flag.
//
// The defaults serve the program: status text in the main frame, keys and
// buttons from the input watch, the cursor from QCursor, events through
// QCoreApplication, a steady clock, drawing into the document's first view.
// The application installs one with its records filled in
// (COrvanDoc::SetRunServices); tests derive their own.

#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>

class CAOIDoc;
class CBV;
class CCalibration;
class CFolDoc;
class COrvanDoc;
class CFormThres;
class CSegThres;
class FGBoard;
class ITrackingForm;
struct sFolParams;

class CRunServices {
public:
    virtual ~CRunServices() = default;

    // ---- the grabber and the application's records (null: missing) ----
    FGBoard* m_pGrabber = nullptr;
    sFolParams* m_pFolParams = nullptr;
    CSegThres* m_pThreshold = nullptr;
    CFormThres* m_pFormThres = nullptr;
    const CCalibration* m_pCalibration = nullptr;
    CAOIDoc* m_pAOIDoc = nullptr;
    // Field mode of the segmentation engine and the "AutoThreshold" switch.
    std::function<BOOL()> m_isFieldMode;
    const int* m_pAutoThreshold = nullptr;
    // The application's commands (40002 freezes the live video) and the
    // main frame's run flag.
    std::function<void(UINT)> m_sendAppCommand;
    std::function<void(BOOL)> m_setMainFrameRun;
    // The open tracking form of the application (null: none).
    std::function<ITrackingForm*()> m_getTrackingForm;
    // The track window's live drawing in track-window mode.
    std::function<void(CFolDoc*, int, int)> m_drawTrackWnd;

    // What the scan and feature runs and the field count take from the
    // application: its segmentation engine, the feature run time in ms,
    // the "Tracking" switches "PlaybackMode" and "Smooth" (null: 0).
    struct sAppValues {
        CBV* pBV = nullptr;
        const int* pFeatureRunTime = nullptr;
        const int* pPlaybackMode = nullptr;
        const int* pSmooth = nullptr;
    };
    sAppValues m_App;
    DWORD FeatureRunTime() const { return m_App.pFeatureRunTime ? DWORD(*m_App.pFeatureRunTime) : 0; }

    virtual FGBoard* GetGrabber() { return m_pGrabber; }
    ITrackingForm* GetTrackingForm() const { return m_getTrackingForm ? m_getTrackingForm() : nullptr; }
    BOOL IsFieldMode() const { return m_isFieldMode ? m_isFieldMode() : FALSE; }
    bool IsAutoThreshold() const { return m_pAutoThreshold && *m_pAutoThreshold == 1; }

    // ---- the run's surroundings ----
    virtual void SetStatusText(const QString& text);
    // Called once when a run begins: earlier key presses are forgotten.
    virtual void BeginInput();
    virtual bool IsEscapePressed();
    virtual bool IsLeftButtonDown();
    virtual bool IsRightButtonDown();
    virtual CPoint GetCursorPos();
    virtual void ProcessEvents();
    // Seconds since StartClock; Wait returns once the clock has passed t.
    virtual void StartClock();
    virtual double Elapsed();
    virtual void WaitUntil(double t);
    // The live tracks: the document's first view, or the track window.
    virtual void DrawLive(COrvanDoc& doc, CFolDoc* engine, int width, int height);
    // "ORVANDOC_CHANGED" to every descendant of the main window, lParam the
    // document.
    virtual void BroadcastChanged(COrvanDoc& doc);
    // A self-closing information box.
    virtual void ShowInfo(const QString& text, UINT displayMs);
    // The folder of the start-position file, ending in '/'.
    virtual QString GetAppDataFolder();
    void SendAppCommand(UINT id)
    {
        if (m_sendAppCommand)
            m_sendAppCommand(id);
    }
    void SetMainFrameRun(BOOL on)
    {
        if (m_setMainFrameRun)
            m_setMainFrameRun(on);
    }

private:
    QElapsedTimer m_clock;
};
