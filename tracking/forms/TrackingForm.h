#pragma once
// CTrackingForm: the tracking form of the first edition (form 290): the
// track view and a table of the tracks on the left, live video on the
// right, the title "- Torvex Tracking System -", and the frame buttons
// (first frame, last frame, "Load Video") that act on a played video file.
//
// Commands: 40000 video into the form; 32831 Start ("Video not
// initialized!" without video, else the form's track file goes to the
// tracking document, not into the recent files, and the run starts); 57600
// "Create New File" and 45326 "Open File" for the track file; 45073 the stop
// table; the registered "Open Track Wnd" opens the track file as a normal
// tracking window. The frame buttons do nothing while no video is
// initialised or a video file plays.

#include "tracking/forms/TrackingFormBase.h"

class CGridView2;
class QPushButton;

class CTrackingForm : public CTrackingFormBase {
    Q_OBJECT
    DECLARE_DYNCREATE(CTrackingForm)
public:
    enum : UINT {
        IDD = 290,
        IDC_FIRST_FRAME = 2383,
        IDC_LOAD_VIDEO = 2384,
        IDC_LAST_FRAME = 2385,
    };
    enum : UINT {
        ID_NEW_TRACK_FILE = 57600,
        ID_LOAD_TRACK_FILE = 45326,
        ID_SHOW_STOP_TABLE = 45073,
    };
    static constexpr int kTipShowMs = 2000;
    static constexpr int kTipDelayMs = 200;

    CTrackingForm();

    void OnInitialUpdate() override;
    CGridView2* GetTableView() const { return m_pTableView; }

    void OnStart();
    void OnNewFile();
    void OnLoadFile();
    void OnFirstFrame();
    void OnLastFrame();
    void OnLoadVideo();
    void OnOpenTrackWnd();
    // "%s%d.fow" of the track folder and 0.
    static QString DefaultTrackFileName();

protected:
    void OnDestroy() override;

private:
    // Jumps to a frame of the video file (parameter 203), grabs it and
    // repaints the live window.
    void ShowFrameOfFile(long parameter, long value);

    CGridView2* m_pTableView = nullptr;
    QPushButton* m_pFirst = nullptr;
    QPushButton* m_pLast = nullptr;
    QPushButton* m_pLoadVideo = nullptr;
    BOOL m_bTipActive = TRUE;
};
