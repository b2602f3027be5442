#pragma once
// CVideoFileDlg (339 "Player", menu 361): the modeless player of the
// grabber's video file. Its buttons step, jump and play through the
// grabber's parameters 200 to 203; the slider shows the position in percent
// (timer 55, every 100 ms, unless the thumb is held) and jumps where the
// thumb is released. Its menu opens another file, recompresses the file,
// saves a range of frames as images, jumps to a frame and toggles looping.
// The position of the window is kept under "VideoFileDlg".
//
// It is created by the grabber (OpenVideoFileDlg) and deletes itself when
// closed; its destruction tells the grabber (WM_USER+5, 1, 339), which
// forgets its dialog only when that one is the dialog closing. The grabber
// deletes every player of its own before it goes, so a player never reaches
// a grabber that is gone.

#include "capture/GrabberLink.h"
#include "platform/framework/Dialog.h"
#include "platform/kit/PersistentDlg.h"

#include <QHash>
#include <QTimer>

class CFGDShow;
class QAction;
class QSlider;

class CVideoFileDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 339;
    static constexpr UINT kTimerId = 55;
    // The background of the dialog and its buttons (COLORREF).
    static constexpr COLORREF kBackground = 0xA7A0A0;
    enum : UINT {
        IDC_SLIDER = 1058,
        IDC_FIRST = 1064,
        IDC_LAST = 1065,
        IDC_PREVIOUS = 1066,
        IDC_NEXT = 1067,
        IDC_PLAY = 1068,
        IDC_STOP = 1069,
        ID_GOTO = 10000,
        ID_COMPRESS = 10030,
        ID_LOOP = 10031,
        ID_SAVE_SEQUENCE = 10036,
        ID_FILE_OPEN = 57601,
    };

    CVideoFileDlg(CFGDShow* grabber, QWidget* parent = nullptr);
    ~CVideoFileDlg() override;

    // The menu command with that id, or null.
    QAction* FindCommand(UINT id) const { return m_commands.value(id); }
    long GetFrameCount() const { return m_nFrames; }
    bool IsDragging() const { return m_bDragging; }
    // The grabber the player works on.
    CFGDShow* GetGrabber() const { return m_pGrabber.Get(); }
    // True once the dialog is being destroyed (while it says goodbye).
    bool IsClosing() const { return m_bClosing; }

    void OnFirst();
    void OnPrevious();
    void OnNext();
    void OnLast();
    void OnPlay();
    void OnStopButton();
    void OnTimer(UINT id);
    void OnOpen();
    void OnCompress();
    void OnSaveSequence();
    void OnGoTo();
    void OnLoop();
    // The thumb was released at pos (0..100).
    void OnThumbPosition(int pos);

    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    QAction* AddCommand(class QMenu* menu, const QString& text, UINT id, const QString& tip);

    CGrabberLink m_pGrabber;
    bool m_bClosing = false;
    bool m_bDragging = false;
    long m_nFrames = 0;
    CPersistentDlg m_placement;
    QTimer m_timer;
    QSlider* m_pSlider = nullptr;
    QHash<UINT, QAction*> m_commands;
};
